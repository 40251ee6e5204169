// `reefshot-server backup` against a real server that goes on playing while the copy is
// made: the copy is one committed state (every account's books agree), a new server runs on
// it and its players log in to the balances and ledger they had; SQLite and PostgreSQL.
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <thread>

#include "server/command_test_support.h"
#include "server/player_test_support.h"
#include "server/store.h"
#include "tests/support/postgres_server.h"

namespace server {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::Credentials;
using testing_support::GamePlayer;
using testing_support::ServerProcess;
using testing_support::TestClient;

// Room code 6 is room 5: bets 30 .. 90.
constexpr int kRoom = 6;

// Rows of a query, each row's columns joined by '|'.
using Query = std::function<std::vector<std::string>(const std::string& sql)>;

// Each call opens its own read-only connection, so a missing file is an error and is never
// created. A query that cannot be prepared marks the test as failed and returns no rows, while the
// caller runs on.
Query sqliteQuery(const fs::path& db) {
    return [db](const std::string& sql) {
        std::vector<std::string> rows;
        sqlite3* c = nullptr;
        sqlite3_stmt* s = nullptr;
        // The prepare runs only after a good open, so a null `s` further down covers both
        // failures.
        if (sqlite3_open_v2(db.c_str(), &c, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
            sqlite3_prepare_v2(c, sql.c_str(), -1, &s, nullptr) == SQLITE_OK) {
            while (sqlite3_step(s) == SQLITE_ROW) {
                std::string row;
                // SQLite hands out integers as text too, and the bar goes only before the second
                // and later columns: 2, 60 and 0 become "2|60|0".
                for (int i = 0; i < sqlite3_column_count(s); ++i)
                    row += (i ? "|" : "") + std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, i)));
                rows.push_back(row);
            }
        }
        // This has to come before the close, because the message belongs to the connection.
        if (!s) ADD_FAILURE() << "cannot query " << db << ": " << sqlite3_errmsg(c);
        // The statement goes first: sqlite3_close refuses with SQLITE_BUSY while one is still
        // open. Both calls accept null.
        sqlite3_finalize(s);
        sqlite3_close(c);
        return rows;
    };
}

// The PostgreSQL twin of sqliteQuery, with the same row format, so the checks below take either. A
// failed connection needs no test of its own: PQexec then yields a null result, whose status is an
// error, and the failure branch reports it.
Query pgQuery(const std::string& url) {
    return [url](const std::string& sql) {
        std::vector<std::string> rows;
        PGconn* c = PQconnectdb(url.c_str());
        PGresult* r = PQexec(c, sql.c_str());
        // A SELECT that finds nothing also has this status, so an empty answer is no failure.
        if (PQresultStatus(r) == PGRES_TUPLES_OK) {
            for (int i = 0; i < PQntuples(r); ++i) {
                std::string row;
                // PQgetvalue points into the result, so the text is copied before PQclear frees
                // it.
                for (int j = 0; j < PQnfields(r); ++j) row += (j ? "|" : "") + std::string(PQgetvalue(r, i, j));
                rows.push_back(row);
            }
        } else {
            ADD_FAILURE() << "cannot query: " << PQerrorMessage(c);
        }
        PQclear(r);
        PQfinish(c);
        return rows;
    };
}

// Accounts whose coins are not their ledger's less their bets: a copy torn between two
// commits shows some.
constexpr const char* kUnbalanced =
    "SELECT name FROM accounts a WHERE coins <> "
    "(SELECT COALESCE(SUM(coins), 0) FROM ledger l WHERE l.account = a.id) - wagered";

// The order by id lets two ledgers be compared row by row, and one be tested as the beginning of
// the other.
std::string ledgerOf(const std::string& name) {
    return "SELECT l.kind, l.coins, l.diamonds, l.a, l.b, l.room FROM ledger l JOIN accounts a ON a.id = l.account "
           "WHERE a.name = '" + name + "' ORDER BY l.id";
}

std::string fieldOf(const std::string& name, const std::string& field) {
    return "SELECT " + field + " FROM accounts WHERE name = '" + name + "'";
}

