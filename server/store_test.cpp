#include "server/store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>

#include "server/store_test_support.h"

namespace server {
namespace {

class StoreTest : public ::testing::Test, protected testing_support::StoreFixture {
protected:
    void SetUp() override {
        useSqlite("store_test");
        reopen();
    }

    int64_t committedCoins(int64_t id) {
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open_v2((dir() / "s.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "SELECT coins FROM accounts WHERE id = ?1", -1, &s, nullptr);
        sqlite3_bind_int64(s, 1, id);
        const int64_t coins = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : -1;
        sqlite3_finalize(s);
        sqlite3_close(db);
        return coins;
    }

    // The first column of the first row of `sql`, read through a connection of its own.
    std::string column(const char* sql) {
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open_v2((dir() / "s.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* s = nullptr;
        std::string out = "(no row)";
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW) {
            const auto* t = sqlite3_column_text(s, 0);
            out = t ? reinterpret_cast<const char*>(t) : "NULL";
        }
        sqlite3_finalize(s);
        sqlite3_close(db);
        return out;
    }
};

TEST_F(StoreTest, AccountsSurviveReopening) {
    const int64_t id = account("alice", 500);
    int64_t other = 0;
    // The name is taken, so the second creation must fail and leave the first password hash in
    // place, as checked after reopening.
    EXPECT_FALSE(store->createAccount("alice", "h2", 2, other));
    EXPECT_EQ(store->lastError(), "account name taken");
    // 500 + 25 gives the 525 coins expected below; the diamonds go from 0 to -3, so a payment may
    // take them below zero.
    ASSERT_TRUE(store->pay(id, "test", 25, -3));
    reopen();
    const auto a = store->findByName("alice");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->coins, 525);
    EXPECT_EQ(a->diamonds, -3);
    EXPECT_EQ(a->passwordHash, "hash");
    EXPECT_FALSE(store->findByName("bob"));
}

TEST_F(StoreTest, BetsNeedTheCoinsAndCreditsKeepTheirLedgerRow) {
    const int64_t id = account("alice", 15);
    // The first bet leaves 15 - 10 = 5 coins, too few for the second, which must change neither
    // the coins nor the wagered sum.
    EXPECT_EQ(store->takeBet(id, 10), Store::Bet::Taken);
    EXPECT_EQ(store->takeBet(id, 10), Store::Bet::Short);
    // The catch is worth 20 * 10 = 200, so the coins become 5 + 200 = 205, and the same 200 shows
    // up as credited, as experience and as the sum of a single ledger row.
    ASSERT_TRUE(store->creditCatch(id, 20, 10, true));
    const auto a = store->find(id);
    EXPECT_EQ(a->coins, 205);
    EXPECT_EQ(a->wagered, 10);
    EXPECT_EQ(a->credited, 200);
    EXPECT_EQ(a->experience, 200);
    int64_t coins = 0, rows = 0;
    ASSERT_TRUE(store->ledgerSum(id, "catch", coins, rows));
    EXPECT_EQ(coins, 200);
    EXPECT_EQ(rows, 1);
}

// A bet is stake until a report uses it; the refund gives the rest back with its ledger
// row and the refunded sum, all in the one open batch.
TEST_F(StoreTest, TheStakeFollowsBetsAndReportsAndIsRefundedInOneBatch) {
    const int64_t id = account("alice", 100);
    ASSERT_EQ(store->takeBet(id, 10), Store::Bet::Taken);
    ASSERT_EQ(store->takeBet(id, 5), Store::Bet::Taken);
    ASSERT_EQ(store->takeBet(id, 500), Store::Bet::Short);
    EXPECT_EQ(store->find(id)->stake, 15);
    ASSERT_TRUE(store->useStake(id, 10));
    EXPECT_EQ(store->find(id)->stake, 5);
    ASSERT_TRUE(store->useStake(id, 10));
    EXPECT_EQ(store->find(id)->stake, 0) << "never below nothing";
    ASSERT_EQ(store->takeBet(id, 7, 6), Store::Bet::Taken);
    reopen();
    EXPECT_EQ(store->find(id)->stake, 7);
    EXPECT_EQ(store->find(id)->stakeRoom, 6);

    holdCommits(*store);
    int64_t refunded = 0;
    int room = 0;
    ASSERT_TRUE(store->refundStake(id, refunded, room));
    EXPECT_EQ(refunded, 7);
    EXPECT_EQ(room, 6) << "the room of its bets";
    EXPECT_EQ(committedCoins(id), 78) << "nothing of it is on disk before the commit";
    EXPECT_EQ(column("SELECT COUNT(*) FROM room_minutes WHERE refund_coins > 0"), "0");
    ASSERT_EQ(posted.size(), 1u);
    posted[0]();
    // The room's minute gives it back with the commit: its return leaves the bet out.
    const auto minutes = store->recentMinutes(std::time(nullptr) / 60 - 60);
    const auto room6 = std::find_if(minutes.begin(), minutes.end(), [](const RoomMinute& m) { return m.room == 6; });
    ASSERT_NE(room6, minutes.end());
    EXPECT_EQ(room6->counts.betCoins, 7);
    EXPECT_EQ(room6->counts.refunds, 1);
    EXPECT_EQ(room6->counts.refundCoins, 7);
    EXPECT_EQ(room6->counts.stakedCoins(), 0);
    EXPECT_EQ(column("SELECT group_concat(room || '/' || refunds || '/' || refund_coins) FROM room_minutes "
                     "WHERE refunds > 0"),
              "6/1/7");
    EXPECT_EQ(column("SELECT room FROM ledger WHERE kind = 'refund'"), "6");
    reopen();
    const auto a = store->find(id);
    EXPECT_EQ(a->coins, 85);
    EXPECT_EQ(a->stake, 0);
    EXPECT_EQ(a->refunded, 7);
    int64_t coins = 0, rows = 0;
    ASSERT_TRUE(store->ledgerSum(id, "refund", coins, rows));
    EXPECT_EQ(coins, 7);
    EXPECT_EQ(rows, 1);
    ASSERT_TRUE(store->refundStake(id, refunded, room));
    EXPECT_EQ(refunded, 0);
    ASSERT_TRUE(store->ledgerSum(id, "refund", coins, rows));
    EXPECT_EQ(rows, 1) << "no row for nothing";
    EXPECT_EQ(store->totals().refunded, 7);
}

TEST_F(StoreTest, ABatchHoldsItsWaitersUntilTheCommit) {
    holdCommits(*store);
    const int64_t id = account("alice", 0);
    ASSERT_TRUE(store->pay(id, "test", 7, 0));
    EXPECT_TRUE(store->pending());
    ASSERT_EQ(posted.size(), 1u);  // one commit for the whole batch
    bool told = false, committed = false;
    store->afterCommit([&](bool ok) {
        told = true;
        committed = ok;
    });
    EXPECT_FALSE(told);
    posted[0]();
    EXPECT_TRUE(told);
    EXPECT_TRUE(committed);
    EXPECT_FALSE(store->pending());
    reopen();
    EXPECT_EQ(store->find(id)->coins, 7);
}

TEST_F(StoreTest, AnUncommittedBatchIsLostWithTheProcess) {
    holdCommits(*store);
    const int64_t id = account("alice", 0);
    posted.front()();
    posted.clear();
    ASSERT_TRUE(store->pay(id, "test", 7, 0));
    // A second reader sees only what is committed.
    EXPECT_EQ(committedCoins(id), 0);
    posted.front()();
    EXPECT_EQ(committedCoins(id), 7);
}

TEST_F(StoreTest, HoldsBossClockAndEvidenceSurviveReopening) {
    const int64_t id = account("alice", 0);
    auto a = *store->find(id);
    EXPECT_FALSE(a.held);
    a.held = true;
    a.heldReason = "too lucky";
    a.bossPaidAt = 1234;
    ASSERT_TRUE(store->save(a));
    ASSERT_TRUE(store->saveEvidence(id, {3, 1.5, 2.25}));
    ASSERT_TRUE(store->saveEvidence(id, {-1, 0.5, 20000}));
    ASSERT_TRUE(store->saveEvidence(id, {3, 2.5, 2.75}));  // replaces the row of key 3
    reopen();
    // Loaded afresh, since the copy in `a` would hold these values even if nothing had been
    // stored.
    a = *store->find(id);
    EXPECT_TRUE(a.held);
    EXPECT_EQ(a.heldReason, "too lucky");
    EXPECT_EQ(a.bossPaidAt, 1234);
    std::vector<EvidenceRow> rows;
    ASSERT_TRUE(store->loadEvidence(id, rows));
    ASSERT_EQ(rows.size(), 2u);
    // Sorting by key makes the checks independent of the order in which the rows are loaded.
    std::sort(rows.begin(), rows.end(), [](const auto& x, const auto& y) { return x.key < y.key; });
    EXPECT_EQ(rows[0].key, -1);
    EXPECT_EQ(rows[1].key, 3);
    EXPECT_EQ(rows[1].a, 2.5);
    EXPECT_EQ(rows[1].b, 2.75);
    EXPECT_EQ(store->totals().held, 1);
}

// Every earlier version's database opens as today's, whatever it lacks: the first release
// (no holds, no evidence), the one with holds and evidence, and those that came after it
// side by side: with the stake (and then the unlocked rooms), and with the rooms of the books. Each is written as
// it was: the first one's tables, and then the changes each later version made.
TEST_F(StoreTest, EveryOlderDatabaseIsUpgradedToTheWholeSchema) {
    const std::string first =
        "CREATE TABLE accounts(id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE, password_hash TEXT NOT NULL,"
        " created INTEGER NOT NULL, profile_set INTEGER NOT NULL DEFAULT 0, player_name BLOB NOT NULL DEFAULT '',"
        " avatar INTEGER NOT NULL DEFAULT 0, level INTEGER NOT NULL DEFAULT 1, experience INTEGER NOT NULL DEFAULT 0,"
        " coins INTEGER NOT NULL DEFAULT 0, diamonds INTEGER NOT NULL DEFAULT 0,"
        " scope_grade INTEGER NOT NULL DEFAULT 0, laser_grade INTEGER NOT NULL DEFAULT 0,"
        " max_multiplier INTEGER NOT NULL DEFAULT 0, vip INTEGER NOT NULL DEFAULT 0,"
        " last_red_packet INTEGER NOT NULL DEFAULT 0, login_claim_day INTEGER NOT NULL DEFAULT 0,"
        " login_step INTEGER NOT NULL DEFAULT 0, rating_claimed INTEGER NOT NULL DEFAULT 0,"
        " vip_day INTEGER NOT NULL DEFAULT 0, online_day INTEGER NOT NULL DEFAULT 0,"
        " online_claims INTEGER NOT NULL DEFAULT 0, mission_day INTEGER NOT NULL DEFAULT 0,"
        " missions INTEGER NOT NULL DEFAULT 0, first_match_claimed INTEGER NOT NULL DEFAULT 0,"
        " last_rank INTEGER NOT NULL DEFAULT 0, wagered INTEGER NOT NULL DEFAULT 0,"
        " credited INTEGER NOT NULL DEFAULT 0);"
        "INSERT INTO accounts(name, password_hash, created, coins, wagered) VALUES('old', 'h', 5, 4321, 100);"
        "CREATE TABLE ledger(id INTEGER PRIMARY KEY, account INTEGER NOT NULL REFERENCES accounts(id),"
        " at INTEGER NOT NULL, kind TEXT NOT NULL, coins INTEGER NOT NULL, diamonds INTEGER NOT NULL,"
        " a INTEGER NOT NULL DEFAULT 0, b INTEGER NOT NULL DEFAULT 0);"
        "CREATE INDEX ledger_account ON ledger(account, kind);"
        "INSERT INTO ledger(account, at, kind, coins, diamonds, a, b) VALUES(1, 5, 'catch', 40, 0, 4, 10);";
    const std::string holds =
        first +
        "ALTER TABLE accounts ADD COLUMN held INTEGER NOT NULL DEFAULT 0;"
        "ALTER TABLE accounts ADD COLUMN held_reason BLOB NOT NULL DEFAULT '';"
        "ALTER TABLE accounts ADD COLUMN boss_paid_at INTEGER NOT NULL DEFAULT 0;"
        "CREATE TABLE evidence(account INTEGER NOT NULL REFERENCES accounts(id), key INTEGER NOT NULL,"
        " a REAL NOT NULL, b REAL NOT NULL, PRIMARY KEY(account, key)) WITHOUT ROWID;"
        "UPDATE accounts SET held = 1, held_reason = 'why', boss_paid_at = 77;"
        "INSERT INTO evidence VALUES(1, 3, 0.5, 2.5);";
    const std::string stake =
        "ALTER TABLE accounts ADD COLUMN stake INTEGER NOT NULL DEFAULT 0;"
        "ALTER TABLE accounts ADD COLUMN refunded INTEGER NOT NULL DEFAULT 0;"
        "UPDATE accounts SET stake = 21, refunded = 4;";
    struct Version {
        const char* name;
        std::string sql;
        int64_t stake;         // left by the version, without a room
        int64_t minuteCoins;   // bet coins in a room minute of the version
    };
    const Version versions[] = {
        {"first release", first + "PRAGMA user_version = 1;", 0, 0},
        {"holds and evidence", holds + "PRAGMA user_version = 2;", 0, 0},
        {"stake and refunds", holds + stake + "PRAGMA user_version = 3;", 21, 0},
        {"stake, refunds and unlocked rooms",
         holds + stake + "ALTER TABLE accounts ADD COLUMN rooms INTEGER NOT NULL DEFAULT 0;"
                         "UPDATE accounts SET rooms = 5;"
                         "PRAGMA user_version = 3;",
         21, 0},
        {"free skill uses, stake, refunds and unlocked rooms",
         holds + "ALTER TABLE accounts ADD COLUMN free_skill_uses INTEGER NOT NULL DEFAULT 0;"
                 "UPDATE accounts SET free_skill_uses = 3;" +
             stake + "ALTER TABLE accounts ADD COLUMN rooms INTEGER NOT NULL DEFAULT 0;"
                     "UPDATE accounts SET rooms = 5;"
                     "PRAGMA user_version = 3;",
         21, 0},
        {"rooms in the books",
         holds +
             "ALTER TABLE ledger ADD COLUMN room INTEGER NOT NULL DEFAULT 0;"
             "CREATE INDEX accounts_held ON accounts(held) WHERE held = 1;"
             "CREATE TABLE room_minutes(room INTEGER NOT NULL, minute INTEGER NOT NULL,"
             " bets INTEGER NOT NULL DEFAULT 0, bet_coins INTEGER NOT NULL DEFAULT 0,"
             " credits INTEGER NOT NULL DEFAULT 0, credit_coins INTEGER NOT NULL DEFAULT 0,"
             " credit_squares REAL NOT NULL DEFAULT 0, PRIMARY KEY(room, minute)) WITHOUT ROWID;"
             "INSERT INTO ledger(account, at, kind, coins, diamonds, room) VALUES(1, 6, 'catch', 30, 0, 6);"
             "INSERT INTO room_minutes VALUES(6, CAST(strftime('%s', 'now') AS INTEGER) / 60, 2, 50, 1, 30, 900.0);"
             "PRAGMA user_version = 3;",
         0, 50},
    };
    for (const Version& v : versions) {
        SCOPED_TRACE(v.name);
        store.reset();
        std::filesystem::remove_all(dir());
        std::filesystem::create_directories(dir());
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir() / "s.db").c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, v.sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
        reopen();
        EXPECT_EQ(column("PRAGMA user_version"), "4");

        // What it held is all there.
        auto a = store->findByName("old");
        ASSERT_TRUE(a);
        EXPECT_EQ(a->coins, 4321);
        EXPECT_EQ(a->wagered, 100);
        EXPECT_EQ(a->stake, v.stake);
        const bool hadHolds = v.sql.find("held_reason") != std::string::npos;
        EXPECT_EQ(a->held, hadHolds);
        EXPECT_EQ(a->bossPaidAt, hadHolds ? 77 : 0);
        EXPECT_EQ(a->rooms, v.sql.find("rooms = 5") != std::string::npos ? 5 : 0);
        EXPECT_EQ(a->freeSkillUses, v.sql.find("free_skill_uses = 3") != std::string::npos ? 3 : 0);
        std::vector<EvidenceRow> rows;
        ASSERT_TRUE(store->loadEvidence(a->id, rows));
        EXPECT_EQ(rows.size(), hadHolds ? 1u : 0u);
        const auto minutes = store->recentMinutes(std::time(nullptr) / 60 - 60);
        EXPECT_EQ(minutes.empty() ? 0 : minutes[0].counts.betCoins, v.minuteCoins);

        // A stake it left is given back without a room (no minute knows it).
        int64_t refunded = 0;
        int room = -1;
        ASSERT_TRUE(store->refundStake(a->id, refunded, room));
        EXPECT_EQ(refunded, v.stake);
        EXPECT_EQ(room, 0);
        EXPECT_EQ(store->find(a->id)->coins, 4321 + v.stake);

        // And it plays on with everything today's books keep: rooms, stakes, refunds.
        ASSERT_EQ(store->takeBet(a->id, 25, 6), Store::Bet::Taken);
        ASSERT_TRUE(store->creditCatch(a->id, 5, 10, true, 6));
        ASSERT_TRUE(store->refundStake(a->id, refunded, room));
        EXPECT_EQ(refunded, 25);
        EXPECT_EQ(room, 6);
        a = store->findByName("old");
        a->bossPaidAt = 99;
        a->held = false;
        ASSERT_TRUE(store->save(*a));
        ASSERT_TRUE(store->saveEvidence(a->id, {0, 1, 1}));
        reopen();
        a = store->findByName("old");
        EXPECT_EQ(a->bossPaidAt, 99);
        EXPECT_EQ(a->refunded, (v.stake ? 4 : 0) + v.stake + 25);
        EXPECT_EQ(column("SELECT group_concat(room) FROM (SELECT room FROM ledger WHERE kind = 'catch' ORDER BY id)"),
                  v.minuteCoins ? "0,6,6" : "0,6");
        EXPECT_EQ(column("SELECT SUM(bet_coins) || '/' || SUM(refund_coins) FROM room_minutes WHERE room = 6"),
                  std::to_string(v.minuteCoins + 25) + "/25");
        EXPECT_EQ(store->errorCount(), 0);
    }
}

// Bets and credits are counted per room and minute in the batch that takes them: the
// operator's figures never run ahead of the books, and they survive a restart.
TEST_F(StoreTest, ADatabaseOfANewerSchemaIsRefusedAndLeftAsItWas) {
    const int64_t id = account("alice", 300);
    store.reset();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir() / "s.db").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA user_version = 9;", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    std::string error;
    EXPECT_FALSE(Store::open((dir() / "s.db").string(), false, error));
    EXPECT_NE(error.find("schema version 9, newer than this server's 4"), std::string::npos) << error;
    EXPECT_EQ(column("PRAGMA user_version"), "9");
    EXPECT_EQ(committedCoins(id), 300);
}

TEST_F(StoreTest, RoomMinutesAreCommittedWithTheBetsTheyCount) {
    holdCommits(*store);
    const int64_t id = account("alice", 1000);
    posted.back()();
    const int64_t minute = std::time(nullptr) / 60;
    ASSERT_EQ(store->takeBet(id, 30, 6), Store::Bet::Taken);
    ASSERT_EQ(store->takeBet(id, 40, 6), Store::Bet::Taken);
    ASSERT_EQ(store->takeBet(id, 2000, 6), Store::Bet::Short);  // not taken, not counted
    ASSERT_EQ(store->takeBet(id, 5, 90), Store::Bet::Taken);
    ASSERT_TRUE(store->creditCatch(id, 3, 40, true, 6));
    EXPECT_TRUE(store->recentMinutes(minute - 60).empty()) << "nothing is committed yet";
    EXPECT_EQ(column("SELECT COUNT(*) FROM room_minutes"), "0");
    posted.back()();

    const auto check = [&](const char* when) {
        const auto minutes = store->recentMinutes(minute - 60);
        ASSERT_EQ(minutes.size(), 2u) << when;
        const RoomMinute& room = minutes[0].room == 6 ? minutes[0] : minutes[1];
        const RoomMinute& match = minutes[0].room == 6 ? minutes[1] : minutes[0];
        EXPECT_GE(room.minute, minute) << when;
        EXPECT_EQ(room.counts.bets, 2) << when;
        EXPECT_EQ(room.counts.betCoins, 70) << when;
        EXPECT_EQ(room.counts.credits, 1) << when;
        EXPECT_EQ(room.counts.creditCoins, 120) << when;
        EXPECT_EQ(match.room, 90) << when;
        EXPECT_EQ(match.counts.betCoins, 5) << when;
    };
    check("after the commit");
    EXPECT_EQ(column("SELECT SUM(bet_coins) || '/' || SUM(credit_coins) FROM room_minutes"), "75/120");
    reopen();
    check("after reopening");
}

TEST_F(StoreTest, HeldAccountsAreListedByName) {
    for (const char* name : {"carol", "alice", "bob"}) {
        auto a = store->find(account(name, 1));
        a->held = std::string(name) != "bob";
        a->heldReason = std::string("reason of ") + name;
        ASSERT_TRUE(store->save(*a));
    }
    std::vector<HeldAccount> held;
    int64_t count = 0;
    ASSERT_TRUE(store->heldAccounts(1, held, count));
    EXPECT_EQ(count, 2);
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0].name, "alice");
    EXPECT_EQ(held[0].reason, "reason of alice");
    EXPECT_EQ(store->errorCount(), 0);
}

TEST_F(StoreTest, TheDatabaseFilesAreTheOwnersOnly) {
    namespace fs = std::filesystem;
    const auto modeOf = [](const fs::path& p) { return fs::status(p).permissions() & fs::perms::all; };
    account("alice", 1);
    for (const char* name : {"s.db", "s.db-wal", "s.db-shm"})
        EXPECT_EQ(modeOf(dir() / name), fs::perms::owner_read | fs::perms::owner_write) << name;

    // Files an older version left readable by others are tightened when opened.
    store.reset();
    for (const char* name : {"s.db", "s.db-wal", "s.db-shm"})
        if (fs::exists(dir() / name)) fs::permissions(dir() / name, fs::perms(0644));
    reopen();
    for (const char* name : {"s.db", "s.db-wal", "s.db-shm"}) {
        if (fs::exists(dir() / name)) {
            EXPECT_EQ(modeOf(dir() / name), fs::perms::owner_read | fs::perms::owner_write) << name;
        }
    }
}

}  // namespace
}  // namespace server
