// The game's room and multiplier tables against the server's rules: every bet the game can
// make in a room (by its configuration table) must be accepted by the server in that room.
// Likewise the skill prices, the level table with its rewards, and the missions' payouts.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/game_data.h"
#include "data/level_table.h"
#include "hall/mission.h"
#include "support/admin_line.h"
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

// The skill prices, the level table and the missions' payouts as the game pays them are the
// ones the server accepts. A level-up is tried at each level's threshold (the server must
// give that level) and one point below it (it must not); the top level gains nothing more.
TEST_F(RoomTablesTest, SkillPricesLevelsAndMissionsAreTheServersToo) {
    // Every level is also tried one point short, which the server refuses: more refusals
    // than it lets one connection make by default.
    server.stop();
    ASSERT_TRUE(server.start({}, std::string(kFastSettings) + "max_refusals = 1000\n")) << server.error();
    settings = netSettingsFor(server);
    Launch l;
    ASSERT_TRUE(launch(settings, hall, sampleProfile(), l));
    ASSERT_EQ(game.ConnectServer(l.addresses.gameIp.c_str(), l.addresses.gamePort), 1);
    // Only the login's answers are read (the reply, a refund, the multiplier count): the
    // operator's profile changes (message 7) are dropped.
    net::FrameTaker replies(game, {net::game::kLoginReply, net::game::kAdjust, net::game::kMaxMultiplier});
    AdminLine admin(server.ports().admin, server.adminToken());
    ASSERT_TRUE(admin.ok());
    const std::string name = l.account.name;
    const uint8_t room = net::game::roomCode(0, false);
    net::game::LoginReply reply;
    ASSERT_TRUE(gameLogin(game, replies, room, l.account, reply));
    auto stored = [&](const char* key) {
        const std::string shown = admin.command("show " + name);
        const std::string tag = std::string(" ") + key + "=";
        const size_t at = shown.find(tag);
        return at == std::string::npos ? int64_t{-1} : std::stoll(shown.substr(at + tag.size()));
    };
    // The messages sent so far have been handled once the next login is answered.
    auto settle = [&] { return gameLogin(game, replies, room, l.account, reply); };
    // The server's log is read as it comes: a refusal expected is waited for, and at the end
    // the count says that nothing else was refused.
    size_t refused = 0;
    auto expectRefusal = [&] { EXPECT_TRUE(server.waitForLines(" refused: ", ++refused)) << joined(refusals()); };

    // Skills: each of the game's prices is taken whole; one that is none of them is refused.
    ASSERT_EQ(admin.command("balance " + name + " 1000 1000").rfind("ok", 0), 0u);
    int64_t diamonds = 1000;
    for (int skill = 1; skill <= 5; ++skill) {
        SCOPED_TRACE("skill " + std::to_string(skill));
        const int price = number("jineng_zuanshi_" + std::to_string(skill));
        ASSERT_GT(price, 0);
        net::sendMessage(game, net::game::kSkill, net::game::buildSkill(static_cast<int16_t>(-price)));
        ASSERT_TRUE(settle());
        diamonds -= price;
        EXPECT_EQ(reply.diamonds, diamonds);
    }
    net::sendMessage(game, net::game::kSkill, net::game::buildSkill(static_cast<int16_t>(-number("jineng_zuanshi_1") - 1)));
    ASSERT_TRUE(settle());
    EXPECT_EQ(reply.diamonds, diamonds) << "a price the game does not ask is not taken";
    expectRefusal();

    // Levels: the game's table read as the game reads it.
    const std::vector<int32_t> table = data::loadLevelTable();
    ASSERT_EQ(table.size(), static_cast<size_t>(data::kLevelEntries));
    int64_t threshold = 0;  // the experience that starts level `to`
    for (int to = 2; to <= data::kTopLevel; ++to) {
        SCOPED_TRACE("level " + std::to_string(to));
        threshold += table[static_cast<size_t>(to - 2)];
        ASSERT_EQ(data::levelFromExperience(threshold, table).level, to);
        ASSERT_EQ(data::levelFromExperience(threshold - 1, table).level, to - 1);
        const int coins = data::levelUpCoinsPerLevel(to);
        for (const int64_t exp : {threshold - 1, threshold}) {
            ASSERT_EQ(admin.command("profile " + name + " " + std::to_string(exp) + " 1000 1000 " + std::to_string(to - 1))
                          .rfind("ok", 0),
                      0u);
            net::sendMessage(game, net::game::kLevelUp,
                             net::game::buildLevelUp(static_cast<int32_t>(exp), static_cast<uint16_t>(coins),
                                                     data::kLevelUpDiamondsPerLevel));
            ASSERT_TRUE(settle());
            if (exp == threshold) {
                EXPECT_EQ(stored("level"), to) << "the server gives the game's level";
                EXPECT_EQ(reply.coins, 1000 + coins) << "and pays the game's reward";
                EXPECT_EQ(reply.diamonds, 1000 + data::kLevelUpDiamondsPerLevel);
            } else {
                EXPECT_EQ(stored("level"), to - 1) << "one point short is the level below on both sides";
                expectRefusal();
            }
        }
    }
    // Past the whole table: still the top level, no level-up beyond it.
    const int64_t beyond = threshold + 1'000'000;
    ASSERT_LE(beyond, INT32_MAX);
    ASSERT_EQ(data::levelFromExperience(beyond, table).level, data::kTopLevel);
    ASSERT_EQ(admin.command("profile " + name + " " + std::to_string(beyond) + " 1000 1000 " + std::to_string(data::kTopLevel))
                  .rfind("ok", 0),
              0u);
    net::sendMessage(game, net::game::kLevelUp, net::game::buildLevelUp(static_cast<int32_t>(beyond), 200, 5));
    ASSERT_TRUE(settle());
    EXPECT_EQ(stored("level"), data::kTopLevel);
    expectRefusal();

    // Missions: the three payouts of the day's chain, each paid as the game pays it.
    ASSERT_EQ(admin.command("balance " + name + " 1000 1000").rfind("ok", 0), 0u);
    int64_t coins = 1000;
    diamonds = 1000;
    for (int kind = 1; kind <= 3; ++kind) {
        SCOPED_TRACE("mission " + std::to_string(kind));
        const Mission::Step& step = Mission::stepOf(kind);
        net::sendMessage(game, net::game::kMission, net::game::buildMission(kind, step.coins, step.diamonds));
        ASSERT_TRUE(settle());
        coins += step.coins;
        diamonds += step.diamonds;
        EXPECT_EQ(reply.coins, coins);
        EXPECT_EQ(reply.diamonds, diamonds);
    }
    EXPECT_FALSE(server.waitForLines(" refused: ", refused + 1, 300ms)) << joined(refusals());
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
