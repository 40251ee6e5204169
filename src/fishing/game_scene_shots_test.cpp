// A shot keeps what it was fired with: its multiplier and bet, and the login it belongs to.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "fishing/game_scene.h"
#include "fishing/scene_test_support.h"
#include "net/game_messages.h"

namespace {

using scene_test::Received;
using scene_test::SceneTest;

class GameSceneShotsTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(writeFishBoxes());
        setPlayer(5000, 0, 1, 4);
    }
    void TearDown() override {
        StaticData::purge();
        SceneTest::TearDown();
    }
    template <class Done>
    bool framesUntil(Done done, int most = 120) {
        for (int i = 0; i < most && !done(); ++i) frames(1);
        return done();
    }
    static int multiplierOf(const Received& report) { return report.payload[6] << 8 | report.payload[7]; }
};

// A scope net opens where its bullet arrives, many frames after the shot: the player has
// changed the multiplier meanwhile, and the attempt still reports the bet of its own shot.
// (A skill cannon's shot is no bet: nothing is sent for it, the skill's window backs it.)
TEST_F(GameSceneShotsTest, AScopeNetInFlightReportsTheBetOfItsOwnShot) {
    loadStillPath();
    GameScene* g = addScene();
    ASSERT_TRUE(g);
    ASSERT_TRUE(awaitFish(g));
    GameScene::fishdeadIndex[0] = 9999;  // a miss: only the report is looked at
    CannonLayer::_type = 2;              // bet 5
    CannonLayer::bFanWeiShoot = true;
    g->cannonShootTo(kStill);
    CannonLayer::bFanWeiShoot = false;
    CannonLayer::_type = 0;  // bet 1, selected while the bullet flies
    ASSERT_TRUE(framesUntil([&] { return g->getNetCount() == 1; }));
    frames(1);
    const std::vector<Received> sent = server.frames();
    std::vector<const Received*> shots, reports;
    for (const Received& f : sent) {
        if (f.type == net::game::kShot) shots.push_back(&f);
        if (f.type == net::game::kCatchReport) reports.push_back(&f);
    }
    EXPECT_TRUE(shots.empty());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(multiplierOf(*reports[0]), 5);
}

// From the moment the link is seen lost until the next login is answered, and for any
// bullet of an earlier login, a touched fish only flashes: no attempt, no report, the
// cursor stays.
TEST_F(GameSceneShotsTest, ABulletWhoseLoginIsNotTheAnsweredOneOnlyFlashesTheFish) {
    struct Case {
        const char* what;
        std::function<void()> meanwhile;
    };
    const Case cases[] = {
        {"a new login answered since the shot", [] { GameSceneState::loginSent(); GameSceneState::loginAnswered(); }},
        {"a login sent, its reply not yet applied", [] { GameSceneState::loginSent(); }},
        {"the link seen lost", [] { GameSceneState::markNetLost(); }},
    };
    loadStillPath();
    GameScene* g = addScene();
    ASSERT_TRUE(g);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameSceneState::bNetOver = 0;
        GameSceneState::loginAnswered();
        Fish* fish = awaitFish(g);
        ASSERT_TRUE(fish);
        eng::RefPtr<Fish> held(fish);
        const int cursor = GameScene::fishdeadIndexCount;
        server.frames();
        g->cannonShootTo(fish->convertToWorldSpace(fish->getBody()->getPosition()));
        ASSERT_EQ(g->getStation()->getWeapon()->getBulletCount(4), 1);
        c.meanwhile();
        ASSERT_TRUE(framesUntil([&] { return g->getStation()->getWeapon()->getBulletCount(4) == 0; }));
        EXPECT_TRUE(fish->getBody()->getActionByTag(Fish::kFlashTag)) << "the fish flashes";
        EXPECT_EQ(fish->getCurFishState(), FishStateSwim);
        EXPECT_EQ(GameScene::fishdeadIndexCount, cursor);
        EXPECT_TRUE(server.framesOf(net::game::kCatchReport).empty());
        frames(15);  // the flash ends
    }
}

// Until the login is answered nothing is fired or paid, and no muzzle flash shows.
TEST_F(GameSceneShotsTest, NoShotAndNoMuzzleFlashUntilTheLoginIsAnswered) {
    GameScene* g = addScene();
    ASSERT_TRUE(g);
    CannonLayer::_type = 0;  // bet 1
    GameSceneState::loginSent();
    g->cannonShootTo({700, 500});
    g->cannonAimAt({700, 500});
    EXPECT_EQ(coins(), 5000);
    EXPECT_EQ(g->getStation()->getWeapon()->getBulletCount(4), 0);
    for (const auto& flash : g->getStation()->getCannon()->getFireSprites()) EXPECT_FALSE(flash->isVisible());
    EXPECT_NE(g->getStation()->getBarrelAngle(), 0) << "the barrel still turns to the touch";

    server.send(net::game::kLoginReply, scene_test::loginReplyPayload(7, 3000, 5000, 0));
    ASSERT_TRUE(framesUntil([] { return GameSceneState::reportsOpen(); }));
    g->cannonShootTo({700, 500});
    g->cannonAimAt({700, 500});
    EXPECT_EQ(coins(), 4999);
    bool shown = false;
    for (const auto& flash : g->getStation()->getCannon()->getFireSprites()) shown = shown || flash->isVisible();
    EXPECT_TRUE(shown);
}

}  // namespace
