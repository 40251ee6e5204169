// The books agree: a headless game of ten simulated minutes in room 1, firing on hold at the
// moving fish against the reference server. At its end the client's coins ("gameMoney.txt",
// before any login reply could rewrite them) are the coins the server stored, the bets the
// client took are the bets the server accepted, and the credits it applied are the server's
// catch ledger. Then the same with the server killed and restarted in the middle: the scene
// shows the lost-connection picture, refuses shots while the server is away, is back within
// 60 frames of the restart, and the books agree again. And one session with the skills (free
// and bought), level-ups and a finished mission, where diamonds, experience and level agree too.

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <thread>

#include "data/stored_keys.h"
#include "engine/base/clock.h"
#include "engine/resource/file_utils.h"
#include "engine/store/key_value_store.h"
#include "support/admin_line.h"
#include "support/game_client.h"
#include "support/player_process.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

constexpr int kFramesPerMinute = 3600;
constexpr int kBet = 1;
constexpr int kMissionFish = 0;  // a small fish of room 1 that swims by all the time  // room 1 at its first multiplier, which the player never changes here

// The client's books, from its line on leaving the room.
struct ClientBooks {
    int64_t bets = -1, betCoins = -1, credits = -1, creditCoins = -1, coins = -1;
};
ClientBooks clientBooks(const PlayerProcess& p) {
    ClientBooks b;
    const auto lines = p.outputLines("books: ");
    if (lines.empty()) return b;
    std::smatch m;
    if (std::regex_search(lines.back(), m,
                          std::regex("(-?\\d+) bets for (-?\\d+) coins, (-?\\d+) credits applied for (-?\\d+) "
                                     "coins; coins now (-?\\d+)"))) {
        b = {std::stoll(m[1]), std::stoll(m[2]), std::stoll(m[3]), std::stoll(m[4]), std::stoll(m[5])};
    }
    return b;
}

// The server's books of the account, from its store (read once the server has stopped).
struct ServerBooks {
    int64_t coins = -1, wagered = -1, catches = -1, catchCoins = -1;
    int64_t diamonds = -1, experience = -1, level = -1;
    int64_t skills = -1, missions = -1, levelUps = -1;  // ledger rows of these kinds
};
ServerBooks serverBooks(const std::filesystem::path& db, const std::string& account) {
    ServerBooks b;
    sqlite3* h = nullptr;
    if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(h);
        return b;
    }
    auto one = [&](const char* sql, int64_t& a, int64_t* second) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(h, sql, -1, &s, nullptr);
        sqlite3_bind_text(s, 1, account.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(s) == SQLITE_ROW) {
            a = sqlite3_column_int64(s, 0);
            if (second) *second = sqlite3_column_int64(s, 1);
        }
        sqlite3_finalize(s);
    };
    one("SELECT coins, wagered FROM accounts WHERE name = ?1", b.coins, &b.wagered);
    one("SELECT diamonds, experience FROM accounts WHERE name = ?1", b.diamonds, &b.experience);
    one("SELECT level, 0 FROM accounts WHERE name = ?1", b.level, nullptr);
    auto rows = [&](const char* kind, int64_t& n) {
        const std::string sql = std::string("SELECT COUNT(*), 0 FROM ledger l JOIN accounts a ON a.id = l.account "
                                            "WHERE a.name = ?1 AND l.kind = '") + kind + "'";
        one(sql.c_str(), n, nullptr);
    };
    rows("skill", b.skills);
    rows("mission", b.missions);
    rows("level_up", b.levelUps);
    one("SELECT COUNT(*), COALESCE(SUM(l.coins), 0) FROM ledger l JOIN accounts a ON a.id = l.account "
        "WHERE a.name = ?1 AND l.kind = 'catch'",
        b.catches, &b.catchCoins);
    sqlite3_close(h);
    return b;
}

