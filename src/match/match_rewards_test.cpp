#include "match/match_rewards.h"

#include <gtest/gtest.h>

namespace {

using match_rewards::Panel;

// The pay of each rank the bands turn on, in two tiers and the relief match. Rank 200 is
// paid from the 101-200 band and shows the reward panel; 201 gets nothing and the regret.
TEST(MatchRewards, RanksPaidByTheTable) {
    struct Case {
        int tier, rank, coins, diamonds;
        Panel panel;
    };
    const Case cases[] = {
        {1, 1, 30000, 500, Panel::Cup},    {1, 3, 10000, 200, Panel::Cup},     {1, 4, 8000, 100, Panel::Rank},
        {1, 10, 8000, 100, Panel::Rank},   {1, 11, 5000, 50, Panel::Rank},     {1, 50, 5000, 50, Panel::Rank},
        {1, 51, 3000, 30, Panel::Rank},    {1, 100, 3000, 30, Panel::Rank},    {1, 101, 1000, 10, Panel::Rank},
        {1, 200, 1000, 10, Panel::Rank},   {1, 201, 0, 0, Panel::Regret},      {2, 1, 200000, 1500, Panel::Cup},
        {2, 2, 150000, 2000, Panel::Cup},  {4, 101, 60000, 600, Panel::Rank},  {4, 199, 60000, 600, Panel::Rank},
        {5, 1, 500, 0, Panel::Cup},        {5, 3, 100, 0, Panel::Cup},         {5, 4, 0, 0, Panel::Rank},
        {3, 0, 0, 0, Panel::Regret},       {3, -4, 0, 0, Panel::Regret},       {6, 1, 0, 0, Panel::Cup},
        {0, 1, 0, 0, Panel::Cup},
    };
    for (const Case& c : cases) {
        const MatchReward r = match_rewards::forRank(c.tier, c.rank);
        EXPECT_EQ(r.coins, c.coins) << c.tier << " " << c.rank;
        EXPECT_EQ(r.diamonds, c.diamonds) << c.tier << " " << c.rank;
        EXPECT_EQ(match_rewards::panelFor(c.rank), c.panel) << c.rank;
    }
}

}  // namespace
