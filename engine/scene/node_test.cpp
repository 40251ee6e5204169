/*
 * Exercises nodes through their public calls: child order and tags, refused additions, transforms,
 * the draw walk, and what entering and leaving the running scene does to timers, actions and
 * listeners. The fixture resets the Conductor before and after each test. Tests of structure and
 * geometry need no scene, while the lifecycle tests begin with runScene and step time with frames.
 * Draw order and world transforms are read back from DrawProbe nodes.
 */
#include "engine/scene/node.h"

#include <gtest/gtest.h>

#include "engine/action/actions.h"
#include "engine/event/event_dispatcher.h"
#include "engine/scene/core_test_support.h"
#include "engine/scene/scheduler.h"

namespace eng {
namespace {

using test_support::CoreTest;
using test_support::DrawProbe;

using NodeTest = CoreTest;

// Reads through getChildren, which sorts first, so the names come out in draw order, not order of
// addition.
std::vector<std::string> namesOf(const Node& parent) {
    std::vector<std::string> out;
    for (const auto& c : parent.getChildren()) out.push_back(c->getName());
    return out;
}

RefPtr<Node> named(const char* name) {
    RefPtr<Node> n = Node::create();
    n->setName(name);
    return n;
}

TEST_F(NodeTest, ChildrenSortByZThenByOrderOfAddition) {
    RefPtr<Node> parent = Node::create();
    parent->addChild(named("a"), 2);
    parent->addChild(named("b"), -1);
    parent->addChild(named("c"), 2);
    parent->addChild(named("d"), 0);
    parent->addChild(named("e"), 2);
    // b is at -1 and d at 0; a, c and e share 2 and keep the order they were added in.
    EXPECT_EQ(namesOf(*parent), (std::vector<std::string>{"b", "d", "a", "c", "e"}));

    // Reordering makes the child the latest of its new z.
    parent->getChildren()[2]->setLocalZOrder(-1);  // "a"
    EXPECT_EQ(namesOf(*parent), (std::vector<std::string>{"b", "a", "d", "c", "e"}));
    // Goes through reorderChild because "c" is already at 2, where setLocalZOrder(2) would return
    // early and leave it ahead of "e".
    parent->reorderChild(parent->getChildren()[3], 2);  // "c" again at 2: moves behind "e"
    EXPECT_EQ(namesOf(*parent), (std::vector<std::string>{"b", "a", "d", "e", "c"}));
}

TEST_F(NodeTest, TagsFindAndRemoveChildren) {
    RefPtr<Node> parent = Node::create();
    RefPtr<Node> a = named("a");
    parent->addChild(a, 0, 8888);
    parent->addChild(named("b"), 0, 7);
    EXPECT_EQ(parent->getChildByTag(8888), a.get());
    EXPECT_EQ(parent->getChildByTag(1), nullptr);
    parent->removeChildByTag(8888);
    EXPECT_EQ(parent->getChildByTag(8888), nullptr);
    // The local RefPtr keeps the removed node alive, so its cleared parent link can be read.
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 1);

