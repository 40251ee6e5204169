#include "server/match_field.h"

#include <gtest/gtest.h>

namespace server {
namespace {

// A score that grows by `perSecond` coins each tick.
std::vector<int64_t> steady(int64_t perSecond) {
    std::vector<int64_t> s(kMatchTicks + 1, 0);
    for (int k = 1; k <= kMatchTicks; ++k) s[size_t(k)] = perSecond * k;
    return s;
}

TEST(MatchField, APlayerWhoWinsNothingFinishesLast) {
    for (int profile : {0, 3, 4}) EXPECT_EQ(simulateMatch({profile, 300, 20}, steady(0), 1), 301) << profile;
}

// The steering slows whoever stands between a lagging player and the target, and speeds up
// those around a player ahead of it: a player who wins plenty ends near the target, never
// above it, however much it wins.
TEST(MatchField, TheFieldSteersAStrongPlayerToTheTargetRank) {
    struct Case {
        int profile, entrants, target;
        int64_t perSecond;
    };
    const Case cases[] = {{0, 1000, 20, 150}, {0, 1000, 5, 100000}, {3, 500, 20, 10000}, {3, 500, 40, 10'000'000}};
    for (const auto& c : cases) {
        for (uint64_t seed = 1; seed <= 3; ++seed) {
            const int rank = simulateMatch({c.profile, c.entrants, c.target}, steady(c.perSecond), seed);
            EXPECT_GE(rank, c.target) << c.profile << " " << c.perSecond << " seed " << seed;
            EXPECT_LE(rank, c.target + 8) << c.profile << " " << c.perSecond << " seed " << seed;
        }
    }
}

TEST(MatchField, TheBestRankFollowsTheCreditedScore) {
    const RoomKind tier4{RoomKind::Match, 4};
    const int64_t noon = 1'767'268'800;  // 2026-01-01 12:00 UTC: 20:00 on the game's clock
    EXPECT_GT(bestSimulatedRank(tier4, 10, {}, noon, 2, 7), 900) << "nothing won, nothing gained";
    std::vector<std::pair<int64_t, int64_t>> credits;
    for (int64_t s = 6; s < kMatchTicks; s += 2) credits.emplace_back(s, 30000);
    const int best = bestSimulatedRank(tier4, 10, credits, noon, 2, 7);
    EXPECT_GE(best, 10);
    EXPECT_LE(best, 15);
}

TEST(MatchField, FewestEntrantsByTierAndHour) {
    const int64_t noon = 1'767'268'800;       // 20:00 on the game's clock
    const int64_t early = noon - 10 * 3600;   // 02:00 UTC: 10:00, still day
    const int64_t late = noon + 8 * 3600;     // 20:00 UTC: 04:00, night
    struct Case {
        RoomKind room;
        int64_t at;
        int fewest;
    };
    const Case cases[] = {{{RoomKind::Match, 1}, noon, 2000},  {{RoomKind::Match, 1}, late, 1000},
                          {{RoomKind::Match, 2}, early, 1500}, {{RoomKind::Match, 4}, noon, 1000},
                          {{RoomKind::Relief, 0}, late, 500}};
    for (const auto& c : cases) EXPECT_EQ(fewestEntrants(c.room, c.at), c.fewest) << c.room.index << " " << c.at;
}

}  // namespace
}  // namespace server
