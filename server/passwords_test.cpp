/*
 * Tests the rationing and the fair turns of the password queue, and the log tags. The fixture
 * makes the timing certain: the only worker is stopped inside its first post(), so a test can fill
 * the queue at leisure, then release it and run the results on its own thread. The order in which
 * names land in `done` is then the order in which the worker took the jobs. Tests call make()
 * before asking for work, then awaitHeld(), release() and runUntil().
 */
#include "server/passwords.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace server {
namespace {

using namespace std::chrono_literals;

// One hashing thread whose first result is held back until release(), so that the work
// asked for meanwhile waits in the queue; results are run on the test's thread.
class PasswordQueueTest : public ::testing::Test {
protected:
    PasswordQueueTest() { make({}); }
    void make(PasswordLimits limits) {
        // Joins the old worker before a new one starts. It must come before any work is asked for,
        // as a worker held in post() would keep the join waiting.
        passwords.reset();
        passwords = std::make_unique<Passwords>(1, 8192, 1, [this](std::function<void()> f) { post(std::move(f)); },
                                                limits);
    }
    // The release must come first: destroying Passwords joins the worker, which may still be held
    // in post().
    ~PasswordQueueTest() override {
        release();
        passwords.reset();
    }

    struct Asker {
        Passwords::Requester who;
        std::shared_ptr<std::atomic<bool>> gone;
    };
    // Both members share one flag. Passwords sees it as const, so the test keeps a writable
    // pointer to play the peer that leaves.
    static Asker asker(const std::string& address) {
        auto gone = std::make_shared<std::atomic<bool>>(false);
        return {{address, gone}, gone};
    }

    // Asks for a hash that records `name` in `done` when its result arrives.
    bool ask(const Asker& a, const std::string& name, std::string* why = nullptr) {
        std::string reason;
        const bool taken =
            passwords->hash(a.who, "secret", [this, name](std::string hash) { done.push_back(hash.empty() ? "" : name); },
                            reason);
        if (why) *why = reason;
        return taken;
    }

    // Once this returns, the first job has left the queue and holds only its address's share, so
    // the counts that follow are exact.
    void awaitHeld() {
        std::unique_lock lock(m_mutex);
        ASSERT_TRUE(m_changed.wait_for(lock, 5s, [this] { return m_holding; })) << "the first hash never finished";
    }
    void release() {
        std::lock_guard lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }
    // Runs the results that arrive until `name` is among them.
    void runUntil(const std::string& name) {
        // One deadline for all rounds, so results with other names do not extend the wait.
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (std::find(done.begin(), done.end(), name) == done.end()) {
            std::vector<std::function<void()>> ready;
            {
                std::unique_lock lock(m_mutex);
                ASSERT_TRUE(m_changed.wait_until(lock, deadline, [this] { return !m_posted.empty(); }))
                    << "no result for " << name;
                // Swapped out under the lock and run after it, so the worker can post while the
                // callbacks run. The whole batch runs, so `done` may gain names beyond the one
                // awaited.
                ready.swap(m_posted);
            }
            for (auto& f : ready) f();
        }
    }

