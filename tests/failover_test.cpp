// The game moves to another server process when its own is killed: two reefshot-server
// processes on one PostgreSQL database, the game playing in a room on the first, whose
// address endpoint the settings name, with the second process's endpoint as the second
// endpoint. The first is killed with SIGKILL while bullets fly; the game's reconnections
// fail, it asks the endpoints again, reaches the second process, logs in there (once the
// killed process's lease of the account has ended) and plays on:
// the second process credits its catches, refunds the stakes the first left unanswered, and
// at the end the books agree as they do with one process.

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <regex>
#include <thread>

#include "data/save_file.h"
#include "engine/resource/resource_test_support.h"
#include "support/admin_line.h"
#include "support/game_client.h"
#include "support/player_process.h"
#include "support/postgres_server.h"
#include "support/room_books.h"
#include "support/server_process.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

constexpr int kLevel10 = 61100;  // a level whose next level-up is far: the bet stays at 1
// A headless run plays minutes in seconds: the server's pacing of boss payments by the clock
// is off for it.
const std::string kHeadlessSettings = std::string(support::kFastSettings) + "boss.min_seconds = 0\n";

// The account's books in the shared database.
ServerBooks storedBooks(const std::string& url, const std::string& account) {
    ServerBooks b;
    PGconn* db = PQconnectdb(url.c_str());
    if (PQstatus(db) != CONNECTION_OK) {
        ADD_FAILURE() << "cannot read the books: " << PQerrorMessage(db);
        PQfinish(db);
        return b;
    }
    auto two = [&](const char* sql, int64_t& first, int64_t& second) {
        const char* params[] = {account.c_str()};
        PGresult* r = PQexecParams(db, sql, 1, nullptr, params, nullptr, nullptr, 0);
        if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1) {
            first = std::stoll(PQgetvalue(r, 0, 0));
            second = std::stoll(PQgetvalue(r, 0, 1));
        } else {
            ADD_FAILURE() << sql << ": " << PQerrorMessage(db);
        }
        PQclear(r);
    };
    two("SELECT coins, wagered FROM accounts WHERE name = $1", b.coins, b.wagered);
    const std::string rows = "SELECT COUNT(*), COALESCE(SUM(l.coins), 0) FROM ledger l JOIN accounts a ON a.id = "
                             "l.account WHERE a.name = $1";
    two((rows + " AND l.kind = 'catch'").c_str(), b.catches, b.catchCoins);
    two((rows + " AND l.kind = 'refund'").c_str(), b.refunds, b.refundCoins);
    int64_t count = 0;
    two(rows.c_str(), count, b.ledgerCoins);
    PQfinish(db);
    return b;
}

class FailoverTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!pg.start()) GTEST_SKIP() << pg.error();
        ASSERT_TRUE(pg.createDatabase("reefshot"));
        const std::string settings = kHeadlessSettings + "store = " + pg.url("reefshot") + "\n";
        ASSERT_TRUE(first.start({}, settings)) << first.error();
        ASSERT_TRUE(second.start({}, settings)) << second.error();
        player.aimAt(first.ports().http, second.ports().http);
    }
    void TearDown() override {
        if (HasFailure()) {
            const std::string out = player.output();
            std::cout << "reefshot said (last part):\n" << out.substr(out.size() > 6000 ? out.size() - 6000 : 0);
            for (const ServerProcess* s : {&first, &second}) {
                const auto lines = s->lines();
                std::cout << (s == &first ? "first" : "second") << " server (last lines):\n";
                for (size_t i = lines.size() > 30 ? lines.size() - 30 : 0; i < lines.size(); ++i)
                    std::cout << lines[i] << "\n";
            }
        }
        first.stop(SIGKILL);
        second.stop(SIGKILL);
    }

    support::PostgresServer pg;
    eng::TempDir serverDir, playerDir;
    ServerProcess first{std::filesystem::path(serverDir.path()) / "first"};
    ServerProcess second{std::filesystem::path(serverDir.path()) / "second"};
    PlayerProcess player{playerDir.path()};
};

