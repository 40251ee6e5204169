// The game's field of match entrants and the server's judgement of a reported rank, over
// the same honest matches in one process: the server must pay every rank the game showed.
// The server runs its own copy of the field model (it shares no code with the game), so
// this is where the two are held to each other.
#include <gtest/gtest.h>

#include <ctime>
#include <vector>

#include "engine/base/random.h"
#include "match/all_robot.h"
#include "match/field_tick.h"
#include "match/match_clock.h"
#include "match/match_entrants.h"
#include "server/match_field.h"
#include "state/game_statics.h"

namespace {

// An honest score path: each second a catch on a draw below `chance` %, worth around
// `perCatch` coins (fish values vary tenfold), as the server would credit it.
std::vector<int64_t> honestGains(int64_t perCatch, double chance, eng::Random& r) {
    std::vector<int64_t> gains(MatchClock::kTicks + 1, 0);
    for (int k = 1; k <= MatchClock::kTicks; ++k)
        if (r.uniform01() * 100 < chance) gains[size_t(k)] = int64_t(perCatch * (0.2 + 1.8 * r.uniform01()));
    return gains;
}

struct Game {
    int finalRank;
    int entrants;
};

// The game's match: the clock, the field from the fifth tick, the steering; the final rank
// is the field's last count, as the end of the match takes it.
Game playGame(int tier, int targetRank, const std::vector<int64_t>& gains, int utcHour) {
    const int profile = tier == 5 ? AllRobot::kReliefProfile : tier - 1;
    const int shown = match_entrants::drawPlayerCounts()[size_t(tier == 5 ? 0 : tier - 1)];
    const int entrants = match_entrants::drawEntrants(shown, utcHour);
    AllRobot field;
    field.setNameSource([](int) { return std::string("r"); });
    field.initplayer(entrants, profile, "me");
    MatchClock clock;
    clock.start(true);
    int64_t score = 0;
    for (int k = 1; k <= MatchClock::kTicks; ++k) {
        score += gains[size_t(k)];
        runFieldTick(field, clock.tick(), score, targetRank);
    }
    return {AllRobot::myrank, entrants};
}

// What the server pays for `reported`: the rank itself, or the best its field allows.
int serverPays(int tier, int targetRank, const std::vector<int64_t>& gains, int64_t start, int reported, uint64_t seed) {
    const server::RoomKind room = tier == 5 ? server::RoomKind{server::RoomKind::Relief, 0}
                                            : server::RoomKind{server::RoomKind::Match, tier};
    std::vector<std::pair<int64_t, int64_t>> credits;
    for (int k = 1; k <= MatchClock::kTicks; ++k)
        if (gains[size_t(k)]) credits.emplace_back(k, gains[size_t(k)]);
    const int best = server::bestConsistentRank(server::bestSimulatedRank(room, targetRank, credits, start, 4, seed),
                                                targetRank);
    return reported >= best ? reported : best;
}

TEST(MatchFieldAgreement, NoHonestMatchIsPaidLessThanTheRankTheGameShowed) {
    resetGameStatics();
    eng::Random& r = eng::Random::instance();
    r.seed(2025);
    const int64_t noonUtc = 1'767'268'800;  // 2026-01-01 12:00 UTC: 20:00 on the game's clock, a day hour
    const int64_t nightUtc = noonUtc + 8 * 3600;  // 04:00 on the game's clock
    struct Rate {
        int64_t perCatch;
        double chance;
    };
    // From a player who barely catches to one far above the field, in each tier's coins.
    const std::vector<std::vector<Rate>> rates = {
        {{50, 10}, {300, 40}, {3000, 60}, {20000, 80}},                  // tier 1
        {{500, 20}, {5000, 50}, {50000, 70}, {400000, 80}},              // tier 2
        {{5000, 20}, {50000, 50}, {400000, 70}, {4000000, 80}},          // tier 3
        {{10000, 20}, {100000, 50}, {800000, 70}, {8000000, 80}},        // tier 4
        {{20, 20}, {100, 50}, {1000, 70}, {10000, 80}},                  // relief
    };
    int matches = 0, atTarget = 0;
    uint64_t seed = 1;
    for (int tier = 1; tier <= 5; ++tier) {
        for (const Rate& rate : rates[size_t(tier - 1)]) {
            for (int target : {5, 20, 50}) {
                for (int night = 0; night <= 1; ++night) {
                    const std::vector<int64_t> gains = honestGains(rate.perCatch, rate.chance, r);
                    const Game game = playGame(tier, target, gains, night ? 20 : 12);
                    const int paid = serverPays(tier, target, gains, night ? nightUtc : noonUtc, game.finalRank, ++seed);
                    EXPECT_EQ(paid, game.finalRank) << "tier " << tier << " target " << target << " catches of "
                                                    << rate.perCatch << " at " << rate.chance << "% night " << night
                                                    << " in a field of " << game.entrants;
                    EXPECT_GE(game.finalRank, target) << "the field never lets a player finish above the target";
                    ++matches;
                    atTarget += game.finalRank <= target + 10;
                }
            }
        }
    }
    EXPECT_EQ(matches, 120);
    EXPECT_GT(atTarget, 0) << "strong players reach the target";
}

}  // namespace
