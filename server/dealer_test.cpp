#include "server/dealer.h"

#include <gtest/gtest.h>

namespace server {
namespace {

// Deals 0, 1, 2, ... so that entry i of the first table is i.
struct Counting {
    int next = 0;
    int operator()() { return next++ % 10000; }
};

class DealerTest : public ::testing::Test {
protected:
    Dealer dealer{Counting{}};

    // A report made the way the client makes it, at `cursor` of `table`.
    static CatchReport at(const CatchTable& table, int cursor, int value = 2, int multiplier = 10) {
        return {cursor, table.thresholds[cursor], value, multiplier, table.water};
    }
};

TEST_F(DealerTest, ReportsInOrderAreMatchedAndNeedAShotEach) {
    const CatchTable t = dealer.deal(3000);
    ASSERT_EQ(t.thresholds.size(), 600u);
    dealer.recordShot(10);
    dealer.recordShot(10);

    const Judgement first = dealer.judge(at(t, 0), true);
    EXPECT_TRUE(first.matched);
    EXPECT_TRUE(first.backed);
    EXPECT_TRUE(first.caught);  // threshold 0 catches

    const Judgement second = dealer.judge(at(t, 1, 2, 20), true);
    EXPECT_TRUE(second.matched);
    EXPECT_FALSE(second.backed);  // no shot at 20 was taken
    EXPECT_EQ(dealer.unusedShots(10), 1);
}

TEST_F(DealerTest, ForgedReportsDoNotMatch) {
    const CatchTable t = dealer.deal(3000);
    dealer.recordShot(10);
    struct Case {
        const char* name;
        CatchReport report;
    };
    const Case cases[] = {
        {"entry not the dealt one", {0, 9999, 2, 10, 3000}},
        {"cursor ahead of the client", {5, t.thresholds[5], 2, 10, 3000}},
        {"other water", {0, t.thresholds[0], 2, 10, 0}},
        {"cursor out of the table", {700, 0, 2, 10, 3000}},
    };
    for (const auto& c : cases) EXPECT_FALSE(dealer.judge(c.report, true).matched) << c.name;
    // None of them moved the expected position or spent the shot.
    const Judgement real = dealer.judge(at(t, 0), true);
    EXPECT_TRUE(real.matched);
    EXPECT_TRUE(real.backed);
}

TEST_F(DealerTest, WrapReusesTheOldTableUntilTheNewOneIsUsed) {
    const CatchTable old = dealer.deal(3000);
    for (int i = 0; i < kTableUsed; ++i) ASSERT_TRUE(dealer.judge(at(old, i), true).matched) << i;
    EXPECT_TRUE(dealer.tableRequestDue());
    const CatchTable fresh = dealer.deal(3000);
    EXPECT_EQ(fresh.thresholds[0], 600);  // nothing of the old table was left unused

    // Reports the client made on the old table after wrapping, before the new one arrived.
    EXPECT_TRUE(dealer.judge(at(old, 0), true).matched);
    EXPECT_TRUE(dealer.judge(at(old, 1), true).matched);
    // Then the new table from its start; from now on the old one is closed.
    EXPECT_TRUE(dealer.judge(at(fresh, 0), true).matched);
    EXPECT_FALSE(dealer.judge(at(old, 2), true).matched);
    EXPECT_TRUE(dealer.judge(at(fresh, 1), true).matched);
}

TEST_F(DealerTest, TableRequestsWaitUntilTheTableCanBeUsedUp) {
    const CatchTable t = dealer.deal(3000);
    for (int i = 0; i < kTableUsed - 1; ++i) dealer.judge(at(t, i), true);
    EXPECT_FALSE(dealer.tableRequestDue());
    dealer.judge(at(t, kTableUsed - 1), true);
    EXPECT_TRUE(dealer.tableRequestDue());
}

TEST_F(DealerTest, ANewLoginGetsTheUnusedRestFirst) {
    const CatchTable t = dealer.deal(3000);
    for (int i = 0; i < 10; ++i) dealer.judge(at(t, i), true);
    const CatchTable again = dealer.deal(3000);
    for (int i = 0; i < kTableUsed - 10; ++i) ASSERT_EQ(again.thresholds[i], t.thresholds[i + 10]) << i;
    EXPECT_EQ(again.thresholds[kTableUsed - 10], 600);  // then fresh draws
    EXPECT_TRUE(dealer.judge(at(again, 0), true).matched);
}

TEST_F(DealerTest, AnAttemptThatPaysNothingMayOrMayNotMoveTheCursor) {
    const CatchTable t = dealer.deal(3000);
    // The voucher fish reports without moving the client's cursor ...
    EXPECT_TRUE(dealer.judge(at(t, 0, 0), false).matched);
    EXPECT_TRUE(dealer.judge(at(t, 0), true).matched);
    // ... and another fish without a value does move it.
    EXPECT_TRUE(dealer.judge(at(t, 1, 0), false).matched);
    EXPECT_TRUE(dealer.judge(at(t, 2), true).matched);
}

TEST_F(DealerTest, AClientThatKeepsItsCursorOverANewTableIsFollowed) {
    const CatchTable first = dealer.deal(3000);
    for (int i = 0; i < 137; ++i) dealer.judge(at(first, i), true);
    // The next room's table arrives on a screen that leaves the cursor at 137 ...
    const CatchTable second = dealer.deal(3000);
    EXPECT_TRUE(dealer.judge(at(second, 137), true).matched);
    EXPECT_TRUE(dealer.judge(at(second, 138), true).matched);
    // ... and it runs off the end early, asks for a table, and gets one.
    for (int i = 139; i < kTableUsed; ++i) ASSERT_TRUE(dealer.judge(at(second, i), true).matched) << i;
    EXPECT_TRUE(dealer.tableRequestDue());
}

TEST_F(DealerTest, SecondWaterServesTheArmedNumberOfAttempts) {
    const CatchTable t = dealer.deal(3000);
    dealer.armSecondWater(500, 2);
    CatchReport r = at(t, 0);
    r.water = 500;
    EXPECT_TRUE(dealer.judge(r, true).matched);
    r = at(t, 1);
    r.water = 3000;  // a report sent before the client saw message 20
    EXPECT_TRUE(dealer.judge(r, true).matched);
    r = at(t, 2);
    r.water = 500;
    EXPECT_TRUE(dealer.judge(r, true).matched);
    r = at(t, 3);
    r.water = 500;  // the two attempts are used up
    EXPECT_FALSE(dealer.judge(r, true).matched);
}

}  // namespace
}  // namespace server
