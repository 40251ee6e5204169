#include "server/store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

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