// Reads the first row only. No row gives -1, which sets an absent account apart from a zero; text
// that does not start with a number makes std::stoll throw.
int64_t number(const Query& q, const std::string& sql) {
    const auto rows = q(sql);
    return rows.empty() ? -1 : std::stoll(rows[0]);
}

// A file that cannot be opened reads as an empty string, with no error raised.
std::string readFile(const fs::path& p) {
    std::ifstream in(p);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// The operator's view of an account, without whether it is online now.
std::string shown(const ServerProcess& s, const std::string& name) {
    // The online field is cut out because the same account is compared across two servers, where
    // its connection state may differ.
    const std::string line = testing_support::adminCommand(s.ports().admin, s.adminToken(), "show " + name);
    return std::regex_replace(line, std::regex(" online=[a-z]+"), "");
}

// A player who bets and reports on and on, two bets ahead of its reports so that some are
// always in flight, until stopped.
class BusyPlayer {
public:
    // The thread starts within the constructor and takes its own copy of the credentials, so the
    // caller's may go away.
    BusyPlayer(int gamePort, Credentials c) : m_thread([this, gamePort, c] { play(gamePort, c); }) {}
    // Joining here matters when a failed ASSERT leaves the test early: destroying a std::thread
    // that is still joinable ends the process.
    ~BusyPlayer() { stop(); }

    // Waits until `bets` bets are sent.
    bool awaitBets(int bets) {
        // Gives up after about 5 seconds (500 waits of 10 ms). The count runs from the start of
        // play, so awaitBets(200) after awaitBets(100) waits for at most 100 more.
        for (int i = 0; i < 500 && m_bets < bets; ++i) std::this_thread::sleep_for(10ms);
        return m_bets >= bets;
    }
    // Returns only when play() has also read its remaining credits. The joinable test makes a
    // second call harmless, as when the destructor follows an explicit stop.
    void stop() {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
    }
    // False until the thread has finished its login, so it is best read after awaitBets or stop.
    bool loggedIn() const { return m_loggedIn; }

private:
    void play(int gamePort, const Credentials& c) {
        GamePlayer p(gamePort, c, kRoom);
        m_loggedIn = p.loggedIn;
        // One table's worth, less the reports still owed.
        for (int i = 0; i < 590 && !m_stop && p.loggedIn; ++i) {
            p.bet(30);
            // Rounds 0 and 1 send no report, and round 2 reports bet 0. From then on each round
            // ends with two bets of 30 unreported, a stake of 60, which is what
            // expectServedAsCopied looks for in the copy.
            if (i >= 2) p.report(i - 2, 2, 30);
            // Counted after the sends, so awaitBets never sees a bet that has not been handed
            // over.
            ++m_bets;
            std::this_thread::sleep_for(2ms);
        }
        // The credits are read, so that the server never drops a reader that lags.
        while (p.game.receive(300)) {
        }
    }

    // The three atomics are shared between the test's thread and the playing one without a lock.
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_loggedIn{false};
    std::atomic<int> m_bets{0};
    // Must stay the last member: members are initialised in declaration order, and play() uses the
    // atomics as soon as the thread starts.
    std::thread m_thread;
};

// Gives each test an empty scratch folder and the steps the SQLite and PostgreSQL tests share.
// Those tests call playBeforeTheCopy, start a BusyPlayer, run backup, then check the data with
// expectOneCommittedState and a new server with expectServedAsCopied. That order matters, since
// the new server's logins change the balances being compared.
class Backup : public ::testing::Test {
protected:
    void SetUp() override {
        // Clears what an earlier process with the same id may have left.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // `reefshot-server backup ARGS`, run through `wrapper` (env, prlimit) when one is given.
    testing_support::CommandResult backup(const std::vector<std::string>& args,
                                          std::vector<std::string> wrapper = {}) {
        // The command line is built inside `wrapper`, then split into program and arguments. With
        // {prlimit, --fsize=4096} the program is prlimit, and its arguments are --fsize=4096, the
        // server binary, "backup" and ARGS; with no wrapper the server binary itself is the
        // program.
        wrapper.push_back(testing_support::serverBinary());
        wrapper.push_back("backup");
        wrapper.insert(wrapper.end(), args.begin(), args.end());
        // Taken as a copy, since the erase that follows removes the element.
        const std::string program = wrapper.front();
        wrapper.erase(wrapper.begin());
        return testing_support::runCommand(program, wrapper, dir / "backup.out");
    }

    // What the copy must show: a player who played and went quiet, a player still playing.
    struct Players {
        // `quietShown` is the operator's line once the quiet player has settled; the restored
        // server must later show the very same text.
        Credentials quiet, busy;
        std::string quietShown;
    };
    // Needs a running server. The busy account is only created here; the caller starts its play.
    Players playBeforeTheCopy(ServerProcess& live) {
        Players p;
        p.quiet = testing_support::newAccount(live.ports().hall);
        // The gift comes before the first login, hence the "not online" in the expected answer.
        EXPECT_EQ(testing_support::adminCommand(live.ports().admin, live.adminToken(), "give " + p.quiet.name + " 1234 5"),
                  "ok stored (not online)");
        {
            GamePlayer g(live.ports().game, p.quiet, kRoom);
            EXPECT_TRUE(g.loggedIn);
            // 40 bets of 60 make the wagered=2400 awaited below.
            for (int i = 0; i < 40; ++i) {
                g.bet(60);
                g.report(i, 2, 60);
            }
        }
        // The last report is in once every bet is taken and none is left in flight.
        for (int i = 0; i < 200; ++i) {
            p.quietShown = shown(live, p.quiet.name);
            // Both conditions are needed: a zero stake alone could also be seen before the first
            // bet has arrived.
            if (p.quietShown.find(" stake=0 ") != std::string::npos && p.quietShown.find("wagered=2400") != std::string::npos)
                break;
            std::this_thread::sleep_for(10ms);
        }
        // When the polling ran out before the bets were taken, the failure shows the last line
        // seen.
        EXPECT_NE(p.quietShown.find("wagered=2400"), std::string::npos) << p.quietShown;
        p.busy = testing_support::newAccount(live.ports().hall);
        return p;
    }

    // The copy holds one committed state: every account's books agree, the quiet player's
    // ledger is the live one, the busy player's a part of the live one that ends before it.
    static void expectOneCommittedState(const Query& copy, const Query& live, const Players& p) {
        // For each account, coins must equal the ledger's sum less what was wagered: 5000 in the
        // ledger and 2400 wagered leave 2600. An account without ledger rows is summed as 0 rather
        // than NULL, which would have hidden it from the comparison. A failure prints the names.
        EXPECT_EQ(copy(kUnbalanced), std::vector<std::string>{}) << "the copy is torn between commits";
        EXPECT_EQ(copy(ledgerOf(p.quiet.name)), live(ledgerOf(p.quiet.name)));
        const auto copied = copy(ledgerOf(p.busy.name));
        const auto all = live(ledgerOf(p.busy.name));
        // Fatal on purpose: std::equal below reads as many rows from `all` as `copied` has, and
        // would run past the end if the copy were longer.
        ASSERT_LE(copied.size(), all.size());
        EXPECT_TRUE(std::equal(copied.begin(), copied.end(), all.begin()));
        // Strictly less, as each accepted bet raises the wagered sum. This relies on the callers
        // waiting for more bets after the backup returns.
        EXPECT_LT(number(copy, fieldOf(p.busy.name, "wagered")), number(live, fieldOf(p.busy.name, "wagered")))
            << "the play did not go on while the copy was made";
    }

    // A server on the copy: the quiet player logs in to what it had, and the busy one gets
    // back the bets that were in flight when the copy was made.
    static void expectServedAsCopied(ServerProcess& restored, const Query& copy, const Players& p) {
        // Compares everything the operator's line holds apart from the online field, against text
        // taken before the copy was made.
        EXPECT_EQ(shown(restored, p.quiet.name), p.quietShown);
        TestClient hall(restored.ports().hall);
        EXPECT_EQ(testing_support::hallLoginCoins(hall, p.quiet), number(copy, fieldOf(p.quiet.name, "coins")));

        // Stake and coins are read before the busy player logs in, because in the SQLite test
        // `copy` queries the same file the restored server writes to, and the login pays the stake
        // back.
        const int64_t stake = number(copy, fieldOf(p.busy.name, "stake"));
        const int64_t coins = number(copy, fieldOf(p.busy.name, "coins"));
        EXPECT_GT(stake, 0) << "no bet was in flight in the copy";
        GamePlayer again(restored.ports().game, p.busy, kRoom);
        ASSERT_TRUE(again.loggedIn);
        EXPECT_EQ(again.refunded, stake);
        // Coins of 940 with a stake of 60 must now show as 1000. The spaces around the field keep
        // 1000 from matching 10000.
        EXPECT_NE(shown(restored, p.busy.name).find(" coins=" + std::to_string(coins + stake) + " "), std::string::npos)
            << shown(restored, p.busy.name);
    }

    // No temporary file of a backup is left in the folder.
    void expectNoPartialFiles() {
        // Looks at the folder's own entries without descending, which suffices because runBackup
        // puts its temporary file beside the target. Names with a leading dot are listed too.
        for (const auto& e : fs::directory_iterator(dir))
            EXPECT_EQ(e.path().filename().string().find(".partial"), std::string::npos) << e.path();
    }

    // The process id keeps test processes running at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("reefshot_backup_" + std::to_string(::getpid()));
};

// The server is started once to create its database, stopped while rows are added directly, and
// started again for the play. The copy is compared with the live store first and served by a new
// server last.
TEST_F(Backup, ASqliteCopyMadeDuringPlayIsServedByANewServer) {
    ServerProcess live(dir / "live");
    ASSERT_TRUE(live.start()) << live.error();
    // Accounts enough that the copy takes several steps while the play goes on.
    live.stop(SIGTERM);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "live" / "reefshot.db").c_str(), &db), SQLITE_OK);
    // 40000 rows with 300-byte blobs come to 12,000,000 bytes, well over the 8 MiB the size check
    // below asks for.
    ASSERT_EQ(sqlite3_exec(db,
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40000) "
                           "INSERT INTO accounts(name, password_hash, created, player_name) "
                           "SELECT 'filler' || i, 'x', 0, zeroblob(300) FROM n",
                           nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
    ASSERT_TRUE(live.start()) << live.error();
    const Players p = playBeforeTheCopy(live);
    BusyPlayer busy(live.ports().game, p.busy);
    ASSERT_TRUE(busy.awaitBets(100));

    const fs::path copy = dir / "copy.db";
    const auto made = backup({"--store", (dir / "live" / "reefshot.db").string(), "--to", copy.string()});
    EXPECT_EQ(made.status, 0) << made.output;
    EXPECT_NE(made.output.find("backup written to " + copy.string()), std::string::npos) << made.output;
    // Play must reach 200 bets after the backup has returned, so that the live store moves on past
    // the copy.
    ASSERT_TRUE(busy.awaitBets(200));
    busy.stop();
    EXPECT_TRUE(busy.loggedIn());
    // The live server has exited before its database is read, so the comparison sees its final
    // state.
    EXPECT_EQ(live.stop(SIGTERM), 0);

    struct stat st{};
    ASSERT_EQ(::stat(copy.c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // 8 << 20 is 8,388,608 bytes.
    EXPECT_GT(st.st_size, 8 << 20) << "the copy was made in one step";
    expectOneCommittedState(sqliteQuery(copy), sqliteQuery(dir / "live" / "reefshot.db"), p);
    expectNoPartialFiles();

    ServerProcess restored(dir / "restored");
    // Points the server at the copy itself, so its writes from here on change that file.
    restored.setExtraArgs({"--store", copy.string()});
    ASSERT_TRUE(restored.start()) << restored.error();
    expectServedAsCopied(restored, sqliteQuery(copy), p);
}

// Runs a table of requests that must fail, each with its exit status and message, and checks after
// each that no copy, no changed older copy and no temporary file results. The store is then shown
// to be intact, and a forced copy to work.
TEST_F(Backup, BadRequestsLeaveNothingBehind) {
    ServerProcess live(dir / "live");
    ASSERT_TRUE(live.start()) << live.error();
    // This single account is what the counts of 1 at the end refer to.
    testing_support::newAccount(live.ports().hall);
    const std::string store = (dir / "live" / "reefshot.db").string();
    std::ofstream(dir / "text.db") << "not a database\n";
    sqlite3* empty = nullptr;
    // A valid SQLite database with an unrelated table, so it gets past the file format and fails
    // on its contents.
    sqlite3_open((dir / "empty.db").c_str(), &empty);
    sqlite3_exec(empty, "CREATE TABLE t(x)", nullptr, nullptr, nullptr);
    sqlite3_close(empty);
    fs::create_directories(dir / "folder");
    const fs::path kept = dir / "kept.db";

    // `args` follow the word "backup", and an empty `wrapper` runs the server binary directly.
    // Statuses 1 and 3 are kBackupFailed and kBackupRefused; 2 is expected for mistakes on the
    // command line.
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::vector<std::string> wrapper;
        int status;
        const char* says;
    } cases[] = {
        {"no such store", {"--store", (dir / "missing.db").string(), "--to", (dir / "a.db").string()}, {}, 1,
         "no such store"},
        {"a file that is no database", {"--store", (dir / "text.db").string(), "--to", (dir / "a.db").string()}, {}, 1,
         "file is not a database"},
        {"a database of something else", {"--store", (dir / "empty.db").string(), "--to", (dir / "a.db").string()},
         {}, 1, "is not a reefshot database"},
        {"the data directory without a database", {"--data", (dir / "folder").string(), "--to", (dir / "a.db").string()},
         {}, 1, "no such store"},
        {"a copy that exists", {"--store", store, "--to", kept.string()}, {}, 3, "exists; --force replaces it"},
        {"a folder that does not exist", {"--store", store, "--to", (dir / "none" / "a.db").string()}, {}, 1,
         "no such directory"},
        {"a folder as the copy", {"--store", store, "--to", (dir / "folder").string(), "--force"}, {}, 1,
         "is a directory"},
        {"the store itself", {"--store", store, "--to", store, "--force"}, {}, 1, "is the store itself"},
        // A file size limit fails the writes as a full disk does.
        {"a full disk", {"--store", store, "--to", (dir / "a.db").string()}, {"/usr/bin/prlimit", "--fsize=4096"}, 1,
         "nothing written at"},
        {"no copy named", {"--store", store}, {}, 2, "backup needs --to"},
        {"a listener's flag", {"--store", store, "--to", (dir / "a.db").string(), "--hall-port", "1"}, {}, 2,
         "backup takes --data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Written anew for each case, so that one case that damages it does not make the next ones
        // fail. The temporary stream closes at the end of the statement, before the backup starts.
        std::ofstream(kept) << "an older copy\n";
        const auto r = backup(c.args, c.wrapper);
        EXPECT_EQ(r.status, c.status) << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
        EXPECT_FALSE(fs::exists(dir / "a.db"));
        EXPECT_EQ(readFile(kept), "an older copy\n");
        expectNoPartialFiles();
    }
    // Covers the forced backup onto the store itself as well.
    EXPECT_EQ(number(sqliteQuery(store), "SELECT count(*) FROM accounts"), 1) << "the store was changed";

    // `kept` still holds the text of the last round, so this replaces an existing file, and the
    // query that follows proves it is now a database.
    const auto forced = backup({"--store", store, "--to", kept.string(), "--force"});
    EXPECT_EQ(forced.status, 0) << forced.output;
    EXPECT_EQ(number(sqliteQuery(kept), "SELECT count(*) FROM accounts"), 1);

    // The server opens a database named by --store only when it is there.
    ServerProcess mistyped(dir / "mistyped");
    mistyped.setExtraArgs({"--store", (dir / "missing.db").string()});
    EXPECT_FALSE(mistyped.start());
    EXPECT_NE(mistyped.error().find("no such database file"), std::string::npos) << mistyped.error();
    // The failed start must not have created an empty database under the mistyped name.
    EXPECT_FALSE(fs::exists(dir / "missing.db"));
}

// Runs the fixture's steps against a PostgreSQL cluster of the test's own, with a password in the
// connection string that the tests then look for in places where it must not appear.
class PostgresBackup : public Backup {
protected:
    void SetUp() override {
        // The base comes first, because settingsFor writes into the folder it creates.
        Backup::SetUp();
        // A skip or a fatal failure in SetUp keeps the test body from running, so the tests can
        // count on a database being there.
        if (!pg.start()) GTEST_SKIP() << pg.error();
        ASSERT_TRUE(pg.createDatabase("reefshot"));
    }

    // The store with a password in the settings file, where an operator keeps it (the test
    // cluster trusts every local connection and never asks for it).
    std::string urlWithPassword(const std::string& db) const {
        std::string url = pg.url(db);
        // Nine is the length of "postgres@". The scheme cannot match by mistake, since "postgres"
        // is followed there by "ql".
        return url.replace(url.find("postgres@"), 9, std::string("postgres:") + kPassword + "@");
    }
    // Returns the path: the backup is given the file by --settings, while the servers are given
    // its text through readFile.
    fs::path settingsFor(const std::string& db, const std::string& name) const {
        const fs::path file = dir / name;
        std::ofstream(file) << support::kFastSettings << "store = " << urlWithPassword(db) << "\n";
        return file;
    }

    static constexpr const char* kPassword = "s3cret-of-the-store";
    support::PostgresServer pg;
};

// Follows the SQLite test, with two additions: a script placed ahead of pg_dump records how it was
// called, and the dump goes through pg_restore into a second database before a server runs on it.
TEST_F(PostgresBackup, ADumpMadeDuringPlayIsServedByANewServer) {
    ServerProcess live(dir / "live");
    ASSERT_TRUE(live.start({}, readFile(settingsFor("reefshot", "live.settings")))) << live.error();
    const Players p = playBeforeTheCopy(live);
    BusyPlayer busy(live.ports().game, p.busy);
    ASSERT_TRUE(busy.awaitBets(100));

    // pg_dump of the test's cluster, behind a stand-in that writes down what it was given.
    fs::create_directories(dir / "bin");
    // Writes its arguments one to a line, then its environment, and becomes the real pg_dump by
    // exec, which keeps the exit status. Streaming a filesystem path puts it in double quotes,
    // which the shell reads as one word.
    std::ofstream(dir / "bin" / "pg_dump") << "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > " << (dir / "pg_dump.args")
                                           << "\nenv > " << (dir / "pg_dump.env") << "\nexec " << pg.bin()
                                           << "/pg_dump \"$@\"\n";
    // Without the execute permission the script could not be run as a program.
    fs::permissions(dir / "bin" / "pg_dump", fs::perms::owner_all);
    const fs::path copy = dir / "copy.dump";
    // The script's folder goes first on PATH, ahead of any installed pg_dump.
    const auto made = backup({"--settings", settingsFor("reefshot", "backup.settings").string(), "--to", copy.string()},
                             {"/usr/bin/env", "PATH=" + (dir / "bin").string() + ":" + std::getenv("PATH")});
    EXPECT_EQ(made.status, 0) << made.output;
    ASSERT_TRUE(busy.awaitBets(200));
    busy.stop();
    live.stop(SIGTERM);

    EXPECT_EQ(made.output.find(kPassword), std::string::npos) << made.output;
    const std::string args = readFile(dir / "pg_dump.args");
    EXPECT_NE(args.find("--format=custom"), std::string::npos) << args;
    // Command lines can commonly be read by other users of a machine through the process list, so
    // the connection must reach pg_dump another way.
    EXPECT_EQ(args.find(kPassword), std::string::npos) << "the password is on pg_dump's command line: " << args;
    EXPECT_EQ(args.find("127.0.0.1"), std::string::npos) << "the connection is on pg_dump's command line: " << args;
    const std::string env = readFile(dir / "pg_dump.env");
    // The newline ends the match at the full value, so a longer one would not pass.
    EXPECT_NE(env.find(std::string("PGPASSWORD=") + kPassword + "\n"), std::string::npos);
    EXPECT_NE(env.find("PGPORT=" + std::to_string(pg.port()) + "\n"), std::string::npos);
    struct stat st{};
    ASSERT_EQ(::stat(copy.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    expectNoPartialFiles();

    ASSERT_TRUE(pg.createDatabase("restored"));
    // --no-owner leaves out the commands that would set the original ownership of the restored
    // objects.
    const auto restoredDump =
        testing_support::runCommand(pg.bin() + "/pg_restore", {"--no-owner", "--dbname=" + pg.url("restored"), copy.string()},
                                    dir / "pg_restore.out");
    ASSERT_EQ(restoredDump.status, 0) << restoredDump.output;
    // Compared before a server starts on the restored database, whose logins would change it.
    expectOneCommittedState(pgQuery(pg.url("restored")), pgQuery(pg.url("reefshot")), p);

    ServerProcess restored(dir / "restored");
    ASSERT_TRUE(restored.start({}, readFile(settingsFor("restored", "restored.settings")))) << restored.error();
    expectServedAsCopied(restored, pgQuery(pg.url("restored")), p);
}

// An operator stops a backup that is under way: neither the copy nor its temporary file
// is left.
TEST_F(PostgresBackup, AnInterruptedBackupLeavesNothing) {
    std::string error;
    // No server runs in this test, so this call prepares the store that the backup is to find.
    ASSERT_TRUE(Store::open(pg.url("reefshot"), false, error)) << error;
    // A pg_dump that has begun its file and then takes its time.
    fs::create_directories(dir / "bin");
    // Takes the output name from the --file= argument, writes to it, and only then records its
    // process id. As exec keeps that id, the recorded number is the sleeping process, which the
    // test must kill itself because its SIGINT goes to the backup process alone.
    std::ofstream(dir / "bin" / "pg_dump") << "#!/bin/sh\nfor a; do case \"$a\" in --file=*) f=\"${a#--file=}\";; esac; done\n"
                                           << "echo begun > \"$f\"\necho $$ > " << (dir / "pg_dump.pid")
                                           << "\nexec sleep 30\n";
    fs::permissions(dir / "bin" / "pg_dump", fs::perms::owner_all);
    // env replaces itself with the server binary, so `pid` is the backup process and receives the
    // signal directly.
    const pid_t pid = testing_support::spawnProcess(
        "/usr/bin/env", {"PATH=" + (dir / "bin").string() + ":" + std::getenv("PATH"), testing_support::serverBinary(),
                         "backup", "--store", pg.url("reefshot"), "--to", (dir / "a.dump").string()},
        (dir / "backup.out").string());
    ASSERT_GT(pid, 0);
    // The id file appears after the partial dump was written, so there is something to clean up
    // once it exists.
    for (int i = 0; i < 500 && !fs::exists(dir / "pg_dump.pid"); ++i) std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(fs::exists(dir / "pg_dump.pid")) << readFile(dir / "backup.out");
    // The shell creates the file before filling it, so the pause gives it time to write the number
    // that is read below.
    std::this_thread::sleep_for(50ms);
    ::kill(pid, SIGINT);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::kill(std::stoi(readFile(dir / "pg_dump.pid")), SIGKILL);
    // removePartialAndDie restores the default action and raises the signal again, so the parent
    // sees a death by SIGINT and not an ordinary exit.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
    EXPECT_FALSE(fs::exists(dir / "a.dump"));
    expectNoPartialFiles();
}

TEST_F(PostgresBackup, BadStoresAreToldApartAndNoPasswordIsShown) {
    const std::string unreachable = "postgresql://postgres:" + std::string(kPassword) + "@127.0.0.1:1/reefshot";
    // "%zz" is no valid percent escape, as z is not a hexadecimal digit, so the string fails to
    // parse before any connection is tried.
    const std::string unreadable = "postgresql://postgres:%zz" + std::string(kPassword) + "@127.0.0.1/reefshot";
    struct Case {
        const char* what;
        std::string store;
        const char* says;
    } cases[] = {
        {"nothing listens", unreachable, "cannot connect to the PostgreSQL store"},
        {"a connection string libpq cannot read", unreadable, "not one libpq reads"},
        {"a database without the server's tables", urlWithPassword("postgres"), "holds no reefshot store"},
    };
    // The three stores fail at different stages: connecting, parsing the string, and finding the
    // tables. All give status 1, so the message is what tells them apart.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = backup({"--store", c.store, "--to", (dir / "a.dump").string()});
        EXPECT_EQ(r.status, 1) << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find(kPassword), std::string::npos) << r.output;
        EXPECT_FALSE(fs::exists(dir / "a.dump"));
        expectNoPartialFiles();
    }
}

}  // namespace
}  // namespace server
