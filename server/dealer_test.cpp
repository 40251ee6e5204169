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
    // A shot and its report, as the client sends them.
    Judgement fire(const CatchReport& r, bool payable = true) {
        dealer.recordShot(r.multiplier);
        return dealer.judge(r, payable);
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
    // The unbacked report left the position where it was: the next shot's report fits it.
    EXPECT_TRUE(dealer.judge(at(t, 1), true).backed);
}

TEST_F(DealerTest, ReportsThatPayNothingNeedAShotToo) {
    const CatchTable t = dealer.deal(3000);
    // A miss reported as a fish without value, without a bullet: the cursor does not move.
    const Judgement free = dealer.judge(at(t, 0, 0), false);
    EXPECT_TRUE(free.matched);
    EXPECT_FALSE(free.backed);
    EXPECT_FALSE(dealer.judge(at(t, 1), true).matched) << "the position moved without a shot";
    // With a bullet it moves on as before.
    EXPECT_TRUE(fire(at(t, 0, 0), false).backed);
    EXPECT_TRUE(fire(at(t, 1)).matched);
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

TEST_F(DealerTest, AWrappedCursorIsFollowedButItsEntriesAreSpent) {
    const CatchTable old = dealer.deal(3000);
    for (int i = 0; i < kTableUsed; ++i) ASSERT_FALSE(fire(at(old, i)).replayed) << i;
    EXPECT_TRUE(dealer.tableRequestDue());
    const CatchTable fresh = dealer.deal(3000);
    EXPECT_EQ(fresh.thresholds[0], 600);  // nothing of the old table was left unused

    // Reports the client made on the old table after wrapping, before the new one arrived:
    // followed, but their thresholds were used on the first walk.
    for (int i = 0; i < 2; ++i) {
        const Judgement again = fire(at(old, i));
        EXPECT_TRUE(again.matched && again.backed) << i;
        EXPECT_TRUE(again.replayed) << i;
        EXPECT_FALSE(again.caught) << "threshold " << i << " catches, but only once";
    }
    // Then the new table from its start; from now on the old one is closed.
    EXPECT_FALSE(fire(at(fresh, 0)).replayed);
    EXPECT_FALSE(fire(at(old, 2)).matched);
    EXPECT_TRUE(fire(at(fresh, 1)).matched);
}

TEST_F(DealerTest, OneTableWalkedAgainWithoutAskingPaysOnce) {
    const CatchTable t = dealer.deal(3000);
    int firstWalk = 0, laterWalks = 0;
    for (int walk = 0; walk < 3; ++walk) {
        for (int i = 0; i < kTableUsed; ++i) {
            const Judgement j = fire(at(t, i));
            ASSERT_TRUE(j.matched) << walk << " " << i;
            (walk == 0 ? firstWalk : laterWalks) += j.caught;
        }
    }
    EXPECT_GT(firstWalk, 0);
    EXPECT_EQ(laterWalks, 0);
}

TEST_F(DealerTest, TableRequestsWaitUntilTheTableCanBeUsedUp) {
    const CatchTable t = dealer.deal(3000);
    for (int i = 0; i < kTableUsed - 1; ++i) fire(at(t, i));
    EXPECT_FALSE(dealer.tableRequestDue());
    fire(at(t, kTableUsed - 1));
    EXPECT_TRUE(dealer.tableRequestDue());
}

TEST_F(DealerTest, ANewLoginGetsTheUnusedRestFirst) {
    const CatchTable t = dealer.deal(3000);
    for (int i = 0; i < 10; ++i) fire(at(t, i));
    const CatchTable again = dealer.dealForLogin(3000);
    for (int i = 0; i < kTableUsed - 10; ++i) ASSERT_EQ(again.thresholds[i], t.thresholds[i + 10]) << i;
    EXPECT_EQ(again.thresholds[kTableUsed - 10], 600);  // then fresh draws
    EXPECT_TRUE(fire(at(again, 0)).matched);
}

// The client starts a login at cursor 0 and its earlier bullets make no attempt: the old
// positions and the unused shots are gone (the store refunds the shots), and the entries
// no report passed are still to be passed, each paying once.
TEST_F(DealerTest, ALoginStartsOverAtCursorZeroWithoutTheEarlierShots) {
    const CatchTable t = dealer.deal(3000);
    for (int i = 0; i < 140; ++i) fire(at(t, i));
    dealer.recordShot(10);
    dealer.recordShot(20);
    const CatchTable again = dealer.dealForLogin(3000);  // again[k] is t[140 + k]
    EXPECT_EQ(dealer.unusedShots(10), 0);
    EXPECT_EQ(dealer.unusedShots(20), 0);
    EXPECT_FALSE(fire(at(t, 140)).matched) << "the old table's position";
    EXPECT_FALSE(fire(at(again, 140)).matched) << "the old cursor on the new table";
    int paid = 0;
    for (int k = 0; k < kTableUsed - 140; ++k) {
        const Judgement j = fire(at(again, k));
        ASSERT_TRUE(j.matched && j.backed) << k;
        paid += !j.replayed;
    }
    EXPECT_EQ(paid, kTableUsed - 140);
}

TEST_F(DealerTest, AnAttemptThatPaysNothingMayOrMayNotMoveTheCursor) {
    const CatchTable t = dealer.deal(3000);
    // The voucher fish reports without moving the client's cursor ...
    EXPECT_TRUE(fire(at(t, 0, 0), false).matched);
    const Judgement after = fire(at(t, 0));
    EXPECT_TRUE(after.matched);
    EXPECT_FALSE(after.replayed) << "a report that pays nothing does not spend the threshold";
    // ... and another fish without a value does move it.
    EXPECT_TRUE(fire(at(t, 1, 0), false).matched);
    EXPECT_TRUE(fire(at(t, 2)).matched);
}

TEST_F(DealerTest, AClientThatKeepsItsCursorOverANewTableIsFollowed) {
    const CatchTable first = dealer.deal(3000);
    for (int i = 0; i < 137; ++i) fire(at(first, i));
    // The next room's table arrives on a screen that leaves the cursor at 137 ...
    const CatchTable second = dealer.deal(3000);
    EXPECT_TRUE(fire(at(second, 137)).matched);
    EXPECT_TRUE(fire(at(second, 138)).matched);
    // ... and it runs off the end early, asks for a table, and gets one.
    for (int i = 139; i < kTableUsed; ++i) ASSERT_TRUE(fire(at(second, i)).matched) << i;
    EXPECT_TRUE(dealer.tableRequestDue());
}

// After message 20 the next attempts must carry the second water, once the client has it:
// reports with the table's water are taken only while they may have been on their way.
TEST_F(DealerTest, SecondWaterServesTheArmedNumberOfAttempts) {
    const CatchTable t = dealer.deal(3000);
    dealer.armSecondWater(500, 2);
    const auto report = [&](int cursor, int water) {
        CatchReport r = at(t, cursor);
        r.water = water;
        return fire(r).matched;
    };
    EXPECT_TRUE(report(0, 3000)) << "sent before the client saw message 20";
    EXPECT_TRUE(report(1, 500));
    EXPECT_FALSE(report(2, 3000)) << "the client has the second water now";
    EXPECT_TRUE(report(2, 500));
    EXPECT_FALSE(report(3, 500)) << "the two attempts are used up";
    EXPECT_TRUE(report(3, 3000));

    // A client that never takes the second water up is followed only as far as reports can
    // have been on their way.
    dealer.armSecondWater(500, 100);
    int cursor = 4;
    for (; cursor < 4 + Dealer::kReportsOnTheirWay; ++cursor) EXPECT_TRUE(report(cursor, 3000)) << cursor;
    EXPECT_FALSE(report(cursor, 3000));
    EXPECT_TRUE(report(cursor, 500));
}

// The voucher fish reports value 0 like kind 45 but neither moves the client's cursor nor
// counts a second-water attempt; kind 45 does both. Either reading stays open, each with
// its own count, until a later report tells them apart.
TEST_F(DealerTest, AReportThatPaysNothingKeepsBothSecondWaterCounts) {
    struct Case {
        const char* name;
        std::vector<int> cursors;  // the second-water reports after the value-0 one at cursor 0
        int refusedAt;             // the first one beyond the count
    };
    const Case cases[] = {
        {"kind 45: moved, one attempt counted", {1}, 2},
        {"voucher: not moved, nothing counted", {0, 1}, 2},
    };
    for (const auto& c : cases) {
        Dealer d{Counting{}};
        const CatchTable t = d.deal(3000);
        d.armSecondWater(500, 2);
        const auto under = [&](int cursor, int value) {
            CatchReport r = at(t, cursor, value);
            r.water = 500;
            d.recordShot(r.multiplier);
            return d.judge(r, value != 0);
        };
        ASSERT_TRUE(under(0, 0).backed) << c.name;
        for (int cursor : c.cursors) EXPECT_TRUE(under(cursor, 2).matched) << c.name << " at " << cursor;
        EXPECT_FALSE(under(c.refusedAt, 2).matched) << c.name;
        CatchReport plain = at(t, c.refusedAt);
        d.recordShot(plain.multiplier);
        EXPECT_TRUE(d.judge(plain, true).matched) << c.name << ": the room's water goes on";
    }
}

// The game drops a second-water period with the connection; a login ends it here too.
TEST_F(DealerTest, ALoginEndsTheSecondWater) {
    dealer.deal(3000);
    dealer.armSecondWater(500, 3);
    const CatchTable t = dealer.dealForLogin(3000);
    CatchReport r = at(t, 0);
    r.water = 500;
    EXPECT_FALSE(fire(r).matched);
    EXPECT_TRUE(fire(at(t, 0)).matched);
}

}  // namespace
}  // namespace server
