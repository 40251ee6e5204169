/*
 * Shows a hint bubble with two centred lines for a limited time. create hands over to init, which
 * builds the picture and labels and starts a half-second tick; tishiCD counts the ticks and ends
 * the display. A bubble made with keep stays in its parent, hidden, and yuyue can start its
 * countdown again.
 */
#include "hall/tishi.h"

#include <algorithm>

#include "engine/base/log.h"
#include "hall/dialog_parts.h"

namespace {

constexpr float kFontSize = 20;
constexpr eng::Rgb kTextColor{233, 227, 205};
constexpr float kTick = 0.5f;
constexpr const char* kTickKey = "tishiCD";
// The bubble's body, the picture without its pointer: its right 168 units as drawn, its left
// ones when flipped horizontally. Both lines stand in the middle of the body, at least
// kBodyMargin inside its sides, and share one size: a long line shrinks both.
constexpr float kBodyWidth = 168;
constexpr float kBodyMargin = 12;
constexpr float kPictureWidth = 230;  // when the picture is missing

struct StyleLayout {
    bool flipX, flipY;
    float titleY, textY;  // in bubble coordinates
};

// A vertical flip moves the bubble's body to the upper part of the picture, so styles 2 and 4
// place their lines higher. The two lines are 24 units apart in each style.
StyleLayout layoutOf(int style) {
    switch (style) {
    case 2: return {false, true, 128, 104};
    case 3: return {true, false, 42, 18};
    case 4: return {true, true, 127, 103};
    default: return {false, false, 41, 17};
    }
}

}  // namespace

eng::RefPtr<TiShi> TiShi::create(int style, std::string title, std::string text, int halfSeconds, bool keep) {
    eng::RefPtr<TiShi> p(new TiShi());
    // If init fails, the only reference ends here and the unfinished node is freed.
    return p->init(style, title, text, halfSeconds, keep) ? p : nullptr;
}

bool TiShi::init(int style, const std::string& title, const std::string& text, int halfSeconds, bool keepIn) {
    if (!Node::init()) return false;
    if (style < 1 || style > 4) eng::log("TiShi: style %d is not a hint style; drawn as style 1", style);
    const StyleLayout layout = layoutOf(style);

    bubble = eng::Sprite::createFromFrame("tishikq.png");
    bubble->setAnchorPoint({0.5f, 0.5f});
    bubble->setPosition(0, 0);
    bubble->setFlippedX(layout.flipX);
    bubble->setFlippedY(layout.flipY);
    addChild(bubble, 0, kBubbleTag);

    // With a width of 0 the middle would fall at -84; the fallback of 230 puts it at 146 for an
    // unflipped bubble.
    const float width = bubble->getContentSize().width > 0 ? bubble->getContentSize().width : kPictureWidth;
    const float bodyLeft = layout.flipX ? 0 : width - kBodyWidth;
    const float middle = bodyLeft + kBodyWidth / 2;
    titleLabel = eng::Label::createWithFont(title, "", kFontSize);
    titleLabel->setColor(kTextColor);
    titleLabel->setPosition(middle, layout.titleY);
    bubble->addChild(titleLabel, kLabelZ);
    textLabel = eng::Label::createWithFont(text, "", kFontSize);
    textLabel->setColor(kTextColor);
    textLabel->setPosition(middle, layout.textY);
    bubble->addChild(textLabel, kLabelZ);
    // 168 - 24 leaves 144 units: a widest line of 180 scales both lines by 0.8, and narrower ones
    // keep full size.
    const float room = kBodyWidth - 2 * kBodyMargin;
    const float widest = std::max(titleLabel->getContentSize().width, textLabel->getContentSize().width);
    const float scale = widest > room ? room / widest : 1.0f;
    titleLabel->setScale(scale);
    textLabel->setScale(scale);

    countdown = halfSeconds;
    keep = keepIn;
    schedule([this](float dt) { tishiCD(dt); }, kTick, kTickKey);
    return true;
}

void TiShi::tishiCD(float) {
    // Counts down before testing, so 4 lasts four ticks, 2 s, and 0 or less ends at the first
    // tick.
    if (--countdown > 0) return;
    unschedule(kTickKey);
    setVisible(false);
    // Comes last, because leaving the parent may free this node.
    if (!keep) removeFromParent();
}

void TiShi::yuyue() {
    // Three ticks make 1.5 s. Visibility is not touched, so a bubble that tishiCD has hidden must
    // be shown by the caller.
    countdown = 3;
    schedule([this](float dt) { tishiCD(dt); }, kTick, kTickKey);
}
