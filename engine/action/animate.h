#pragma once
// Sprite-frame animation. The engine core knows frames only by name: a node that can show
// named frames (a sprite) implements FrameDisplay, and Animate tells it which frame to show.

#include <string>
#include <vector>

#include "engine/action/action.h"

namespace eng {

class FrameDisplay {
public:
    virtual ~FrameDisplay() = default;
    virtual void setSpriteFrame(const std::string& frameName) = 0;
    // The frame shown now, so that an animation can put it back; empty when unknown (then
    // nothing is restored).
    virtual std::string getSpriteFrameName() const { return {}; }
};

// What an animation shows: frames in order, each for `delayPerUnit` seconds, `loops` times.
struct FrameSequence {
    std::vector<std::string> frames;
    float delayPerUnit = 0.1f;
    int loops = 1;
    bool restoreOriginalFrame = false;
};

// Plays a FrameSequence on a node that is a FrameDisplay (on any other node it does
// nothing for its duration). Frame i of each loop shows from i * delay on.
class Animate : public TimedAction {
public:
    // Null (logged) for an empty frame list.
    static RefPtr<Animate> create(FrameSequence sequence);
    static RefPtr<Animate> create(std::vector<std::string> frames, float delayPerUnit,
                                  int loops = 1, bool restoreOriginalFrame = false);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    const FrameSequence& getSequence() const { return m_seq; }

private:
    explicit Animate(FrameSequence seq);
    FrameSequence m_seq;
    FrameDisplay* m_display = nullptr;  // the target, when it can show frames
    std::string m_originalFrame;
    long m_shown = -1;  // index (over all loops) of the frame shown last
};

}  // namespace eng
