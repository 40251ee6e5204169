/*
 * Drives the dispatcher with made-up touches and keys and compares the order of callbacks with an
 * expected list. The fixture starts a running scene, since listeners tied to nodes are heard only
 * under one, and its helpers build child nodes and listeners that write their name and phase to a
 * shared log. The tests cover draw order, claiming and swallowing, nodes that stop running or die,
 * fixed priorities, repeated starts and keys.
 */
#include "engine/event/event_dispatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/core_test_support.h"

namespace eng {
namespace {

using test_support::CoreTest;

class DispatcherTest : public CoreTest {
protected:
    void SetUp() override {
        // The base fixture is set up before a scene is run on top of it.
        CoreTest::SetUp();
        scene = runScene();
    }
    EventDispatcher& events() { return conductor().events(); }

    // A touch listener on `node` that logs "<name> <phase>" and claims when told to.
    RefPtr<TouchListener> listen(Ptr<Node> node, std::string name, bool claim, bool swallow) {
        auto l = TouchListener::create();
        l->setSwallowTouches(swallow);
        // The name and the claim flag are captured by value, because the listener outlives this
        // call.
        l->onTouchBegan = [this, name, claim](const Touch&) {
            log.push_back(name + " began");
            return claim;
        };
        l->onTouchMoved = [this, name](const Touch&) { log.push_back(name + " moved"); };
        l->onTouchEnded = [this, name](const Touch&) { log.push_back(name + " ended"); };
        l->onTouchCancelled = [this, name](const Touch&) { log.push_back(name + " cancelled"); };
        // A null node leaves the listener unattached, for tests that register it with a fixed
        // priority.
        if (node)
            node->addListener(l);
        return l;
    }
    RefPtr<Node> child(Node* parent, int z) {
        RefPtr<Node> n = Node::create();
        parent->addChild(n, z);
        return n;
    }
    // Start and end share id 0 and one location. When no listener claims the start, the end leaves
    // nothing in the log.
    void tap(Vec2 p = {10, 10}) {
        events().dispatchTouch(TouchPhase::Began, 0, p);
        events().dispatchTouch(TouchPhase::Ended, 0, p);
    }

