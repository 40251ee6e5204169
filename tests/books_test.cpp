// The books agree: a headless game of ten simulated minutes in room 1, firing on hold at the
// moving fish against the reference server. At its end the client's coins ("gameMoney.txt",
// before any login reply could rewrite them) are the coins the server stored, the server's
// coins are its ledger (start row, credits, refunds) less what was wagered, the bets the
// client took are the bets the server accepted, and the credits it applied are the server's
// catch ledger. Then the same with the server killed twice while bullets fly: the scene
// shows the lost-connection picture, refuses shots while the server is away, the stakes of
// the bullets in flight come back as refunds, and nothing is refused.

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>

#include <regex>
#include <sstream>
#include <thread>

#include "support/admin_line.h"
#include "support/game_client.h"
#include "support/player_process.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

constexpr int kFramesPerMinute = 3600;
// Room 1 at its first multiplier, the only one the operator leaves unlocked below, where the
// station starts; the player never changes it here. (A larger bet would outrun the 3000
// coins while credits are on their way.)
constexpr int kBet = 1;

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
    int64_t refunds = -1, refundCoins = -1;
    int64_t ledgerCoins = -1;  // every ledger row's coins: the start row, operator grants, credits, refunds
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

// The held finger swept over the water for `minutes` and `extraSteps` half-seconds.
std::string sweep(int minutes, int extraSteps, int phase = 0) {
    std::ostringstream s;
    const int steps = minutes * kFramesPerMinute / 30 + extraSteps;
    for (int i = 0; i < steps; ++i) {
        const int k = i + phase;
        s << "move " << 120 + (k * 37) % 780 << " " << 220 + (k * 53) % 480 << "\nwait 30\n";
    }
    return s.str();
}

// Holding the finger down and sweeping it over the water for `minutes`, then letting go and
// waiting for the last credits.
std::string holdFire(int minutes, int phase) {
    return "down 512 400\n" + sweep(minutes, 0, phase) + "up 512 400\nwait 600\nawait-credits 10\n";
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
        // room's cap and one multiplier, so that nothing changes the bet on the way.
        ASSERT_EQ(player.run("await-room\nwait 10\n" + std::string(kLeave), {"--room", "1"}), 0);
        const auto lines = player.outputLines("logged in to the hall as ");
        ASSERT_FALSE(lines.empty());
        std::smatch m;
        ASSERT_TRUE(std::regex_search(lines.back(), m, std::regex("as (\\S+)")));
        account = m[1];
        AdminLine admin(server.ports().admin, server.adminToken());
        ASSERT_TRUE(admin.ok());
        ASSERT_EQ(admin.command("coins " + account + " 3000").rfind("ok", 0), 0u);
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
    // server is away part of the time).
    void expectBooksAgree(int leastBets = 1000) {
        const ClientBooks c = clientBooks(player);
        ASSERT_GE(c.bets, 0) << "no books line";
        const int32_t coinsFile = player.saveFile(data::kGameMoney);
        ASSERT_EQ(server.stop(SIGTERM) >= 0, true);
        const ServerBooks s = serverBooks(server.dataDir() / "reefshot.db", account);
        EXPECT_EQ(coinsFile, c.coins);
        EXPECT_EQ(coinsFile, s.coins) << "the client's coins against the server's";
        EXPECT_EQ(s.coins, s.ledgerCoins - s.wagered) << "coins = start row + ledger (refunds included) - wagered";
        EXPECT_EQ(c.betCoins, s.wagered) << "the bets' sum";
        EXPECT_EQ(c.bets * kBet, c.betCoins) << "every bet was " << kBet;
        EXPECT_EQ(c.bets, s.wagered / kBet) << "the bets' count";
        EXPECT_EQ(c.credits, s.catches) << "the credits' count against the catch ledger";
        EXPECT_EQ(c.creditCoins, s.catchCoins) << "the credits' sum against the catch ledger";
        // Not a vacuous game: the player fired and caught all along.
        EXPECT_GT(c.bets, leastBets);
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

}  // namespace
}  // namespace e2e
