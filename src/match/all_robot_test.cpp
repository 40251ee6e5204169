#include "match/all_robot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "engine/base/log.h"
#include "engine/base/random.h"
#include "state/game_statics.h"

namespace {

class AllRobotTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetGameStatics();
        eng::Random::instance().seed(11);
        field.setNameSource([](int n) { return "robot" + std::to_string(n); });
    }
    // The field with every entrant's score and bet set, the player at list position
    // `playerAt` with `playerScore`; robots score 1000 apart downwards from the top.
    void layOut(int robots, int playerAt, int64_t playerScore) {
        field.initplayer(robots, 0, "me");
        std::vector<MyStruct>& e = entries();
        std::rotate(e.begin() + playerAt, e.end() - 1, e.end());
        for (size_t k = 0; k < e.size(); ++k) {
            e[k].score = e[k].isPlayer ? playerScore : int64_t(1000) * int64_t(e.size() - k);
            e[k].bet = 100;
        }
    }
    std::vector<MyStruct>& entries() { return const_cast<std::vector<MyStruct>&>(field.getEntries()); }

    AllRobot field;
};

TEST_F(AllRobotTest, TheFieldHoldsTheRobotsAndThePlayerLast) {
    field.initplayer(300, 1, "me");
    ASSERT_EQ(field.size(), 301);
    EXPECT_TRUE(field.getEntries().back().isPlayer);
    EXPECT_EQ(field.nameOf(field.getEntries().back()), "me");
    EXPECT_EQ(field.getmyrank(), 301);
    EXPECT_EQ(AllRobot::myrank, 301);
    std::set<std::string> names;
    for (const MyStruct& e : field.getEntries()) {
        EXPECT_EQ(e.score, 0);
        if (e.isPlayer) continue;
        names.insert(field.nameOf(e));
        EXPECT_GE(e.group, 0);
        EXPECT_LE(e.group, 3);
        EXPECT_GE(e.shots, 0);
        EXPECT_LE(e.shots, 6);
    }
    EXPECT_GT(names.size(), 250u) << "names drawn from 3000";
}

TEST_F(AllRobotTest, AFieldOfNoRobotsHoldsOnlyThePlayer) {
    for (int count : {0, -3}) {
        field.initplayer(count, 2, "me");
        field.sortandshoot(500);
        EXPECT_EQ(field.size(), 1);
        EXPECT_EQ(field.getmyrank(), 1);
        field.setRobotWin(10, 1);  // nothing to steer
        field.setRobotWin(10, 3);
        EXPECT_EQ(field.getEntries()[0].score, 500);
    }
}

// Each profile draws its entrants' bets from its own set; a profile outside 0..4 reads as
// the nearest.
TEST_F(AllRobotTest, EachProfileDrawsItsBets) {
    const std::vector<std::set<int>> bets = {
        {60, 50, 40, 25, 10, 1, 2, 5, 10},
        {370, 330, 300, 200, 150, 100, 50},
        {6000, 5000, 3000, 4000, 500, 1000, 2000, 7000, 8000, 9000, 10000 /*unused*/},
        {7000, 6000, 5000, 4000, 3000},
        {5},
    };
    for (int profile = -1; profile <= 5; ++profile) {
        const int row = std::clamp(profile, 0, 4);
        field.initplayer(400, profile, "me");
        for (const MyStruct& e : field.getEntries()) {
            if (e.isPlayer) continue;
            EXPECT_TRUE(bets[size_t(row)].count(e.bet)) << "profile " << profile << " bet " << e.bet;
        }
    }
}

TEST_F(AllRobotTest, ThePlayerCarriesTheScorePassedAtEachTick) {
    field.initplayer(50, 0, "me");
    for (int64_t s : {int64_t(0), int64_t(900000), int64_t(12)}) {
        field.sortandshoot(s);
        const auto it = std::find_if(field.getEntries().begin(), field.getEntries().end(),
                                     [](const MyStruct& e) { return e.isPlayer; });
        EXPECT_EQ(it->score, s);
    }
    const auto& e = field.getEntries();
    const int at = field.getmyrank() - 1;
    for (int k = 0; k < field.size(); ++k) {
        if (k < at) {
            EXPECT_GE(e[size_t(k)].score, 12) << k;
        } else if (k > at) {
            EXPECT_LE(e[size_t(k)].score, 12) << k;
        }
    }
    EXPECT_TRUE(std::is_sorted(e.begin(), e.end(), [](const MyStruct& a, const MyStruct& b) { return a > b; }));
}

