/*
 * Paints its pictures into textures with small shading functions and lays out widgets made from
 * them in one scene. The groups are built in a fixed order, since addTitle makes the digit texture
 * and cell size that later groups need for their counters. After that, repeating actions move some
 * nodes by themselves, while update drives the panel, the slider, the timers and the scroll view
 * from one running clock. Input comes back through callbacks and two watcher interfaces and ends
 * as text in labels the scene keeps.
 */
#include "app/gallery_scene.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/action/actions.h"
#include "engine/resource/texture_cache.h"
#include "engine/scene/conductor.h"
#include "engine/ui/clip_rect.h"
#include "engine/ui/edit_box.h"
#include "engine/ui/label.h"
#include "engine/ui/char_map_label.h"
#include "engine/ui/color_layer.h"
#include "engine/ui/menu.h"
#include "engine/ui/particle_system.h"
#include "engine/ui/progress_timer.h"
#include "engine/ui/nine_slice.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/slider.h"
#include "engine/ui/sprite.h"

using namespace eng;

namespace {

const char* const kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kSansBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// The digit strip is cut into equal cells, which needs a font whose digits are all equally wide.
const char* const kMonoBold = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf";

// --- pictures drawn in code ---

struct Rgba {
    float r, g, b, a;
};

// A w x h picture whose pixel colours come from `shade(x, y)` (x, y at pixel centres, y down).
template <class Shade>
RefPtr<Texture> paint(int w, int h, const char* name, Shade shade) {
    // Four bytes per pixel, rows from the top. The cast comes first so that the product is
    // computed in size_t and not in int.
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Sampling at the centre puts the first pixel at 0.5, so shapes given in whole pixels
            // come out symmetric.
            Rgba c = shade(x + 0.5f, y + 0.5f);
            uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
            // Clamped before the cast, because converting a float outside the byte's range is
            // undefined. The cast truncates: 0.5 becomes 127, 1.0 becomes 255.
            p[0] = static_cast<uint8_t>(std::clamp(c.r, 0.0f, 1.0f) * 255);
            p[1] = static_cast<uint8_t>(std::clamp(c.g, 0.0f, 1.0f) * 255);
            p[2] = static_cast<uint8_t>(std::clamp(c.b, 0.0f, 1.0f) * 255);
            p[3] = static_cast<uint8_t>(std::clamp(c.a, 0.0f, 1.0f) * 255);
        }
    return Texture::createFromPixels(w, h, std::move(px), name);
}

// Coverage of a shape edge at signed distance d (negative inside), one pixel of soft edge.
float cover(float d) { return std::clamp(0.5f - d, 0.0f, 1.0f); }

// A round-cornered rectangle: 8-pixel frame in `edge`, inside `fill`.
RefPtr<Texture> panelPicture(Rgba edge, Rgba fill) {
    const int s = 48;
    return paint(s, s, "gallery-panel", [&](float x, float y) {
        // (cx, cy) is the nearest point of the inner square from 14 to 34, so one formula serves
        // corners and straight sides. At (0.5, 24) it is (14, 24), and d = 13.5 - 14 = -0.5, just
        // inside the outline.
        const float r = 14, cx = std::clamp(x, r, s - r), cy = std::clamp(y, r, s - r);
        const float d = std::hypot(x - cx, y - cy) - r;  // distance to the outline
        const float a = cover(d);
        // Adding 8 moves the edge 8 pixels inwards: inner is 0 in the frame, 0.5 at d = -8 and 1
        // in the middle, and it blends edge into fill below.
        const float inner = cover(d + 8);
        return Rgba{edge.r + (fill.r - edge.r) * inner, edge.g + (fill.g - edge.g) * inner,
                    edge.b + (fill.b - edge.b) * inner, a * (edge.a + (fill.a - edge.a) * inner)};
    });
}

