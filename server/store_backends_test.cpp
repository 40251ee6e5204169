// The behaviours every store must have, run against SQLite and against a PostgreSQL server
// of the test's own; then what only a store shared by several processes must do.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <thread>

#include "server/pg_store.h"
#include "server/store.h"
#include "server/store_test_support.h"
#include "tests/support/postgres_server.h"

namespace server {
namespace {

class StoreBackends : public ::testing::TestWithParam<const char*>, protected testing_support::StoreFixture {
protected:
    void SetUp() override {
        std::string why;
        if (std::string(GetParam()) == "postgresql" && !usePostgres(why)) GTEST_SKIP() << why;
        if (std::string(GetParam()) == "sqlite") useSqlite("store_backends");
        reopen();
    }
};

TEST_P(StoreBackends, AccountsProfilesAndBalancesSurviveReopening) {
    const int64_t id = account("alice", 500);
    int64_t other = 0;
    EXPECT_FALSE(store->createAccount("alice", "h2", 2, other));
    EXPECT_EQ(store->lastError(), "account name taken");
    // The taken name spoils nothing that follows.
    ASSERT_TRUE(store->pay(id, "test", 25, -3));
    auto a = *store->find(id);
    a.playerName = std::string("n\0\xff\x01", 4);  // whatever bytes the client sent
    a.held = true;
    a.heldReason = "too lucky";
    a.bossPaidAt = 1234;
    a.rooms = 5;
    a.freeSkillUses = 3;
    ASSERT_TRUE(store->save(a));
    ASSERT_TRUE(store->saveEvidence(id, {3, 0.25, 1.5}));
    ASSERT_TRUE(store->saveEvidence(id, {3, 0.5, 2.5}));  // replaced
    reopen();
    const auto b = store->findByName("alice");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->coins, 525);
    EXPECT_EQ(b->diamonds, -3);
    EXPECT_EQ(b->passwordHash, "hash");
    EXPECT_EQ(b->playerName, std::string("n\0\xff\x01", 4));
    EXPECT_TRUE(b->held);
    EXPECT_EQ(b->heldReason, "too lucky");
    EXPECT_EQ(b->bossPaidAt, 1234);
    EXPECT_EQ(b->rooms, 5);
    EXPECT_EQ(b->freeSkillUses, 3);
    EXPECT_FALSE(store->findByName("bob"));
    std::vector<EvidenceRow> rows;
    ASSERT_TRUE(store->loadEvidence(id, rows));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].key, 3);
    EXPECT_EQ(rows[0].a, 0.5);
    EXPECT_EQ(rows[0].b, 2.5);
    std::vector<HeldAccount> held;
    int64_t count = 0;
    ASSERT_TRUE(store->heldAccounts(10, held, count));
    EXPECT_EQ(count, 1);
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0].name, "alice");
    EXPECT_EQ(held[0].reason, "too lucky");
}

