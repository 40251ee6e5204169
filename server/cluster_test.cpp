// The cluster on its own: the leases of two processes' clusters on one real PostgreSQL
// database, the endpoint's choice, and the single process's.
#include "server/pg_cluster.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "server/posted_work_test_support.h"
#include "tests/support/postgres_server.h"

namespace server {
namespace {

using namespace std::chrono_literals;

TEST(SoloCluster, KeepsEveryLeaseAndNamesItselfOrTheListedProcessesInTurn) {
    SoloCluster alone({"10.0.0.1", 7001, 7002}, {});
    Cluster::Lease got = Cluster::Lease::Failed;
    alone.acquire(5, [&](Cluster::Lease l, const std::string&) { got = l; });
    EXPECT_EQ(got, Cluster::Lease::Kept);
    EXPECT_EQ(addressReply(alone.pick()), "10.0.0.1,7001H10.0.0.1,7002G");

    SoloCluster listed({"10.0.0.1", 7001, 7002}, {{"10.0.0.2", 8001, 8002}, {"10.0.0.3", 9001, 9002}});
    std::vector<std::string> said;
    for (int i = 0; i < 3; ++i) said.push_back(addressReply(listed.pick()));
    EXPECT_EQ(said, (std::vector<std::string>{"10.0.0.2,8001H10.0.0.2,8002G", "10.0.0.3,9001H10.0.0.3,9002G",
                                              "10.0.0.2,8001H10.0.0.2,8002G"}));
}


class PgClusterTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!pg.start()) GTEST_SKIP() << pg.error();
        ASSERT_TRUE(pg.createDatabase("reefshot"));
    }

    std::unique_ptr<PgCluster> open(int hallPort, std::vector<int64_t>* lost = nullptr, int leaseSeconds = 2) {
        PgCluster::Config config;
        config.warn = [this](const std::string& what) {
            std::lock_guard lock(warnMutex);
            warnings.push_back(what);
        };
        config.self = {"127.0.0.1", hallPort, hallPort + 1};
        config.leaseSeconds = leaseSeconds;
        config.post = loop.post();
        if (lost) config.lost = [lost](int64_t account) { lost->push_back(account); };
        std::string error;
        auto c = PgCluster::open(pg.url("reefshot"), std::move(config), error);
        EXPECT_TRUE(c) << error;
        return c;
    }

    Cluster::Lease acquire(Cluster& c, int64_t account, std::string* why = nullptr) {
        std::optional<Cluster::Lease> got;
        c.acquire(account, [&](Cluster::Lease l, const std::string& w) {
            got = l;
            if (why) *why = w;
        });
        EXPECT_TRUE(loop.runUntil([&] { return got.has_value(); }));
        return got.value_or(Cluster::Lease::Failed);
    }

    bool warned(const std::string& text, std::chrono::milliseconds limit = 4s) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < until) {
            {
                std::lock_guard lock(warnMutex);
                for (const auto& w : warnings)
                    if (w.find(text) != std::string::npos) return true;
            }
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }

    support::PostgresServer pg;
    PostedWork loop;  // outlives the clusters, which post to it until they stop
    std::mutex warnMutex;
    std::vector<std::string> warnings;  // from the heartbeat's thread
};

TEST_F(PgClusterTest, ALeaseIsKeptByItsProcessRefusedElsewhereAndFreedWhenItsLastSessionEnds) {
    auto a = open(7001);
    auto b = open(8001);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(acquire(*a, 42), Cluster::Lease::Taken);
    EXPECT_EQ(acquire(*a, 42), Cluster::Lease::Kept) << "a reconnection to the same process";
    std::string why;
    EXPECT_EQ(acquire(*b, 42, &why), Cluster::Lease::Held);
    EXPECT_NE(why.find("playing on the server process at 127.0.0.1:7002"), std::string::npos) << why;
    EXPECT_EQ(acquire(*b, 43), Cluster::Lease::Taken) << "another account is free";

    a->release(42);  // one of its two sessions ends; the other still plays
    EXPECT_EQ(acquire(*b, 42), Cluster::Lease::Held);
    a->release(42);
    // The release goes through the heartbeat's thread: the lease is free once it has run.
    Cluster::Lease last = Cluster::Lease::Held;
    for (int i = 0; i < 20 && last == Cluster::Lease::Held; ++i) {
        last = acquire(*b, 42);
        if (last == Cluster::Lease::Held) std::this_thread::sleep_for(50ms);
    }
    EXPECT_EQ(last, Cluster::Lease::Taken);

    // A clean stop lets go of every lease of the process at once.
    b->stop();
    EXPECT_EQ(acquire(*a, 42), Cluster::Lease::Taken);
    EXPECT_EQ(acquire(*a, 43), Cluster::Lease::Taken);
}