// Bursts come only in the four ticks after each stage tick; at other ticks a shot wins at
// most 45 times its bet, in a burst up to 998 times.
TEST_F(AllRobotTest, BurstsComeInTheFourTicksAfterEachStage) {
    field.initplayer(2000, 4, "me");
    const auto stages = field.getStageTicks();
    int bursts = 0;
    int64_t biggestCalm = 0, biggestBurst = 0;
    std::vector<int64_t> before(size_t(field.size()));
    for (int tick = 1; tick <= 299; ++tick) {
        // An entrant is known by its name number and shots; the few that share both are left out.
        std::map<std::pair<int, int>, int64_t> was;
        std::set<std::pair<int, int>> shared;
        for (const MyStruct& e : field.getEntries())
            if (!was.emplace(std::pair(e.name, e.shots), e.score).second) shared.insert({e.name, e.shots});
        field.sortandshoot(0);
        bool expected = false;
        for (int s : stages) expected |= tick > s && tick <= s + 4;
        EXPECT_EQ(field.isBurstTick(), expected) << tick;
        bursts += field.isBurstTick();
        for (const MyStruct& e : field.getEntries()) {
            if (e.isPlayer) continue;
            const auto w = was.find({e.name, e.shots});
            if (w == was.end() || shared.count(w->first)) continue;
            const int64_t perShot = e.shots ? (e.score - w->second) / 5 : 0;  // bet 5
            (expected ? biggestBurst : biggestCalm) = std::max(expected ? biggestBurst : biggestCalm, perShot);
        }
    }
    EXPECT_GE(bursts, 4 * 4) << "six stages, overlapping at most in pairs";
    EXPECT_LE(biggestCalm, 45 * 5);
    EXPECT_GT(biggestBurst, 45 * 5);
}

TEST_F(AllRobotTest, TiedScoresKeepThePreviousOrder) {
    layOut(4, 4, 0);
    auto& e = entries();
    for (MyStruct& x : e) x.shots = 0;  // nobody gains
    e[1].score = 500;
    e[2].score = 500;
    e[3].score = 500;
    const std::string second = field.nameOf(e[1]), third = field.nameOf(e[2]);
    field.sortandshoot(500);  // the player ties the three ahead of it
    EXPECT_EQ(field.getmyrank(), 5) << "a tie does not pass";
    EXPECT_EQ(field.nameOf(field.getEntries()[1]), second);
    EXPECT_EQ(field.nameOf(field.getEntries()[2]), third);
    field.sortandshoot(501);
    EXPECT_EQ(field.getmyrank(), 2);
}

// A field in reverse order with runs of ties (its first tick, a large steering) is sorted
// past the insertion sort's budget: the same order a stable sort gives, ties kept as they were.
TEST_F(AllRobotTest, AFieldFarOutOfOrderSortsAsAStableSort) {
    const struct {
        const char* what;
        int robots;
        int64_t offset;  // added to every robot's score
    } cases[] = {{"small: the insertion sort alone", 3, 0},
                 {"large: sorted as keys", 3000, 0},
                 {"large with scores below 0: sorted by comparison", 3000, -400}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        layOut(c.robots, c.robots, 0);
        auto& e = entries();
        for (size_t k = 0; k < e.size(); ++k) {
            e[k].shots = 0;
            e[k].score = e[k].isPlayer ? 0 : int64_t(k / 3) + c.offset;  // ascending, three alike
        }
        std::vector<MyStruct> expected = e;
        expected.back().score = 7;  // the player's score at this tick
        std::stable_sort(expected.begin(), expected.end(), [](const MyStruct& a, const MyStruct& b) { return a > b; });
        field.sortandshoot(7);
        ASSERT_EQ(field.getEntries().size(), expected.size());
        for (size_t k = 0; k < expected.size(); ++k) {
            ASSERT_EQ(field.getEntries()[k].name, expected[k].name) << k;
            ASSERT_EQ(field.getEntries()[k].isPlayer, expected[k].isPlayer) << k;
        }
    }
}