TEST_P(StoreBackends, BetsStakeCreditsAndRefundsKeepTheBooks) {
    const int64_t id = account("alice", 100);
    EXPECT_EQ(store->takeBet(id, 10, 6), Store::Bet::Taken);
    EXPECT_EQ(store->takeBet(id, 5, 6), Store::Bet::Taken);
    EXPECT_EQ(store->takeBet(id, 500, 6), Store::Bet::Short);
    ASSERT_TRUE(store->useStake(id, 10));
    ASSERT_TRUE(store->creditCatch(id, 20, 10, true, 6));
    EXPECT_EQ(store->find(id)->stake, 5);
    ASSERT_TRUE(store->useStake(id, 10));
    EXPECT_EQ(store->find(id)->stake, 0) << "never below nothing";
    ASSERT_EQ(store->takeBet(id, 7, 6), Store::Bet::Taken);
    reopen();
    int64_t refunded = 0;
    int room = 0;
    ASSERT_TRUE(store->refundStake(id, refunded, room));
    EXPECT_EQ(refunded, 7);
    EXPECT_EQ(room, 6);
    ASSERT_TRUE(store->refundStake(id, refunded, room));
    EXPECT_EQ(refunded, 0) << "nothing twice";
    const auto a = store->find(id);
    EXPECT_EQ(a->coins, 100 - 22 + 200 + 7);
    EXPECT_EQ(a->wagered, 22);
    EXPECT_EQ(a->credited, 200);
    EXPECT_EQ(a->experience, 200);
    EXPECT_EQ(a->refunded, 7);
    int64_t coins = 0, rows = 0;
    ASSERT_TRUE(store->ledgerSum(id, "catch", coins, rows));
    EXPECT_EQ(coins, 200);
    EXPECT_EQ(rows, 1);
    ASSERT_TRUE(store->ledgerSum(id, "refund", coins, rows));
    EXPECT_EQ(coins, 7);
    EXPECT_EQ(rows, 1);
    const BookTotals t = store->totals();
    EXPECT_EQ(t.accounts, 1);
    EXPECT_EQ(t.wagered, 22);
    EXPECT_EQ(t.credited, 200);
    EXPECT_EQ(t.refunded, 7);
    EXPECT_EQ(t.held, 0);
    // The room's minute, read back from the database at open.
    const auto minutes = store->recentMinutes(std::time(nullptr) / 60 - 60);
    ASSERT_EQ(minutes.size(), 1u);
    EXPECT_EQ(minutes[0].room, 6);
    EXPECT_EQ(minutes[0].counts.bets, 3);
    EXPECT_EQ(minutes[0].counts.betCoins, 22);
    EXPECT_EQ(minutes[0].counts.creditCoins, 200);
    EXPECT_EQ(minutes[0].counts.refundCoins, 7) << "the refund's commit joins the minute read at open";
}

// Replies wait for the commit, and another connection sees nothing before it.
TEST_P(StoreBackends, ABatchIsSeenByOthersOnlyAfterItsCommit) {
    holdCommits(*store);
    const int64_t id = account("alice", 0);
    ASSERT_EQ(posted.size(), 1u);
    posted[0]();
    posted.clear();
    // Opened before the batch: a SQLite writer's batch keeps others from making the schema.
    auto other = open();
    ASSERT_TRUE(other);
    ASSERT_TRUE(store->pay(id, "test", 7, 0));
    ASSERT_TRUE(store->pay(id, "test", 3, 0));
    EXPECT_TRUE(store->pending());
    ASSERT_EQ(posted.size(), 1u) << "one commit for the whole batch";
    // A read in the batch comes after its writes (PostgreSQL's writes may still be on their
    // way when the call returns; the read waits for them) and sees them.
    EXPECT_EQ(store->find(id)->coins, 10);
    bool told = false, committed = false;
    store->afterCommit([&](bool ok) {
        told = true;
        committed = ok;
    });
    // Another connection reads the committed row: SQLite's at once, PostgreSQL's when the
    // batch that holds the row's lock has committed.
    std::atomic<int64_t> seen{-1};
    std::thread reader([&] { seen = other->find(id)->coins; });
    if (postgres()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_EQ(seen, -1) << "read under the open batch's lock";
    } else {
        reader.join();
        EXPECT_EQ(seen, 0);
    }
    EXPECT_FALSE(told);
    posted[0]();
    EXPECT_TRUE(told);
    EXPECT_TRUE(committed);
    if (reader.joinable()) reader.join();
    if (postgres()) {
        EXPECT_EQ(seen, 10);
    }
    EXPECT_EQ(other->find(id)->coins, 10);
}