    // addChild(child) and addChild(child, z) keep a tag set before.
    RefPtr<Node> c = Node::create();
    c->setTag(42);
    parent->addChild(c, 3);
    EXPECT_EQ(parent->getChildByTag(42), c.get());
    EXPECT_EQ(c->getLocalZOrder(), 3);
}

TEST_F(NodeTest, RefusesChildrenThatWouldBreakTheTree) {
    RefPtr<Node> root = Node::create();
    RefPtr<Node> mid = Node::create();
    RefPtr<Node> leaf = Node::create();
    root->addChild(mid);
    mid->addChild(leaf);

    // root has no parent, so the parent check lets it pass; the climb from leaf through mid to
    // root is what refuses it.
    leaf->addChild(root);  // a cycle
    EXPECT_EQ(root->getParent(), nullptr);
    EXPECT_EQ(leaf->getChildrenCount(), 0);

    leaf->addChild(leaf);  // itself
    EXPECT_EQ(leaf->getChildrenCount(), 0);

    RefPtr<Node> other = Node::create();
    other->addChild(leaf);  // already has a parent
    EXPECT_EQ(leaf->getParent(), mid.get());
    EXPECT_EQ(other->getChildrenCount(), 0);

    root->addChild(nullptr);
    EXPECT_EQ(root->getChildrenCount(), 1);
}

// One row of the table below: `local` is a point in node space, and `expectedParent` is where it
// must land in the parent's space once the other fields are set on a fresh node.
struct TransformCase {
    const char* what;
    Vec2 position;
    Vec2 anchor;
    Size size;
    float scaleX, scaleY;
    float rotation;
    Vec2 local;
    Vec2 expectedParent;
};

TEST_F(NodeTest, NodeToParentTransformAppliesAnchorScaleAndClockwiseRotation) {
    // The scale row by hand: the anchor point (5, 10) scales to (10, 30), so the offset is (100 -
    // 10, 50 - 30) = (90, 20). The corner (10, 20) scales to (20, 60) and lands on (110, 80).
    const TransformCase cases[] = {
        {"identity", {0, 0}, {0, 0}, {10, 10}, 1, 1, 0, {3, 4}, {3, 4}},
        {"position", {100, 50}, {0, 0}, {10, 10}, 1, 1, 0, {3, 4}, {103, 54}},
        {"anchor centre", {100, 50}, {0.5f, 0.5f}, {10, 20}, 1, 1, 0, {5, 10}, {100, 50}},
        {"scale about anchor", {100, 50}, {0.5f, 0.5f}, {10, 20}, 2, 3, 0, {10, 20}, {110, 80}},
        {"90 clockwise", {0, 0}, {0, 0}, {0, 0}, 1, 1, 90, {1, 0}, {0, -1}},
        {"90 clockwise, y axis", {0, 0}, {0, 0}, {0, 0}, 1, 1, 90, {0, 1}, {1, 0}},
        {"180 about anchor", {50, 50}, {0.5f, 0.5f}, {10, 10}, 1, 1, 180, {10, 10}, {45, 45}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RefPtr<Node> n = Node::create();
        n->setPosition(c.position);
        n->setAnchorPoint(c.anchor);
        n->setContentSize(c.size);
        n->setScaleX(c.scaleX);
        n->setScaleY(c.scaleY);
        n->setRotation(c.rotation);
        Vec2 p = n->nodeToParentTransform().apply(c.local);
        // Compared with a tolerance because the float cosine of 90 degrees is not exactly 0.
        EXPECT_NEAR(p.x, c.expectedParent.x, 1e-4);
        EXPECT_NEAR(p.y, c.expectedParent.y, 1e-4);
    }
}

TEST_F(NodeTest, WorldTransformsChainThroughParentsAndInvert) {
    RefPtr<Node> parent = Node::create();
    parent->setPosition(100, 100);
    parent->setScale(2);
    RefPtr<Node> child = Node::create();
    child->setPosition(10, 0);
    child->setRotation(90);
    parent->addChild(child);

    Vec2 w = child->convertToWorldSpace({1, 0});
    EXPECT_NEAR(w.x, 120, 1e-4);  // 100 + 2 * 10
    EXPECT_NEAR(w.y, 98, 1e-4);   // turned clockwise: (1, 0) -> (0, -1), doubled
    Vec2 back = child->convertToNodeSpace(w);
    EXPECT_NEAR(back.x, 1, 1e-4);
    EXPECT_NEAR(back.y, 0, 1e-4);

    // The mirror flags belong to the node's own picture, not to its frame.
    child->setFlippedX(true);
    child->setFlippedY(true);
    Vec2 flipped = child->convertToWorldSpace({1, 0});
    EXPECT_NEAR(flipped.x, w.x, 1e-4);
    EXPECT_NEAR(flipped.y, w.y, 1e-4);
}

TEST_F(NodeTest, BoundingBoxIsTheTransformedContentInParentSpace) {
    RefPtr<Node> n = Node::create();
    n->setContentSize({40, 20});
    n->setAnchorPoint({0.5f, 0.5f});
    n->setPosition(100, 100);
    EXPECT_EQ(n->getBoundingBox(), Rect(80, 90, 40, 20));
    // The box stays centred on (100, 100) and a quarter turn swaps its sides, so its lower corner
    // goes from (80, 90) to (90, 80).
    n->setRotation(90);
    Rect r = n->getBoundingBox();
    EXPECT_NEAR(r.minX(), 90, 1e-3);
    EXPECT_NEAR(r.minY(), 80, 1e-3);
    EXPECT_NEAR(r.size.width, 20, 1e-3);
    EXPECT_NEAR(r.size.height, 40, 1e-3);
}

TEST_F(NodeTest, VisitDrawsInZOrderSkipsHiddenSubtreesAndCascadesOpacityAndColour) {
    std::vector<std::string> drawn;
    RefPtr<DrawProbe> root = DrawProbe::create("root", &drawn);
    RefPtr<DrawProbe> back = DrawProbe::create("back", &drawn);
    RefPtr<DrawProbe> front = DrawProbe::create("front", &drawn);
    RefPtr<DrawProbe> frontChild = DrawProbe::create("frontChild", &drawn);
    RefPtr<DrawProbe> hidden = DrawProbe::create("hidden", &drawn);
    RefPtr<DrawProbe> hiddenChild = DrawProbe::create("hiddenChild", &drawn);
    // Added out of z order, so the log can match only if visit sorts. hidden has a visible child,
    // which must be skipped along with it.
    root->addChild(front, 1);
    root->addChild(back, -1);
    root->addChild(hidden, 0);
    hidden->addChild(hiddenChild);
    hidden->setVisible(false);
    front->addChild(frontChild);

    root->setOpacity(128);
    front->setOpacity(128);
    root->setColor({255, 0, 128});
    front->setColor({128, 255, 255});
    front->setPosition(10, 20);

    RenderContext ctx;
    root->visit(ctx, AffineTransform::identity(), 255, Rgb::white());
    EXPECT_EQ(drawn, (std::vector<std::string>{"back", "root", "front", "frontChild"}));
    EXPECT_EQ(frontChild->displayedOpacity(), 64);  // 128 * 128 / 255
    // Per channel, root's 255, 0, 128 times front's 128, 255, 255 over 255 gives 128, 0, 128;
    // frontChild sets no tint of its own.
    EXPECT_EQ(frontChild->displayedColor(), (Rgb{128, 0, 128}));
    // Only front was moved, so its (10, 20) is the whole offset that reaches frontChild.
    EXPECT_EQ(frontChild->lastWorld.tx, 10);
    EXPECT_EQ(frontChild->lastWorld.ty, 20);
}

TEST_F(NodeTest, EnteringTheRunningSceneRunsTheSubtreeAndLeavingPausesIt) {
    Scene* scene = runScene();
    RefPtr<Node> parent = Node::create();
    RefPtr<Node> child = Node::create();
    parent->addChild(child);
    int ticks = 0;
    // Interval 0 means every frame. The node is not running yet, so the timer starts out paused.
    child->schedule([&](float) { ++ticks; }, 0, "tick");
    EXPECT_FALSE(child->isRunning());
    frames(2);
    EXPECT_EQ(ticks, 0);  // not running: its timer waits

    scene->addChild(parent);
    EXPECT_TRUE(parent->isRunning());
    EXPECT_TRUE(child->isRunning());
    EXPECT_EQ(child->getScene(), scene);
    frames(2);
    EXPECT_EQ(ticks, 2);

    parent->removeFromParent(false);  // no cleanup: paused, not forgotten
    EXPECT_FALSE(child->isRunning());
    frames(2);
    EXPECT_EQ(ticks, 2);
    EXPECT_TRUE(child->isScheduled("tick"));

    scene->addChild(parent);
    // The old timer resumes without being scheduled again, so one frame takes the count from 2 to
    // 3.
    frames(1);
    EXPECT_EQ(ticks, 3);
}

TEST_F(NodeTest, RemovingANodeStopsItsSubtreesActionsTimersAndListeners) {
    Scene* scene = runScene();
    RefPtr<Node> parent = Node::create();
    RefPtr<Node> child = Node::create();
    parent->addChild(child);
    scene->addChild(parent);

    int ticks = 0;
    child->schedule([&](float) { ++ticks; }, 0, "tick");
    child->scheduleOnce([&](float) { ++ticks; }, 0.5f, "later");
    child->runAction(MoveBy::create(1, {100, 0}));
    auto listener = TouchListener::create();
    int touches = 0;
    listener->onTouchBegan = [&](const Touch&) { ++touches; return true; };
    child->addListener(listener);

    // The cleanup argument defaults to true. It is called on the parent, while everything checked
    // below belongs to the child, so cleanup has to reach down the subtree.
    parent->removeFromParent();
    EXPECT_FALSE(child->isScheduled("tick"));
    EXPECT_FALSE(child->isScheduled("later"));
    EXPECT_EQ(child->getNumberOfRunningActions(), 0);
    EXPECT_FALSE(listener->isRegistered());

    // Put back, it stays quiet: cleanup is for good.
    scene->addChild(parent);
    // Sixty frames of 1/60 second make about one second, well past the 0.5 second delay and long
    // enough for a surviving move to show in the position.
    frames(60);
    conductor().events().dispatchTouch(TouchPhase::Began, 0, {1, 1});
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(touches, 0);
    EXPECT_EQ(child->getPositionX(), 0);
}

TEST_F(NodeTest, RemovedNodesAreFreedOnceNothingHoldsThem) {
    Scene* scene = runScene();
    // Taken after runScene, so the scene itself is part of the baseline.
    int before = Node::liveNodeCount();
    {
        RefPtr<Node> parent = Node::create();
        parent->addChild(Node::create());
        parent->addChild(Node::create());
        parent->runAction(MoveBy::create(1, {1, 1}));
        scene->addChild(parent);
    }
    // The local handle is gone by now, and the scene keeps the parent and its two children alive:
    // three more than before.
    EXPECT_EQ(Node::liveNodeCount(), before + 3);
    scene->removeAllChildren();
    frames(1);  // the action manager lets go of its node after the frame
    EXPECT_EQ(Node::liveNodeCount(), before);
}

}  // namespace
}  // namespace eng
