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
// ones when flipped horizontally. A label is narrowed to keep this far inside it.
constexpr float kBodyWidth = 168;
constexpr float kBodyMargin = 6;
constexpr float kPictureWidth = 230;  // when the picture is missing

struct StyleLayout {
    bool flipX, flipY;
    eng::Vec2 title, text;  // in bubble coordinates
};

StyleLayout layoutOf(int style) {
    switch (style) {
    case 2: return {false, true, {165, 128}, {155, 105}};
    case 3: return {true, false, {80, 42}, {80, 18}};
    case 4: return {true, true, {80, 127}, {80, 103}};
    default: return {false, false, {150, 39}, {150, 16}};
    }
}

}  // namespace

eng::RefPtr<TiShi> TiShi::create(int style, std::string title, std::string text, int halfSeconds, bool keep) {
    eng::RefPtr<TiShi> p(new TiShi());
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

    titleLabel = eng::Label::createWithFont(title, "", kFontSize);
    titleLabel->setColor(kTextColor);
    titleLabel->setPosition(layout.title);
    bubble->addChild(titleLabel, kLabelZ);
    textLabel = eng::Label::createWithFont(text, "", kFontSize);
    textLabel->setColor(kTextColor);
    textLabel->setPosition(layout.text);
    const float width = bubble->getContentSize().width > 0 ? bubble->getContentSize().width : kPictureWidth;
    const float bodyLeft = layout.flipX ? 0 : width - kBodyWidth;
    for (eng::Label* label : {titleLabel.get(), textLabel.get()}) {
        const float x = label->getPositionX();
        const float room = std::min(x - bodyLeft, bodyLeft + kBodyWidth - x) - kBodyMargin;
        dialog::fitWidth(label, 2 * std::max(room, 0.0f));
    }
    bubble->addChild(textLabel, kLabelZ);

    countdown = halfSeconds;
    keep = keepIn;
    schedule([this](float dt) { tishiCD(dt); }, kTick, kTickKey);
    return true;
}

void TiShi::tishiCD(float) {
    if (--countdown > 0) return;
    unschedule(kTickKey);
    setVisible(false);
    if (!keep) removeFromParent();
}

void TiShi::yuyue() {
    countdown = 3;
    schedule([this](float dt) { tishiCD(dt); }, kTick, kTickKey);
}
