// What a game lease adds to a login with a shared PostgreSQL store: the take (through the
// heartbeat's thread and one statement, usually) and the release, while the process holds
// the leases of many other players whose renewals share that thread. Runs against a
// PostgreSQL server of its own; skipped where one cannot start.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <mutex>

#include "server/pg_cluster.h"
#include "server/posted_work_test_support.h"
#include "tests/support/postgres_server.h"

namespace {

using server::Cluster;
using server::PgCluster;


struct Shared {
    support::PostgresServer pg;
    bool up = false;
    Shared() { up = pg.start() && pg.createDatabase("bench"); }
};

Shared& shared() {
    static Shared s;
    return s;
}

Cluster::Lease take(Cluster& c, server::PostedWork& loop, int64_t account) {
    bool done = false;
    Cluster::Lease got = Cluster::Lease::Failed;
    c.acquire(account, [&](Cluster::Lease l, const std::string&) {
        got = l;
        done = true;
    });
    loop.runUntil([&] { return done; }, std::chrono::seconds(30));
    return got;
}

// Arg: leases the process holds besides the one taken and given back.
void BM_LeaseTakeAndRelease(benchmark::State& state) {
    Shared& s = shared();
    if (!s.up) {
        state.SkipWithError(s.pg.error().c_str());
        return;
    }
    server::PostedWork loop;
    PgCluster::Config config;
    config.self = {"127.0.0.1", 7001, 7002};
    config.post = loop.post();
    std::string error;
    auto cluster = PgCluster::open(s.pg.url("bench"), std::move(config), error);
    if (!cluster) {
        state.SkipWithError(error.c_str());
        return;
    }
    const int64_t others = state.range(0);
    for (int64_t i = 0; i < others; ++i) take(*cluster, loop, 1'000'000 + i);
    int64_t account = 1;
    for (auto _ : state) {
        if (take(*cluster, loop, account) != Cluster::Lease::Taken) {
            state.SkipWithError("the lease was not taken");
            break;
        }
        cluster->release(account);
        ++account;
    }
    state.SetItemsProcessed(state.iterations());
    for (int64_t i = 0; i < others; ++i) cluster->release(1'000'000 + i);
    cluster->stop();
}
BENCHMARK(BM_LeaseTakeAndRelease)->Arg(0)->Arg(2000)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
