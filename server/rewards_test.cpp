/*
 * Checks the reward rules at the points where their results change, with fixed day numbers and
 * experience totals in place of a clock or stored accounts.
 */
#include "server/rewards.h"

#include <gtest/gtest.h>

namespace server {
namespace {

TEST(Rewards, LoginLadderClimbsOnConsecutiveDaysOnly) {
    struct Case {
        int64_t lastDay;
        int lastStep;
        int64_t today;
        int due;
    };
    const Case cases[] = {
        {0, 0, 100, 1},    // never claimed
        {100, 3, 100, 0},  // claimed today
        {99, 3, 100, 4},   // yesterday at day 3
        {98, 3, 100, 1},   // a missed day starts again
        {99, 7, 100, 1},   // after the last day of the ladder
    };
    for (const auto& c : cases)
        EXPECT_EQ(claimableLoginDay(c.lastDay, c.lastStep, c.today, 7), c.due) << c.lastDay << " " << c.lastStep;
}

TEST(Rewards, LevelsFollowTheExperienceTable) {
    struct Case {
        int64_t experience;
        int level;
    };
    // The pairs sit on both sides of a threshold: level 3 needs 100 + 500 = 600, so 599 is still
    // level 2. The last case is the sum of the whole table.
    const Case cases[] = {{0, 1}, {99, 1}, {100, 2}, {599, 2}, {600, 3}, {572'463'419, 48}, {572'463'420, 49}, {1'779'955'420, 50}};
    for (const auto& c : cases) EXPECT_EQ(levelForExperience(c.experience), c.level) << c.experience;
}

TEST(Rewards, LevelUpPaysByTheNewLevel) {
    EXPECT_EQ(levelUpPay(1, 2).coins, 50);
    EXPECT_EQ(levelUpPay(1, 3).coins, 100);  // two levels at once
    EXPECT_EQ(levelUpPay(1, 3).diamonds, 10);
    EXPECT_EQ(levelUpPay(15, 16).coins, 100);
    EXPECT_EQ(levelUpPay(40, 41).coins, 200);
    EXPECT_EQ(levelUpPay(5, 5).coins, 0);
}

TEST(Rewards, LocalDaysCountCalendarDays) {
    // Only differences are compared, because the day number itself depends on the machine's time
    // zone.
    const int64_t t = 1'700'000'000;
    EXPECT_EQ(localDay(t + 86400) - localDay(t), 1);
    EXPECT_EQ(localDay(t + 7 * 86400) - localDay(t), 7);
}

}  // namespace
}  // namespace server
