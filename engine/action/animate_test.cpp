/*
 * Checks on a live scene which frames an animation shows, when it shows them and what it leaves
 * behind. Each test steps the clock by hand with frames(count, dt) and reads the result from a
 * probe node or a flag set by a call-back.
 */
#include "engine/action/animate.h"

#include <gtest/gtest.h>

#include "engine/action/actions.h"
#include "engine/scene/core_test_support.h"

namespace eng {
namespace {

using test_support::CoreTest;

// Starts on idle, a name none of the animations use, so a restored frame can be told from a played
// one; shown logs every call, so a repeated one would be seen.
class FrameProbe : public Node, public FrameDisplay {
public:
    static RefPtr<FrameProbe> create() { return RefPtr<FrameProbe>(new FrameProbe()); }
    void setSpriteFrame(const std::string& name) override {
        current = name;
        shown.push_back(name);
    }
    std::string getSpriteFrameName() const override { return current; }
    std::string current = "idle";
    std::vector<std::string> shown;
};

using AnimateTest = CoreTest;

TEST_F(AnimateTest, FramesShowInTurnForTheirDelayOverEveryLoop) {
    Scene* scene = runScene();
    RefPtr<FrameProbe> fish = FrameProbe::create();
    scene->addChild(fish);
    RefPtr<Animate> anim = Animate::create({"f0", "f1", "f2"}, 0.1f, 2);
    EXPECT_FLOAT_EQ(anim->getDuration(), 0.6f);
    fish->runAction(anim);

    std::vector<std::string> perFrame;
    for (int i = 0; i < 8; ++i) {
        frames(1, 0.05f);
        perFrame.push_back(fish->current);
    }
    // Frame i shows from i * 0.1 s on; the first frame shows as the animation starts.
    EXPECT_EQ(perFrame, (std::vector<std::string>{"f0", "f1", "f1", "f2", "f2", "f0", "f0", "f1"}));
    // Eight steps made 0.4 s; ten more run past the 0.6 s end.
    frames(10, 0.05f);
    EXPECT_EQ(fish->current, "f2");  // it ends on the last frame
    // Each change of frame is one call.
    EXPECT_EQ(fish->shown, (std::vector<std::string>{"f0", "f1", "f2", "f0", "f1", "f2"}));
}

TEST_F(AnimateTest, RestoringTheOriginalFramePutsItBackWhenStoppedOrDone) {
    Scene* scene = runScene();
    RefPtr<FrameProbe> fish = FrameProbe::create();
    scene->addChild(fish);
    fish->runAction(Animate::create({"a", "b"}, 0.1f, 1, true));
    frames(1, 0.15f);
    EXPECT_EQ(fish->current, "b");
    frames(1, 0.15f);
    EXPECT_EQ(fish->current, "idle");

    RefPtr<Action> forever(fish->runAction(RepeatForever::create(Animate::create({"a", "b"}, 0.1f, 1, true))));
    // At 0.15 s the round is not over and b is showing, so idle can only come from the stop.
    frames(3, 0.05f);
    fish->stopAction(forever);
    EXPECT_EQ(fish->current, "idle");
}

TEST_F(AnimateTest, OnANodeThatShowsNoFramesItOnlyTakesItsTime) {
    Scene* scene = runScene();
    RefPtr<Node> plain = Node::create();
    scene->addChild(plain);
    bool done = false;
    // Two frames of 0.1 s last 0.2 s: the call-back is still waiting at 0.15 s and has run at 0.3
    // s.
    plain->runAction(Sequence::create({Animate::create({"a", "b"}, 0.1f), CallBack::create([&] { done = true; })}));
    frames(1, 0.15f);
    EXPECT_FALSE(done);
    frames(1, 0.15f);
    EXPECT_TRUE(done);
    EXPECT_EQ(Animate::create({}, 0.1f), nullptr);
}

}  // namespace
}  // namespace eng