// Without a scheduler each change is its own commit; with one, a waiter told of a commit
// may make the next change (a connection closed on a failure stores what its session
// kept), which opens a batch of its own with its own commit.
TEST_P(StoreBackends, WaitersAreToldOnceAndMayOpenTheNextBatch) {
    const int64_t id = account("alice", 0);
    EXPECT_FALSE(store->pending()) << "committed at once without a scheduler";
    bool told = false;
    store->afterCommit([&](bool ok) { told = ok; });
    EXPECT_TRUE(told) << "nothing open: told at once";

    holdCommits(*store);
    ASSERT_TRUE(store->pay(id, "test", 5, 0));
    int calls = 0;
    store->afterCommit([&](bool ok) {
        ++calls;
        EXPECT_TRUE(ok);
        EXPECT_FALSE(store->pending()) << "the batch is closed before its waiters hear of it";
        EXPECT_TRUE(store->pay(id, "test", 7, 0));
    });
    ASSERT_EQ(posted.size(), 1u);
    posted[0]();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(store->pending()) << "the waiter's change opened a new batch";
    ASSERT_EQ(posted.size(), 2u) << "with its own commit";
    EXPECT_TRUE(store->commitNow());
    posted[1]();  // nothing left to commit
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(open()->find(id)->coins, 12);
    EXPECT_EQ(store->errorCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreBackends, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return std::string(info.param); });

// What only the shared store must do: a PostgreSQL server for each test.
class SharedStore : public ::testing::Test, protected testing_support::StoreFixture {
protected:
    void SetUp() override {
        std::string why;
        if (!usePostgres(why)) GTEST_SKIP() << why;
    }
    using StoreFixture::open;
    std::unique_ptr<Store> open(std::string& error) { return Store::open(location(), false, error); }
};

// Two processes betting and being credited on one account at once: every amount is added
// in the database, so none is lost and no bet is taken that the coins did not cover.
TEST_F(SharedStore, TwoProcessesRacingOnOneAccountLoseNothing) {
    auto first = open();
    int64_t id = 0;
    ASSERT_TRUE(first->createAccount("alice", "hash", 1, id));
    ASSERT_TRUE(first->pay(id, "start", 1000, 0));
    constexpr int kRounds = 300;
    auto play = [&](Store& s, int& taken) {
        for (int i = 0; i < kRounds; ++i) {
            if (s.takeBet(id, 5) == Store::Bet::Taken) {
                ++taken;
                s.useStake(id, 5);
            }
            s.creditCatch(id, 1, 2, false);
        }
    };
    auto second = open();
    int takenA = 0, takenB = 0;
    std::thread a([&] { play(*first, takenA); });
    std::thread b([&] { play(*second, takenB); });
    a.join();
    b.join();
    const auto acc = first->find(id);
    EXPECT_EQ(acc->wagered, int64_t(takenA + takenB) * 5);
    EXPECT_EQ(acc->credited, 2 * kRounds * 2);
    EXPECT_EQ(acc->coins, 1000 + acc->credited - acc->wagered) << "coins = start + ledger - wagered";
    int64_t coins = 0, rows = 0;
    ASSERT_TRUE(first->ledgerSum(id, "catch", coins, rows));
    EXPECT_EQ(coins, acc->credited);
    EXPECT_EQ(rows, 2 * kRounds);
    EXPECT_EQ(first->errorCount() + second->errorCount(), 0);
}

// A stake left by a process that died is given back once, whichever process asks first.
TEST_F(SharedStore, AStakeIsRefundedOnceAcrossProcesses) {
    auto first = open();
    int64_t id = 0;
    ASSERT_TRUE(first->createAccount("alice", "hash", 1, id));
    ASSERT_TRUE(first->pay(id, "start", 100, 0));
    ASSERT_EQ(first->takeBet(id, 40, 2), Store::Bet::Taken);
    auto second = open();
    int64_t refunded = 0;
    int room = 0;
    ASSERT_TRUE(second->refundStake(id, refunded, room));
    EXPECT_EQ(refunded, 40);
    ASSERT_TRUE(first->refundStake(id, refunded, room));
    EXPECT_EQ(refunded, 0);
    EXPECT_EQ(first->find(id)->coins, 100);
}