// Holding the finger down and sweeping it over the water for `minutes`, then letting go and
// waiting for the last credits.
std::string holdFire(int minutes, int phase) {
    std::ostringstream s;
    s << "down 512 400\n";
    const int steps = minutes * kFramesPerMinute / 30;
    for (int i = 0; i < steps; ++i) {
        const int k = i + phase;
        s << "move " << 120 + (k * 37) % 780 << " " << 220 + (k * 53) % 480 << "\nwait 30\n";
    }
    s << "up 512 400\nwait 600\nawait-credits 10\n";
    return s.str();
}

// The leave dialog and its OK button.
constexpr const char* kLeave = "key back\nwait 40\ntap 512 288\nwait 5\n";

// A headless run plays ten minutes in a few seconds of real time: the server's pacing of
// boss payments by the clock is off for it (everything else stands).
const std::string kHeadlessSettings = std::string(kFastSettings) + "boss.min_seconds = 0\n";

class BooksTest : public EndToEndTest {
protected:
    void SetUp() override {
        EndToEndTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(server.start({}, kHeadlessSettings)) << server.error();
        player.aimAt(server.ports().http);
        // A first visit makes the account; the operator then gives it a balance below the
        // room's cap and its top multiplier, so that nothing changes the bet on the way.
        ASSERT_EQ(player.run("await-room\nwait 10\n" + std::string(kLeave), {"--room", "1"}), 0);
        const auto lines = player.outputLines("logged in to the hall as ");
        ASSERT_FALSE(lines.empty());
        std::smatch m;
        ASSERT_TRUE(std::regex_search(lines.back(), m, std::regex("as (\\S+)")));
        account = m[1];
        AdminLine admin(server.ports().admin, server.adminToken());
        ASSERT_TRUE(admin.ok());
        ASSERT_EQ(admin.command("coins " + account + " 3000").rfind("ok", 0), 0u);
        ASSERT_EQ(admin.command("max-multiplier " + account + " 4").rfind("ok", 0), 0u);
    }
    void TearDown() override {
        if (HasFailure()) {
            const std::string out = player.output();
            std::cout << "reefshot said (last part):\n" << out.substr(out.size() > 6000 ? out.size() - 6000 : 0);
        }
        EndToEndTest::TearDown();
    }

    void expectBooksAgree() {
        const ClientBooks c = clientBooks(player);
        ASSERT_GE(c.bets, 0) << "no books line";
        const int32_t coinsFile = player.saveFile(data::kGameMoney);
        ASSERT_EQ(server.stop(SIGTERM) >= 0, true);
        const ServerBooks s = serverBooks(server.dataDir() / "reefshot.db", account);
        EXPECT_EQ(coinsFile, c.coins);
        EXPECT_EQ(coinsFile, s.coins) << "the client's coins against the server's";
        EXPECT_EQ(c.betCoins, s.wagered) << "the bets' sum";
        EXPECT_EQ(c.bets * kBet, c.betCoins) << "every bet was " << kBet;
        EXPECT_EQ(c.bets, s.wagered / kBet) << "the bets' count";
        EXPECT_EQ(c.credits, s.catches) << "the credits' count against the catch ledger";
        EXPECT_EQ(c.creditCoins, s.catchCoins) << "the credits' sum against the catch ledger";
        // Not a vacuous game: the player fired and caught all along.
        EXPECT_GT(c.bets, 1000);
        EXPECT_GT(c.credits, 50);
    }

    eng::TempDir playerDir;
    PlayerProcess player{playerDir.path()};
    std::string account;
};

TEST_F(BooksTest, TenMinutesOfHoldFireAgree) {
    ASSERT_EQ(player.run("await-room\n" + holdFire(10, 0) + kLeave, {"--room", "1", "--seed", "7"}), 0);
    EXPECT_TRUE(refusals().empty()) << joined(refusals());
    expectBooksAgree();
}

