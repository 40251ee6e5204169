/*
 * Checks how CatchOdds decides a catch: the player's rule with its table, cursor and two waters,
 * then the fixed chances of robots, the voucher fish and the death sounds. The table, cursor and
 * waters are statics of GameSceneState, so the tests read them directly and reset them around each
 * case. Where both are used, nextReport comes before playerAttempt: the report just reads the
 * entry about to be used, while the attempt consumes it and moves the cursor. The chances are
 * either compared as plain percentages or measured over many seeded draws.
 */
#include "fishing/catch_odds.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "engine/base/log.h"
#include "engine/base/random.h"
#include "state/game_scene_state.h"
#include "state/game_statics.h"

namespace {

using S = GameSceneState;

// Gives each test fresh statics and a known random sequence, so no result depends on which test
// ran before.
class CatchOddsTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetGameStatics();
        // A fixed seed makes the measured rates below repeat from run to run.
        eng::Random::instance().seed(11);
    }
    void TearDown() override { resetGameStatics(); }

    // A table whose entry i is `first` + i (so every entry says where it came from).
    static net::game::CatchTable countingTable(int first) {
        // The highest start used here is 200, so with 600 entries the values stay below 800 and
        // fit the 16-bit type.
        net::game::CatchTable t{};
        for (size_t i = 0; i < t.size(); ++i) t[i] = static_cast<int16_t>(first + static_cast<int>(i));
        return t;
    }
};

// A catch needs threshold / 10000 < (1 - water / 100000) / divisor. With threshold 5000 and
// divisor 2 both sides are 0.5, so it fails, while 4999 passes. A water of 99999 with divisor 120
// leaves a limit of about 0.00000008, which a threshold of 0 still beats.
TEST_F(CatchOddsTest, TheRuleIsStrictAndTheMultiplierPlaysNoPart) {
    const struct {
        int threshold;
        int32_t water;
        int divisor;
        bool caught;
    } cases[] = {
        {0, 0, 2, true},           // before any table: everything is caught...
        {0, 0, 500, true},
        {5000, 0, 2, false},       // ...threshold exactly at the limit is not
        {4999, 0, 2, true},
        {10000, 0, 1, false},      // a threshold of 10000 never catches a fish of value 1
        {9999, 0, 1, true},
        {0, 100000, 1, false},     // a water of 100000 stops every catch
        {0, 99999, 120, true},
        {3333, 0, 3, true},        // 0.3333 < 0.33333...
        {3334, 0, 3, false},
        {0, 0, 0, false},          // no divisor: never (never a division by zero)
        {9999, 0, 75, false},
        {-1, 0, 2, true},          // the rule as it stands for a negative entry
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.threshold << " water " << c.water << " divisor " << c.divisor);
        EXPECT_EQ(CatchOdds::catches(c.threshold, c.water, c.divisor), c.caught);
    }
}

// With water 0 and divisor 2 the limit is 0.5, so an entry of 9999 fails and an entry of 0
// catches. The two marked entries thus show which entry an attempt really used, and the last one
// also that entry 589 counts before the wrap.
TEST_F(CatchOddsTest, EachAttemptTakesTheNextEntryAndTheCursorWrapsAfter589) {
    net::game::CatchTable t{};
    t.fill(9999);  // nothing of value 2 is caught...
    t[3] = 0;      // ...except on entry 3
    t[589] = 0;
    t[590] = 0;    // never used
    ASSERT_TRUE(CatchOdds::loadTable(t, 0));
    for (int n = 0; n < CatchOdds::kUsedEntries; ++n) {
        // Taken before the attempt, because playerAttempt moves the cursor on. The server must be
        // told the entry that decides this attempt.
        const net::game::CatchReport r = CatchOdds::nextReport(2, 10);
        ASSERT_EQ(r.cursor, n);
        ASSERT_EQ(r.entry, t[static_cast<size_t>(n)]);
        const CatchOdds::Outcome o = CatchOdds::playerAttempt(2);
        ASSERT_EQ(o.caught, n == 3 || n == 589) << n;
        ASSERT_EQ(o.tableRequest, n == 589) << n;
    }
    // The 591st attempt starts the same table again until a new one arrives.
    EXPECT_EQ(S::fishdeadIndexCount, 0);
    EXPECT_TRUE(S::tableReused) << "the server pays no entry twice";
    EXPECT_EQ(CatchOdds::nextReport(2, 10).entry, 9999);
    EXPECT_FALSE(CatchOdds::playerAttempt(2).caught);

    // A new table puts the cursor back at 0; the loading screen's keeps it.
    for (int n = 0; n < 5; ++n) CatchOdds::playerAttempt(2);
    // The attempt after the wrap and the five in the loop put the cursor at 6. replaceTable swaps
    // the entries and the water but leaves the cursor and the reuse mark, so the next entry is 100
    // + 6 = 106.
    ASSERT_TRUE(CatchOdds::replaceTable(countingTable(100), 7));
    EXPECT_TRUE(S::tableReused) << "the loading screen's table keeps the cursor where it was";
    EXPECT_EQ(CatchOdds::nextReport(2, 10).cursor, 6);
    EXPECT_EQ(CatchOdds::nextReport(2, 10).entry, 106);
    ASSERT_TRUE(CatchOdds::loadTable(countingTable(200), 7));
    EXPECT_FALSE(S::tableReused);
    EXPECT_EQ(CatchOdds::nextReport(2, 10).cursor, 0);
    EXPECT_EQ(CatchOdds::nextReport(2, 10).entry, 200);
    EXPECT_EQ(CatchOdds::nextReport(2, 10).water, 7);
}

