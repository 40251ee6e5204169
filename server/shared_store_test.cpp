// Two real server processes on one PostgreSQL database: what one pays the other sees, and
// a once-only reward taken through one is refused through the other.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "server/player_test_support.h"
#include "tests/support/postgres_server.h"

namespace server {
namespace {

using testing_support::Credentials;
using testing_support::ServerProcess;
using testing_support::TestClient;

// Gives each test a database of its own and two server processes that share it, each with a
// separate data directory.
class SharedStoreProcesses : public ::testing::Test {
protected:
    void SetUp() override {
        // Without a PostgreSQL server the test is skipped, not failed. TearDown still runs after a
        // skip, so it may stop processes that were never started.
        if (!pg.start()) GTEST_SKIP() << pg.error();
        ASSERT_TRUE(pg.createDatabase("reefshot"));
        std::filesystem::remove_all(dir);
        // Both processes get the same text, so the same store; with different ones they would not
        // share accounts.
        const std::string settings = std::string(testing_support::kFastPasswordSettings) +
                                     "store = " + pg.url("reefshot") + "\n";
        ASSERT_TRUE(first.start({}, settings)) << first.error();
        ASSERT_TRUE(second.start({}, settings)) << second.error();
    }
    void TearDown() override {
        first.stop(SIGKILL);
        second.stop(SIGKILL);
        // The directory goes only after both processes are stopped, since they work inside it.
        std::filesystem::remove_all(dir);
    }

    support::PostgresServer pg;
    // Declared before the two processes because their initializers use it. The process id keeps
    // simultaneous test runs apart.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("reefshot_shared_" + std::to_string(::getpid()));
    ServerProcess first{dir / "first"};
    ServerProcess second{dir / "second"};
};

TEST_F(SharedStoreProcesses, ABalanceAndAClaimedRewardAreSeenByTheOtherProcess) {
    const Credentials c = testing_support::newAccount(first.ports().hall);
    // The balance is set before any login; the expected answer depends on the account being
    // offline.
    EXPECT_EQ(testing_support::adminCommand(first.ports().admin, first.adminToken(), "balance " + c.name + " 777 40"),
              "ok stored (not online)");

    TestClient hallA(first.ports().hall);
    TestClient hallB(second.ports().hall);
    EXPECT_EQ(testing_support::hallLoginCoins(hallA, c), 777);
    EXPECT_EQ(testing_support::hallLoginCoins(hallB, c), 777) << "the other process reads the same account";

    hallA.send(hall::Rating, {1});
    const auto paidBytes = hallA.expect(hall::RatingPaid);
    PayloadReader paid(paidBytes);
    const int rating = paid.s16();
    ASSERT_GT(rating, 0);
    hallB.send(hall::Rating, {1});
    // Silence alone could also mean a request not yet handled, so the log line below must confirm
    // the refusal.
    EXPECT_FALSE(hallB.receive(500)) << "the reward was paid again through the other process";
    EXPECT_TRUE(second.waitForLines("rating reward already paid to " + c.name));
    // With a reward of 100 this expects 877; a second payment would give 977.
    EXPECT_EQ(testing_support::hallLoginCoins(hallB, c), 777 + rating);
}

}  // namespace
}  // namespace server