// Mode 1, player behind the target: the entrants between the target and the player bet
// less; nobody below the player changes.
TEST_F(AllRobotTest, Mode1SlowsTheEntrantsBetweenTargetAndPlayer) {
    layOut(100, 40, 0);
    field.setRobotWin(10, 1);
    for (int k = 0; k < field.size(); ++k) {
        const MyStruct& e = field.getEntries()[size_t(k)];
        if (e.isPlayer) continue;
        if (k >= 9 && k <= 39) {
            EXPECT_LT(e.bet, 100) << k;
            EXPECT_GE(e.bet, 0) << k;
        } else {
            EXPECT_EQ(e.bet, 100) << k;
        }
    }
}

// Mode 1 and 2, player ahead of the target: those around it gain (bets, scores).
TEST_F(AllRobotTest, Modes1And2SpeedUpTheEntrantsAroundALeadingPlayer) {
    layOut(200, 3, 198000);
    int raised = 0;
    for (int k = 0; k < 20; ++k) {
        field.setRobotWin(20, 1);
        for (const MyStruct& e : field.getEntries()) raised += !e.isPlayer && e.bet > 100;
    }
    EXPECT_GT(raised, 0);
    for (int k = 21; k < field.size(); ++k) EXPECT_EQ(field.getEntries()[size_t(k)].bet, 100) << k;
    const int64_t before = field.getEntries()[10].score;
    for (int k = 0; k < 10; ++k) field.setRobotWin(20, 2);
    EXPECT_GT(field.getEntries()[10].score, before);
}

// Mode 3 cuts the scores just ahead of the target only when the player is ahead of it
// and the target is 199 or better.
TEST_F(AllRobotTest, Mode3CutsOnlyWithAPlayerAheadAndATargetOf199OrBetter) {
    struct Case {
        int playerAt, target;
        bool cuts;
    };
    const Case cases[] = {{5, 20, true}, {5, 199, true}, {5, 200, false}, {19, 20, false}, {30, 20, false}};
    for (const Case& c : cases) {
        layOut(300, c.playerAt, 1000 * (300 - c.playerAt) + 1);
        const int64_t ahead = field.getEntries()[size_t(c.playerAt + 1)].score;
        field.setRobotWin(c.target, 3);
        EXPECT_EQ(field.getEntries()[size_t(c.playerAt + 1)].score < ahead, c.cuts) << c.playerAt << " " << c.target;
        EXPECT_EQ(field.getEntries()[0].score, 301000) << "nobody above the player";
    }
}

// A target rank from the server outside the field steers to the nearest valid rank: 0
// (before the first login reply) and negatives to 1, too large ones to the last place; no
// position leaves the list, and it is logged once.
TEST_F(AllRobotTest, ATargetOutsideTheFieldSteersToTheNearestValidRank) {
    eng::resetLogOnce();
    std::vector<std::string> lines;
    const eng::LogSink was = eng::setLogSink([&](const std::string& l) { lines.push_back(l); });
    struct Case {
        int target, bounded;
    };
    const Case cases[] = {{0, 1}, {-7, 1}, {1, 1}, {51, 51}, {52, 51}, {100000, 51}};
    for (const Case& c : cases) {
        layOut(50, 30, 0);
        EXPECT_EQ(field.boundedTarget(c.target), c.bounded) << c.target;
        for (int mode = 1; mode <= 3; ++mode) field.setRobotWin(c.target, mode);
        layOut(50, 0, 1'000'000);
        for (int mode = 1; mode <= 3; ++mode) field.setRobotWin(c.target, mode);
        for (const MyStruct& e : field.getEntries()) EXPECT_GE(e.bet, 0);
    }
    eng::setLogSink(was);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("target rank") != std::string::npos; }),
              1);
}

}  // namespace
