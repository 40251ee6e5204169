#include "match/match_game.h"

#include <gtest/gtest.h>

#include "data/stored_keys.h"
#include "engine/store/key_value_store.h"
#include "fishing/game_scene.h"
#include "fishing/scene_test_support.h"
#include "net/game_messages.h"

namespace {

using scene_test::Received;

class MatchGameTest : public scene_test::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        if (HasFatalFailure()) return;
        SceneMatch::setMaker(MatchGame::make);
        GameScene::setLeaveHandler([] { ++s_left; });
        s_left = 0;
        eng::KeyValueStore::instance().setInt(data::kBisairenshu, 300);
        eng::KeyValueStore::instance().setInt(data::kIshadmatch, 1);
        setPlayer(5000, 0, 10, 10);
    }
    void TearDown() override {
        SceneMatch::setMaker(nullptr);
        GameScene::setLeaveHandler(nullptr);
        SceneTest::TearDown();
    }
    // A tier-1 match scene (room 90), the player at bottom seat `pos`.
    GameScene* addMatch(int pos = 1) {
        GameScene::cGameType = 1;
        GameHallLayer::bs_moshi = 1;
        GameHallLayer::player_pos = static_cast<signed char>(pos);
        GameScene* g = addScene(90, 2, 6);
        return g;
    }
    static MatchGame* matchOf(GameScene* g) { return static_cast<MatchGame*>(g->getMatch()); }
    int countSent(uint8_t type) {
        int n = 0;
        for (const Received& f : server.frames())
            if (f.type == type) ++n;
        return n;
    }
    template <class Done>
    bool framesUntil(Done done, int most) {
        for (int i = 0; i < most && !done(); ++i) frames(1);
        return done();
    }
    static inline int s_left = 0;
};

TEST_F(MatchGameTest, ThePlayerAtSeat1SitsWithRobotsAt0_2And3) {
    GameScene* g = addMatch(1);
    ASSERT_TRUE(g && g->getMatch());
    EXPECT_EQ(GameScene::cSelfPos, 1);
    EXPECT_TRUE(GameScene::bRobotPos[0] && GameScene::bRobotPos[2] && GameScene::bRobotPos[3]);
    EXPECT_FALSE(GameScene::bRobotPos[1]);
    for (int s : {0, 2, 3}) {
        EXPECT_GT(CannonLayer::RobotMoney[s], 0) << s;
        EXPECT_TRUE(matchOf(g)->getRobots().getSeat(s).robotCannon) << s;
        EXPECT_GE(GameScene::cRobotIQ[s], 1);
        EXPECT_LE(GameScene::cRobotIQ[s], 3);
    }
    EXPECT_TRUE(GameScene::bRobotVip[0] || GameScene::bRobotVip[2] || GameScene::bRobotVip[3]) << "room 90: one VIP";
}

// A robot that cannot pay its shot goes broke: no coin is taken, nothing is fired.
TEST_F(MatchGameTest, ARobotAtZeroCoinsGoesBrokeAndFiresNothing) {
    GameScene* g = addMatch(0);
    ASSERT_TRUE(g);
    MatchRobots& robots = matchOf(g)->getRobots();
    CannonLayer::RobotMoney[2] = 0;
    EXPECT_FALSE(robots.RobotshootTo({500, 400}, 2));
    EXPECT_EQ(CannonLayer::RobotMoney[2], 0);
    EXPECT_TRUE(robots.getSeat(2).robotBroke);
    EXPECT_EQ(g->getStation()->getWeapon()->getBulletCount(2), 0);
    CannonLayer::RobotMoney[3] = 1'000'000;
    EXPECT_TRUE(robots.RobotshootTo({500, 400}, 3));
    EXPECT_EQ(g->getStation()->getWeapon()->getBulletCount(3), 1);
    EXPECT_LT(CannonLayer::RobotMoney[3], 1'000'000) << "an ordinary shot is paid";
}

// A robot keeps to the player's cap of bullets in flight: the shot past it is neither fired
// nor paid, and one lands again once a bullet has ended.
TEST_F(MatchGameTest, ARobotFiresNoMoreThanThePlayersCapOfBullets) {
    GameScene* g = addMatch(0);
    ASSERT_TRUE(g);
    MatchRobots& robots = matchOf(g)->getRobots();
    Weapon* weapon = g->getStation()->getWeapon();
    CannonLayer::RobotMoney[3] = 1'000'000;
    for (int i = 0; i < CannonLayer::kBulletCap; ++i) ASSERT_TRUE(robots.RobotshootTo({500, 400}, 3)) << i;
    const int64_t paid = CannonLayer::RobotMoney[3];
    EXPECT_FALSE(robots.RobotshootTo({500, 400}, 3));
    EXPECT_EQ(weapon->getBulletCount(3), CannonLayer::kBulletCap);
    EXPECT_EQ(CannonLayer::RobotMoney[3], paid) << "the refused shot is not paid";
    EXPECT_FALSE(robots.getSeat(3).robotBroke);
    weapon->end(0, 0, 3);
    EXPECT_TRUE(robots.RobotshootTo({500, 400}, 3));
}

// The whole clock: the end comes at the 299th tick, the rank is reported once, whatever
// else lands after it; the panel then shows what the server paid.
TEST_F(MatchGameTest, TheEndRunsOnceAndShowsThePaidReward) {
    GameScene* g = addMatch();
    ASSERT_TRUE(g);
    MatchGame* m = matchOf(g);
    GameScene::iRank = 0;  // no login reply yet: positions start at rank 1
    for (int k = 0; k < 298; ++k) g->updateBossTime(1);
    EXPECT_EQ(m->getEnds(), 0);
    EXPECT_EQ(m->getClock().secondsText(), "01");
    g->updateBossTime(1);
    EXPECT_EQ(m->getEnds(), 1);
    EXPECT_TRUE(g->getStation()->isShootingPaused());
    g->updateBossTime(1);
    GameScene::isduankai = 1;  // a background return in the same frame
    frames(1);
    m->ShowMatchOver();
    EXPECT_EQ(m->getEnds(), 1);
    frames(90);  // the end's pictures, then the report
    EXPECT_EQ(countSent(net::game::kMatchRank), 1);
    ASSERT_TRUE(m->getResultPanel());
    EXPECT_GE(m->getFinalRank(), 1);
    server.send(net::game::kAdjust, {0, 0, 0x03, 0xE8, 0, 0, 0, 10});
    ASSERT_TRUE(framesUntil([&] { return m->isRewardConfirmed(); }, 60));
    EXPECT_EQ(m->getShownReward().coins, 1000);
    EXPECT_EQ(m->getShownReward().diamonds, 10);
}

// Leaving a match clears the match marks for the next room; no robot timer fires after.
TEST_F(MatchGameTest, LeavingClearsTheMatchMarks) {
    GameHallLayer::bJiuji = 1;
    GameScene* g = addMatch();
    ASSERT_TRUE(g);
    CannonLayer::RobotMoney[2] = 0;
    matchOf(g)->getRobots().RobotshootTo({500, 400}, 2);  // a refill is due in seconds
    g->queding();
    EXPECT_EQ(GameScene::cGameType, 0);
    EXPECT_EQ(GameHallLayer::bJiuji, 0);
    EXPECT_EQ(s_left, 1);
    const int before = CannonLayer::RobotMoney[2];
    frames(60 * 25);
    EXPECT_EQ(CannonLayer::RobotMoney[2], before);
}

}  // namespace
