/*
 * Runs timed actions on nodes in a scene, advances time in fixed frames and compares the node's
 * state with numbers worked out by hand. A table covers actions that go from a start value to an
 * end value, read halfway and at the end. The other tests cover a jump's height, the visibility a
 * blink shows and puts back, and a move on a node that is shifted meanwhile.
 */
#include "engine/action/timed_actions.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/action/actions.h"
#include "engine/scene/core_test_support.h"

namespace eng {
namespace {

using test_support::CoreTest;

// One row of the table. The make member is a function, so each action is created only when its row
// runs, and it returns the base type so that all rows fit one signature.
struct StateCase {
    const char* what;
    std::function<void(Node&)> before;
    std::function<RefPtr<Action>()> make;
    std::function<void(const Node&)> atHalf;
    std::function<void(const Node&)> atEnd;
};

using IntervalTest = CoreTest;

// Each action over 1 s, looked at after 0.5 s and after 1 s.
TEST_F(IntervalTest, ActionsGoFromTheNodesStateToTheirEndState) {
    // The turn from 350 to 10 takes the short +20: 360 at half, 370 at the end, which fmod brings
    // to 10. Fade in starts from the node's own opacity, 55 + 200 / 2 = 155, not from 0. Fade out
    // passes 127.5 and must read 128. Two hops in 1 s touch down at 0.5 s, hence height 0 there.
    const StateCase cases[] = {
        {"move to", [](Node& n) { n.setPosition(10, 10); },
         [] { return RefPtr<Action>(MoveTo::create(1, {110, 30})); },
         [](const Node& n) { EXPECT_EQ(n.getPosition(), Vec2(60, 20)); },
         [](const Node& n) { EXPECT_EQ(n.getPosition(), Vec2(110, 30)); }},
        {"move by", [](Node& n) { n.setPosition(10, 10); },
         [] { return RefPtr<Action>(MoveBy::create(1, {100, -10})); },
         [](const Node& n) { EXPECT_EQ(n.getPosition(), Vec2(60, 5)); },
         [](const Node& n) { EXPECT_EQ(n.getPosition(), Vec2(110, 0)); }},
        {"jump by, two hops", [](Node&) {},
         [] { return RefPtr<Action>(JumpBy::create(1, {100, 0}, 40, 2)); },
         [](const Node& n) { EXPECT_NEAR(n.getPositionY(), 0, 1e-4); },  // between the hops
         [](const Node& n) { EXPECT_EQ(n.getPosition(), Vec2(100, 0)); }},
        {"scale to", [](Node& n) { n.setScale(0.5f); },
         [] { return RefPtr<Action>(ScaleTo::create(1, 1.5f, 2.5f)); },
         [](const Node& n) { EXPECT_FLOAT_EQ(n.getScaleX(), 1); EXPECT_FLOAT_EQ(n.getScaleY(), 1.5f); },
         [](const Node& n) { EXPECT_FLOAT_EQ(n.getScaleX(), 1.5f); EXPECT_FLOAT_EQ(n.getScaleY(), 2.5f); }},
        {"scale by", [](Node& n) { n.setScale(2); },
         [] { return RefPtr<Action>(ScaleBy::create(1, 1.5f)); },
         [](const Node& n) { EXPECT_FLOAT_EQ(n.getScale(), 2.5f); },
         [](const Node& n) { EXPECT_FLOAT_EQ(n.getScale(), 3); }},
        {"rotate to, the short way", [](Node& n) { n.setRotation(350); },
         [] { return RefPtr<Action>(RotateTo::create(1, 10)); },
         [](const Node& n) { EXPECT_FLOAT_EQ(n.getRotation(), 360); },
         [](const Node& n) { EXPECT_FLOAT_EQ(std::fmod(n.getRotation(), 360.0f), 10); }},
        {"rotate by", [](Node& n) { n.setRotation(-180); },
         [] { return RefPtr<Action>(RotateBy::create(1, 720)); },
         [](const Node& n) { EXPECT_FLOAT_EQ(n.getRotation(), 180); },
         [](const Node& n) { EXPECT_FLOAT_EQ(n.getRotation(), 540); }},
        {"tint to", [](Node&) {},
         [] { return RefPtr<Action>(TintTo::create(1, 155, 155, 55)); },
         [](const Node& n) { EXPECT_EQ(n.getColor(), (Rgb{205, 205, 155})); },
         [](const Node& n) { EXPECT_EQ(n.getColor(), (Rgb{155, 155, 55})); }},
        {"fade out", [](Node&) {}, [] { return RefPtr<Action>(FadeOut::create(1)); },
         [](const Node& n) { EXPECT_EQ(n.getOpacity(), 128); },
         [](const Node& n) { EXPECT_EQ(n.getOpacity(), 0); }},
        {"fade in", [](Node& n) { n.setOpacity(55); }, [] { return RefPtr<Action>(FadeIn::create(1)); },
         [](const Node& n) { EXPECT_EQ(n.getOpacity(), 155); },
         [](const Node& n) { EXPECT_EQ(n.getOpacity(), 255); }},
        {"fade to", [](Node&) {}, [] { return RefPtr<Action>(FadeTo::create(1, 55)); },
         [](const Node& n) { EXPECT_EQ(n.getOpacity(), 155); },
         [](const Node& n) { EXPECT_EQ(n.getOpacity(), 55); }},
        {"delay", [](Node& n) { n.setPosition(1, 2); }, [] { return RefPtr<Action>(Delay::create(1)); },
         [](const Node& n) { EXPECT_EQ(n.getPosition(), Vec2(1, 2)); },
         [](const Node& n) { EXPECT_EQ(n.getPosition(), Vec2(1, 2)); }},
    };
    Scene* scene = runScene();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RefPtr<Node> n = Node::create();
        scene->addChild(n);
        // Must come before runAction: the expected values count from this state.
        c.before(*n);
        n->runAction(c.make());
        // 0.25 is exact in binary, so the steps add up to exactly 0.5 and 1.
        frames(2, 0.25f);
        c.atHalf(*n);
        frames(2, 0.25f);
        c.atEnd(*n);
        // The action must be gone by the frame that reaches its duration.
        EXPECT_EQ(n->getNumberOfRunningActions(), 0);
    }
}

TEST_F(IntervalTest, AJumpHopsToItsHeight) {
    Scene* scene = runScene();
    RefPtr<Node> n = Node::create();
    scene->addChild(n);
    // With no displacement, y is the hop alone, at its top of 60 halfway through.
    n->runAction(JumpBy::create(1, {0, 0}, 60, 1));
    frames(1, 0.5f);
    EXPECT_FLOAT_EQ(n->getPositionY(), 60);
}

TEST_F(IntervalTest, BlinkTogglesVisibilityAndRestoresItWhenItEnds) {
    Scene* scene = runScene();
    RefPtr<Node> n = Node::create();
    scene->addChild(n);
    n->runAction(Blink::create(1, 2));
    std::vector<bool> seen;
    for (int i = 0; i < 4; ++i) {
        // Two blinks in 1 s switch visibility every 0.25 s; samples at 0.2, 0.4, 0.6 and 0.8 each
        // fall in a different phase, clear of the switches.
        frames(1, 0.2f);
        seen.push_back(n->isVisible());
    }
    // Each blink: hidden for its first half, shown for its second.
    EXPECT_EQ(seen, (std::vector<bool>{false, true, false, true}));
    n->setVisible(false);  // whatever happens meanwhile, the end puts back what it found
    frames(1, 0.2f);
    EXPECT_TRUE(n->isVisible());

    // Stopped early, it restores too.
    n->setVisible(true);
    // Four blinks last 0.25 s each, so 0.1 s lies within the first hidden 0.125 s. The RefPtr
    // keeps the action valid for stopAction.
    RefPtr<Action> blink(n->runAction(Blink::create(1, 4)));
    frames(1, 0.1f);
    EXPECT_FALSE(n->isVisible());
    n->stopAction(blink);
    EXPECT_TRUE(n->isVisible());
}

TEST_F(IntervalTest, AMovedNodeCarriesItsDisplacementThroughAMove) {
    Scene* scene = runScene();
    RefPtr<Node> n = Node::create();
    scene->addChild(n);
    n->runAction(MoveBy::create(1, {100, 0}));
    frames(1, 0.5f);
    n->setPositionY(30);  // game code pushes it up halfway
    frames(1, 0.5f);
    // The second half adds its 50 to x and keeps the pushed y: (50, 30) becomes (100, 30). Writing
    // start plus progress instead would end at y 0.
    EXPECT_EQ(n->getPosition(), Vec2(100, 30));
}

}  // namespace
}  // namespace eng
