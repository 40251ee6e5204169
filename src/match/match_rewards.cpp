/*
 * Looks up what a final rank is paid. column() folds the rank into one of seven columns, and
 * forRank() reads that column in two parallel tables, at row tier - 1. panelFor() goes by rank
 * alone, so tier 6 with rank 1 pays nothing but still gives Cup.
 */
#include "match/match_rewards.h"

#include <array>
#include <cstddef>

namespace match_rewards {
namespace {

using Row = std::array<int, 7>;
constexpr std::array<Row, 5> kCoins = {{{30000, 20000, 10000, 8000, 5000, 3000, 1000},
                                        {200000, 150000, 100000, 80000, 25000, 15000, 10000},
                                        {300000, 200000, 100000, 80000, 50000, 30000, 30000},
                                        {600000, 400000, 200000, 160000, 100000, 60000, 60000},
                                        {500, 300, 100, 0, 0, 0, 0}}};
constexpr std::array<Row, 5> kDiamonds = {{{500, 300, 200, 100, 50, 30, 10},
                                           {1500, 2000, 1000, 800, 250, 150, 100},
                                           {3000, 2000, 1000, 800, 500, 300, 300},
                                           {6000, 4000, 2000, 1600, 1000, 600, 600},
                                           {0, 0, 0, 0, 0, 0, 0}}};

}  // namespace

int column(int rank) {
    if (rank < 1 || rank > kLastPaidRank) return -1;
    // The tests run upwards and each relies on those before it: 3 gives column 2, 10 gives 3 and
    // 11 gives 4.
    if (rank <= 3) return rank - 1;
    if (rank <= 10) return 3;
    if (rank <= 50) return 4;
    if (rank <= 100) return 5;
    return 6;
}

MatchReward forRank(int tier, int rank) {
    const int c = column(rank);
    // Has to precede the indexing, since column() gives -1 for an unpaid rank.
    if (tier < 1 || tier > kReliefTier || c < 0) return {};
    return {kCoins[static_cast<size_t>(tier - 1)][static_cast<size_t>(c)],
            kDiamonds[static_cast<size_t>(tier - 1)][static_cast<size_t>(c)]};
}

Panel panelFor(int rank) {
    if (rank >= 1 && rank <= 3) return Panel::Cup;
    if (rank >= 4 && rank <= kLastPaidRank) return Panel::Rank;
    return Panel::Regret;
}

}  // namespace match_rewards
