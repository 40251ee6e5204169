/*
 * Checks how long nodes and actions live under the action manager and when actions step. Each test
 * hangs nodes on a running scene, starts actions through them and advances time with frames(),
 * then reads positions, action counts or the number of live nodes. Lifetime tests take that number
 * before creating a node and drop their own reference at the end of an inner block, so a higher
 * count later means something else still holds the node.
 */
#include "engine/action/action_manager.h"

#include <gtest/gtest.h>

#include "engine/action/actions.h"
#include "engine/scene/core_test_support.h"

namespace eng {
namespace {

using test_support::CoreTest;

class ActionManagerTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        scene = runScene();
    }
    // Raw pointer, not an owner; adding a node to this scene is what lets its actions step.
    Scene* scene = nullptr;
};

TEST_F(ActionManagerTest, ANodeRemovedByItsOwnActionLivesUntilTheStepReturns) {
    int before = Node::liveNodeCount();
    // Raw on purpose: a RefPtr captured by the callback would itself keep the node alive and hide
    // what is tested.
    Node* raw = nullptr;
    bool validAfterRemoval = false;
    {
        RefPtr<Node> n = Node::create();
        raw = n.get();
        scene->addChild(n);
        n->runAction(Sequence::create({
            Delay::create(0.1f),
            CallBack::create([&] {
                raw->removeFromParent();  // the scene held the only other reference
                // Out of the tree and cleaned up, but still a node to talk to.
                validAfterRemoval = raw->getParent() == nullptr && raw->referenceCount() > 0;
                raw->setPosition(5, 5);
            }),
        }));
    }
    frames(6);
    EXPECT_TRUE(validAfterRemoval);
    EXPECT_EQ(scene->getChildrenCount(), 0);
    frames(1);
    EXPECT_EQ(Node::liveNodeCount(), before);
}

TEST_F(ActionManagerTest, RemoveSelfTakesTheNodeOutAndStopsWhatFollows) {
    int before = Node::liveNodeCount();
    int after = 0;
    {
        RefPtr<Node> n = Node::create();
        scene->addChild(n);
        n->runAction(Sequence::create({Delay::create(0.1f), RemoveSelf::create(),
                                       CallBack::create([&] { ++after; })}));
    }
    // The delay needs 0.1 s; the frames beyond it give the last callback time to run if it had not
    // been stopped.
    frames(8);
    EXPECT_EQ(scene->getChildrenCount(), 0);
    EXPECT_EQ(after, 0);  // removal with cleanup stops the node's actions at once
    EXPECT_EQ(Node::liveNodeCount(), before);
}

TEST_F(ActionManagerTest, ActionsAddedDuringAFrameFirstStepInTheNext) {
    RefPtr<Node> n = Node::create();
    scene->addChild(n);
    n->runAction(Sequence::create({
        Delay::create(0.05f),
        CallBack::create([&] { n->runAction(MoveBy::create(0.1f, {10, 0})); }),
    }));
    // The delay takes 0.05 of the 0.1 s. If the new move got the spare 0.05, x would already be 5.
    frames(1, 0.1f);  // the delay ends and starts the move with time to spare
    EXPECT_EQ(n->getPositionX(), 0);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1);
    frames(1, 0.05f);
    EXPECT_FLOAT_EQ(n->getPositionX(), 5);
}

TEST_F(ActionManagerTest, ActionsOfANodeThatIsNotRunningWait) {
    RefPtr<Node> n = Node::create();
    n->runAction(MoveBy::create(0.5f, {100, 0}));
    frames(10);
    EXPECT_EQ(n->getPositionX(), 0);
    scene->addChild(n);
    frames(1, 0.25f);
    // 0.25 s of 0.5 s is half of 100; time counted while the node waited would push x past 50.
    EXPECT_FLOAT_EQ(n->getPositionX(), 50);
}

TEST_F(ActionManagerTest, TagsFindAndStopActions) {
    RefPtr<Node> n = Node::create();
    scene->addChild(n);
    // Holding the action here keeps it readable after the manager drops it.
    RefPtr<Action> flash = TintTo::create(0.1f, 150, 150, 150);
    flash->setTag(33);
    n->runAction(flash);
    n->runAction(MoveBy::create(1, {1, 0}));
    EXPECT_EQ(n->getActionByTag(33), flash.get());
    EXPECT_EQ(n->getActionByTag(34), nullptr);
    EXPECT_EQ(n->getNumberOfRunningActions(), 2);
    n->stopActionByTag(33);
    EXPECT_EQ(n->getActionByTag(33), nullptr);
    EXPECT_TRUE(flash->isStopped());
    EXPECT_EQ(n->getNumberOfRunningActions(), 1);
    frames(1);
    EXPECT_EQ(n->getColor(), Rgb::white());  // it never stepped
}

TEST_F(ActionManagerTest, AnActionRunsOnOneNodeAtATime) {
    RefPtr<Node> a = Node::create();
    RefPtr<Node> b = Node::create();
    scene->addChild(a);
    scene->addChild(b);
    RefPtr<Action> move = MoveBy::create(1, {10, 0});
    a->runAction(move);
    b->runAction(move);  // refused
    EXPECT_EQ(b->getNumberOfRunningActions(), 0);
    EXPECT_EQ(move->getTarget(), a.get());

    // Once it has ended it may run again, anywhere.
    frames(1, 1.0f);
    b->runAction(move);
    frames(1, 1.0f);
    EXPECT_EQ(b->getPositionX(), 10);
}

TEST_F(ActionManagerTest, TheManagerHoldsANodeOnlyWhileItHasActions) {
    int before = Node::liveNodeCount();
    {
        RefPtr<Node> loose = Node::create();
        scene->addChild(loose);
        loose->runAction(MoveBy::create(0.1f, {1, 0}));
        loose->removeFromParent(false);  // no cleanup: the action waits, holding the node
    }
    // Far longer than the move lasts, so an action that still stepped would have ended and
    // released the node.
    frames(30);
    EXPECT_EQ(Node::liveNodeCount(), before + 1);
    conductor().actions().removeAllActions();
    frames(1);
    EXPECT_EQ(Node::liveNodeCount(), before);
}

}  // namespace
}  // namespace eng
