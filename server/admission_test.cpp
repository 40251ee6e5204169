#include "server/admission.h"

#include <gtest/gtest.h>

namespace server {
namespace {

TEST(AdmissionTest, EachAddressHasItsLimitAndGetsItBackWhenConnectionsGo) {
    Admission a({.perAddress = 2, .unproven = 100});
    std::optional<uint64_t> evict;
    EXPECT_TRUE(a.admit(1, "127.0.0.2", evict));
    EXPECT_TRUE(a.admit(2, "127.0.0.2", evict));
    EXPECT_FALSE(a.admit(3, "127.0.0.2", evict));
    EXPECT_TRUE(a.admit(4, "127.0.0.3", evict));  // another address is not held back
    a.prove(1);  // a logged-in connection counts apart, under its own cap
    EXPECT_EQ(a.openFrom("127.0.0.2"), 1u);
    EXPECT_TRUE(a.admit(5, "127.0.0.2", evict));
    EXPECT_FALSE(a.admit(6, "127.0.0.2", evict));
    a.forget(2);
    EXPECT_TRUE(a.admit(7, "127.0.0.2", evict));
    EXPECT_FALSE(evict);
}

// Logged-in connections beyond the cap of their address, or beyond the room the descriptors
// leave, close the quietest logged-in one (of that address first); a login again on a
// logged-in connection is not a new one.
TEST(AdmissionTest, LoggedInConnectionsHaveTheirOwnCapsAndTheQuietestMakesRoom) {
    Admission a({.perAddress = 100, .unproven = 100, .loggedInPerAddress = 2});
    std::optional<uint64_t> evict;
    for (uint64_t id = 1; id <= 6; ++id) ASSERT_TRUE(a.admit(id, id <= 3 ? "127.0.0.2" : "127.0.0.1", evict));
    EXPECT_TRUE(a.prove(1).empty());
    EXPECT_TRUE(a.prove(2).empty());
    a.touch(1);  // 2 is now the quietest of 127.0.0.2
    EXPECT_EQ(a.prove(3), std::vector<uint64_t>{2});
    a.forget(2);
    EXPECT_TRUE(a.prove(3).empty()) << "already logged in";

    // Room for three logged-in connections in total: the quietest of all goes.
    EXPECT_TRUE(a.prove(4, 3).empty());
    EXPECT_EQ(a.prove(5, 3), std::vector<uint64_t>{1});
    a.forget(1);
    // Both caps at once: two distinct connections go.
    a.touch(3);  // quietest first: 4, 5, 3
    EXPECT_EQ(a.prove(6, 2), (std::vector<uint64_t>{4, 5}));
    EXPECT_EQ(a.loggedIn(), 4u);  // until the caller has closed them
}

TEST(AdmissionTest, WhenTheUnprovenAreFullTheQuietestMakesRoom) {
    Admission a({.perAddress = 100, .unproven = 3});
    std::optional<uint64_t> evict;
    for (uint64_t id : {1, 2, 3}) {
        ASSERT_TRUE(a.admit(id, "127.0.0." + std::to_string(id + 1), evict));
        EXPECT_FALSE(evict);
    }
    a.touch(1);  // 2 is now the quietest
    ASSERT_TRUE(a.admit(4, "127.0.0.9", evict));
    EXPECT_EQ(evict, 2u);
    a.forget(2);

    // Proven connections are never chosen, and they free their unproven place.
    a.prove(3);
    ASSERT_TRUE(a.admit(5, "127.0.0.9", evict));
    EXPECT_FALSE(evict);
    ASSERT_TRUE(a.admit(6, "127.0.0.9", evict));
    EXPECT_EQ(evict, 1u);
    EXPECT_EQ(a.unproven(), 4u);  // until the caller has closed the one evicted
    a.forget(1);
    EXPECT_EQ(a.unproven(), 3u);

    // Ids that are not (or no longer) known are ignored.
    a.touch(42);
    a.prove(42);
    a.forget(42);
    a.forget(1);
    EXPECT_EQ(a.unproven(), 3u);
}

}  // namespace
}  // namespace server
