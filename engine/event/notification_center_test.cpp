/*
 * Exercises NotificationCenter through registration, posting, removal and the death of observers.
 * Callbacks append to a list of strings or bump a counter, and the tests compare that record with
 * the calls they expect, in order. Together they pin down two rules: registering does not keep an
 * observer alive, and the set of observers may change while a post is being delivered.
 */
#include "engine/event/notification_center.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/node.h"

namespace eng {
namespace {

struct Observer : Ref {};
RefPtr<Observer> makeObserver() { return RefPtr<Observer>(new Observer()); }

// Payload for a post. Callbacks get a plain Ref*, so their static_cast to Text is valid only
// because the one post they hear carries a Text.
struct Text : Ref {
    explicit Text(std::string v) : value(std::move(v)) {}
    std::string value;
};

// A private centre per test keeps the process-wide one out of it.
class NotificationTest : public ::testing::Test {
protected:
    NotificationCenter center;
    std::vector<std::string> calls;
};

TEST_F(NotificationTest, PostsReachTheObserversOfTheNameInOrderWithTheObject) {
    auto a = makeObserver(), b = makeObserver();
    center.addObserver(a, "bossComing", [&](Ref* obj) { calls.push_back("a " + static_cast<Text*>(obj)->value); });
    center.addObserver(b, "bossComing", [&](Ref* obj) { calls.push_back("b " + static_cast<Text*>(obj)->value); });
    center.addObserver(b, "fishQuit", [&](Ref*) { calls.push_back("b quit"); });
    center.addObserver(a, "bossComing", [&](Ref*) { calls.push_back("a again"); });  // a pair registers once

    RefPtr<Text> kind(new Text("24"));
    center.post("bossComing", kind);
    center.post("nobody", nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"a 24", "b 24"}));
    // Two, not three: the second registration of a for this name was ignored and its first
    // callback kept.
    EXPECT_EQ(center.observerCount("bossComing"), 2);
}

TEST_F(NotificationTest, RemovingByNameOrEntirely) {
    auto a = makeObserver();
    center.addObserver(a, "fishRunStop", [&](Ref*) { calls.push_back("stop"); });
    center.addObserver(a, "fishRunBegin", [&](Ref*) { calls.push_back("begin"); });
    center.removeObserver(a, "fishRunStop");
    center.post("fishRunStop");
    center.post("fishRunBegin");
    // Without a name, the call drops whatever registrations a still has, here fishRunBegin.
    center.removeObserver(a);
    center.post("fishRunBegin");
    EXPECT_EQ(calls, (std::vector<std::string>{"begin"}));
    EXPECT_EQ(center.observerCount("fishRunBegin"), 0);
}

TEST_F(NotificationTest, AnObserverThatDiesIsNeverCalled) {
    RefPtr<Observer> a = makeObserver();
    center.addObserver(a, "welfareClear", [&](Ref*) { calls.push_back("a"); });
    // This was the last reference, so the observer dies here while its registration is still in
    // place.
    a = nullptr;
    center.post("welfareClear");
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(center.observerCount("welfareClear"), 0);

    // The same goes for nodes, and for the process-wide centre.
    auto* shared = &NotificationCenter::instance();
    int heard = 0;
    {
        RefPtr<Node> fish = Node::create();
        shared->addObserver(fish, "fishGroupComing", [&](Ref*) { ++heard; });
        shared->post("fishGroupComing");
    }
    shared->post("fishGroupComing");
    // One post came while the node lived and one after its block released it, so only the first
    // counts.
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(shared->observerCount("fishGroupComing"), 0);
}

TEST_F(NotificationTest, ObserversMayComeAndGoWhileAPostIsDelivered) {
    auto a = makeObserver(), c = makeObserver(), late = makeObserver();
    RefPtr<Observer> b = makeObserver();
    // The first post reaches a alone: b and c are gone before their turn, and late, added during
    // delivery, has to wait for the next post. By then a has left too, so the second post reaches
    // only late.
    center.addObserver(a, "tide", [&](Ref*) {
        calls.push_back("a");
        b = nullptr;                  // b dies before its turn
        center.removeObserver(c);     // c is removed before its turn
        center.addObserver(late, "tide", [&](Ref*) { calls.push_back("late"); });
        center.removeObserver(a);     // and a leaves, from its own call
    });
    center.addObserver(b, "tide", [&](Ref*) { calls.push_back("b"); });
    center.addObserver(c, "tide", [&](Ref*) { calls.push_back("c"); });
    center.post("tide");
    EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
    calls.clear();
    center.post("tide");
    EXPECT_EQ(calls, (std::vector<std::string>{"late"}));
}

TEST_F(NotificationTest, AnObserverMayPostFromItsCallAndDropItsLastOwner) {
    RefPtr<Observer> owner = makeObserver();
    Observer* raw = owner.get();
    bool aliveInCall = false;
    center.addObserver(raw, "fishGroupFinish", [&](Ref*) {
        calls.push_back("finish");
        owner = nullptr;
        // Reading through raw is valid only if the centre holds its own reference for the length
        // of the call, since owner was the last one outside it.
        aliveInCall = raw->referenceCount() > 0;
        center.post("fishQuit");
    });
    auto other = makeObserver();
    center.addObserver(other, "fishQuit", [&](Ref*) { calls.push_back("quit"); });
    center.post("fishGroupFinish");
    // The observer died once the first call returned, so this post adds nothing.
    center.post("fishGroupFinish");
    EXPECT_TRUE(aliveInCall);
    EXPECT_EQ(calls, (std::vector<std::string>{"finish", "quit"}));
}

}  // namespace
}  // namespace eng