// A fish seen from the side, facing right: body, tail, eye and a stripe.
RefPtr<Texture> fishPicture() {
    return paint(96, 56, "gallery-fish", [](float x, float y) {
        // Scales the body to a unit circle: an ellipse centred at (56, 28), with half axes of 36
        // and 20 pixels.
        const float bx = (x - 56) / 36, by = (y - 28) / 20;
        // The distance is in radii here, so it is multiplied by 18 to get near pixels. One pixel
        // at the nose is 18 / 36 = 0.5, which makes that edge about two pixels soft; at the back
        // it is 18 / 20 = 0.9.
        const float body = cover((std::sqrt(bx * bx + by * by) - 1) * 18);
        const float tx = x - 8, ty = std::fabs(y - 28);
        const float tail = (x < 26 && ty < 4 + tx * 0.9f) ? cover(std::max(ty - (4 + tx * 0.9f), x - 26)) : 0;
        const float eye = cover(std::hypot(x - 78, y - 22) - 4);
        // The test on body keeps the stripe from showing outside the fish; its alpha is still the
        // body's, so the outline stays soft.
        const float stripe = (std::fabs(x - 52) < 5 && body > 0) ? 1.0f : 0.0f;
        Rgba c{1.0f, 0.55f, 0.1f, std::max(body, tail)};
        if (stripe > 0) c = {1, 1, 1, c.a};
        // Mixed by coverage, so the rim of the eye fades into the colour beneath instead of ending
        // in a hard step.
        if (eye > 0) c = {0.05f * eye + c.r * (1 - eye), 0.05f * eye + c.g * (1 - eye), 0.1f * eye + c.b * (1 - eye), std::max(c.a, eye)};
        return c;
    });
}

// A soft round dot, white: particles and the progress disc.
RefPtr<Texture> dotPicture(int size, float softness) {
    return paint(size, size, "gallery-dot", [size, softness](float x, float y) {
        const float r = size / 2.0f, d = std::hypot(x - r, y - r);
        // Alpha falls from 1 to 0 over the outer r * softness pixels. Size 28 with softness 0.2
        // has a rim of 2.8 pixels; size 32 with 0.9 fades over 14.4. softness must be above zero,
        // as it divides.
        const float a = std::clamp((r - d) / (r * softness), 0.0f, 1.0f);
        return Rgba{1, 1, 1, a};
    });
}

// Vertical stripes of four colours: it shows clipping and turning plainly.
RefPtr<Texture> stripesPicture() {
    const Rgba colours[4] = {{0.9f, 0.2f, 0.3f, 1}, {0.95f, 0.8f, 0.2f, 1}, {0.2f, 0.8f, 0.4f, 1}, {0.2f, 0.5f, 0.95f, 1}};
    return paint(240, 240, "gallery-stripes", [&](float x, float y) {
        // Stripes are 30 pixels wide, so the four colours appear twice across 240. Every second
        // band of 60 rows is shifted by two colours: the pixel at (45, 70) starts as 1 and becomes
        // 3.
        int i = static_cast<int>(x / 30) % 4;
        if (static_cast<int>(y / 60) % 2) i = (i + 2) % 4;
        return colours[i];
    });
}

RefPtr<Texture> barPicture(Rgba c, int w, int h) {
    return paint(w, h, "gallery-bar", [&](float x, float y) {
        // The radius is half the shorter side, which rounds the ends completely. For 200 x 14 it
        // is 7, and cx runs from 7 to 193. The extra 0.5 below brings coverage to zero right at
        // the outline.
        const float r = std::min(w, h) / 2.0f, cx = std::clamp(x, r, w - r), cy = std::clamp(y, r, h - r);
        return Rgba{c.r, c.g, c.b, c.a * cover(std::hypot(x - cx, y - cy) - r + 0.5f)};
    });
}

// --- the screen ---

class GalleryScene : public Scene, public ScrollWatcher, public EditBoxWatcher {
public:
    static RefPtr<GalleryScene> create() {
        RefPtr<GalleryScene> s(new GalleryScene());
        return s->init() ? s : nullptr;
    }
    // Both widgets hold this scene as a plain pointer and could outlive it if something else keeps
    // a reference. The checks are for a scene whose init stopped before they were made.
    ~GalleryScene() override {
        if (m_scroll) m_scroll->setWatcher(nullptr);
        if (m_edit) m_edit->setWatcher(nullptr);
    }

    bool init() override {
        if (!Scene::init()) return false;
        m_size = getContentSize();
        addChild(ColorLayer::create({12, 34, 66, 255}));
        addTitle();
        addSprites();
        addPanelsAndLabels();
        addMenuAndSlider();
        addScrollView();
        addEditBoxAndClipping();
        addProgress();
        addParticles();
        // update uses the widget members without checking them, so it is scheduled only when all
        // of them exist.
        scheduleUpdate();
        return true;
    }

