/*
 * Checks how composite actions share out time: in sequence, side by side, and repeated a fixed
 * number of times or without end. The fixture puts one node in a running scene; tests run an
 * action, step frames of a chosen length, then read the node's position, a counter or a flag set
 * by a call-back. Refused input and a stop from inside a running sequence are covered too.
 */
#include "engine/action/composite_actions.h"

#include <gtest/gtest.h>

#include "engine/action/actions.h"
#include "engine/scene/core_test_support.h"

namespace eng {
namespace {

using test_support::CoreTest;

class CompositeTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        scene = runScene();
        node = Node::create();
        scene->addChild(node);
    }
    // Steps frames until `done` or `limit`; returns the frame (from 1) in which it came true.
    int frameWhen(const bool& done, float dt, int limit = 1000) {
        // done is a reference, so a call-back that sets it during frames() is seen at once; -1
        // cannot be mistaken for a frame number.
        for (int f = 1; f <= limit; ++f) {
            frames(1, dt);
            if (done) return f;
        }
        return -1;
    }
    Scene* scene = nullptr;
    RefPtr<Node> node;
};

// The delays of one sequence, the frame length to step with, and the frame, counted from 1, on
// which it must end.
struct EndCase {
    std::vector<float> durations;
    float dt;
    int endFrame;
};

// Time is handed on exactly, so the frame a sequence ends on follows from its total time.
TEST_F(CompositeTest, ASequenceEndsOnTheFrameItsTotalTimeIsReached) {
    // 0.3 s takes 15 frames of 1/50 s, but with 0.25 s frames it is reached only in the second.
    const EndCase cases[] = {
        {{0.1f, 0.2f}, 1.0f / 60, 18}, {{0.1f, 0.2f}, 1.0f / 50, 15}, {{0.1f, 0.2f}, 1.0f / 30, 9},
        {{0.1f, 0.2f}, 0.25f, 2},      {{0.5f}, 1.0f / 60, 30},       {{1.0f / 60}, 1.0f / 60, 1},
        {{0.025f, 0.025f, 0.025f, 0.025f}, 1.0f / 60, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.durations.size() << " parts at dt " << c.dt);
        bool done = false;
        ActionList parts;
        for (float d : c.durations) parts.push_back(Delay::create(d));
        parts.push_back(CallBack::create([&] { done = true; }));
        node->runAction(Sequence::create(parts));
        EXPECT_EQ(frameWhen(done, c.dt), c.endFrame);
    }
}

TEST_F(CompositeTest, TheRestOfAFrameGoesToTheNextActionInTheSameStep) {
    node->runAction(Sequence::create({MoveBy::create(0.1f, {60, 0}), MoveBy::create(0.1f, {60, 0})}));
    frames(1, 0.15f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 90);  // 60 + half of the second
    frames(1, 0.15f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 120);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(CompositeTest, ASpawnRunsItsActionsTogetherAndEndsWithTheLongest) {
    bool done = false;
    // The move and the jump both change the position; they add up.
    node->runAction(Sequence::create({
        Spawn::create({MoveBy::create(1.0f, {100, 0}), JumpBy::create(0.5f, {0, 0}, 50, 1)}),
        CallBack::create([&] { done = true; }),
    }));
    // A quarter of the move gives x 25, while the 0.5 s jump is halfway, at its full height.
    frames(1, 0.25f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 25);
    EXPECT_FLOAT_EQ(node->getPositionY(), 50);  // top of the hop
    frames(1, 0.25f);
    EXPECT_FLOAT_EQ(node->getPositionY(), 0);
    EXPECT_FALSE(done);
    EXPECT_EQ(frameWhen(done, 0.25f), 2);
    EXPECT_EQ(node->getPosition(), Vec2(100, 0));
}

TEST_F(CompositeTest, RepeatRunsTheActionTheGivenNumberOfTimes) {
    bool done = false;
    node->runAction(Sequence::create({Repeat::create(MoveBy::create(0.1f, {10, 0}), 3),
                                      CallBack::create([&] { done = true; })}));
    EXPECT_EQ(frameWhen(done, 1.0f / 60), 18);
    EXPECT_FLOAT_EQ(node->getPositionX(), 30);
}

TEST_F(CompositeTest, RepeatForeverKeepsExactTimeAndRunsATimelessRoundOncePerFrame) {
    int rounds = 0;
    node->runAction(RepeatForever::create(
        Sequence::create({Delay::create(0.1f), CallBack::create([&] { ++rounds; })})));
    frames(1, 0.25f);
    EXPECT_EQ(rounds, 2);  // at 0.1 and 0.2
    // The 0.05 s left after the round at 0.2 counts towards the one at 0.3.
    frames(1, 0.25f);
    EXPECT_EQ(rounds, 5);  // 0.3, 0.4, 0.5

    int calls = 0;
    RefPtr<Node> other = Node::create();
    scene->addChild(other);
    other->runAction(RepeatForever::create(CallBack::create([&] { ++calls; })));
    // A round that takes no time would never use up the step, so it must be limited to one per
    // frame.
    frames(3);
    EXPECT_EQ(calls, 3);
}

TEST_F(CompositeTest, CompositesRefuseWhatTheyCannotRun) {
    EXPECT_EQ(Sequence::create({Delay::create(1), nullptr}), nullptr);
    EXPECT_EQ(Spawn::create({nullptr}), nullptr);
    // An endless action has no end for a second round to follow.
    EXPECT_EQ(Repeat::create(RepeatForever::create(Delay::create(1)), 2), nullptr);
    EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
    node->runAction(nullptr);  // harmless
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);

    // An empty sequence simply ends.
    node->runAction(Sequence::create({}));
    frames(1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(CompositeTest, StoppingASequenceFromItsOwnCallbackEndsIt) {
    int after = 0;
    // The local reference keeps the sequence alive for the isStopped check at the end, whatever
    // the node does with it.
    RefPtr<Action> seq = Sequence::create({
        CallBack::create([&] { node->stopAllActions(); }),
        CallBack::create([&] { ++after; }),
    });
    node->runAction(seq);
    // The second frame shows that the sequence does not pick up again later.
    frames(2);
    EXPECT_EQ(after, 0);
    EXPECT_TRUE(seq->isStopped());
}

}  // namespace
}  // namespace eng
