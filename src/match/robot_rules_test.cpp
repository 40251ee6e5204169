/*
 * Checks the robot rules by feeding each one a scripted list of fractions, so every draw is known
 * in advance. The values sit mostly at or beside the edges of the bands, where a wrong comparison
 * or a changed bound would show. Since fractions are used up in order, the tests also fix the
 * order of the draws inside a rule.
 */
#include "match/robot_rules.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

// Fractions taken in order from a script (then 0.5).
robot_rules::Uniform script(std::deque<float> values) {
    // The queue is shared because copying a std::function copies its lambda; through the pointer
    // all copies go on from the same position instead of replaying the script.
    auto q = std::make_shared<std::deque<float>>(std::move(values));
    return [q] {
        if (q->empty()) return 0.5f;
        const float f = q->front();
        q->pop_front();
        return f;
    };
}

TEST(RobotRules, ClassByRoomAtTheBandEdges) {
    struct Case {
        int room;
        float u;
        int cls;
    };
    const Case cases[] = {{90, 0.09f, 3}, {90, 0.10f, 2}, {90, 0.495f, 2}, {90, 0.50f, 1}, {91, 0.695f, 2},
                          {91, 0.70f, 1}, {92, 0.145f, 3}, {92, 0.895f, 2}, {92, 0.90f, 1}, {93, 0.195f, 3},
                          {93, 0.20f, 2}, {50, 0.42f, 42}};
    for (const Case& c : cases) EXPECT_EQ(robot_rules::drawClass(c.room, script({c.u})), c.cls) << c.room << " " << c.u;
}

TEST(RobotRules, VipRobots) {
    const std::array<bool, 4> seats = {true, false, true, true};
    const std::array<int, 4> iq = {1, 0, 2, 3};
    // Room 93 marks robots without drawing, so an empty script is enough.
    const auto all = robot_rules::drawVip(93, seats, iq, script({}));
    EXPECT_TRUE(all[0] && all[2] && all[3]);
    EXPECT_FALSE(all[1]);
    // Room 90, nobody drawn: the second occupied seat (d = 30..59) is made VIP.
    const auto one = robot_rules::drawVip(90, seats, iq, script({0.9f, 0.9f, 0.9f, 0.45f}));
    EXPECT_EQ(one, (std::array<bool, 4>{false, false, true, false}));
    // Rooms 91 and 92 leave none half the time.
    const auto none = robot_rules::drawVip(91, seats, iq, script({0.9f, 0.9f, 0.9f, 0.2f}));
    EXPECT_EQ(none, (std::array<bool, 4>{}));
}

TEST(RobotRules, StakesByRoom) {
    const robot_rules::Stake relief = robot_rules::drawStake(92, true, 999999, script({0.5f}));
    EXPECT_EQ(relief.balance, 2000);
    EXPECT_EQ(relief.robotIndex, 1);
    // 5000 coins is the edge: only more than that draws the multipliers. r = 99 takes the lowest
    // band, 1000 + 0.5 x 2000.
    const robot_rules::Stake poor = robot_rules::drawStake(90, false, 5000, script({0.99f, 0.5f}));
    EXPECT_EQ(poor.balance, 2000);
    EXPECT_EQ(poor.robotIndex, 3);
    EXPECT_EQ(poor.playerIndex, 3);
    // r = 0 takes the top band, 3000000 + 0.5 x 7000000, and 0.999 x 9.99 + 10 = 19.98 is cut to
    // 19.
    const robot_rules::Stake rich = robot_rules::drawStake(93, false, 0, script({0.0f, 0.5f, 0.999f}));
    EXPECT_EQ(rich.balance, 6500000);
    EXPECT_EQ(rich.robotIndex, 19);
    EXPECT_EQ(robot_rules::drawStake(12, false, 0, script({})).balance, 0) << "not a match room";
}

// A broke robot: when the refill comes and what it pays.
TEST(RobotRules, RefillOfABrokeRobot) {
    EXPECT_EQ(robot_rules::refillDelay(3, false), 10);
    EXPECT_EQ(robot_rules::refillDelay(1, true), 11);
    EXPECT_LT(robot_rules::refillDelay(42, false), 0) << "a robot of no class is never refilled";
    struct Case {
        int room, cls;
        float u;
        int amount;
    };
    // For room 90, class 2, a draw of 0 must pass over the leading 0 entry and pay 350000. The
    // last two cases have no row and return 0.
    const Case cases[] = {{90, 3, 0.99f, 100000},  {90, 2, 0.0f, 350000},   {90, 1, 0.69f, 100000},
                          {90, 1, 0.70f, 350000},  {92, 3, 0.5f, 1250000},  {93, 2, 0.99f, 5200000},
                          {91, 2, 0.59f, 350000},  {89, 1, 0.1f, 0},        {90, 4, 0.1f, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(robot_rules::refillAmount(c.room, c.cls, script({c.u})), c.amount) << c.room << " " << c.cls;
    EXPECT_EQ(robot_rules::refillStopPercent(1), 30);
    EXPECT_EQ(robot_rules::refillStopPercent(3), 0);
}

TEST(RobotRules, GradesByClass) {
    struct Case {
        int cls;
        float u;
        int grade;
    };
    // The draw is out of 50: 0.59 gives 29, the last of grade 0 for class 1, and 0.60 gives 30,
    // the first of grade 1.
    const Case cases[] = {{1, 0.59f, 0}, {1, 0.60f, 1}, {1, 0.99f, 2}, {2, 0.0f, 0}, {2, 0.99f, 4},
                          {3, 0.0f, 2},  {3, 0.5f, 4},  {7, 0.9f, 0}};
    for (const Case& c : cases) EXPECT_EQ(robot_rules::drawGrade(c.cls, script({c.u})), c.grade) << c.cls << " " << c.u;
}

}  // namespace
