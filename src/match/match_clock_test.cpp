/*
 * Checks the countdown of MatchClock by ticking it by hand, with no scene or real time involved.
 * The helper run() gathers what the ticks report, and the tests compare it with tick numbers
 * worked out from a 299-second match. Each test calls start() before it ticks, since a newly built
 * clock is not running.
 */
#include "match/match_clock.h"

#include <gtest/gtest.h>

namespace {

// Runs the clock to tick `n`, collecting what each tick asked for.
struct ClockRun {
    std::vector<MatchClock::Tick> ticks;
    int firstField = 0, lastMinuteAt = 0, endedAt = 0, ends = 0, boardHides = 0;
};
ClockRun run(MatchClock& clock, int n) {
    ClockRun r;
    // k counts ticks from 1 while the vector counts from 0, so ticks[k - 1] holds tick k: ticks[8]
    // is the ninth tick, with 299 - 9 = 290 seconds left.
    for (int k = 1; k <= n; ++k) {
        const MatchClock::Tick t = clock.tick();
        r.ticks.push_back(t);
        if (t.fieldTick && !r.firstField) r.firstField = k;
        if (t.lastMinute) r.lastMinuteAt = k;
        if (t.timeUp) r.endedAt = k, ++r.ends;
        r.boardHides += t.hideBoard;
    }
    return r;
}

TEST(MatchClock, AMatchRuns299TicksTheFieldFromTheFifth) {
    MatchClock clock;
    clock.start(true);
    const ClockRun r = run(clock, 400);
    EXPECT_EQ(r.firstField, 5);
    // 299 - 239 = 60 seconds are left here, the tick whose labels read 00 and 60.
    EXPECT_EQ(r.lastMinuteAt, 239);
    EXPECT_EQ(r.endedAt, 299);
    EXPECT_EQ(r.ends, 1) << "the end is reported once";
    EXPECT_EQ(r.boardHides, 1);
    EXPECT_FALSE(r.ticks[299].counted) << "the clock stands after the end";
    EXPECT_EQ(clock.minutesText(), "00");
    EXPECT_EQ(clock.secondsText(), "00");
    EXPECT_FALSE(clock.stop()) << "already over";
}

// The labels at a few ticks: "60" in the tick that ends a minute, 0:01 still running, 0:00
// the end.
TEST(MatchClock, TheLabelsAlongTheMatch) {
    struct Case {
        int tick;
        const char* minutes;
        const char* seconds;
        bool running;
    };
    const Case cases[] = {{1, "04", "58", true},  {58, "04", "01", true},  {59, "03", "60", true},
                          {60, "03", "59", true}, {239, "00", "60", true}, {298, "00", "01", true},
                          {299, "00", "00", false}};
    for (const Case& c : cases) {
        MatchClock clock;
        clock.start(true);
        run(clock, c.tick);
        EXPECT_EQ(clock.minutesText(), c.minutes) << c.tick;
        EXPECT_EQ(clock.secondsText(), c.seconds) << c.tick;
        EXPECT_EQ(clock.running(), c.running) << c.tick;
    }
}

TEST(MatchClock, SteeringAtTensFiftiesAndTheLastFiveSeconds) {
    MatchClock clock;
    clock.start(true);
    const ClockRun r = run(clock, 299);
    int modes[4] = {};
    for (size_t k = 0; k < r.ticks.size(); ++k)
        for (int m = 1; m <= 3; ++m) modes[m] += r.ticks[k].steer[m];
    // The seconds left run from 298 down to 0, and 290, 280, ..., 10, 0 are 30 multiples of ten,
    // so the final tick steers in mode 1 too.
    EXPECT_EQ(modes[1], 5 * 6 - 1 + 1) << "seconds 50, 40, ..., 0 of each minute, 4:59 starts below 50... ";
    EXPECT_TRUE(r.ticks[8].steer[1]) << "4:50";
    EXPECT_TRUE(r.ticks[8].steer[2]);
    // Ticks 294 to 298 leave 5 to 1 seconds, the five ticks of mode 3.
    EXPECT_TRUE(r.ticks[293].steer[3]) << "0:05";
    EXPECT_TRUE(r.ticks[297].steer[3]) << "0:01";
    EXPECT_FALSE(r.ticks[298].steer[3]) << "0:00";
    EXPECT_EQ(modes[3], 5);
}

TEST(MatchClock, AContinuedMatchStartsAgainWithoutHidingTheBoard) {
    MatchClock clock;
    clock.start(true);
    run(clock, 299);
    // The finished clock is reused, so start() has to reset all of its counts.
    clock.start(false);
    const ClockRun r = run(clock, 299);
    EXPECT_EQ(r.boardHides, 0);
    EXPECT_EQ(r.endedAt, 299);
    EXPECT_EQ(r.firstField, 5);
}

TEST(MatchClock, AStoppedMatchEndsOnce) {
    MatchClock clock;
    clock.start(true);
    run(clock, 100);
    EXPECT_TRUE(clock.stop());
    EXPECT_FALSE(clock.stop());
    EXPECT_FALSE(clock.tick().counted);
}

}  // namespace
