/*
 * Checks the coin layout functions with fixed inputs: counts per kind, row and pattern positions,
 * flight targets and stack heights. A constant jitter source makes the random patterns
 * predictable, so positions can be compared exactly. Most expectations sit on the edges of the
 * kind ranges, where a shifted comparison would show.
 */
#include "fishing/catch_coins.h"

#include <gtest/gtest.h>

namespace {

const eng::Size kScreen{1024, 768};
// Stands in for the random source: each jitter becomes exactly half a cell.
float half() { return 0.5f; }

TEST(CatchCoinsTest, CountsByKind) {
    const struct {
        int kind;
        bool boss;
        int small, code;
    } cases[] = {{0, false, 2, 0},  {1, false, 2, 0},  {4, false, 3, 0},  {7, false, 4, 0},  {8, false, 0, 3},
                 {13, false, 0, 4}, {14, false, 0, 6}, {17, false, 0, 8}, {20, false, 0, 60}, {21, false, 0, 80},
                 {29, false, 0, 80}, {30, false, 0, 70}, {49, false, 0, 70}, {3, true, 0, 88}, {25, true, 0, 88}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const auto counts = coinCounts(c.kind, c.boss);
        // Stops here when there are no counts, since the lines below dereference the optional.
        ASSERT_TRUE(counts);
        EXPECT_EQ(counts->small, c.small);
        EXPECT_EQ(counts->code, c.code);
    }
    // 50 and -1 lie just outside the two ends of the accepted range.
    EXPECT_FALSE(coinCounts(50, false));
    EXPECT_FALSE(coinCounts(-1, false));
}

TEST(CatchCoinsTest, RowsStand120AboveTheFishAndTheLastCoinIsDesignated) {
    const eng::Vec2 p{400, 300};
    // Kind 9: three gold coins 55 apart, the first at x - 84.
    const auto gold = planCoins(p, *coinCounts(9, false), false, kScreen, half);
    ASSERT_EQ(gold.size(), 3u);
    for (size_t i = 0; i < gold.size(); ++i) {
        EXPECT_EQ(gold[i].type, CoinPlan::Gold);
        EXPECT_FLOAT_EQ(gold[i].start.x, 316 + 55.0f * static_cast<float>(i));
        EXPECT_FLOAT_EQ(gold[i].start.y, 420);
        EXPECT_TRUE(gold[i].jumps);
        EXPECT_FLOAT_EQ(gold[i].speed, 480);
        EXPECT_EQ(gold[i].designated, i == 2);
    }
    // Kind 5: four silver coins, x - (4 - 2) x 55 onwards.
    const auto silver = planCoins(p, *coinCounts(5, false), false, kScreen, half);
    ASSERT_EQ(silver.size(), 4u);
    EXPECT_EQ(silver[0].type, CoinPlan::Silver);
    EXPECT_FLOAT_EQ(silver[0].start.x, 290);
    EXPECT_FLOAT_EQ(silver[3].start.x, 455);
}

TEST(CatchCoinsTest, PatternsOfTheBigFishAndTheBoss) {
    const eng::Vec2 p{400, 300};
    const struct {
        int code;
        size_t coins;
        size_t designated;
        float wait, waitAfter;
    } cases[] = {{60, 9, 8, 1.3f, 0}, {80, 18, 17, 1.3f, 0}, {88, 56, 1, 2.1f, 0.9f}, {70, 4, 1, 2.1f, 0.6f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const auto plan = planCoins(p, {0, c.code}, true, kScreen, half);
        ASSERT_EQ(plan.size(), c.coins);
        // None of the cases expects index 0, so a pattern with no designated coin fails the
        // comparison below.
        size_t designated = 0;
        for (size_t i = 0; i < plan.size(); ++i) {
            EXPECT_EQ(plan[i].type, CoinPlan::Big);
            EXPECT_FLOAT_EQ(plan[i].wait, c.wait);
            EXPECT_FLOAT_EQ(plan[i].speed, 380);
            if (plan[i].designated) designated = i;
        }
        EXPECT_EQ(designated, c.designated);
        EXPECT_FLOAT_EQ(plan[c.designated].waitAfter, c.waitAfter);
    }
    // The 60 grid from (x - 75, y + 25) with cells of 50 and a jitter of 50 r.
    const auto grid = planCoins(p, {0, 60}, true, kScreen, half);
    // 400 - 75 + 25 = 350 across and 300 + 25 + 25 = 350 up. Coin 5 adds two cells across and goes
    // one down, giving 450 and 300.
    EXPECT_EQ(grid[0].start, eng::Vec2(350, 350));
    EXPECT_EQ(grid[5].start, eng::Vec2(450, 300));  // row 1, column 2
    // The boss's coins spread over the screen: K = 462, from (50, 384).
    const auto boss = planCoins(p, {0, 88}, true, kScreen, half);
    EXPECT_EQ(boss[0].start, eng::Vec2(50 + 231, 384 + 231));
    // Coin 3 is the last of the first 2 x 2 grid, at row 1 and column 1.
    EXPECT_EQ(boss[3].start, eng::Vec2(50 + 462 + 231, 384 - 462 + 231));
}

TEST(CatchCoinsTest, AWelfareFishOfASmallKindShowsNoCoins) {
    // Kind 6 has counts (4, 0): noRow drops the four silver coins and code 0 selects no pattern.
    EXPECT_TRUE(planCoins({400, 300}, *coinCounts(6, false), true, kScreen, half).empty());
}

TEST(CatchCoinsTest, TargetsBySeat) {
    const float r1 = 286.72f, r2 = 737.28f;
    // A match seat of 8 is neither 0 nor 1, so the player gets the target used outside matches,
    // 0.15 x 1024 = 153.6.
    EXPECT_EQ(coinTarget(4, 8, r1, r2, kScreen), eng::Vec2(153.6f, 0));
    EXPECT_EQ(coinTarget(4, 1, r1, r2, kScreen), eng::Vec2(r2 + 315, 0));
    EXPECT_EQ(coinTarget(0, 8, r1, r2, kScreen), eng::Vec2(r1 - 315, 0));
    // Only seat 4 looks at selfPos, so the 8 has no effect here.
    EXPECT_EQ(coinTarget(3, 8, r1, r2, kScreen), eng::Vec2(r2 + 315, 768));
}

TEST(CatchCoinsTest, StackHeightsByKind) {
    // The pairs probe both sides of several steps, such as 3 and 4 or 16 and 17; 45 covers the
    // fallback past 32.
    const std::pair<int, int> cases[] = {{0, 0}, {3, 0}, {4, 1}, {8, 2}, {12, 3}, {14, 4}, {16, 5}, {17, 6}, {32, 6}, {45, 3}};
    for (auto [kind, height] : cases) EXPECT_EQ(stackHeightClass(kind), height) << kind;
}

}  // namespace
