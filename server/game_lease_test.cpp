// Two real server processes on one PostgreSQL database: one account plays its game session
// on one of them at a time, and the address endpoint of either names the process with
// fewer connections among those still beating.
#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>

#include "server/player_test_support.h"
#include "tests/support/postgres_server.h"

namespace server {
namespace {

using testing_support::Credentials;
using testing_support::ServerProcess;
using testing_support::TestClient;
using Clock = std::chrono::steady_clock;

class LeasedProcesses : public ::testing::Test {
protected:
    void SetUp() override {
        if (!pg.start()) GTEST_SKIP() << pg.error();
        ASSERT_TRUE(pg.createDatabase("reefshot"));
        std::filesystem::remove_all(dir);
    }
    void TearDown() override {
        first.stop(SIGKILL);
        second.stop(SIGKILL);
        std::filesystem::remove_all(dir);
    }

    void startBoth(int leaseSeconds) {
        const std::string settings = std::string(support::kFastSettings) + "store = " + pg.url("reefshot") +
                                     "\ncluster.lease_seconds = " + std::to_string(leaseSeconds) + "\n";
        ASSERT_TRUE(first.start({}, settings)) << first.error();
        ASSERT_TRUE(second.start({}, settings)) << second.error();
    }

    // A game connection that logged in, and the stake its login gave back.
    struct Session {
        std::unique_ptr<TestClient> game;
        int refunded = 0;
        void bet(int amount) { game->send(game::Bet, testing_support::betPayload(amount)); }
    };

    // A game login of `c` on `server`: the session when it was answered, nothing when the
    // server closed the connection instead.
    static std::optional<Session> login(ServerProcess& server, const Credentials& c) {
        Session s{std::make_unique<TestClient>(server.ports().game)};
        s.game->send(game::Login, testing_support::gameLogin(c, 1));
        const auto reply = s.game->receive(3000);
        if (!reply) return std::nullopt;
        EXPECT_EQ(reply->type, game::LoginReply);
        // Behind the reply: the refund (message 22) when there is one, then message 9.
        const auto next = s.game->receive(3000);
        if (next && next->type == game::AddBalance) {
            PayloadReader r(next->payload);
            s.refunded = r.s32();
        }
        return s;
    }

