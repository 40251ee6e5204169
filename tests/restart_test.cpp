// Reconnection after the server restarts: the game notices the dropped links, repairs them
// with the stored account as it does on return to the foreground, and finds the balance it
// played to. The server is stopped in order and killed outright.

#include <gtest/gtest.h>
#include <signal.h>

#include "net/link_restore.h"
#include "support/game_client.h"

namespace e2e {
namespace {

constexpr uint8_t kRoomCode = 3;  // room 2
constexpr int kBet = 10;

class RestartTest : public EndToEndTest, public ::testing::WithParamInterface<int> {};

TEST_P(RestartTest, TheLinksComeBackWithTheStoredAccountAndTheBalanceKept) {
    Launch l;
    ASSERT_TRUE(launch(settings, hall, sampleProfile(), l));
    ASSERT_EQ(game.ConnectServer(l.addresses.gameIp.c_str(), l.addresses.gamePort), 1);
    net::FrameTaker scene(game, kAllGameReplies);
    net::game::LoginReply login;
    PlayerCatchTable table;
    ASSERT_TRUE(gameLogin(game, scene, kRoomCode, l.account, login, &table));

    // Play until a few catches have been credited; the game's balance moves with its bets
    // and the credits it receives.
    int64_t coins = login.coins;
    int credits = 0;
    for (int shot = 0; shot < 400 && credits < 3; ++shot) {
        net::sendMessage(game, net::game::kShot, net::game::buildShot(kBet));
        coins -= kBet;
        const PlayerCatchTable::Attempt a = table.attempt(2, kBet);
        net::sendMessage(game, net::game::kCatchReport, net::game::buildCatchReport(a.report));
        if (!a.caught) continue;
        const std::optional<Message> m = awaitMessage(scene);
        net::game::Credit c;
        ASSERT_TRUE(m && m->type == net::game::kCredit && net::game::readCredit(m->data(), m->size(), c));
        coins += c.coins();
        ++credits;
    }
    ASSERT_EQ(credits, 3);

    const ServerPorts ports = server.ports();
    // The server writes its log from a thread of its own: lines still queued when it is
    // killed are lost, so the first logins' lines are seen before the stop.
    ASSERT_TRUE(server.waitForLines(" login ", 2));
    const int status = server.stop(GetParam());
    if (GetParam() == SIGTERM) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    EXPECT_TRUE(awaitClosed(hall));
    EXPECT_TRUE(awaitClosed(game));
    // While the server is away the repair fails quietly.
    EXPECT_FALSE(net::restoreHallLink(hall, l.addresses.hallIp, l.addresses.hallPort));
    EXPECT_FALSE(hall.IsConnect());

    ASSERT_TRUE(server.start(ports)) << server.error();
    ASSERT_TRUE(net::restoreHallLink(hall, l.addresses.hallIp, l.addresses.hallPort));
    ASSERT_TRUE(net::restoreGameLink(game, l.addresses.gameIp, l.addresses.gamePort, kRoomCode));

    net::FrameTaker lobby(hall, kAllHallReplies);
    std::optional<Message> m = awaitMessage(lobby);
    net::hall::LoginReply profile;
    ASSERT_TRUE(m && m->type == net::hall::kLoginReply && net::hall::readLoginReply(m->data(), m->size(), profile));
    EXPECT_EQ(profile.coins, coins);
    EXPECT_EQ(profile.diamonds, login.diamonds);
    EXPECT_EQ(profile.playerName, sampleProfile().playerName);

    m = awaitMessage(scene);
    net::game::LoginReply again;
    ASSERT_TRUE(m && m->type == net::game::kLoginReply && net::game::readLoginReply(m->data(), m->size(), again));
    EXPECT_EQ(again.coins, coins);
    table.load(again.table, again.water);
    m = awaitMessage(scene);
    EXPECT_TRUE(m && m->type == net::game::kMaxMultiplier) << "the multiplier count behind the login reply";

    // A link that is up is left alone: no second login goes out.
    EXPECT_FALSE(net::restoreHallLink(hall, l.addresses.hallIp, l.addresses.hallPort));
    EXPECT_FALSE(net::restoreGameLink(game, l.addresses.gameIp, l.addresses.gamePort, kRoomCode));
    EXPECT_TRUE(server.waitForLines(" login ", 2 + 2));
    EXPECT_FALSE(awaitMessage(scene, 100ms));
    EXPECT_EQ(server.linesWith(" login ").size(), 2u + 2u) << joined(server.linesWith(" login "));

    // Play goes on with the table dealt after the restart.
    net::sendMessage(game, net::game::kShot, net::game::buildShot(kBet));
    const PlayerCatchTable::Attempt a = table.attempt(2, kBet);
    net::sendMessage(game, net::game::kCatchReport, net::game::buildCatchReport(a.report));
    if (a.caught) {
        m = awaitMessage(scene);
        EXPECT_TRUE(m && m->type == net::game::kCredit);
    }
    EXPECT_TRUE(refusals().empty()) << joined(refusals());
}

INSTANTIATE_TEST_SUITE_P(Stop, RestartTest, ::testing::Values(SIGTERM, SIGKILL),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == SIGTERM ? std::string("Orderly") : std::string("Killed");
                         });

}  // namespace
}  // namespace e2e
