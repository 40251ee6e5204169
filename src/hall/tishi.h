#pragma once
// TiShi: the hint bubble: a bubble with a title and a text that shows for a number of
// half-seconds, then hides. A kept hint stays in place, hidden, for its owner to show again
// (make it visible, then yuyue); any other removes itself. It takes no touches. The caller
// positions the node: the bubble is centred on it.
//
//   style 1  the bubble as drawn        style 2  flipped vertically
//   style 3  flipped horizontally       style 4  flipped both ways
//
// Another style is drawn as style 1 (logged).

#include <string>

#include "engine/scene/node.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"

class TiShi : public eng::Node {
public:
    static constexpr int kBubbleTag = 1;
    static constexpr int kLabelZ = 1000;

    static eng::RefPtr<TiShi> create(int style, std::string title, std::string text, int halfSeconds,
                                     bool keep);
    using eng::Node::init;
    bool init(int style, const std::string& title, const std::string& text, int halfSeconds, bool keep);

    // Shows the hint for 1.5 s more: countdown 3 and the tick running again. The caller
    // makes the hint visible first.
    void yuyue();
    // The half-second tick.
    void tishiCD(float dt);

    int getCountdown() const { return countdown; }
    bool isKept() const { return keep; }
    eng::Sprite* getBubble() const { return bubble.get(); }
    eng::Label* getTitleLabel() const { return titleLabel.get(); }
    eng::Label* getTextLabel() const { return textLabel.get(); }

private:
    TiShi() = default;

    int countdown = 0;  // half-seconds left
    bool keep = false;
    eng::RefPtr<eng::Sprite> bubble;
    eng::RefPtr<eng::Label> titleLabel;
    eng::RefPtr<eng::Label> textLabel;
};