// A handler on one process reads the account, pays a once-only reward and saves it; the
// same handler on another process reads after that commit, so it sees the reward taken.
TEST_F(SharedStore, AnAccountReadOnOneProcessWaitsForTheOthersBatch) {
    auto first = open();
    holdCommits(*first);
    int64_t id = 0;
    ASSERT_TRUE(first->createAccount("alice", "hash", 1, id));
    posted.front()();
    posted.clear();

    auto a = *first->find(id);
    ASSERT_FALSE(a.ratingClaimed);
    std::atomic<bool> read{false};
    std::optional<Account> seen;
    auto second = open();
    std::thread other([&] {
        seen = second->find(id);
        read = true;
    });
    a.ratingClaimed = true;
    ASSERT_TRUE(first->save(a));
    ASSERT_TRUE(first->pay(id, "rating", 1000, 0));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(read) << "read before the first batch committed";
    ASSERT_EQ(posted.size(), 1u);
    posted.front()();
    other.join();
    ASSERT_TRUE(seen);
    EXPECT_TRUE(seen->ratingClaimed);
    EXPECT_EQ(seen->coins, 1000);
}

// While batches span a turn, a bet the coins this process knows cover is answered at
// once; the database checks it in the batch. Coins spent on another process meanwhile fail
// the whole batch (nothing of it acknowledged), and then the database is asked.
TEST_F(SharedStore, ABetAnsweredFromTheKnownCoinsIsCheckedByTheDatabase) {
    store = open();
    holdCommits(*store);
    const auto commit = [&]() -> bool {
        bool committed = false;
        store->afterCommit([&](bool ok) { committed = ok; });
        if (posted.empty()) return false;
        posted.back()();
        posted.clear();
        return committed;
    };
    int64_t id = 0;
    ASSERT_TRUE(store->createAccount("alice", "hash", 1, id));
    ASSERT_TRUE(store->pay(id, "start", 100, 0));
    ASSERT_TRUE(store->find(id));  // a login reads the account
    ASSERT_TRUE(commit());

    auto other = open();
    ASSERT_TRUE(other->pay(id, "spent elsewhere", -90, 0));
    EXPECT_EQ(store->takeBet(id, 50, 3), Store::Bet::Taken) << "answered from the known 100";
    ASSERT_TRUE(store->pay(id, "gift", 5, 0));
    EXPECT_FALSE(commit()) << "the database's check fails the batch";
    EXPECT_NE(store->lastError().find("do not cover"), std::string::npos) << store->lastError();
    auto a = other->find(id);
    EXPECT_EQ(a->coins, 10);
    EXPECT_EQ(a->wagered, 0);
    EXPECT_EQ(a->stake, 0);

    // Not known any more: the database answers, and it has the coins paid elsewhere too.
    EXPECT_EQ(store->takeBet(id, 50, 3), Store::Bet::Short);
    ASSERT_TRUE(other->pay(id, "paid elsewhere", 200, 0));
    EXPECT_EQ(store->takeBet(id, 150, 3), Store::Bet::Taken);
    EXPECT_EQ(store->takeBet(id, 60, 3), Store::Bet::Taken) << "the 60 left, known from the last answer";
    EXPECT_TRUE(commit());
    a = other->find(id);
    EXPECT_EQ(a->coins, 0);
    EXPECT_EQ(a->wagered, 210);
    int64_t coins = 0, rows = 0;
    ASSERT_TRUE(other->ledgerSum(id, "gift", coins, rows));
    EXPECT_EQ(rows, 0) << "nothing of the failed batch";

    // Once contradicted, the account's bets ask the database: coins spent elsewhere again
    // make a bet short, not the batch failed.
    ASSERT_TRUE(other->pay(id, "paid elsewhere", 100, 0));
    EXPECT_EQ(store->takeBet(id, 10, 3), Store::Bet::Taken);
    ASSERT_TRUE(commit());  // the bet holds the row's lock until then
    ASSERT_TRUE(other->pay(id, "spent elsewhere", -90, 0));
    EXPECT_EQ(store->takeBet(id, 50, 3), Store::Bet::Short);
    EXPECT_TRUE(commit());
    EXPECT_EQ(other->find(id)->coins, 0);
}