TEST_F(CatchOddsTest, TheSecondWaterCoversExactlyItsCount) {
    ASSERT_TRUE(CatchOdds::loadTable(countingTable(0), 3000));
    ASSERT_TRUE(CatchOdds::armSecondWater(100000, 3));
    for (int n = 0; n < 5; ++n) {
        SCOPED_TRACE(n);
        const net::game::CatchReport r = CatchOdds::nextReport(2, 10);
        EXPECT_EQ(r.water, n < 3 ? 100000 : 3000);
        EXPECT_EQ(CatchOdds::playerAttempt(2).caught, n >= 3) << "a water of 100000 catches nothing";
    }
    // A count of 0 sets the second water but arms no attempt.
    ASSERT_TRUE(CatchOdds::armSecondWater(100000, 0));
    // A count of 0 is the mark for "no second water", so the report goes back to the first one.
    EXPECT_EQ(CatchOdds::nextReport(2, 10).water, 3000);
}

// Refusals must come before the first write. The state is given values that the refused calls
// would visibly change: cursor 7, first entry 0, waters 3000 and 500, and a count of 2.
TEST_F(CatchOddsTest, OutOfRangeTablesAndWatersChangeNothing) {
    ASSERT_TRUE(CatchOdds::loadTable(countingTable(0), 3000));
    for (int n = 0; n < 7; ++n) CatchOdds::playerAttempt(2);
    ASSERT_TRUE(CatchOdds::armSecondWater(500, 2));

    // loadTable resets the cursor after replaceTable has accepted the table, so a refusal leaves
    // the cursor at 7.
    EXPECT_FALSE(CatchOdds::loadTable(countingTable(100), -1));
    EXPECT_FALSE(CatchOdds::replaceTable(countingTable(100), -5));
    // A signed count of -1 would otherwise run for 65,535 attempts.
    EXPECT_FALSE(CatchOdds::armSecondWater(600, -1));
    EXPECT_FALSE(CatchOdds::armSecondWater(-1, 3));
    EXPECT_FALSE(CatchOdds::armSecondWater(600, -128));

    EXPECT_EQ(S::fishdeadIndexCount, 7);
    EXPECT_EQ(S::fishdeadIndex[0], 0);
    EXPECT_EQ(S::Water, 3000);
    EXPECT_EQ(S::WaterTwo, 500);
    EXPECT_EQ(S::fishdeadIndexCountWaterTwoMax, 2);

    // A damaged cursor never reads past the table.
    S::fishdeadIndexCount = 32000;
    // The report clamps the cursor to 589. The attempt does the same and then wraps, which brings
    // the stored cursor back into range.
    EXPECT_LT(CatchOdds::nextReport(2, 1).cursor, CatchOdds::kUsedEntries);
    CatchOdds::playerAttempt(2);
    EXPECT_LT(S::fishdeadIndexCount, CatchOdds::kUsedEntries);
}

// The hold comes after three of the five second-water attempts, so both counters are in mid-run
// when they are cleared.
TEST_F(CatchOddsTest, HeldAtZeroWhileTheConnectionIsLost) {
    ASSERT_TRUE(CatchOdds::loadTable(countingTable(1), 3000));
    ASSERT_TRUE(CatchOdds::armSecondWater(500, 5));
    for (int n = 0; n < 3; ++n) CatchOdds::playerAttempt(2);
    CatchOdds::holdAtZero();
    const net::game::CatchReport r = CatchOdds::nextReport(2, 1);
    EXPECT_EQ(r.cursor, 0);
    EXPECT_EQ(r.entry, 1) << "the table itself is kept";
    EXPECT_EQ(r.water, 0);
    EXPECT_EQ(S::fishdeadIndexCountWaterTwoMax, 0) << "no second water outlives the loss";
    // The next table brings the server's water back at once.
    ASSERT_TRUE(CatchOdds::loadTable(countingTable(1), 3000));
    // loadTable does not touch the second water. The 3000 shows up because holdAtZero cleared the
    // armed count; otherwise the report would give the second water, 0.
    EXPECT_EQ(CatchOdds::nextReport(2, 1).water, 3000);
}

