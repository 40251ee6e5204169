/*
 * Shows a message dialog whose kind decides its layout, its decoration and whether it closes by
 * itself. init stores the kind and the visible size, builds the panel, and then adds the lines and
 * the decoration, which both read those members. Two paths lead out, the one-second countdown and
 * exit, and they meet in popOutNow, where the closing flag lets one pop-out start.
 */
#include "hall/gongxi.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/scene/conductor.h"
#include "engine/ui/sprite.h"
#include "hall/dialog_parts.h"
#include "hall/game_hall_layer.h"
#include "hall/hall_links.h"

namespace {

constexpr float kFontSize = 30;
constexpr eng::Rgb kGold{255, 227, 80};
constexpr int kDecorationZ = 100;
constexpr int kWingsZ = -1;
// Room kept free on both sides of a line inside the panel's frame.
constexpr float kLineMargin = 24;
constexpr int kCoinCapacity = 500;

}  // namespace

eng::RefPtr<Gongxi> Gongxi::create(int kind, std::string text) {
    eng::RefPtr<Gongxi> p(new Gongxi());
    return p->init(kind, text) ? p : nullptr;
}

float Gongxi::lineHeight(int kind, int n, int j) {
    // The division truncates toward zero, as the layout always has: a single line (n = 0)
    // gives q = -1 in the first group and 0 in the second, both at 0.6.
    if (kind == 3 || kind == 7 || kind == 99) {
        // Two, three or four lines (n = 1 to 3) all give q = 0, so the first line stays at 0.7 and
        // the others follow at 0.58, 0.46 and 0.34.
        const int q = (n - 2) / 2;
        return 0.1f * static_cast<float>(q) + 0.7f - 0.12f * static_cast<float>(j);
    }
    // Here two or three lines give q = 0 and start at 0.6, lower than in the first group; four
    // give q = 1 and start at 0.7, the same as there.
    const int q = (n - 1) / 2;
    return 0.1f * static_cast<float>(q) + 0.6f - 0.12f * static_cast<float>(j);
}

bool Gongxi::isKnownKind(int kind) {
    switch (kind) {
    case 1: case 2: case 3: case 4: case 7: case 99: return true;
    default: return false;
    }
}

bool Gongxi::init(int kindIn, const std::string& text) {
    if (!Layer::init()) return false;
    kind = kindIn;
    visibleSize = eng::Conductor::instance().getVisibleSize();
    // Centred on the visible area, so that the pop-in grows from the middle.
    setAnchorPoint({0.5f, 0.5f});
    setPosition(visibleSize.width / 2, visibleSize.height / 2);
    dialog::popIn(this);
    // Counted in ticks of the one-second schedule below, so it stands for two seconds.
    countdown = 2;

    dialog::swallowTouches(this);

    panel = eng::NineSlice::createFromFrame("bs_kuang.png", eng::Rect(95, 95, 10, 10));
    panel->setContentSize({kPanelWidth, kPanelHeight});
    panel->setPosition(visibleSize.width / 2, visibleSize.height / 2);
    addChild(panel, kPanelZ, kPanelTag);

    addLines(text);
    // An unknown kind is reported but does not fail init: the caller still gets a dialog with its
    // text.
    if (!isKnownKind(kind)) eng::log("Gongxi: kind %d is not a dialog kind; showing the plain panel", kind);
    addDecoration();
    // The name is the handle by which gongxiCD and popOutNow stop the timer, so the three strings
    // must stay equal.
    if (closesByItself(kind)) schedule([this](float dt) { gongxiCD(dt); }, 1.0f, "gongxiCD");
    return true;
}