    // Logs in until it is answered or `limit` has passed.
    static std::optional<Session> loginWithin(ServerProcess& server, const Credentials& c,
                                              std::chrono::milliseconds limit) {
        const auto until = Clock::now() + limit;
        while (Clock::now() < until) {
            if (auto s = login(server, c)) return s;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        return std::nullopt;
    }

    static std::string refusedHere(const ServerProcess& holder, const Credentials& c) {
        return "closed: login of " + c.name + " refused: it is playing on the server process at 127.0.0.1:" +
               std::to_string(holder.ports().game);
    }

    static std::string show(ServerProcess& server, const Credentials& c) {
        return testing_support::adminCommand(server.ports().admin, server.adminToken(), "show " + c.name);
    }

    support::PostgresServer pg;
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("reefshot_lease_" + std::to_string(::getpid()));
    ServerProcess first{dir / "first"};
    ServerProcess second{dir / "second"};
};

TEST_F(LeasedProcesses, ALoginElsewhereIsRefusedUntilTheSessionEndsAndAReconnectionKeepsPlaying) {
    // A lease far longer than the test: only the session's end can free it.
    startBoth(60);
    const Credentials c = testing_support::newAccount(first.ports().hall);
    auto playing = login(first, c);
    ASSERT_TRUE(playing);

    EXPECT_FALSE(login(second, c)) << "the account played on two processes at once";
    EXPECT_TRUE(second.waitForLines(refusedHere(first, c))) << "the refusal names the holder";

    // The game reconnects to the same process: the new connection takes over and plays.
    auto again = login(first, c);
    ASSERT_TRUE(again);
    EXPECT_TRUE(playing->game->closedByPeer());
    EXPECT_TRUE(first.waitForLines("replaced by a new login of " + c.name));
    again->bet(1);
    again->bet(2);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_NE(show(first, c).find(" wagered=3 "), std::string::npos) << show(first, c);
    // The replaced connection's end did not give the lease away.
    EXPECT_FALSE(login(second, c));
    EXPECT_TRUE(second.waitForLines(refusedHere(first, c), 2));

    // The session ends: the account may play on the second process at once.
    playing.reset();
    again.reset();
    auto moved = loginWithin(second, c, std::chrono::seconds(3));
    ASSERT_TRUE(moved) << "the lease of an ended session was not freed";
    EXPECT_EQ(moved->refunded, 3) << "the bets without a report come back at the login elsewhere";
    moved->bet(5);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_NE(show(second, c).find(" wagered=8 "), std::string::npos) << show(second, c);
    EXPECT_FALSE(login(first, c)) << "the first process took the lease back from a live session";
    EXPECT_TRUE(first.waitForLines(refusedHere(second, c)));
}

TEST_F(LeasedProcesses, AKilledProcessLeaseIsTakenOnceItRunsOut) {
    startBoth(2);
    const Credentials c = testing_support::newAccount(first.ports().hall);
    auto playing = login(first, c);
    ASSERT_TRUE(playing);
    playing->bet(10);  // a bullet in flight when the process dies
    std::this_thread::sleep_for(std::chrono::milliseconds(200));

    first.stop(SIGKILL);
    // Renewed every two thirds of a second: more than a second of it is left now.
    EXPECT_FALSE(login(second, c)) << "a lease still running was taken";
    auto moved = loginWithin(second, c, std::chrono::seconds(6));
    ASSERT_TRUE(moved) << "the killed process's lease never ran out";
    EXPECT_EQ(moved->refunded, 10) << "the stake of the killed session comes back at the new login";
}

// The address endpoint's answer: the hall and game ports of the process it names.
std::string addressOf(const ServerProcess& s) {
    return "127.0.0.1," + std::to_string(s.ports().hall) + "H127.0.0.1," + std::to_string(s.ports().game) + "G";
}

std::string endpointOf(const ServerProcess& s) {
    httplib::Client http("127.0.0.1", s.ports().http);
    const auto res = http.Get("/selk2/GooglePay/LoginIpAndPort.php");
    return res && res->status == 200 ? res->body : "no answer";
}

// Asks the endpoint until it names `wanted` five times in a row, or `limit` has passed; its
// last answer. (Each answer counts as a connection of the process it names until the next
// beat, so processes of about the same count are named in turn.)
std::string untilNamed(const ServerProcess& endpoint, const std::string& wanted, std::chrono::milliseconds limit) {
    const auto until = Clock::now() + limit;
    std::string said;
    for (int inRow = 0; inRow < 5 && Clock::now() < until;) {
        said = endpointOf(endpoint);
        inRow = said == wanted ? inRow + 1 : 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return said;
}

TEST_F(LeasedProcesses, TheEndpointNamesTheProcessWithFewerConnectionsAndForgetsAKilledOne) {
    startBoth(2);
    std::vector<std::unique_ptr<TestClient>> onFirst, onSecond;
    // A count reaches the other process's endpoint within about two seconds: the snapshot
    // of each second, its process's beat, the other's beat.
    for (int i = 0; i < 20; ++i) onFirst.push_back(std::make_unique<TestClient>(first.ports().hall));
    for (const ServerProcess* endpoint : {&first, &second})
        EXPECT_EQ(untilNamed(*endpoint, addressOf(second), std::chrono::seconds(8)), addressOf(second));

    for (int i = 0; i < 40; ++i) onSecond.push_back(std::make_unique<TestClient>(second.ports().hall, "127.0.0.2"));
    for (const ServerProcess* endpoint : {&first, &second})
        EXPECT_EQ(untilNamed(*endpoint, addressOf(first), std::chrono::seconds(8)), addressOf(first));

    // The first goes; the second's endpoint names it until its beat is stale, then itself.
    const std::string firstAddress = addressOf(first);
    first.stop(SIGKILL);
    EXPECT_EQ(endpointOf(second), firstAddress) << "forgotten before its beat went stale";
    EXPECT_EQ(untilNamed(second, addressOf(second), std::chrono::seconds(6)), addressOf(second));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(endpointOf(second), addressOf(second)) << "a dead process named again";
}

}  // namespace
}  // namespace server