    void update(float dt) override {
        m_time += dt;
        ++m_frames;
        m_frameLabel->setString(std::to_string(m_frames));
        // The panel breathes, the slider sweeps, the timers go round.
        const float breath = 0.5f + 0.5f * std::sin(m_time * 2);
        m_breathing->setContentSize(Size(120 + 80 * breath, 60 + 30 * breath));
        // Left alone while a finger holds the slider, or the sweep would pull the knob away from
        // it.
        if (!m_slider->isTracking()) m_slider->setValue(50 + 50 * std::sin(m_time));
        // 40 percent a second: a full turn takes 2.5 seconds and then starts again from 0.
        m_radial->setPercentage(std::fmod(m_time * 40, 100.0f));
        m_bar->setPercentage(50 + 50 * std::sin(m_time * 1.5f));
        // The remainder is below dt only in the frame that passes a multiple of 3 seconds. With
        // steps of 1/60, going from 2.99 to about 3.007 leaves 0.007, which is under 0.0167. A
        // drag skips that turn.
        if (std::fmod(m_time, 3.0f) < dt && !m_scroll->isDragging()) {
            // The offset becomes negative as the content moves left. Beyond -100 the view goes
            // back to the start, otherwise to the far end.
            const float target = m_scroll->getContentOffset().x < -100 ? 0 : m_scroll->minContainerOffset().x;
            // The glide of 1.2 seconds ends well before the next one is due.
            m_scroll->setContentOffsetInDuration(Vec2(target, 0), 1.2f);
        }
    }

    void onScrolled(ScrollView* v) override {
        // The cast drops the fraction, so -45.7 is shown as -45. Rewriting the whole text also
        // clears an earlier "(rest)".
        m_scrollLabel->setString("offset " + std::to_string(static_cast<int>(v->getContentOffset().x)));
    }
    void scrollViewMoveOver(ScrollView*) override { m_scrollLabel->setString(m_scrollLabel->getString() + " (rest)"); }
    void onReturn(EditBox* box) override { m_editLabel->setString("entered: " + box->getText()); }

private:
    // Adds a text to the scene at z 10, above the widgets at 4 to 6, and returns it for callers
    // that change it later.
    RefPtr<Label> label(const std::string& text, float size, Vec2 at, Rgb c = {235, 235, 235}, const char* font = kSans) {
        auto l = Label::createWithFont(text, font, size);
        l->setPosition(at);
        l->setColor(c);
        addChild(l, 10);
        return l;
    }

    void addTitle() {
        label("reefshot renderer gallery", 30, {m_size.width / 2, m_size.height - 28}, {255, 230, 120}, kSansBold);
        auto box = Label::createWithFont("a label in a box of 220 x 60, centred both ways, wrapping its words", kSans, 15,
                                        Size(220, 60), TextHAlignment::Center, TextVAlignment::Center);
        box->setPosition(870, m_size.height - 80);
        addChild(box, 10);
        auto frame = ColorLayer::create({255, 255, 255, 40}, 220, 60);
        // The layer is placed by its lower left corner and the label by its centre: 870 - 110 =
        // 760 across, and 80 + 30 = 110 below the top. At z 9 it lies behind the text.
        frame->setPosition(760, m_size.height - 110);
        addChild(frame, 9);
        // A character map made from a monospaced label's glyphs.
        auto digits = Label::createWithFont("0123456789", kMonoBold, 26);
        m_digits.reset(digits->getTexture());
        // Ten digits share the strip, so a cell is a tenth of its width: 160 pixels give 16.
        // Without a texture the cell is empty, and the counters are created with zero sizes.
        m_cell = m_digits ? Size(static_cast<float>(m_digits->width() / 10), static_cast<float>(m_digits->height())) : Size();
        // The map begins at '0', so these counters can show digits only.
        m_frameLabel = CharMapLabel::create("0", m_digits, static_cast<int>(m_cell.width), static_cast<int>(m_cell.height), '0');
        m_frameLabel->setPosition(16, 12);
        m_frameLabel->setColor({120, 255, 200});
        addChild(m_frameLabel, 10);
        label("frames", 14, {16 + 40, 58}, {120, 255, 200});
    }