    std::unique_ptr<Passwords> passwords;
    std::vector<std::string> done;

private:
    // Called on the worker thread. The first call records its result and then blocks; the wait
    // gives up the mutex, so the test thread can go on. Later calls return at once.
    void post(std::function<void()> f) {
        std::unique_lock lock(m_mutex);
        m_posted.push_back(std::move(f));
        m_changed.notify_all();
        if (!m_heldOnce) {
            m_heldOnce = true;
            m_holding = true;
            m_changed.notify_all();
            m_changed.wait(lock, [this] { return m_released; });
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::function<void()>> m_posted;
    bool m_heldOnce = false;
    bool m_holding = false;
    bool m_released = false;
};

TEST_F(PasswordQueueTest, WorkOfAPeerThatHasGoneIsDroppedAndHoldsNoPlace) {
    make({.queue = 2, .perAddress = 4});
    const Asker first = asker("127.0.0.2"), stays = asker("127.0.0.3"), leaves = asker("127.0.0.4");
    ASSERT_TRUE(ask(first, "first"));
    awaitHeld();
    ASSERT_TRUE(ask(leaves, "left"));
    ASSERT_TRUE(ask(stays, "stayed"));
    *leaves.gone = true;
    const Asker last = asker("127.0.0.3");
    // "left" and "stayed" fill the 2 places. The full queue sets off the sweep, "left" goes, and 1
    // waiting job leaves room for "last".
    ASSERT_TRUE(ask(last, "last")) << "the queue is full only of work nobody waits for";
    release();
    runUntil("last");
    EXPECT_EQ(done, (std::vector<std::string>{"first", "stayed", "last"}));
}

TEST_F(PasswordQueueTest, AnAddressHasItsShareAndTheQueueItsBound) {
    make({.queue = 3, .perAddress = 2});
    const Asker x = asker("127.0.0.2"), y = asker("127.0.0.3"), z = asker("127.0.0.4"), w = asker("127.0.0.5");
    ASSERT_TRUE(ask(x, "x1"));  // running: it counts for its address, not for the queue
    awaitHeld();
    std::string why;
    EXPECT_TRUE(ask(x, "x2"));
    // x1 running and x2 waiting make the share of 2, though only 1 of the 3 queue places is taken.
    EXPECT_FALSE(ask(x, "x3", &why));
    EXPECT_NE(why.find("of 127.0.0.2 are waiting or running"), std::string::npos) << why;
    EXPECT_TRUE(ask(y, "y1"));
    EXPECT_TRUE(ask(z, "z1"));
    // x2, y1 and z1 fill the queue. The address of w has no work yet, and no peer has gone, so the
    // sweep frees nothing.
    EXPECT_FALSE(ask(w, "w1", &why));
    EXPECT_NE(why.find("3 hashes are waiting already"), std::string::npos) << why;
    // Work nobody in particular asked for is never refused.
    bool setUp = false;
    passwords->hash("secret", [&](std::string hash) { setUp = !hash.empty(); });
    release();
    runUntil("z1");
    runUntil("x2");
    // x1, x2, y1 and z1; the set-up hash reports to `setUp` instead.
    EXPECT_EQ(done.size(), 4u);
    // Shares come back as the work ends.
    EXPECT_TRUE(ask(x, "x4"));
    runUntil("x4");
    // The set-up job was queued before x4, and the single worker took its turn first, so its
    // result has been run by now.
    EXPECT_TRUE(setUp);
}

TEST_F(PasswordQueueTest, AddressesTakeTurns) {
    const Asker busy = asker("127.0.0.2"), other = asker("127.0.0.3");
    make({.queue = 100, .perAddress = 100});
    ASSERT_TRUE(ask(busy, "b1"));
    awaitHeld();
    for (const char* name : {"b2", "b3", "b4"}) ASSERT_TRUE(ask(busy, name));
    ASSERT_TRUE(ask(other, "o1"));
    release();
    runUntil("b4");
    runUntil("o1");
    // With b1 running, the turns are busy, other. After b2 the busy address goes to the back, so
    // o1 runs before b3, although it was asked for last.
    EXPECT_EQ(done, (std::vector<std::string>{"b1", "b2", "o1", "b3", "b4"}));
}

TEST(PasswordsTest, TagsNameTheSameTextAlikeAndGiveNothingAway) {
    Passwords p(1, 8192, 0, [](std::function<void()> f) { f(); });
    Passwords other(1, 8192, 0, [](std::function<void()> f) { f(); });
    const std::string typed = "hunter2hunter2";
    const std::string tag = p.tag(typed);
    EXPECT_EQ(tag.size(), 8u);
    EXPECT_EQ(tag.find_first_not_of("0123456789abcdef"), std::string::npos) << tag;
    EXPECT_EQ(p.tag(typed), tag);
    EXPECT_NE(p.tag(typed + "!"), tag);
    // Each object draws its own key when constructed, so two in one process already differ.
    EXPECT_NE(other.tag(typed), tag) << "the key is the process's own";
}

}  // namespace
}  // namespace server