TEST_F(BooksTest, AServerKilledAndRestartedInTheMiddleStillAgrees) {
    const std::filesystem::path killAt = player.file("kill"), restartAt = player.file("restart");
    const std::string script = "await-room\n" + holdFire(5, 0) +
                               "await-file " + killAt.string() + "\n"
                               // Away: the picture shows, the finger goes down and nothing fires.
                               // (A shot in the instant between the server's death and the
                               // next poll would go into the dead connection and be lost, as
                               // any report sent then is; the login reply on return restores
                               // its coins. So the finger waits for the loss to be seen.)
                               "wait 2\ndown 300 500\nwait 300\nmove 700 500\nwait 300\n"
                               "screenshot " + player.file("lost.png").string() + "\n"
                               "await-file " + restartAt.string() + "\n"
                               "wait 120\nup 700 500\n" + holdFire(5, 17) + kLeave;
    ASSERT_TRUE(player.start(script, {"--room", "1", "--seed", "8"}));

    ASSERT_TRUE(player.awaitCheckpoint(killAt));
    std::this_thread::sleep_for(300ms);  // the last frames sent reach the server's books
    const ServerPorts ports = server.ports();
    server.stop(SIGKILL);
    PlayerProcess::release(killAt);
    ASSERT_TRUE(player.awaitCheckpoint(restartAt));
    ASSERT_TRUE(server.start(ports, kHeadlessSettings)) << server.error();
    PlayerProcess::release(restartAt);
    ASSERT_EQ(player.wait(), 0);

    // The loss, the refusal of shots while away, and the return within 60 frames.
    auto frameOf = [](const std::string& line) {
        std::smatch m;
        return std::regex_search(line, m, std::regex("frame (\\d+)")) ? std::stoll(m[1]) : -1;
    };
    const auto lost = player.outputLines("game: connection lost");
    const auto back = player.outputLines("game: connection back");
    const auto again = player.outputLines("game: connected again");
    const auto restart = player.outputLines("await-file: " + restartAt.string());
    ASSERT_EQ(lost.size(), 1u) << player.output();
    ASSERT_EQ(back.size(), 1u);
    ASSERT_EQ(restart.size(), 1u);
    ASSERT_FALSE(again.empty());
    // Connected and logged in again at the next 60-frame try (its answer takes real time,
    // which a headless frame does not).
    EXPECT_LE(frameOf(again.back()) - frameOf(restart[0]), 60) << again.back() << " / " << restart[0];
    std::smatch m;
    const std::regex bets("bets so far (\\d+)");
    ASSERT_TRUE(std::regex_search(lost[0], m, bets));
    const std::string betsAtLoss = m[1];
    ASSERT_TRUE(std::regex_search(back[0], m, bets));
    EXPECT_EQ(m[1], betsAtLoss) << "no shot was taken while the server was away";
    EXPECT_TRUE(std::filesystem::exists(player.file("lost.png")));

    EXPECT_TRUE(refusals().empty()) << joined(refusals());
    expectBooksAgree();
}

// The centre of every shown node drawn with `frame` in a scene dump, by frame name.
std::map<std::string, std::pair<int, int>> centres(const std::filesystem::path& dump, std::initializer_list<const char*> frames) {
    std::map<std::string, std::pair<int, int>> out;
    std::ifstream in(dump);
    if (!in) return out;
    const nlohmann::json d = nlohmann::json::parse(in);
    for (const nlohmann::json& n : d.value("nodes", nlohmann::json::array())) {
        const std::string f = n.value("frame", "");
        for (const char* want : frames) {
            if (f != want || out.count(f)) continue;
            const nlohmann::json& b = n["box"];
            out[f] = {static_cast<int>(b["x"].get<float>() + b["width"].get<float>() / 2),
                      static_cast<int>(b["y"].get<float>() + b["height"].get<float>() / 2)};
        }
    }
    return out;
}

