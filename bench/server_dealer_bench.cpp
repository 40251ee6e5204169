// The event loop's share of a table renewal, which every one of 2,000 clients asks for at
// about the same moment in the load test: one Dealer::deal after a whole table of paying
// reports, and the whole table's reports with it.

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "server/dealer.h"

namespace {

constexpr int kWater = 5000;

struct Player {
    std::mt19937 g{7};
    server::Dealer dealer{[this] { return int(g() % server::kThresholdSpan); }};
    std::vector<uint16_t> table = dealer.deal(kWater).thresholds;

    // The client walks the table to its end, every report paying.
    void walk() {
        for (int i = 0; i < server::kTableUsed; ++i) {
            dealer.recordShot(150);
            benchmark::DoNotOptimize(dealer.judge({i, table[size_t(i)], 2, 150, kWater}, true));
        }
    }
    void renew() { table = dealer.deal(kWater).thresholds; }
};

void BM_TableRenewal(benchmark::State& state) {
    Player p;
    for (auto _ : state) {
        state.PauseTiming();
        p.walk();
        state.ResumeTiming();
        p.renew();
    }
}
BENCHMARK(BM_TableRenewal);

void BM_TableWalkAndRenewal(benchmark::State& state) {
    Player p;
    for (auto _ : state) {
        p.walk();
        p.renew();
    }
    state.SetItemsProcessed(state.iterations() * server::kTableUsed);
}
BENCHMARK(BM_TableWalkAndRenewal);

}  // namespace