// A turn may hold tens of thousands of writes, sent while the server's results of the
// earlier ones pile up: they all arrive, in one commit.
TEST_F(SharedStore, ATurnOfManyWritesCommitsWhole) {
    store = open();
    holdCommits(*store);
    int64_t id = 0;
    ASSERT_TRUE(store->createAccount("alice", "hash", 1, id));
    constexpr int kRows = 60000;
    for (int key = 0; key < kRows; ++key) ASSERT_TRUE(store->saveEvidence(id, {key, 0.5, double(key)}));
    ASSERT_TRUE(store->creditCatch(id, 3, 10, false, 1));
    ASSERT_EQ(posted.size(), 1u);
    bool committed = false;
    store->afterCommit([&](bool ok) { committed = ok; });
    posted[0]();
    EXPECT_TRUE(committed);
    std::vector<EvidenceRow> rows;
    ASSERT_TRUE(open()->loadEvidence(id, rows));
    ASSERT_EQ(rows.size(), std::size_t(kRows));
    std::sort(rows.begin(), rows.end(), [](const auto& x, const auto& y) { return x.key < y.key; });
    EXPECT_EQ(rows.back().b, double(kRows - 1));
    EXPECT_EQ(open()->find(id)->coins, 30);
    EXPECT_EQ(store->errorCount(), 0);
}

TEST_F(SharedStore, BadLocationsAndSchemasAreRefusedClearly) {
    std::string error;
    // Nobody listens there; the message names the store, not the string (it may hold a password).
    EXPECT_FALSE(Store::open("postgresql://postgres:secret@127.0.0.1:1/reefshot", false, error));
    EXPECT_NE(error.find("cannot connect to the PostgreSQL store"), std::string::npos) << error;
    EXPECT_EQ(error.find("secret"), std::string::npos) << error;
    // A password with a bad %-escape: libpq's complaint would quote it.
    EXPECT_FALSE(Store::open("postgresql://postgres:%zzsecret@127.0.0.1:1/reefshot", false, error));
    EXPECT_NE(error.find("not one libpq reads"), std::string::npos) << error;
    EXPECT_EQ(error.find("secret"), std::string::npos) << error;
    EXPECT_FALSE(Store::open(pg().url("no_such_database"), false, error));
    EXPECT_NE(error.find("no_such_database"), std::string::npos) << error;

    // An empty database gets the tables at first start; a newer schema is left alone.
    ASSERT_TRUE(open());
    ASSERT_TRUE(pg().psql("reefshot", "UPDATE schema_version SET version = 7"));
    EXPECT_FALSE(open(error));
    EXPECT_NE(error.find("schema version 7, newer than this server's 1"), std::string::npos) << error;
}

// The connection goes while a batch is open: nothing of it is acknowledged, and once the
// database is back the next change goes through on a new connection.
TEST_F(SharedStore, ALostConnectionFailsTheBatchAndTheStoreComesBack) {
    store = open();
    holdCommits(*store);
    int64_t id = 0;
    ASSERT_TRUE(store->createAccount("alice", "hash", 1, id));
    posted.front()();
    posted.clear();
    ASSERT_EQ(store->takeBet(id, 0, 0), Store::Bet::Taken);
    ASSERT_TRUE(store->pay(id, "gift", 50, 0));
    bool committed = true;
    store->afterCommit([&](bool ok) { committed = ok; });
    pg().stopServer();
    posted.front()();
    posted.clear();
    EXPECT_FALSE(committed) << "no acknowledgement without a commit";
    EXPECT_GT(store->errorCount(), 0);
    EXPECT_FALSE(store->pay(id, "gift", 50, 0)) << "refused while the database is gone";
    posted.clear();
    ASSERT_TRUE(pg().startAgain());
    ASSERT_TRUE(store->pay(id, "gift", 50, 0)) << store->lastError();
    posted.front()();
    EXPECT_EQ(open()->find(id)->coins, 50) << "the lost batch paid nothing";
}

}  // namespace
}  // namespace server
