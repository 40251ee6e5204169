// The launch against the reference server: the address request, account creation, profile
// upload and login, each answer read by the game's own readers.

#include <gtest/gtest.h>

#include "engine/store/key_value_store.h"
#include "support/game_client.h"

namespace e2e {
namespace {

using StartupTest = EndToEndTest;

TEST_F(StartupTest, LaunchStoresTheNewAccountAndLogsInWithTheServersProfile) {
    const net::hall::ProfileUpload local = sampleProfile();
    Launch l;
    ASSERT_TRUE(launch(settings, hall, local, l));

    // The address answer points at the server's own listeners.
    const ServerPorts ports = server.ports();
    EXPECT_EQ(l.addresses.hallIp, "127.0.0.1");
    EXPECT_EQ(l.addresses.hallPort, ports.hall);
    EXPECT_EQ(l.addresses.gameIp, "127.0.0.1");
    EXPECT_EQ(l.addresses.gamePort, ports.game);

    // The account of message 81 is what the game keeps, out of the clear store.
    EXPECT_FALSE(l.account.name.empty());
    EXPECT_FALSE(l.account.password.empty());
    EXPECT_LE(l.account.name.size(), 19u) << "the profile upload has 20 bytes for the name";
    EXPECT_FALSE(eng::KeyValueStore::instance().contains(net::kAccountNameKey));
    EXPECT_EQ(net::storedAccount().name, l.account.name);
    EXPECT_FALSE(eng::KeyValueStore::instance().contains(net::kAccountPasswordKey));
    EXPECT_EQ(net::storedAccount().password, l.account.password);

    // The login reply keeps the name and avatar uploaded a moment ago; everything else is
    // the server's start profile, whatever the local save files held.
    const net::hall::LoginReply& p = l.profile;
    EXPECT_EQ(p.playerName, local.playerName);
    EXPECT_EQ(p.avatar, local.avatar);
    EXPECT_EQ(p.level, 1);
    EXPECT_EQ(p.experience, 0);
    EXPECT_EQ(p.coins, kStartCoins);
    EXPECT_EQ(p.diamonds, kStartDiamonds);
    EXPECT_EQ(p.scopeGrade, 0);
    EXPECT_EQ(p.laserGrade, 0);
    EXPECT_EQ(p.maxMultiplierIndex, kStartMultipliers);
    EXPECT_EQ(p.loginDay, 1) << "a new account may claim the first login day";
    EXPECT_EQ(p.lastRedPacketTime, 0);
    EXPECT_TRUE(refusals().empty()) << joined(refusals());
}

TEST_F(StartupTest, EveryLaunchGetsAnAccountOfItsOwn) {
    Launch first, second;
    ASSERT_TRUE(launch(settings, hall, sampleProfile(), first));
    net::TcpClientSocket nextHall(net::kConnectionCapacity, "hall");
    ASSERT_TRUE(launch(settings, nextHall, sampleProfile(), second));
    EXPECT_NE(first.account.name, second.account.name);
    EXPECT_NE(first.account.password, second.account.password);
    EXPECT_EQ(net::storedAccount().name, second.account.name) << "the newest account replaces the stored one";
}

// A login with a wrong password is refused without an answer: the next frame on the
// connection answers the good login that follows it.
TEST_F(StartupTest, AWrongPasswordIsAnsweredBySilence) {
    Launch l;
    ASSERT_TRUE(launch(settings, hall, sampleProfile(), l));
    const net::Account wrong{l.account.name, l.account.password + "x"};

    net::FrameTaker hallScreen(hall, kAllHallReplies);
    net::hall::sendLogin(hall, wrong);
    net::hall::sendLogin(hall, l.account);
    std::optional<Message> m = awaitMessage(hallScreen);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->type, net::hall::kLoginReply);

    ASSERT_EQ(game.ConnectServer(l.addresses.gameIp.c_str(), l.addresses.gamePort), 1);
    net::FrameTaker scene(game, kAllGameReplies);
    net::game::sendLogin(game, net::game::roomCode(0, false), wrong);
    net::game::sendLogin(game, net::game::roomCode(0, false), l.account);
    m = awaitMessage(scene);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->type, net::game::kLoginReply);

    EXPECT_TRUE(server.waitForLines("refused: wrong password", 2));
    for (const std::string& line : server.lines()) {
        EXPECT_EQ(line.find(l.account.password), std::string::npos) << "a password reached the log: " << line;
    }
}

}  // namespace
}  // namespace e2e
