#include "fishing/station_services.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/scene/director.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"

namespace station_services {

namespace {

Services& current() {
    static Services s;
    return s;
}

// The hint bubble until the common dialogs provide theirs.
class StationTip : public eng::Node {
public:
    static constexpr int kBubbleTag = 1;
    static constexpr float kTickSeconds = 0.5f;
    static constexpr int kAgainHalfSeconds = 3;

    static eng::RefPtr<StationTip> create(int style, const std::string& title, const std::string& text,
                                          int halfSeconds, bool keep) {
        eng::RefPtr<StationTip> p(new StationTip());
        return p->init(style, title, text, halfSeconds, keep) ? p : nullptr;
    }
    using eng::Node::init;

    void again() {
        m_countdown = kAgainHalfSeconds;
        startTicking();
    }

private:
    struct Layout {
        bool flipX, flipY;
        eng::Vec2 title, text;
    };

    bool init(int style, const std::string& title, const std::string& text, int halfSeconds, bool keep) {
        if (!Node::init()) return false;
        static const Layout kLayouts[] = {
            {false, false, {150, 39}, {150, 16}},
            {false, true, {165, 128}, {155, 105}},
            {true, false, {80, 42}, {80, 18}},
            {true, true, {80, 127}, {80, 103}},
        };
        const Layout& l = kLayouts[(style >= 1 && style <= 4) ? style - 1 : 0];
        eng::RefPtr<eng::Sprite> bubble = eng::Sprite::createWithSpriteFrameName("tishikq.png");
        bubble->setFlippedX(l.flipX);
        bubble->setFlippedY(l.flipY);
        addChild(bubble, 0, kBubbleTag);
        addLine(bubble, title, l.title, l.flipX);
        addLine(bubble, text, l.text, l.flipX);
        m_countdown = halfSeconds;
        m_keep = keep;
        startTicking();
        return true;
    }

    // The bubble's body (without its pointer) spans this much of its width, from the side
    // the pointer is not on; a line is kept inside it, made smaller if it is too long.
    static constexpr float kBodyWidth = 160;
    static constexpr float kMargin = 8;

    static void addLine(eng::Sprite* bubble, const std::string& text, eng::Vec2 at, bool pointerRight) {
        eng::RefPtr<eng::Label> line = eng::Label::createWithTTF(text, "", 20);
        line->setColor({233, 227, 205});
        const float width = bubble->getContentSize().width;
        const float left = pointerRight ? kMargin : width - kBodyWidth + kMargin;
        const float right = pointerRight ? kBodyWidth - kMargin : width - kMargin;
        const float w = line->getContentSize().width;
        if (w > right - left) line->setScale((right - left) / w);
        const float half = w * line->getScale() / 2;
        line->setPosition(std::clamp(at.x, left + half, right - half), at.y);
        bubble->addChild(line, 1000);
    }

    void startTicking() {
        schedule([this](float) { tick(); }, kTickSeconds, "tishiCD");
    }

    void tick() {
        if (--m_countdown > 0) return;
        unschedule("tishiCD");
        setVisible(false);
        if (!m_keep) removeFromParent();
    }

    int m_countdown = 0;
    bool m_keep = false;
};

}  // namespace

void install(Services services) {
    Services& s = current();
    if (services.showMessage) s.showMessage = std::move(services.showMessage);
    if (services.openUnlockScreen) s.openUnlockScreen = std::move(services.openUnlockScreen);
    if (services.showLevelDialog) s.showLevelDialog = std::move(services.showLevelDialog);
}

void reset() { current() = Services{}; }

void showMessage(eng::Node* parent, const std::string& text, int z) {
    if (current().showMessage) return current().showMessage(parent, text, z);
    if (!parent) return;
    const std::string::size_type cut = text.find('#');
    eng::RefPtr<eng::Node> tip = makeTip(1, text.substr(0, cut), cut == std::string::npos ? "" : text.substr(cut + 1), 4,
                                         false);
    const eng::Size vs = eng::Director::instance().getVisibleSize();
    tip->setPosition(vs.width / 2, vs.height / 2);
    parent->addChild(tip, z);
}

void openUnlockScreen(eng::Node* scene) {
    if (current().openUnlockScreen) return current().openUnlockScreen(scene);
    eng::logOnce("station-unlock-screen", "station: the multiplier unlock screen is not installed");
}

void showLevelDialog(eng::Node* parent, int mode, int level, int coins, int third) {
    if (current().showLevelDialog) return current().showLevelDialog(parent, mode, level, coins, third);
    eng::log("station: level dialog (mode %d, level %d, coins %d, %d) is not installed", mode, level, coins, third);
}

eng::RefPtr<eng::Node> makeTip(int style, const std::string& title, const std::string& text, int halfSeconds,
                               bool keep) {
    return StationTip::create(style, title, text, halfSeconds, keep);
}

void showTipAgain(eng::Node* tip) {
    if (auto* t = dynamic_cast<StationTip*>(tip)) {
        t->setVisible(true);
        t->again();
    }
}

}  // namespace station_services