    void addSprites() {
        auto fish = fishPicture();
        label("sprites: turning, scaling, fading, tinted, flipped", 16, {270, 655});
        // Each action ends where it began, so repeating it shows no jump or drift: a whole turn, a
        // tint back to white, a move up and the same move down. The exception is the scaling,
        // which starts at 1 and then swings between 1.4 and 0.6.
        struct Step {
            float x;
            RefPtr<Action> action;
        } steps[] = {
            {70, RepeatForever::create(RotateBy::create(4, 360))},
            {180, RepeatForever::create(Sequence::create({ScaleTo::create(1, 1.4f), ScaleTo::create(1, 0.6f)}))},
            {290, RepeatForever::create(Sequence::create({FadeOut::create(1.2f), FadeIn::create(1.2f)}))},
            {400, RepeatForever::create(Sequence::create({TintTo::create(1, 80, 255, 120), TintTo::create(1, 120, 140, 255),
                                                           TintTo::create(1, 255, 255, 255)}))},
            {510, RepeatForever::create(Sequence::create({MoveBy::create(1, {0, 20}), MoveBy::create(1, {0, -20})}))},
        };
        for (auto& s : steps) {
            auto sp = Sprite::createWithTexture(fish);
            sp->setPosition(s.x, 595);
            addChild(sp, 5);
            if (s.action) sp->runAction(s.action);
            // The exact float comparison holds because 510 is stored without rounding and is never
            // computed.
            if (s.x == 510) sp->setFlippedX(true);
        }
    }

    void addPanelsAndLabels() {
        auto pic = panelPicture({0.95f, 0.75f, 0.3f, 1}, {0.1f, 0.2f, 0.35f, 0.9f});
        label("nine-slice panels", 16, {700, 655});
        // The 48-pixel picture is cut into thirds of 16. The corners have a radius of 14 and the
        // frame is 8 wide, so both fit in the outer pieces and are not stretched.
        auto still = NineSlice::createWithSpriteFrame(SpriteFrame::createWithTexture(pic), Rect(16, 16, 16, 16));
        still->setContentSize(Size(200, 110));
        still->setPosition(700, 575);
        addChild(still, 4);
        auto inside = Label::createWithFont("TTF label\non two lines", kSans, 18, Size(), TextHAlignment::Center);
        inside->setPosition(100, 55);
        still->addChild(inside);
        // It gets no size here, because update sets one every frame.
        m_breathing = NineSlice::createWithSpriteFrame(SpriteFrame::createWithTexture(pic), Rect(16, 16, 16, 16));
        m_breathing->setPosition(900, 575);
        m_breathing->setColor({140, 255, 180});
        addChild(m_breathing, 4);
        auto counter = CharMapLabel::create("2048", m_digits, static_cast<int>(m_cell.width), static_cast<int>(m_cell.height), '0');
        // Centred, so that the pulsing below grows evenly around the middle of the breathing
        // panel, which has the same position and a lower z.
        counter->setAnchorPoint({0.5f, 0.5f});
        counter->setPosition(900, 575);
        counter->setColor({255, 240, 120});
        counter->runAction(RepeatForever::create(Sequence::create({ScaleTo::create(0.5f, 1.2f), ScaleTo::create(0.5f, 1.0f)})));
        addChild(counter, 6);
    }

    void addMenuAndSlider() {
        label("menu", 16, {80, 500});
        auto on = NineSlice::createWithSpriteFrame(SpriteFrame::createWithTexture(panelPicture({0.3f, 0.8f, 0.4f, 1}, {0.1f, 0.45f, 0.2f, 1})), Rect(16, 16, 16, 16));
        on->setContentSize(Size(120, 44));
        auto pressed = NineSlice::createWithSpriteFrame(SpriteFrame::createWithTexture(panelPicture({1, 1, 1, 1}, {0.2f, 0.6f, 0.3f, 1})), Rect(16, 16, 16, 16));
        pressed->setContentSize(Size(120, 44));
        auto off = NineSlice::createWithSpriteFrame(SpriteFrame::createWithTexture(panelPicture({0.5f, 0.5f, 0.5f, 1}, {0.25f, 0.25f, 0.25f, 1})), Rect(16, 16, 16, 16));
        off->setContentSize(Size(120, 44));
        // The disabled button needs two faces, and a node can have only one parent, so this is a
        // second node on the same sprite frame.
        auto offNormal = NineSlice::createWithSpriteFrame(off->getSpriteFrame(), Rect(16, 16, 16, 16));
        offNormal->setContentSize(Size(120, 44));
        // The handler reads m_taps when the button is tapped; the label is assigned further down,
        // before any tap can arrive.
        auto tapMe = SpriteButton::create(on, pressed, [this](Ref*) { m_taps->setString("taps: " + std::to_string(++m_tapCount)); });
        tapMe->setPosition(80, 450);
        auto tapText = Label::createWithFont("Tap me", kSansBold, 18);
        // Half of the 120 x 44 face, which puts the text in its middle.
        tapText->setPosition(60, 22);
        tapMe->addChild(tapText, 1);
        auto disabled = SpriteButton::create(offNormal, nullptr, off);
        disabled->setEnabled(false);
        disabled->setPosition(80, 395);
        auto offText = Label::createWithFont("Disabled", kSansBold, 18);
        offText->setPosition(60, 22);
        offText->setColor({170, 170, 170});
        disabled->addChild(offText, 1);
        auto menu = Menu::create({tapMe, disabled});
        addChild(menu, 6);
        m_taps = label("taps: 0", 16, {80, 360});

        label("slider", 16, {300, 500});
        m_slider = Slider::createWithSprites(Sprite::createWithTexture(barPicture({0.25f, 0.3f, 0.4f, 1}, 200, 14)),
                                             Sprite::createWithTexture(barPicture({0.3f, 0.8f, 1, 1}, 200, 14)),
                                             Sprite::createWithTexture(dotPicture(28, 0.2f)));
        // Matches update, whose sweep of 50 + 50 * sin covers 0 to 100.
        m_slider->setMaximumValue(100);
        m_slider->setPosition(300, 460);
        auto sliderLabel = label("value 0", 15, {300, 430});
        // The label is captured as a counted pointer, so it lives as long as the callback and
        // needs no member.
        m_slider->setCallback([sliderLabel](Slider*, float v) { sliderLabel->setString("value " + std::to_string(static_cast<int>(v))); });
        addChild(m_slider, 6);
    }