// A boss takes its drawn value before any mark is looked at, and a mark other than -1 replaces the
// kind's own value. Kind 46 has divisor 0, which the player's rule never catches; its chance comes
// from voucherCatches.
TEST_F(CatchOddsTest, ValueAndDivisorByKind) {
    const struct {
        const char* what;
        int kind, bossValue, welfareMark;
        int reported, divisor;
    } cases[] = {
        {"kind 5", 5, 0, -1, 3, 3},
        {"kind 23", 23, 0, -1, 120, 120},
        {"welfare mark 32 on kind 5", 5, 0, 32, 75, 75},
        {"welfare mark 30", 6, 0, 30, 18, 18},
        {"small boss", 24, 250, -1, 250, 250},
        {"big boss with its drawn value", 25, 321, -1, 321, 321},
        {"kind 45 pays nothing but has a divisor", 45, 0, -1, 0, CatchOdds::kNoPayDivisor},
        {"kind 46, the voucher", 46, 0, -1, 0, 0},
        {"a kind past the table", 60, 0, -1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CatchOdds::reportedValue(c.kind, c.bossValue, c.welfareMark), c.reported);
        EXPECT_EQ(CatchOdds::playerDivisor(c.kind, c.bossValue, c.welfareMark), c.divisor);
    }
    EXPECT_GT(CatchOdds::kNoPayDivisor, 0);
}

// The tier has no influence: tiers 5 and 0 must give the same as the others, and kinds from 20 up
// give 0.
TEST_F(CatchOddsTest, RobotsUseThePercentOfTheirKind) {
    EXPECT_FLOAT_EQ(CatchOdds::robotPercent(1, 0), 48.44f);
    EXPECT_FLOAT_EQ(CatchOdds::robotPercent(4, 19), 3.229f);
    EXPECT_FLOAT_EQ(CatchOdds::robotPercent(2, 16), 10.764f);
    EXPECT_FLOAT_EQ(CatchOdds::robotPercent(5, 3), 48.44f) << "a continued relief match (tier 5) reads a valid row";
    EXPECT_FLOAT_EQ(CatchOdds::robotPercent(0, 3), 48.44f) << "before any tier was chosen";
    EXPECT_EQ(CatchOdds::robotPercent(1, 22), 0);

    int caught19 = 0, caught22 = 0;
    constexpr int kDraws = 200000;
    for (int i = 0; i < kDraws; ++i) {
        caught19 += CatchOdds::robotCatches(3, 19);
        // This call returns before it draws a number, so it does not disturb the sequence used for
        // kind 19.
        caught22 += CatchOdds::robotCatches(3, 22);
    }
    EXPECT_EQ(caught22, 0) << "robots never catch kinds 20 and above";
    // About 6,458 catches are expected. The standard deviation is about 0.04 percentage points, so
    // a margin of 0.15 leaves out chance but still notices a wrong row.
    EXPECT_NEAR(100.0 * caught19 / kDraws, 3.229, 0.15);
}

// The rows sit on both sides of each limit: 399 and 400, 799 and 800 vouchers, then 50 and 80
// million coins, where the exact amount still belongs to the better chance. Below 800 vouchers the
// coins do not count, as the row with 500 shows.
TEST_F(CatchOddsTest, TheVoucherChanceBySeatCountAndCoins) {
    const struct {
        int seat, count;
        int32_t coins;
        float percent;
    } cases[] = {
        {0, 5000, 0, 2.0f},            // robots always 2 %
        {4, 0, 0, 2.0f},
        {4, 399, 0, 2.0f},
        {4, 400, 0, 1.0f},
        {4, 500, 999999999, 1.0f},
        {4, 799, 0, 1.0f},
        {4, 800, 50000000, 0.2f},
        {4, 800, 50000001, 0.05f},
        {4, 800, 80000000, 0.05f},
        {4, 900, 80000001, 0.0f},     // never caught
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "seat " << c.seat << " count " << c.count << " coins " << c.coins);
        EXPECT_FLOAT_EQ(CatchOdds::voucherPercent(c.seat, c.count, c.coins), c.percent);
    }
}

TEST_F(CatchOddsTest, DeathSoundsByKind) {
    // Sets keep each sound once, so equality proves both that it was heard and that no other one
    // was. At 30 % per call, 400 silent calls in a row for kind 3 are practically impossible.
    std::set<std::string> heard12, heard3, heard20;
    for (int i = 0; i < 400; ++i) {
        if (const char* s = CatchOdds::deathSound(12)) heard12.insert(s);
        if (const char* s = CatchOdds::deathSound(3)) heard3.insert(s);
        if (const char* s = CatchOdds::deathSound(20)) heard20.insert(s);
    }
    EXPECT_EQ(heard12, std::set<std::string>{"music/die555.mp3"});
    EXPECT_EQ(heard3, std::set<std::string>{"music/die11.mp3"});
    EXPECT_TRUE(heard20.empty());
    // Kinds 0..11 are silent about 70 % of the time; 12 and above always sound.
    int loud = 0;
    for (int i = 0; i < 10000; ++i) loud += CatchOdds::deathSound(7) != nullptr;
    // Divided by 100, the count out of 10,000 becomes a percentage. The standard deviation is
    // about 0.46, so the margin of 2 is more than four times that.
    EXPECT_NEAR(loud / 100.0, 30.0, 2.0);
    // A null would fail the comparison too, so this also shows that kind 19 is not silenced in any
    // of the 50 calls.
    for (int i = 0; i < 50; ++i) EXPECT_STREQ(CatchOdds::deathSound(19), "music/die08.mp3");
}

}  // namespace
