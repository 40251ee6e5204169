// The books agree: a headless game of ten simulated minutes in room 1, firing on hold at the
// moving fish against the reference server. At its end the client's coins ("gameMoney.txt",
// before any login reply could rewrite them) are the coins the server stored, the server's
// coins are its ledger (start row, credits, refunds) less what was wagered, the bets the
// client took are the bets the server accepted, and the credits it applied are the server's
// catch ledger. Then the same with the server killed twice while bullets fly: the scene
// shows the lost-connection picture, refuses shots while the server is away, the stakes of
// the bullets in flight come back as refunds, and nothing is refused. And one session with
// the skills (free and bought), level-ups and a finished mission, where diamonds, experience
// and level agree too. Last, shots whose bullets and scope nets are in flight while the player
// changes the multiplier: each report carries the bet of its own shot.

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>

#include <fstream>
#include <functional>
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
#include "support/room_books.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

// Room 1 at its first multiplier, the only one the operator leaves unlocked below, where the
// station starts; the player never changes it here. (A larger bet would outrun the 3000
// coins while credits are on their way.)
constexpr int kBet = 1;
constexpr int kLevel10 = 61100;  // the experience that starts level 10 (42420 more to level 11)
constexpr int kMissionFish = 0;  // a small fish of room 1 that swims by all the time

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
    auto kindRows = [&](const char* kind, int64_t& n) {
        const std::string sql = std::string("SELECT COUNT(*), 0 FROM ledger l JOIN accounts a ON a.id = l.account "
                                            "WHERE a.name = ?1 AND l.kind = '") + kind + "'";
        one(sql.c_str(), n, nullptr);
    };
    kindRows("skill", b.skills);
    kindRows("mission", b.missions);
    kindRows("level_up", b.levelUps);
    one("SELECT COUNT(*), COALESCE(SUM(l.coins), 0) FROM ledger l JOIN accounts a ON a.id = l.account "
        "WHERE a.name = ?1 AND l.kind = 'catch'",
        b.catches, &b.catchCoins);
    one("SELECT COUNT(*), COALESCE(SUM(l.coins), 0) FROM ledger l JOIN accounts a ON a.id = l.account "
        "WHERE a.name = ?1 AND l.kind = 'refund'",
        b.refunds, &b.refundCoins);
    int64_t rows = 0;
    one("SELECT COALESCE(SUM(l.coins), 0), COUNT(*) FROM ledger l JOIN accounts a ON a.id = l.account WHERE a.name = ?1",
        b.ledgerCoins, &rows);
    sqlite3_close(h);
    return b;
}