TEST_F(PgClusterTest, AProcessThatCouldNotRenewInTimeLearnsItsLeaseIsLost) {
    std::vector<int64_t> lostByA;
    auto a = open(7001, &lostByA);
    auto b = open(8001);
    ASSERT_TRUE(a && b);
    ASSERT_EQ(acquire(*a, 42), Cluster::Lease::Taken);
    ASSERT_EQ(acquire(*a, 43), Cluster::Lease::Taken);
    // As if a's heartbeat had stalled past the lease time: b may take it over.
    ASSERT_TRUE(pg.psql("reefshot", "UPDATE leases SET expires = now() - interval '1 second' WHERE account = 42"));
    EXPECT_EQ(acquire(*b, 42), Cluster::Lease::Taken);
    EXPECT_TRUE(loop.runUntil([&] { return !lostByA.empty(); }, 3s)) << "a's next beat did not notice";
    EXPECT_EQ(lostByA, std::vector<int64_t>{42});
    std::string why;
    EXPECT_EQ(acquire(*a, 42, &why), Cluster::Lease::Held) << "a lost lease is not a's to keep";
    EXPECT_NE(why.find("127.0.0.1:8002"), std::string::npos) << why;
}

TEST_F(PgClusterTest, TheEndpointNamesTheLivingProcessWithFewestConnections) {
    auto a = open(7001);
    auto b = open(8001);
    ASSERT_TRUE(a && b);
    a->reportConnections(30);
    b->reportConnections(10);
    const auto named = [&](Cluster& c) { return addressReply(c.pick()); };
    const std::string atA = "127.0.0.1,7001H127.0.0.1,7002G";
    const std::string atB = "127.0.0.1,8001H127.0.0.1,8002G";
    // Both beat within a lease's third (667 ms); a beat later both know both counts.
    std::this_thread::sleep_for(1500ms);
    EXPECT_EQ(named(*a), atB);
    EXPECT_EQ(named(*b), atB);

    // b stops: its row goes with it, and from a's next beat on a names itself. (A killed
    // process's row stays until its beat is stale: the test of real processes kills one.)
    b.reset();
    std::this_thread::sleep_for(1000ms);
    EXPECT_EQ(named(*a), atA);
    EXPECT_EQ(named(*a), atA);
}

TEST_F(PgClusterTest, LeasesWaitOutADatabaseRestartAndTheHeartbeatComesBack) {
    auto a = open(7001);
    ASSERT_TRUE(a);
    ASSERT_EQ(acquire(*a, 42), Cluster::Lease::Taken);
    pg.stopServer();
    EXPECT_TRUE(warned("cluster error: "));
    std::string why;
    EXPECT_EQ(acquire(*a, 43, &why), Cluster::Lease::Failed) << "a lease given without the database";
    EXPECT_NE(why.find("cannot connect to the shared database"), std::string::npos) << why;
    EXPECT_EQ(addressReply(a->pick()), "127.0.0.1,7001H127.0.0.1,7002G") << "with nobody known alive, itself";

    ASSERT_TRUE(pg.startAgain());
    EXPECT_TRUE(warned("cluster: the shared database answers again"));
    EXPECT_EQ(acquire(*a, 42), Cluster::Lease::Kept) << "the lease outlived the restart";
    EXPECT_EQ(acquire(*a, 43), Cluster::Lease::Taken);
    auto b = open(8001);
    ASSERT_TRUE(b);
    EXPECT_EQ(acquire(*b, 42), Cluster::Lease::Held);
}

TEST_F(PgClusterTest, BadDatabasesAreRefusedWithAClearReason) {
    ASSERT_TRUE(pg.createDatabase("newer"));
    ASSERT_TRUE(pg.psql("newer", "CREATE TABLE cluster_schema_version(version INTEGER NOT NULL);"
                                 "INSERT INTO cluster_schema_version VALUES(2)"));
    struct Case {
        const char* name;
        std::string url;
        const char* said;
    };
    const Case cases[] = {
        {"newer tables", pg.url("newer"), "cluster tables have schema version 2, newer than this server's 1"},
        {"nobody listening", "postgresql://postgres:hush-hush@127.0.0.1:1/reefshot",
         "cannot connect to the shared database"},
        {"no such database", pg.url("missing"), "cannot connect to the shared database"},
    };
    for (const Case& c : cases) {
        PgCluster::Config config;
        config.self = {"127.0.0.1", 7001, 7002};
        config.post = loop.post();
        std::string error;
        EXPECT_FALSE(PgCluster::open(c.url, std::move(config), error)) << c.name;
        EXPECT_NE(error.find(c.said), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(error.find("hush-hush"), std::string::npos) << c.name << ": the password was shown";
    }
    // The newer database is left as it was.
    EXPECT_FALSE(pg.psql("newer", "SELECT 1 FROM processes"));
}

}  // namespace
}  // namespace server