// One session with the skills, a level-up and a finished mission: the first uses of freeze,
// speed-up, scope and laser (free), then each of them bought with diamonds, the skill
// cannons firing on hold at the fish; the catches raise the level; the stored mission stands
// one catch of a common small fish short of its end. At the end the client's coins,
// diamonds, experience and level are what the server stored, and it refused nothing.
TEST_F(BooksTest, SkillsALevelUpAndAMissionInOneSessionAgree) {
    AdminLine admin(server.ports().admin, server.adminToken());
    ASSERT_TRUE(admin.ok());
    ASSERT_EQ(admin.command("give " + account + " 0 300").rfind("ok", 0), 0u);

    // Where the skill buttons stand.
    const std::filesystem::path layout = player.file("layout.json");
    ASSERT_EQ(player.run("await-room\nwait 40\ndump " + layout.string() + "\n" + kLeave, {"--room", "1"}), 0);
    const auto at = centres(layout, {"dingping.png", "jiasu.png", "fanweiicon.png", "jiguangicon.png"});
    ASSERT_EQ(at.size(), 4u) << "the skill buttons are in the dump";
    auto tap = [&](const char* frame) {
        const auto [x, y] = at.at(frame);
        return "tap " + std::to_string(x) + " " + std::to_string(y) + "\nwait 20\n";
    };

    // Mission 1 at 19 of 20 catches of the commonest small fish, stamped today.
    {
        eng::FileUtils& files = eng::FileUtils::instance();
        const std::string own = files.writableDirSetting();
        closeStores();
        ASSERT_TRUE(files.setWritableDir(player.writable().string()));
        eng::KeyValueStore& kv = eng::KeyValueStore::instance();
        kv.setInt(data::kMissionKind, 1);
        kv.setInt(data::kMissionNum, 19);
        kv.setInt(data::kFishKind, kMissionFish);
        // The day the headless run's clock shows.
        kv.setInt(data::kPreTimeRenwu, static_cast<int>(eng::ManualClock().nowSeconds()));
        kv.flush();
        closeStores();
        files.setWritableDir(own);
    }
    const int32_t diamondsBefore = player.saveFile(data::kGameZuanshi);

    const std::string script = "await-room\nwait 40\n" + tap("dingping.png") + tap("jiasu.png") +
                               tap("fanweiicon.png") + holdFire(1, 0) + tap("jiguangicon.png") + holdFire(1, 5) +
                               // Bought: the freeze and the speed-up have long ended, the scope's
                               // cooldown too; the laser's after the next minute.
                               tap("dingping.png") + tap("jiasu.png") + tap("fanweiicon.png") + holdFire(1, 9) +
                               tap("jiguangicon.png") + holdFire(2, 13) + tap("jiguangicon.png") + holdFire(4, 21) +
                               kLeave;
    ASSERT_EQ(player.run(script, {"--room", "1", "--seed", "11"}), 0);
    EXPECT_TRUE(refusals().empty()) << joined(refusals());

    const int32_t diamonds = player.saveFile(data::kGameZuanshi);
    const int32_t experience = player.saveFile(data::kGameExp);
    const int32_t level = player.saveFile(data::kGamePlayerlv);
    expectBooksAgree();  // stops the server
    const ServerBooks s = serverBooks(server.dataDir() / "reefshot.db", account);
    EXPECT_EQ(diamonds, s.diamonds) << "the client's diamonds against the server's";
    EXPECT_EQ(experience, s.experience);
    EXPECT_EQ(level, s.level);

    // It was the session it says: skills reported, a level gained, the mission paid.
    EXPECT_EQ(player.outputLines("missions: mission 1 done").size(), 1u) << "the mission was finished";
    EXPECT_EQ(s.missions, static_cast<int64_t>(player.outputLines("missions: mission ").size()))
        << "each mission the client paid is one ledger row (the next may follow in the session)";
    EXPECT_GE(level, 2);
    EXPECT_GE(s.levelUps, 1);
    // Four skills taken free and five bought, but a guide (the level-up to 2 starts the laser's)
    // turns the next press of its button into a demonstration, which is free too.
    const size_t bought = player.outputLines("skills: skill ").size() - player.outputLines(" used free").size() -
                          player.outputLines(" demonstrated").size();
    EXPECT_EQ(player.outputLines(" used free").size(), 4u);
    EXPECT_GE(bought, 4u);
    EXPECT_EQ(s.skills, static_cast<int64_t>(bought)) << "each skill bought is one ledger row (a free use has none)";
    EXPECT_LT(diamonds, diamondsBefore) << "diamonds were spent";
}

}  // namespace
}  // namespace e2e