// Holding the finger down and sweeping it over the water for `minutes`, then letting go and
// waiting for the last credits.
std::string holdFire(int minutes, int phase) {
    return "down 512 400\n" + sweep(minutes, 0, phase) + "up 512 400\nwait 600\nawait-credits 10\n";
}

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
        // room's cap, one multiplier, and level 10 at its start: ten minutes at the first bet
        // earn too little for a level-up, whose automatic unlock would change the bet.
        ASSERT_EQ(player.run("await-room\nwait 10\n" + std::string(kLeave), {"--room", "1"}), 0);
        const auto lines = player.outputLines("logged in to the hall as ");
        ASSERT_FALSE(lines.empty());
        std::smatch m;
        ASSERT_TRUE(std::regex_search(lines.back(), m, std::regex("as (\\S+)")));
        account = m[1];
        AdminLine admin(server.ports().admin, server.adminToken());
        ASSERT_TRUE(admin.ok());
        ASSERT_EQ(admin.command("profile " + account + " " + std::to_string(kLevel10) + " 3000 100 10").rfind("ok", 0), 0u);
        ASSERT_EQ(admin.command("max-multiplier " + account + " 1").rfind("ok", 0), 0u);
    }
    void TearDown() override {
        if (HasFailure()) {
            const std::string out = player.output();
            std::cout << "reefshot said (last part):\n" << out.substr(out.size() > 6000 ? out.size() - 6000 : 0);
        }
        EndToEndTest::TearDown();
    }

    // `leastBets`: the game must have fired all along (it fires for fewer minutes when the
    // server is away part of the time). `oneBet`: every bet was kBet (false: level-ups have
    // unlocked and selected larger ones, and only the sums can be compared).
    void expectBooksAgree(int leastBets = 1000, bool oneBet = true) {
        const ClientBooks c = clientBooks(player);
        ASSERT_GE(c.bets, 0) << "no books line";
        const int32_t coinsFile = player.saveFile(data::kGameMoney);
        ASSERT_EQ(server.stop(SIGTERM) >= 0, true);
        const ServerBooks s = serverBooks(server.dataDir() / "reefshot.db", account);
        EXPECT_EQ(coinsFile, c.coins);
        EXPECT_EQ(coinsFile, s.coins) << "the client's coins against the server's";
        EXPECT_EQ(s.coins, s.ledgerCoins - s.wagered) << "coins = start row + ledger (refunds included) - wagered";
        EXPECT_EQ(c.betCoins, s.wagered) << "the bets' sum";
        if (oneBet) {
            EXPECT_EQ(c.bets * kBet, c.betCoins) << "every bet was " << kBet;
            EXPECT_EQ(c.bets, s.wagered / kBet) << "the bets' count";
        }
        EXPECT_EQ(c.credits, s.catches) << "the credits' count against the catch ledger";
        EXPECT_EQ(c.creditCoins, s.catchCoins) << "the credits' sum against the catch ledger";
        // Not a vacuous game: the player fired and caught all along.
        EXPECT_GT(c.bets, leastBets);
        EXPECT_GT(c.credits, 50);
    }

    // Writes the player's key-value store before a run, as an earlier session would have.
    void editPlayerStore(const std::function<void(eng::KeyValueStore&)>& edit) {
        eng::FileUtils& files = eng::FileUtils::instance();
        const std::string own = files.writableDirSetting();
        closeStores();
        ASSERT_TRUE(files.setWritableDir(player.writable().string()));
        eng::KeyValueStore& kv = eng::KeyValueStore::instance();
        edit(kv);
        kv.flush();
        closeStores();
        files.setWritableDir(own);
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

// Killed twice in one session with bullets in flight (their bets taken, their reports not yet
// made): the bullets of the dead login only flash their fish, nothing fires while the server
// is away, the restarted server refunds each stake at the next login, and nothing the game
// reports after that login is refused.
// The game tries a lost connection again at most once a second of real time, and a headless
// frame takes next to none: two seconds at the real pace let it reconnect after a restart.
constexpr const char* kReconnection = "run-real 2\n";

TEST_F(BooksTest, AServerKilledTwiceWithBulletsInFlightRefundsThemAndStillAgrees) {
    const std::filesystem::path kill[2] = {player.file("kill1"), player.file("kill2")};
    const std::filesystem::path restart[2] = {player.file("restart1"), player.file("restart2")};
    std::string script = "await-room\ndown 512 400\n" + sweep(2, 0);
    for (int k = 0; k < 2; ++k) {
        // The game stops at the checkpoint in the middle of holding fire: the bullets of its
        // last shots are still flying when the server dies.
        script += "await-file " + kill[k].string() + "\n" + sweep(0, 3) +
                  (k == 0 ? "screenshot " + player.file("lost.png").string() + "\n" : std::string()) +
                  "await-file " + restart[k].string() + "\n" + kReconnection + sweep(2, 11 + k);
    }
    script += "up 512 400\nwait 600\nawait-credits 10\n" + std::string(kLeave);
    ASSERT_TRUE(player.start(script, {"--room", "1", "--seed", "8"}));

    for (int k = 0; k < 2; ++k) {
        ASSERT_TRUE(player.awaitCheckpoint(kill[k]));
        std::this_thread::sleep_for(300ms);  // the bets already sent reach the server's books
        const ServerPorts ports = server.ports();
        server.stop(SIGKILL);
        PlayerProcess::release(kill[k]);
        ASSERT_TRUE(player.awaitCheckpoint(restart[k]));
        ASSERT_TRUE(server.start(ports, kHeadlessSettings)) << server.error();
        PlayerProcess::release(restart[k]);
    }
    ASSERT_EQ(player.wait(), 0);

    // Each loss was seen and repaired, and no shot was taken while the server was away.
    const auto lost = player.outputLines("game: connection lost");
    const auto back = player.outputLines("game: connection back");
    ASSERT_EQ(lost.size(), 2u) << player.output();
    ASSERT_EQ(back.size(), 2u);
    const std::regex bets("bets so far (\\d+)");
    for (size_t k = 0; k < 2; ++k) {
        std::smatch l, b;
        ASSERT_TRUE(std::regex_search(lost[k], l, bets));
        ASSERT_TRUE(std::regex_search(back[k], b, bets));
        EXPECT_EQ(l[1], b[1]) << "no shot while the server was away (loss " << k + 1 << ")";
    }
    EXPECT_TRUE(std::filesystem::exists(player.file("lost.png")));

    // Nothing refused, so no connection closed for refusals; both stakes refunded.
    EXPECT_TRUE(refusals().empty()) << joined(refusals());
    EXPECT_TRUE(server.linesWith("too many refused").empty());
    expectBooksAgree(600);
    const ServerBooks s = serverBooks(server.dataDir() / "reefshot.db", account);
    EXPECT_GE(s.refunds, 1) << "the bullets in flight at the kills were refunded";
    EXPECT_GT(s.refundCoins, 0);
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
    // A new player again: level 1, diamonds for the skills. The level-ups unlock the next
    // multipliers and select them, so the bets grow; five minutes keep the coins below the
    // room's cap (whose dialog would stop the play).
    ASSERT_EQ(admin.command("profile " + account + " 0 3000 300 1").rfind("ok", 0), 0u);

    // Where the skill buttons stand.
    const std::filesystem::path layout = player.file("layout.json");
    ASSERT_EQ(player.run("await-room\nwait 40\ndump " + layout.string() + "\n" + kLeave, {"--room", "1"}), 0);
    const auto at = centres(layout, {"dingping.png", "jiasu.png", "fanweiicon.png", "jiguangicon.png"});
    ASSERT_EQ(at.size(), 4u) << "the skill buttons are in the dump";
    // A level dialog swallows touches for its 2.6 s: each button is pressed twice, 3.3 s
    // apart. A skill the first press started ignores the second (its button is off).
    auto tap = [&](const char* frame) {
        const auto [x, y] = at.at(frame);
        const std::string once = "tap " + std::to_string(x) + " " + std::to_string(y) + "\n";
        return once + "wait 200\n" + once + "wait 20\n";
    };

    // Mission 1 at 19 of 20 catches of the commonest small fish, stamped today.
    editPlayerStore([](eng::KeyValueStore& kv) {
        kv.setInt(data::kMissionKind, 1);
        kv.setInt(data::kMissionNum, 19);
        kv.setInt(data::kFishKind, kMissionFish);
        // The day the headless run's clock shows.
        kv.setInt(data::kPreTimeRenwu, static_cast<int>(eng::ManualClock().nowSeconds()));
    });
    if (HasFatalFailure()) return;
    const int32_t diamondsBefore = player.saveFile(data::kGameZuanshi);

    const std::string script = "await-room\nwait 40\n" + tap("dingping.png") + tap("jiasu.png") +
                               tap("fanweiicon.png") + holdFire(1, 0) + tap("jiguangicon.png") + holdFire(1, 5) +
                               // Bought: the freeze and the speed-up have long ended, the scope's
                               // cooldown too; the laser's after the next minute.
                               tap("dingping.png") + tap("jiasu.png") + tap("fanweiicon.png") + holdFire(1, 9) +
                               tap("jiguangicon.png") + holdFire(1, 13) + tap("jiguangicon.png") + holdFire(1, 21) +
                               kLeave;
    ASSERT_EQ(player.run(script, {"--room", "1", "--seed", "11"}), 0);
    EXPECT_TRUE(refusals().empty()) << joined(refusals());

    const int32_t diamonds = player.saveFile(data::kGameZuanshi);
    const int32_t experience = player.saveFile(data::kGameExp);
    const int32_t level = player.saveFile(data::kGamePlayerlv);
    expectBooksAgree(300, false);  // stops the server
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
    // Four skills taken free and five bought, but a guide (a level-up starts one) turns the
    // next press of its button into a demonstration, which is free too. When the level-ups
    // come depends on when the server's credits arrive, so one or two presses may go to a
    // guide: every press is either bought or demonstrated.
    const size_t demonstrated = player.outputLines(" demonstrated").size();
    const size_t bought =
        player.outputLines("skills: skill ").size() - player.outputLines(" used free").size() - demonstrated;
    EXPECT_EQ(player.outputLines(" used free").size(), 4u);
    EXPECT_GE(bought, 3u);
    EXPECT_GE(bought + demonstrated, 5u);
    EXPECT_EQ(s.skills, static_cast<int64_t>(bought)) << "each skill bought is one ledger row (a free use has none)";
    EXPECT_LT(diamonds, diamondsBefore) << "diamonds were spent";
}

// What the server stored of the multipliers the account's reports carried: the multiplier of
// each catch and skill row of the ledger in order (0 for a skill), and the multiplier indices
// of the catch evidence, which counts every payable report it judged, caught or not.
struct ReportedMultipliers {
    std::vector<std::pair<std::string, int>> ledger;  // kind, multiplier
    std::map<int, double> evidence;                   // multiplier index -> the reports' expected catches
};
ReportedMultipliers reportedMultipliers(const std::filesystem::path& db, const std::string& account) {
    ReportedMultipliers r;
    sqlite3* h = nullptr;
    if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(h);
        return r;
    }
    auto rows = [&](const char* sql, const std::function<void(sqlite3_stmt*)>& each) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(h, sql, -1, &s, nullptr);
        sqlite3_bind_text(s, 1, account.c_str(), -1, SQLITE_TRANSIENT);
        while (sqlite3_step(s) == SQLITE_ROW) each(s);
        sqlite3_finalize(s);
    };
    rows("SELECT l.kind, l.b FROM ledger l JOIN accounts a ON a.id = l.account "
         "WHERE a.name = ?1 AND l.kind IN ('catch', 'skill') ORDER BY l.id",
         [&](sqlite3_stmt* s) {
             const std::string kind = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
             r.ledger.emplace_back(kind, kind == "catch" ? sqlite3_column_int(s, 1) : 0);
         });
    // The class test's rows: key = value class * 20 + multiplier index, b = expected catches.
    rows("SELECT e.key, e.b FROM evidence e JOIN accounts a ON a.id = e.account "
         "WHERE a.name = ?1 AND e.key >= 0 AND e.key < 1000",
         [&](sqlite3_stmt* s) { r.evidence[sqlite3_column_int(s, 0) % 20] += sqlite3_column_double(s, 1); });
    sqlite3_close(h);
    return r;
}