void Gongxi::addLines(const std::string& text) {
    const std::vector<std::string> pieces = dialog::splitLines(text);
    // The index of the last line, not the count, because lineHeight takes it that way.
    const int n = static_cast<int>(pieces.size()) - 1;
    const eng::Size ps = panel->getContentSize();
    // Where the panel's bottom edge sits on the screen once the dialog has popped in.
    const float panelBottom = visibleSize.height / 2 - ps.height / 2;
    // 400 - 2 * 24 = 352 units.
    const float widest = ps.width - 2 * kLineMargin;
    for (int j = 0; j <= n; ++j) {
        eng::RefPtr<eng::Label> line = eng::Label::createWithFont(
            pieces[static_cast<size_t>(j)], GameHallLayer::wordKind, kFontSize, {}, eng::TextHAlignment::Center,
            eng::TextVAlignment::Top);
        line->setAnchorPoint({0.5f, 1.0f});
        line->setPosition(ps.width / 2, ps.height * lineHeight(kind, n, j));
        if (kind == 1) line->setColor(kGold);
        dialog::fitWidth(line.get(), widest);
        const eng::Size size = line->getContentSize();
        const float top = panelBottom + line->getPositionY();
        // The anchor is at the top, so the line hangs down from its position. This must come after
        // fitWidth, whose scaling counts here.
        const float bottom = top - size.height * line->getScaleY();
        if (top > visibleSize.height || bottom < 0) line->setVisible(false);
        // A hidden line is added and stored as well, so that index j in lines stays piece j of the
        // text.
        panel->addChild(line, kLineZ);
        lines.push_back(line);
        lineLabel = line;
    }
}

void Gongxi::addDecoration() {
    switch (kind) {
    case 1:
        addWingsAndGoldTitle();
        hallStartCoinShower();
        break;
    case 2:
    case 7: addPlainTitle(); break;
    case 3: {
        addPlainTitle();
        const eng::Size ps = panel->getContentSize();
        panel->addChild(dialog::frameButton("hall_menu_X.png", "hall_menu_X_d.png",
                                            {ps.width - 10, ps.height - 10}, [this](eng::Ref*) { exit(); }),
                        kDecorationZ);
        break;
    }
    case 4:
        addWingsAndGoldTitle();
        addCoinBurst();
        break;
    default: break;  // 99 and unknown kinds: text only
    }
}

void Gongxi::addWingsAndGoldTitle() {
    const eng::Size ps = panel->getContentSize();
    eng::RefPtr<eng::Sprite> wings = eng::Sprite::createFromFrame("gongxi_chibang.png");
    // The wings stand on their bottom edge, 5 units below the panel's top, so the two overlap.
    // Their z is the lowest on the panel, which puts them beneath the title.
    wings->setAnchorPoint({0.5f, 0.0f});
    wings->setPosition(ps.width / 2, ps.height - 5);
    panel->addChild(wings, kWingsZ);
    eng::RefPtr<eng::Sprite> title = eng::Sprite::createFromFrame("gongxizi.png");
    title->setPosition(ps.width / 2, ps.height);
    panel->addChild(title, kDecorationZ);
}

void Gongxi::addPlainTitle() {
    const eng::Size ps = panel->getContentSize();
    eng::RefPtr<eng::Sprite> title = eng::Sprite::createFromFrame("gongxi_title1.png");
    title->setPosition(ps.width / 2, ps.height);
    panel->addChild(title, kDecorationZ);
}

void Gongxi::addCoinBurst() {
    eng::RefPtr<eng::ParticleBatchNode> batch = eng::ParticleBatchNode::create(kCoinCapacity);
    // The batch hangs on the dialog and not on the panel, so the position below is in the layer's
    // coordinates, taken from the visible size.
    addChild(batch);
    coinParticles = eng::ParticleSystem::create("jinbi.plist");
    coinParticles->setPosition(visibleSize.width / 2, 0.45f * visibleSize.height);
    batch->addChild(coinParticles);
    coinParticles->resetSystem();
}

void Gongxi::gongxiCD(float) {
    // The first tick takes the countdown from 2 to 1 and returns; the second reaches 0 and closes.
    if (--countdown > 0) return;
    unschedule("gongxiCD");
    popOutNow();
}

void Gongxi::exit() {
    // Cleared before the closing check, so a press during the pop-out still resets the flag,
    // without a second click.
    GameHallLayer::exitIsCun = 0;
    if (closing) return;
    hallButtonSound();
    popOutNow();
}

void Gongxi::popOutNow() {
    if (closing) return;
    closing = true;
    // An exit before the countdown ends stops the remaining ticks, so none arrives while the
    // pop-out runs.
    unschedule("gongxiCD");
    dialog::popOut(this);
}