    void addScrollView() {
        label("scroll view (drag it)", 16, {560, 500});
        m_scroll = ScrollView::create(Size(300, 90));
        m_scroll->setDirection(ScrollDirection::Horizontal);
        // Eight cards at a step of 110, plus 10, make 890 against a view of 300. The first card
        // spans 10 to 110 and the last 780 to 880, so both ends keep a margin of 10.
        m_scroll->setContentSize(Size(8 * 110 + 10, 90));
        m_scroll->setPosition(410, 400);
        m_scroll->setWatcher(this);
        // One nearly white picture serves all the cards, as setColor gives each its tint.
        auto cardPic = panelPicture({1, 1, 1, 1}, {0.85f, 0.85f, 0.9f, 1});
        const Rgb tints[4] = {{255, 120, 120}, {255, 220, 110}, {120, 230, 140}, {120, 170, 255}};
        for (int i = 0; i < 8; ++i) {
            auto card = NineSlice::createWithSpriteFrame(SpriteFrame::createWithTexture(cardPic), Rect(16, 16, 16, 16));
            card->setContentSize(Size(100, 80));
            card->setPosition(60 + 110 * i, 45);
            card->setColor(tints[i % 4]);
            m_scroll->addChild(card);
            auto n = CharMapLabel::create(std::to_string(i + 1), m_digits, static_cast<int>(m_cell.width), static_cast<int>(m_cell.height), '0');
            n->setAnchorPoint({0.5f, 0.5f});
            n->setPosition(50, 40);
            n->setColor({30, 30, 60});
            card->addChild(n);
        }
        addChild(m_scroll, 6);
        // Two units larger than the view on every side and one z lower, so it shows as a thin
        // border.
        auto frame = ColorLayer::create({255, 255, 255, 30}, 304, 94);
        frame->setPosition(408, 398);
        addChild(frame, 5);
        m_scrollLabel = label("offset 0", 14, {560, 380});
    }

    void addEditBoxAndClipping() {
        label("edit box (tap, type, Enter)", 16, {860, 500});
        auto bg = NineSlice::createWithSpriteFrame(SpriteFrame::createWithTexture(panelPicture({0.8f, 0.8f, 0.85f, 1}, {0.05f, 0.08f, 0.12f, 1})), Rect(16, 16, 16, 16));
        m_edit = EditBox::create(Size(220, 44), bg);
        m_edit->setPosition(860, 455);
        m_edit->setPlaceHolder("your name");
        m_edit->setMaxLength(12);
        m_edit->setFont(kSans, 20);
        m_edit->setWatcher(this);
        addChild(m_edit, 6);
        m_editLabel = label("entered: -", 14, {860, 420});

        label("clipping", 16, {110, 320});
        auto clip = ClipRect::create(Rect(0, 0, 180, 120));
        clip->setPosition(20, 180);
        auto stripes = Sprite::createWithTexture(stripesPicture());
        // The centre of the clip area. The square's half side of 120 exceeds the distance from
        // there to a clip corner, about 108, so the area stays filled at every angle.
        stripes->setPosition(90, 60);
        stripes->runAction(RepeatForever::create(RotateBy::create(6, 360)));
        clip->addChild(stripes);
        addChild(clip, 5);
        auto border = ColorLayer::create({255, 255, 255, 60}, 184, 124);
        border->setPosition(18, 178);
        addChild(border, 4);
    }