// The bullets flying and the multiplier on the player's cannon, from a scene dump.
struct Flight {
    int bullets = 0;
    std::string multiplier;
    bool buttons = false;  // the plus and minus buttons are shown (no skill cannon is active)
};
Flight flight(const std::filesystem::path& dump) {
    Flight f;
    std::ifstream in(dump);
    if (!in) return f;
    const nlohmann::json d = nlohmann::json::parse(in);
    const nlohmann::json& nodes = d["nodes"];
    int plusMinus = 0;
    for (const nlohmann::json& n : nodes) {
        const std::string cls = n.value("class", "");
        if (cls == "Bullet") ++f.bullets;
        const std::string frame = n.value("frame", "");
        plusMinus += frame == "paoonejia.png" || frame == "paoonejian.png";
        const int parent = n.value("parent", -1);
        if (cls == "CharMapLabel" && parent >= 0 && nodes[static_cast<size_t>(parent)].value("class", "") == "Cannon" &&
            nodes[static_cast<size_t>(parent)]["box"]["y"].get<float>() < 100)
            f.multiplier = n.value("text", "");
    }
    f.buttons = plusMinus == 2;
    return f;
}

// The player changes the multiplier while shots fly: ordinary bullets, then the last nets of a
// scope cannon bought with diamonds, which land after the skill has ended and the minus button
// is back. Every bet is the highest unlocked multiplier's; the lower one is only selected while
// something flies. Every report carries the bet of its own shot: nothing is refused (a report
// at the lower multiplier would have no bet to back it), the server judged no report at the
// lower multiplier, every catch it paid is at the shot's multiplier, and the books agree.
TEST_F(BooksTest, ShotsInFlightWhileTheMultiplierChangesReportTheirOwnBet) {
    constexpr int kShotBet = 5, kShotIndex = 2;  // the third multiplier, the highest unlocked
    constexpr const char* kOtherBet = "2";      // the one below it, selected while shots fly
    constexpr int kScopes = 4;
    AdminLine admin(server.ports().admin, server.adminToken());
    ASSERT_TRUE(admin.ok());
    ASSERT_EQ(admin.command("profile " + account + " " + std::to_string(kLevel10) + " 3000 300 10").rfind("ok", 0), 0u);
    ASSERT_EQ(admin.command("max-multiplier " + account + " 3").rfind("ok", 0), 0u);
    // The scope's free first use is spent: each press buys it.
    editPlayerStore([](eng::KeyValueStore& kv) { kv.setBool(data::kFirstFanwei, true); });
    if (HasFatalFailure()) return;

    const std::filesystem::path layout = player.file("layout.json");
    ASSERT_EQ(player.run("await-room\nwait 40\ndump " + layout.string() + "\n" + kLeave, {"--room", "1"}), 0);
    const auto at = centres(layout, {"fanweiicon.png", "paoonejian.png", "paoonejia.png"});
    ASSERT_EQ(at.size(), 3u) << "the scope button and the multiplier buttons are in the dump";
    auto tap = [&](const char* frame) {
        const auto [x, y] = at.at(frame);
        return "tap " + std::to_string(x) + " " + std::to_string(y) + "\n";
    };
    const std::string minus = tap("paoonejian.png"), plus = tap("paoonejia.png");
    auto dump = [&](const std::string& name) { return "dump " + player.file(name).string() + "\n"; };

    // Ordinary shots: a stretch of hold-fire, then single shots, each with the multiplier
    // lowered two frames after it left and raised again well after.
    std::string script = "await-room\nwait 40\n" + dump("start.json") + "down 512 400\n" + sweep(2, 0) +
                         "up 512 400\nwait 600\nawait-credits 10\n";
    constexpr int kSingleShots = 16;
    for (int i = 0; i < kSingleShots; ++i) {
        // (Clear of the unlock hint on the left and the skill buttons on the right.)
        script += "tap " + std::to_string(250 + (i * 97) % 620) + " " + std::to_string(300 + (i * 61) % 250) +
                  "\nwait 2\n" + minus + dump("ordinary" + std::to_string(i) + ".json") + "wait 90\n" + plus +
                  "wait 10\n";
    }
    script += "wait 600\nawait-credits 10\n";
    // The scope cannon lasts 700 frames from the press (100 steps of 7 frames at grade 1), and
    // its bullets take about 40 frames to points 600 to 670 units from the cannon: the last
    // four shots leave in the skill's last 30 frames, and the minus button, back when the
    // skill ends, is pressed before any of them lands. (The finger goes down on open water,
    // clear of the unlock hint, the mission panel and the chest.)
    for (int k = 0; k < kScopes; ++k) {
        script += tap("fanweiicon.png") + "wait 672\ndown 760 640\nwait 8\nmove 100 540\nwait 8\nmove 700 680\n"
                  "wait 8\nmove 160 560\nwait 1\nup 160 560\nwait 8\n" +
                  minus + dump("scope" + std::to_string(k) + ".json") + "wait 150\n" + plus +
                  // Past the cooldown (60 s from the press) before the next press; the credits in.
                  "wait 3200\nawait-credits 10\n";
    }
    script += kLeave;
    ASSERT_EQ(player.run(script, {"--room", "1", "--seed", "13"}), 0);

    // The changes happened with shots in flight.
    const Flight start = flight(player.file("start.json"));
    EXPECT_EQ(start.multiplier, std::to_string(kShotBet)) << "the station starts on the highest unlocked multiplier";
    // (A bullet that meets a fish in its first three frames has landed before the change.)
    int flying = 0;
    for (int i = 0; i < kSingleShots; ++i) {
        const Flight f = flight(player.file("ordinary" + std::to_string(i) + ".json"));
        EXPECT_EQ(f.multiplier, kOtherBet) << "single shot " << i + 1;
        flying += f.bullets >= 1;
    }
    EXPECT_GE(flying, kSingleShots / 2) << "ordinary bullets fly while the lower multiplier is selected";
    for (int k = 0; k < kScopes; ++k) {
        SCOPED_TRACE("scope " + std::to_string(k + 1));
        const Flight f = flight(player.file("scope" + std::to_string(k) + ".json"));
        EXPECT_TRUE(f.buttons) << "the scope has ended when the minus button is pressed";
        EXPECT_EQ(f.multiplier, kOtherBet);
        EXPECT_GE(f.bullets, 3) << "the scope's last bullets are still flying";
    }
    EXPECT_EQ(player.outputLines("skills: skill 2 bought for ").size(), static_cast<size_t>(kScopes));

    EXPECT_TRUE(refusals().empty()) << joined(refusals());
    const ClientBooks c = clientBooks(player);
    EXPECT_EQ(c.bets * kShotBet, c.betCoins) << "every bet was " << kShotBet;
    expectBooksAgree(300, false);  // stops the server
    const ReportedMultipliers r = reportedMultipliers(server.dataDir() / "reefshot.db", account);
    ASSERT_EQ(r.evidence.count(kShotIndex), 1u) << "the server judged reports at the shots' multiplier";
    for (const auto& [index, expected] : r.evidence)
        EXPECT_EQ(index, kShotIndex) << "reports judged at multiplier index " << index << " (" << expected
                                     << " catches expected of them)";
    int scopeCatches = 0, skills = 0;
    for (const auto& [kind, multiplier] : r.ledger) {
        if (kind == "skill") ++skills;
        else if (skills > 0) ++scopeCatches;
        if (kind == "catch") {
            EXPECT_EQ(multiplier, kShotBet) << "a catch paid at another multiplier";
        }
    }
    EXPECT_EQ(skills, kScopes);
    RecordProperty("catches_paid_to_scope_nets", scopeCatches);
}

}  // namespace
}  // namespace e2e
