/*
 * Checks when the match clock rolls, what a failed load does to the loaded flag, and how often a
 * roll wins. The code under test works on shared statics, so the fixture resets them around each
 * test.
 */
#include "fishing/match_odds.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/base/random.h"
#include "net/net_settings.h"
#include "state/game_scene_state.h"
#include "state/game_statics.h"

namespace {

using S = GameSceneState;

class MatchOddsTest : public ::testing::Test {
protected:
    void SetUp() override { resetGameStatics(); }
    void TearDown() override {
        resetGameStatics();
        // One test points the settings at an unreachable host; the defaults are put back so that
        // later tests do not inherit it.
        net::applySettings(net::NetSettings{});
    }
};

TEST_F(MatchOddsTest, RollsAtTheFirstTickAndAtTheFilesSecond) {
    S::is_success_load = true;
    S::gailv_shijian = 30;
    S::jia_gailv = 100;  // every roll succeeds, so a roll shows in is_jiafen
    int counter = -1;
    std::vector<int> rolledAt;
    for (int tick = 0; tick < 60; ++tick) {
        // Cleared before each tick, so a true value afterwards can only come from a roll in that
        // tick.
        S::is_jiafen = false;
        const int before = counter;
        MatchOdds::tick(counter);
        if (S::is_jiafen) rolledAt.push_back(before);
    }
    EXPECT_EQ(rolledAt, (std::vector<int>{-1, 30}));
    EXPECT_EQ(counter, 59);
}

TEST_F(MatchOddsTest, WithoutAFileNoRollAndTheCounterStands) {
    S::jia_gailv = 100;
    int counter = -1;
    for (int tick = 0; tick < 5; ++tick) MatchOdds::tick(counter);
    EXPECT_EQ(counter, -1);
    EXPECT_FALSE(S::is_jiafen);
}

TEST_F(MatchOddsTest, AFailedRequestClearsTheLoadedFlag) {
    S::is_success_load = true;
    net::NetSettings unreachable;
    unreachable.serverHost = "127.0.0.1:1";  // nothing listens on port 1
    unreachable.httpConnectTimeoutS = 1;
    net::applySettings(unreachable);
    MatchOdds::load(2);
    EXPECT_FALSE(S::is_success_load);
    // Set again so that the second failure has to clear the flag by itself.
    S::is_success_load = true;
    MatchOdds::load(7);  // no such tier: fails without a request
    EXPECT_FALSE(S::is_success_load);
}

TEST_F(MatchOddsTest, TheRollFollowsItsPercent) {
    eng::Random::instance().seed(3);
    S::jia_gailv = 25;
    int won = 0;
    for (int i = 0; i < 20000; ++i) won += MatchOdds::roll();
    // Dividing by 200 turns wins out of 20000 into percent: 5000 wins give 25.0. The fixed seed
    // makes the result repeatable.
    EXPECT_NEAR(won / 200.0, 25.0, 1.5);
    S::jia_gailv = 0;
    for (int i = 0; i < 100; ++i) EXPECT_FALSE(MatchOdds::roll());
}

}  // namespace