TEST_F(FailoverTest, AKilledProcessesPlayerMovesToTheOtherThroughTheEndpointAndTheBooksAgree) {
    // A first visit, on the first process, makes the account; the operator gives it a balance
    // below the room's cap and one multiplier, so every bet is 1.
    ASSERT_EQ(player.run("await-room\nwait 10\n" + std::string(kLeave), {"--room", "1"}), 0);
    const std::string account = player.loggedInAccount();
    ASSERT_FALSE(account.empty());
    AdminLine admin(first.ports().admin, first.adminToken());
    ASSERT_TRUE(admin.ok());
    ASSERT_EQ(admin.command("profile " + account + " " + std::to_string(kLevel10) + " 3000 100 10").rfind("ok", 0), 0u);
    ASSERT_EQ(admin.command("max-multiplier " + account + " 1").rfind("ok", 0), 0u);

    // Holding fire on the first process; at the checkpoint its bullets are in flight when it
    // dies. Then real time for the reconnections (paced a second apart) and the move, and two
    // more minutes of play, out to the hall.
    const std::filesystem::path kill = player.file("kill");
    const std::string script = "await-room\ndown 512 400\n" + sweep(2, 0) + "await-file " + kill.string() + "\n" +
                               sweep(0, 3) + "run-real 6\n" + sweep(2, 7) + "up 512 400\nwait 600\nawait-credits 10\n" +
                               kLeave + "await-screen hall\nrun-real 1\n";
    ASSERT_TRUE(player.start(script, {"--room", "1", "--seed", "9"}));
    ASSERT_TRUE(player.awaitCheckpoint(kill));
    std::this_thread::sleep_for(300ms);  // the bets already sent reach the books
    const ServerBooks beforeKill = storedBooks(pg.url("reefshot"), account);
    const auto killed = std::chrono::steady_clock::now();
    first.stop(SIGKILL);
    PlayerProcess::release(kill);

    // The second process sees the game's login; how long the move took is recorded.
    ASSERT_TRUE(second.waitForLines("login " + account + " room", 1, 30s)) << "the game never reached the second process";
    RecordProperty("kill_to_login_ms",
                   static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - killed).count()));
    ASSERT_EQ(player.wait(), 0);

    // The move: reconnections failed, the endpoints were asked, the game went to the second
    // process; no shot was taken while it was away.
    EXPECT_EQ(player.outputLines("reconnections failed; the address endpoint hands out").size(), 1u);
    const auto lost = player.outputLines("game: connection lost");
    const auto back = player.outputLines("game: connection back");
    ASSERT_EQ(lost.size(), 1u);
    ASSERT_EQ(back.size(), 1u);
    const std::regex bets("bets so far (\\d+)");
    std::smatch l, b;
    ASSERT_TRUE(std::regex_search(lost[0], l, bets));
    ASSERT_TRUE(std::regex_search(back[0], b, bets));
    EXPECT_EQ(l[1], b[1]) << "no shot while no process served the game";
    // Back in the hall, the hall link logged in on the second process too.
    const auto logins = second.linesWith(" login " + account);
    EXPECT_TRUE(std::any_of(logins.begin(), logins.end(), [](const std::string& line) {
        return line.find(" hall ") != std::string::npos;
    })) << joined(logins);
    // A login while the killed process's lease of the account still runs is refused, and the
    // game tries again; nothing else is refused.
    std::vector<std::string> refused;
    for (const std::string& line : second.linesWith(" refused: "))
        if (line.find("refused: it is playing on the server process") == std::string::npos) refused.push_back(line);
    EXPECT_TRUE(refused.empty()) << joined(refused);

    // The books: the client's coins are the stored coins; the stored coins are the ledger less
    // the wagered; the bets and credits of the session are what was stored, the catches after
    // the kill credited by the second process, the stakes in flight at the kill refunded.
    const ClientBooks c = clientBooks(player);
    ASSERT_GE(c.bets, 0) << "no books line";
    const int32_t coinsFile = player.saveFile(data::kGameMoney);
    second.stop(SIGTERM);
    const ServerBooks s = storedBooks(pg.url("reefshot"), account);
    EXPECT_EQ(coinsFile, c.coins);
    EXPECT_EQ(coinsFile, s.coins) << "the client's coins against the stored ones";
    EXPECT_EQ(s.coins, s.ledgerCoins - s.wagered) << "coins = start row + ledger (refunds included) - wagered";
    EXPECT_EQ(c.betCoins, s.wagered) << "the bets' sum";
    EXPECT_EQ(c.credits, s.catches) << "the credits' count against the catch ledger";
    EXPECT_EQ(c.creditCoins, s.catchCoins) << "the credits' sum against the catch ledger";
    EXPECT_GT(s.catches, beforeKill.catches + 20) << "the second process credited catches";
    EXPECT_GE(s.refunds, 1) << "the bullets in flight at the kill were refunded";
    EXPECT_GT(s.refundCoins, 0);
}

}  // namespace
}  // namespace e2e