    Scene* scene = nullptr;
    std::vector<std::string> log;
};

TEST_F(DispatcherTest, NodesDrawnLaterAreAskedFirst) {
    RefPtr<Node> a = child(scene, 0);
    RefPtr<Node> b = child(scene, 1);
    RefPtr<Node> behindA = child(a, -1);  // drawn before a
    RefPtr<Node> overA = child(a, 2);     // after a, before b
    listen(a, "a", false, false);
    listen(b, "b", false, false);
    listen(behindA, "behindA", false, false);
    listen(overA, "overA", false, false);
    // The draw order is behindA, a, overA, b, and the log must show the reverse. Nobody claims, so
    // all four are asked.
    tap();
    EXPECT_EQ(log, (std::vector<std::string>{"b began", "overA began", "a began", "behindA began"}));

    // Raising a node raises its listener.
    log.clear();
    // The whole subtree of a moves with it: the draw order becomes b, behindA, a, overA. No
    // listener is registered again, as the order is worked out anew for each touch.
    a->setLocalZOrder(5);
    tap();
    EXPECT_EQ(log, (std::vector<std::string>{"overA began", "a began", "behindA began", "b began"}));
}

TEST_F(DispatcherTest, ASwallowingClaimStopsTheRestAndClaimantsGetTheRestOfTheTouch) {
    RefPtr<Node> bottom = child(scene, 0);
    RefPtr<Node> middle = child(scene, 1);
    RefPtr<Node> top = child(scene, 2);
    RefPtr<Node> window = child(scene, 3);
    listen(bottom, "bottom", true, false);
    listen(middle, "middle", true, true);
    listen(top, "top", true, false);
    listen(window, "window", false, true);  // swallows only what it claims: nothing

    // The window declines, so its swallow flag has no effect. Top claims and lets the touch
    // through, middle claims and swallows it, and bottom is never asked. Moves and the end then
    // follow the order of claiming.
    events().dispatchTouch(TouchPhase::Began, 0, {1, 1});
    events().dispatchTouch(TouchPhase::Moved, 0, {2, 2});
    events().dispatchTouch(TouchPhase::Ended, 0, {3, 3});
    EXPECT_EQ(log, (std::vector<std::string>{"window began", "top began", "middle began", "top moved",
                                             "middle moved", "top ended", "middle ended"}));

    // A touch nobody claimed goes nowhere after its start.
    log.clear();
    // Id 9 was never started, so there is no record to deliver to.
    events().dispatchTouch(TouchPhase::Moved, 9, {2, 2});
    events().dispatchTouch(TouchPhase::Ended, 9, {2, 2});
    EXPECT_TRUE(log.empty());
}

TEST_F(DispatcherTest, TheTouchCarriesItsLocations) {
    RefPtr<Node> n = child(scene, 0);
    auto l = TouchListener::create();
    l->onTouchBegan = [](const Touch&) { return true; };
    Touch seen;
    l->onTouchMoved = [&](const Touch& t) { seen = t; };
    n->addListener(l);
    events().dispatchTouch(TouchPhase::Began, 3, {10, 20});
    events().dispatchTouch(TouchPhase::Moved, 3, {15, 22});
    // A second move tells the previous location apart from the start: the delta is (18 - 15, 30 -
    // 22) = (3, 8), not the distance from (10, 20).
    events().dispatchTouch(TouchPhase::Moved, 3, {18, 30});
    EXPECT_EQ(seen.getId(), 3);
    EXPECT_EQ(seen.getStartLocation(), Vec2(10, 20));
    EXPECT_EQ(seen.getPreviousLocation(), Vec2(15, 22));
    EXPECT_EQ(seen.getLocation(), Vec2(18, 30));
    EXPECT_EQ(seen.getDelta(), Vec2(3, 8));
}

TEST_F(DispatcherTest, OnlyListenersOfRunningNodesThatAreEnabledHearTouches) {
    RefPtr<Node> offstage = Node::create();
    listen(offstage, "offstage", true, false);
    RefPtr<Node> n = child(scene, 0);
    auto l = listen(n, "n", true, false);
    l->setEnabled(false);
    // Neither listener may hear this tap: one has a node outside the running scene, the other is
    // disabled.
    tap();
    EXPECT_TRUE(log.empty());

    l->setEnabled(true);
    // Behind n at z -1, so it is asked second. Both claim without swallowing, and both hear the
    // end.
    scene->addChild(offstage, -1);
    tap();
    EXPECT_EQ(log, (std::vector<std::string>{"n began", "offstage began", "n ended", "offstage ended"}));

    // Paused by leaving the tree without cleanup: kept, but silent.
    log.clear();
    // Passing false skips the cleanup that would remove the listener, so it stays registered while
    // its node no longer runs.
    n->removeFromParent(false);
    tap();
    EXPECT_EQ(log, (std::vector<std::string>{"offstage began", "offstage ended"}));
    EXPECT_TRUE(l->isRegistered());
}

TEST_F(DispatcherTest, AListenerMayRemoveItsOwnNodeAndTheNodeOutlivesTheCall) {
    // Counted before the dialog exists, so the final check shows whether the dialog was really
    // freed.
    int before = Node::liveNodeCount();
    Node* raw = nullptr;
    bool aliveInCall = false;
    auto l = TouchListener::create();
    {
        RefPtr<Node> dialog = child(scene, 10);
        raw = dialog.get();
        l->setSwallowTouches(true);
        l->onTouchBegan = [&](const Touch&) {
            raw->removeFromParent();
            // Starts out false, so the later check also proves that the callback ran.
            aliveInCall = raw->referenceCount() > 0 && raw->getParent() == nullptr;
            return true;
        };
        l->onTouchEnded = [&](const Touch&) { log.push_back("dialog ended"); };
        dialog->addListener(l);
    }
    // Lies under the dialog and would log "below began" if the swallowed touch got through.
    listen(child(scene, 0), "below", true, false);
    tap();
    EXPECT_TRUE(aliveInCall);
    EXPECT_FALSE(l->isRegistered());
    // The dialog claimed and swallowed the touch; its end no longer reaches anyone.
    EXPECT_EQ(log, std::vector<std::string>{});
    EXPECT_EQ(Node::liveNodeCount(), before + 1);  // only "below" is left
}

TEST_F(DispatcherTest, AListenerWhoseNodeDiesIsDropped) {
    auto l = TouchListener::create();
    l->onTouchBegan = [](const Touch&) { return true; };
    {
        // The block's reference is the last one, so leaving it destroys the node. The listener
        // must go through the destruction watcher, as no cleanup ran.
        RefPtr<Node> n = Node::create();  // never entered, never cleaned up
        n->addListener(l);
        EXPECT_TRUE(events().hasListenersFor(n));
    }
    EXPECT_FALSE(l->isRegistered());
    EXPECT_EQ(l->getOwner(), nullptr);
}

TEST_F(DispatcherTest, FixedPrioritiesGoAroundTheSceneGraph) {
    listen(child(scene, 0), "graph", false, false);
    auto late = listen(nullptr, "fixed+1", false, false);
    auto early = listen(nullptr, "fixed-1", false, false);
    auto earliest = listen(nullptr, "fixed-5", false, false);
    // Registered in an order unlike the expected one, so priority and not registration must
    // decide.
    events().attachFixed(late, 1);
    events().attachFixed(early, -1);
    events().attachFixed(earliest, -5);
    // Had this been accepted, "fixed-1" would move ahead of "fixed-5" in the log.
    events().attachFixed(early, -9);  // already registered: refused
    tap();
    EXPECT_EQ(log, (std::vector<std::string>{"fixed-5 began", "fixed-1 began", "graph began", "fixed+1 began"}));
}

TEST_F(DispatcherTest, ANewStartForATouchStillDownCancelsTheOldOne) {
    listen(child(scene, 0), "n", true, false);
    events().dispatchTouch(TouchPhase::Began, 0, {1, 1});
    // Logs the cancel of the first touch before its own start. The last cancel in the list comes
    // from cancelAllTouches, which finds just the second touch.
    events().dispatchTouch(TouchPhase::Began, 0, {5, 5});
    events().cancelAllTouches();
    EXPECT_EQ(log, (std::vector<std::string>{"n began", "n cancelled", "n began", "n cancelled"}));
}

TEST_F(DispatcherTest, EveryKeyListenerHearsTheBackKeyTopmostFirst) {
    std::vector<std::string> keys;
    auto listenKeys = [&](Node* n, std::string name) {
        auto k = KeyListener::create();
        // These handlers return nothing, which KeyHandler turns into false, "not handled". The key
        // therefore goes on from the window to the hall below it.
        k->onKeyPressed = [&keys, name](KeyCode c) { keys.push_back(name + " down " + std::string(keyCodeName(c))); };
        k->onKeyReleased = [&keys, name](KeyCode c) { keys.push_back(name + " up " + std::string(keyCodeName(c))); };
        n->addListener(k);
    };
    RefPtr<Node> hall = child(scene, 0);
    RefPtr<Node> window = child(scene, 100);
    listenKeys(hall, "hall");
    listenKeys(window, "window");
    events().dispatchKey(KeyCode::Back, true);
    events().dispatchKey(KeyCode::Back, false);
    EXPECT_EQ(keys, (std::vector<std::string>{"window down back", "hall down back", "window up back",
                                              "hall up back"}));
    EXPECT_EQ(keyCodeFromName("back"), KeyCode::Back);
    EXPECT_EQ(keyCodeFromName("pagedown"), KeyCode::PageDown);
    // An unknown name gives an empty optional instead of a default key.
    EXPECT_EQ(keyCodeFromName("escape"), std::nullopt);
}

}  // namespace
}  // namespace eng