    void addProgress() {
        label("radial and bar progress", 16, {330, 320});
        auto disc = Sprite::createWithTexture(dotPicture(110, 0.05f));
        disc->setColor({255, 200, 80});
        m_radial = ProgressTimer::create(disc);
        m_radial->setPosition(290, 240);
        addChild(m_radial, 5);
        // A faint full disc behind the timer shows the part that has not been filled yet.
        auto under = Sprite::createWithTexture(dotPicture(110, 0.05f));
        under->setPosition(290, 240);
        under->setOpacity(50);
        addChild(under, 4);
        m_bar = ProgressTimer::create(Sprite::createWithTexture(barPicture({1, 0.4f, 0.6f, 1}, 24, 110)));
        m_bar->setType(ProgressType::Bar);
        // With the midpoint at the bottom and change in y only, the bar keeps its width and grows
        // upwards.
        m_bar->setMidpoint({0.5f, 0});
        m_bar->setBarChangeRate({0, 1});
        m_bar->setPosition(390, 240);
        addChild(m_bar, 5);
    }

    void addParticles() {
        label("particles in a batch of 500", 16, {720, 320});
        auto dot = dotPicture(32, 0.9f);
        // The particle configs name their texture by a string, so the picture is cached under that
        // name before the systems are created.
        TextureCache::instance().addTexture("gallery-dot", dot);
        // Room for both systems at their limits: 120 + 300 = 420.
        auto batch = ParticleBatchNode::create(500);
        addChild(batch, 5);
        ParticleConfig bubbles;
        bubbles.texture = "gallery-dot";
        // 40 a second for at most 2.5 + 0.5 seconds is 120, so the limit does not cut the flow of
        // bubbles.
        bubbles.maxParticles = 120;
        bubbles.life = 2.5f;
        bubbles.lifeVar = 0.5f;
        bubbles.rate = 40;
        bubbles.speed = 70;
        bubbles.speedVar = 20;
        bubbles.angleVar = 12;
        bubbles.startSize = 10;
        bubbles.startSizeVar = 4;
        bubbles.endSize = 22;
        bubbles.startColor = {0.7f, 0.9f, 1, 0.9f};
        bubbles.endColor = {0.7f, 0.9f, 1, 0};
        bubbles.posVar = {40, 0};
        auto rising = ParticleSystem::createWithConfig(bubbles);
        rising->setPosition(640, 170);
        batch->addChild(rising);
        ParticleConfig sparks;
        sparks.texture = "gallery-dot";
        sparks.maxParticles = 300;
        sparks.life = 1.2f;
        sparks.lifeVar = 0.3f;
        sparks.rate = 220;
        sparks.speed = 150;
        sparks.speedVar = 40;
        // 180 to either side covers the full circle; gravity then bends the sparks downwards.
        sparks.angleVar = 180;
        sparks.gravity = {0, -160};
        sparks.startSize = 14;
        sparks.endSize = 2;
        sparks.startColor = {1, 0.8f, 0.3f, 1};
        sparks.startColorVar = {0, 0.2f, 0.2f, 0};
        sparks.endColor = {1, 0.2f, 0.1f, 0};
        sparks.additive = true;
        auto fountain = ParticleSystem::createWithConfig(sparks);
        fountain->setPosition(840, 200);
        fountain->runAction(RepeatForever::create(Sequence::create({MoveBy::create(1.5f, {80, 0}), MoveBy::create(1.5f, {-80, 0})})));
        batch->addChild(fountain);
    }

    Size m_size;
    float m_time = 0;
    uint64_t m_frames = 0;
    int m_tapCount = 0;
    // Made once in addTitle and shared by the frame counter, the "2048" and the card numbers.
    RefPtr<Texture> m_digits;
    Size m_cell;
    RefPtr<CharMapLabel> m_frameLabel;
    RefPtr<NineSlice> m_breathing;
    RefPtr<Label> m_taps, m_scrollLabel, m_editLabel;
    RefPtr<Slider> m_slider;
    RefPtr<ScrollView> m_scroll;
    RefPtr<EditBox> m_edit;
    RefPtr<ProgressTimer> m_radial, m_bar;
};

}  // namespace

RefPtr<Scene> createGalleryScene() { return GalleryScene::create(); }
