#include "server/store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

namespace server {
namespace {

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = std::filesystem::temp_directory_path() / ("store_test_" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        reopen();
    }
    void TearDown() override {
        store.reset();
        std::filesystem::remove_all(m_dir);
    }
    void reopen() {
        store.reset();
        std::string error;
        store = Store::open((m_dir / "s.db").string(), false, error);
        ASSERT_TRUE(store) << error;
    }
    int64_t account(const std::string& name, int64_t coins) {
        int64_t id = 0;
        EXPECT_TRUE(store->createAccount(name, "hash", 1, id));
        auto a = store->find(id);
        a->coins = coins;
        EXPECT_TRUE(store->save(*a));
        return id;
    }

    int64_t committedCoins(int64_t id) {
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open_v2((m_dir / "s.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "SELECT coins FROM accounts WHERE id = ?1", -1, &s, nullptr);
        sqlite3_bind_int64(s, 1, id);
        const int64_t coins = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : -1;
        sqlite3_finalize(s);
        sqlite3_close(db);
        return coins;
    }

    std::filesystem::path m_dir;
    std::unique_ptr<Store> store;
};

TEST_F(StoreTest, AccountsSurviveReopening) {
    const int64_t id = account("alice", 500);
    int64_t other = 0;
    EXPECT_FALSE(store->createAccount("alice", "h2", 2, other));
    EXPECT_EQ(store->lastError(), "account name taken");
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
    EXPECT_EQ(store->takeBet(id, 10), Store::Bet::Taken);
    EXPECT_EQ(store->takeBet(id, 10), Store::Bet::Short);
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
    ASSERT_EQ(store->takeBet(id, 7), Store::Bet::Taken);
    reopen();
    EXPECT_EQ(store->find(id)->stake, 7);

    std::vector<std::function<void()>> posted;
    store->setScheduler([&](std::function<void()> f) { posted.push_back(std::move(f)); });
    int64_t refunded = 0;
    ASSERT_TRUE(store->refundStake(id, refunded));
    EXPECT_EQ(refunded, 7);
    EXPECT_EQ(committedCoins(id), 78) << "nothing of it is on disk before the commit";
    ASSERT_EQ(posted.size(), 1u);
    posted[0]();
    reopen();
    const auto a = store->find(id);
    EXPECT_EQ(a->coins, 85);
    EXPECT_EQ(a->stake, 0);
    EXPECT_EQ(a->refunded, 7);
    int64_t coins = 0, rows = 0;
    ASSERT_TRUE(store->ledgerSum(id, "refund", coins, rows));
    EXPECT_EQ(coins, 7);
    EXPECT_EQ(rows, 1);
    ASSERT_TRUE(store->refundStake(id, refunded));
    EXPECT_EQ(refunded, 0);
    ASSERT_TRUE(store->ledgerSum(id, "refund", coins, rows));
    EXPECT_EQ(rows, 1) << "no row for nothing";
    EXPECT_EQ(store->totals().refunded, 7);
}

TEST_F(StoreTest, ABatchHoldsItsWaitersUntilTheCommit) {
    std::vector<std::function<void()>> posted;
    store->setScheduler([&](std::function<void()> f) { posted.push_back(std::move(f)); });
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
    std::vector<std::function<void()>> posted;
    store->setScheduler([&](std::function<void()> f) { posted.push_back(std::move(f)); });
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
    a = *store->find(id);
    EXPECT_TRUE(a.held);
    EXPECT_EQ(a.heldReason, "too lucky");
    EXPECT_EQ(a.bossPaidAt, 1234);
    std::vector<EvidenceRow> rows;
    ASSERT_TRUE(store->loadEvidence(id, rows));
    ASSERT_EQ(rows.size(), 2u);
    std::sort(rows.begin(), rows.end(), [](const auto& x, const auto& y) { return x.key < y.key; });
    EXPECT_EQ(rows[0].key, -1);
    EXPECT_EQ(rows[1].key, 3);
    EXPECT_EQ(rows[1].a, 2.5);
    EXPECT_EQ(rows[1].b, 2.75);
    EXPECT_EQ(store->totals().held, 1);
}

// A database written before the hold, boss and stake columns existed opens with them added
// and its accounts intact.
TEST_F(StoreTest, AnOlderDatabaseGetsTheNewColumns) {
    store.reset();
    std::filesystem::remove(m_dir / "s.db");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((m_dir / "s.db").c_str(), &db), SQLITE_OK);
    const char* old =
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
        "INSERT INTO accounts(name, password_hash, created, coins) VALUES('old', 'h', 5, 4321);"
        "PRAGMA user_version = 1;";
    ASSERT_EQ(sqlite3_exec(db, old, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    reopen();
    auto a = store->findByName("old");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->coins, 4321);
    EXPECT_FALSE(a->held);
    EXPECT_EQ(a->stake, 0);
    EXPECT_EQ(a->refunded, 0);
    ASSERT_EQ(store->takeBet(a->id, 21), Store::Bet::Taken);
    EXPECT_EQ(store->find(a->id)->stake, 21);
    a = store->findByName("old");
    a->bossPaidAt = 99;
    ASSERT_TRUE(store->save(*a));
    ASSERT_TRUE(store->saveEvidence(a->id, {0, 1, 1}));
    EXPECT_EQ(store->findByName("old")->bossPaidAt, 99);
}

TEST_F(StoreTest, TheDatabaseFilesAreTheOwnersOnly) {
    namespace fs = std::filesystem;
    const auto modeOf = [](const fs::path& p) { return fs::status(p).permissions() & fs::perms::all; };
    account("alice", 1);
    for (const char* name : {"s.db", "s.db-wal", "s.db-shm"})
        EXPECT_EQ(modeOf(m_dir / name), fs::perms::owner_read | fs::perms::owner_write) << name;

    // Files an older version left readable by others are tightened when opened.
    store.reset();
    for (const char* name : {"s.db", "s.db-wal", "s.db-shm"})
        if (fs::exists(m_dir / name)) fs::permissions(m_dir / name, fs::perms(0644));
    reopen();
    for (const char* name : {"s.db", "s.db-wal", "s.db-shm"}) {
        if (fs::exists(m_dir / name)) {
            EXPECT_EQ(modeOf(m_dir / name), fs::perms::owner_read | fs::perms::owner_write) << name;
        }
    }
}

}  // namespace
}  // namespace server
