// The game's room and multiplier tables against the server's rules: every bet the game can
// make in a room (by its configuration table) must be accepted by the server in that room.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/game_data.h"
#include "engine/resource/file_utils.h"
#include "support/admin_line.h"
#include "support/game_client.h"

namespace e2e {
namespace {

struct Room {
    std::string name;
    uint8_t code = 0;     // byte 0 of the game login
    int lowIndex = 0;     // multiplier indices the game allows there, inclusive
    int highIndex = 0;
};

class RoomTablesTest : public EndToEndTest {
protected:
    void SetUp() override {
        EndToEndTest::SetUp();
        if (HasFatalFailure()) return;
        const std::string shipped = std::string(REEFSHOT_GAME_RESOURCES) + "/" + GameData::kFileName;
        ASSERT_TRUE(std::filesystem::exists(shipped)) << shipped << " has not been generated";
        eng::FileUtils::instance().setResourcesDir(std::string(REEFSHOT_GAME_RESOURCES) + "/");
        GameData::purge();
    }
    void TearDown() override {
        GameData::purge();
        EndToEndTest::TearDown();
    }

    static int number(const std::string& key) { return GameData::sharedGameData()->intFromKey(key); }

    // The rooms as the game enters them. Ordinary rooms and match tiers take their entries
    // (1-based) from the table; the relief match always plays entries 2 and 3.
    static std::vector<Room> gameRooms() {
        std::vector<Room> rooms;
        for (int n = 1; n <= 12; ++n) {
            rooms.push_back({"room " + std::to_string(n - 1), net::game::roomCode(n - 1, false),
                             number("boss_low_odd_" + std::to_string(n)) - 1, number("boss_high_" + std::to_string(n)) - 1});
        }
        for (int t = 1; t <= 4; ++t) {
            const std::string tier = std::to_string(t);
            rooms.push_back({"match tier " + tier, net::game::roomCode(89 + t, false),
                             number("bs_room_" + tier + "_zdbeilv") - 1, number("bs_room_" + tier + "_zgbeilv") - 1});
        }
        rooms.push_back({"relief match", net::game::roomCode(90, true), 1, 2});
        return rooms;
    }
    static int bet(int index) { return number("bljs_rate_" + std::to_string(index + 1)); }
};

TEST_F(RoomTablesTest, EveryBetTheGameCanMakeInARoomIsAcceptedThere) {
    Launch l;
    ASSERT_TRUE(launch(settings, hall, sampleProfile(), l));
    ASSERT_EQ(game.ConnectServer(l.addresses.gameIp.c_str(), l.addresses.gamePort), 1);
    net::FrameTaker scene(game, kAllGameReplies);

    for (const Room& room : gameRooms()) {
        SCOPED_TRACE(room.name);
        ASSERT_GE(room.lowIndex, 0);
        ASSERT_LE(room.lowIndex, room.highIndex);
        ASSERT_LE(room.highIndex, 19);
        net::game::LoginReply before, after;
        ASSERT_TRUE(gameLogin(game, scene, room.code, l.account, before));
        const size_t refusedBefore = refusals().size();
        int64_t staked = 0;
        std::string bets;
        for (int i = room.lowIndex; i <= room.highIndex; ++i) {
            net::sendMessage(game, net::game::kShot, net::game::buildShot(bet(i)));
            staked += bet(i);
            bets += " " + std::to_string(bet(i));
        }
        // The next login reply comes after the bets have been taken.
        ASSERT_TRUE(gameLogin(game, scene, room.code, l.account, after));
        const std::vector<std::string> refused = refusals();
        std::string why;
        for (size_t i = refusedBefore; i < refused.size(); ++i) why += refused[i] + "\n";
        EXPECT_EQ(before.coins - after.coins, staked) << "bets of the game's table:" << bets << "\n" << why;
    }
}

// The match hall shows the reward of each rank from the table; the server pays from its own.
TEST_F(RoomTablesTest, EveryMatchRankIsPaidWhatTheGameShows) {
    // A rank may be reported at once: the 4:59 of a real match is not waited out. Ranks are
    // reported without playing, which the server's field check would pay as the player's
    // real place: the check is off to compare the table alone.
    server.stop();
    // Match after match at once, each opened by its own login, whatever the sign-up rules.
    ASSERT_TRUE(server.start({}, std::string(kFastSettings) +
                                     "match.min_seconds = 0\nmatch.rank_check = off\nmatch.length = 0\nmatch.sign_up = off\n"))
        << server.error();
    settings = netSettingsFor(server);
    Launch l;
    ASSERT_TRUE(launch(settings, hall, sampleProfile(), l));
    ASSERT_EQ(game.ConnectServer(l.addresses.gameIp.c_str(), l.addresses.gamePort), 1);
    net::FrameTaker scene(game, kAllGameReplies);

    // The first rank of each column of the reward texts: 1, 2, 3, 4-10, 11-50, 51-100, 101-200.
    constexpr int kColumnRanks[] = {1, 2, 3, 4, 11, 51, 101};
    for (int tier = 1; tier <= 4; ++tier) {
        const uint8_t code = net::game::roomCode(89 + tier, false);
        net::game::LoginReply before;
        ASSERT_TRUE(gameLogin(game, scene, code, l.account, before));
        for (int column = 1; column <= 7; ++column) {
            const int rank = kColumnRanks[column - 1];
            SCOPED_TRACE("tier " + std::to_string(tier) + ", rank " + std::to_string(rank));
            const int coins = number("bs_room_" + std::to_string(tier) + "_jiangli_jb_" + std::to_string(column));
            const int diamonds = number("bs_room_" + std::to_string(tier) + "_jiangli_zs_" + std::to_string(column));
            ASSERT_GT(coins + diamonds, 0) << "the table shows a reward";

            net::sendMessage(game, net::game::kMatchRank, net::game::buildMatchRank(rank));
            // The game is sent what was paid, for its result screen.
            const std::optional<Message> paid = awaitMessage(scene);
            net::CoinsAndDiamonds amounts;
            ASSERT_TRUE(paid && paid->type == net::game::kAdjust &&
                        net::readCoinsAndDiamonds(paid->data(), paid->size(), amounts));
            EXPECT_EQ(amounts.coins, coins);
            EXPECT_EQ(amounts.diamonds, diamonds);
            // The next login both reads the books and begins the next match.
            net::game::LoginReply after;
            ASSERT_TRUE(gameLogin(game, scene, code, l.account, after));
            EXPECT_EQ(after.coins - before.coins, coins);
            EXPECT_EQ(after.diamonds - before.diamonds, diamonds);
            before = after;
        }
    }
    EXPECT_TRUE(refusals().empty()) << joined(refusals());
}

// The match hall's sign-up table (level, least and most coins, VIP for the top tier) and
// its relief-match rule are the server's defaults too: a login that opens a match is
// served exactly at the table's bounds and refused one step beyond them.
TEST_F(RoomTablesTest, TheServerSignsUpForMatchesAsTheHallDoes) {
    server.stop();
    ASSERT_TRUE(server.start({}, std::string(kFastSettings) + "match.length = 0\n")) << server.error();
    settings = netSettingsFor(server);
    Launch l;
    ASSERT_TRUE(launch(settings, hall, sampleProfile(), l));
    AdminLine admin(server.ports().admin, server.adminToken());
    ASSERT_TRUE(admin.ok());

    struct Entry {
        std::string name;
        uint8_t code;
        int level;
        int64_t coins;
        bool vip;
        bool served;
    };
    std::vector<Entry> entries;
    for (int t = 1; t <= 4; ++t) {
        const std::string k = std::to_string(t);
        const std::string tier = "tier " + k;
        const uint8_t code = net::game::roomCode(89 + t, false);
        const int level = number("bs_room_" + k + "_dengji");
        const int least = number("bs_room_" + k + "_jinbi");
        entries.push_back({tier + " at its bounds", code, level, least, t == 4, true});
        entries.push_back({tier + " a level short", code, level - 1, least, t == 4, false});
        entries.push_back({tier + " a coin short", code, level, least - 1, t == 4, false});
        if (t <= 2) {
            const int most = number("bs_room_" + k + "_jinbi1");
            entries.push_back({tier + " at its most coins", code, level, most, false, true});
            entries.push_back({tier + " a coin above its most", code, level, most + 1, false, false});
        }
        if (t == 4) entries.push_back({tier + " without VIP", code, level, least, false, false});
    }
    const uint8_t relief = net::game::roomCode(90, true);
    entries.push_back({"relief at level 5 with 3000 coins", relief, 5, 3000, false, true});
    entries.push_back({"relief with 3001 coins", relief, 5, 3001, false, false});
    entries.push_back({"relief at level 4", relief, 4, 3000, false, false});

    for (const Entry& e : entries) {
        SCOPED_TRACE(e.name);
        ASSERT_EQ(admin.command("profile " + l.account.name + " 0 " + std::to_string(e.coins) + " 0 " +
                                std::to_string(e.level))
                      .rfind("ok", 0),
                  0u);
        ASSERT_EQ(admin.command("vip " + l.account.name + (e.vip ? " 1" : " 0")), "ok stored");
        net::TcpClientSocket link{net::kConnectionCapacity, "game"};
        ASSERT_EQ(link.ConnectServer(l.addresses.gameIp.c_str(), l.addresses.gamePort), 1);
        net::FrameTaker taker(link, kAllGameReplies);
        ASSERT_EQ(net::game::sendLogin(link, e.code, l.account), 1);
        const std::optional<Message> m = awaitMessage(taker);
        EXPECT_EQ(m && m->type == net::game::kLoginReply, e.served);
    }
}

}  // namespace
}  // namespace e2e
