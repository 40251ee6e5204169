#include "fishing/game_scene.h"

#include <gtest/gtest.h>

#include <thread>

#include "net/retry_pace.h"

#include "data/save_file.h"
#include "data/stored_keys.h"
#include "engine/base/clock.h"
#include "engine/store/key_value_store.h"
#include "engine/event/event_dispatcher.h"
#include "fishing/catch_odds.h"
#include "fishing/scene_test_support.h"
#include "hall/gongxi.h"
#include "net/game_messages.h"

namespace {

using scene_test::Received;
using scene_test::SceneTest;

class GameSceneTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(writeFishBoxes());
        setPlayer(5000, 0, 1, 1);  // the station starts on multiplier 1, the only one unlocked
        s_left = 0;
        GameScene::setLeaveHandler([] { ++s_left; });
    }
    void TearDown() override {
        GameScene::setLeaveHandler(nullptr);
        StaticData::purge();
        SceneTest::TearDown();
    }
    static inline int s_left = 0;  // times the scene was left

    static void touch(eng::TouchPhase phase, eng::Vec2 p) {
        eng::Conductor::instance().events().dispatchTouch(phase, 1, p);
    }
    // Frames until `done` (at most `most`); true when it came.
    template <class Done>
    bool framesUntil(Done done, int most = 300) {
        for (int i = 0; i < most && !done(); ++i) frames(1);
        return done();
    }
    static const Received* firstOf(const std::vector<Received>& frames, uint8_t type) {
        for (const Received& f : frames)
            if (f.type == type) return &f;
        return nullptr;
    }
};

// The road of one shot: the bet (3), the bullet, the catch report (4) before the decision,
// the net, the coin stack; then the server's credit (5) pays it, and the fish goes.
TEST_F(GameSceneTest, AShotThatHitsAFishIsReportedCaughtAndCreditedByTheServer) {
    loadStillPath();
    GameScene* g = addScene();
    ASSERT_TRUE(g);
    Fish* fish = awaitFish(g);
    ASSERT_TRUE(fish);
    eng::RefPtr<Fish> held(fish);
    const eng::Vec2 at = fish->convertToWorldSpace(fish->getBody()->getPosition());

    g->cannonShootTo(at);
    EXPECT_EQ(coins(), 4999) << "the bet leaves the coins when the shot is fired";
    ASSERT_TRUE(framesUntil([&] { return fish->getCurFishState() == FishStateDying; }, 60));
    EXPECT_EQ(g->getNetCount(), 1u);
    EXPECT_EQ(g->getStation()->getWeapon()->getBulletCount(4), 0);
    EXPECT_EQ(g->getStacks().size(), 1u);
    EXPECT_EQ(fish->reward, 3);

    const std::vector<Received> sent = server.frames();
    const Received* shot = firstOf(sent, net::game::kShot);
    const Received* report = firstOf(sent, net::game::kCatchReport);
    ASSERT_TRUE(shot && report);
    EXPECT_LT(shot, report) << "the shot is reported before its catch attempt";
    EXPECT_EQ(shot->payload, (scene_test::Bytes{0x00, 0x01}));
    // Cursor 0, entry 0 (no table yet), value 3, multiplier 1, water 0.
    EXPECT_EQ(report->payload, (scene_test::Bytes{0, 0, 0, 0, 0, 3, 0, 1, 0, 0, 0, 0}));
    EXPECT_EQ(GameScene::books.pendingCredits, 1);

    server.send(net::game::kCredit, scene_test::creditPayload(3, 1));
    ASSERT_TRUE(framesUntil([&] { return GameScene::books.credits == 1; }, 60));
    EXPECT_EQ(coins(), 5002);
    EXPECT_EQ(GameScene::books.pendingCredits, 0);

    // 4.5 s after the catch the fish is handed back to its spawner.
    frames(272);
    EXPECT_EQ(fish->getCurFishState(), FishStateFinished);
    EXPECT_EQ(fish->getParent(), nullptr);
}

// A scope shot opens its net where it arrives: every fish under the net flashes, and only
// the first of them (in spawner and id order) gets a catch attempt.
TEST_F(GameSceneTest, AScopeNetFlashesEveryFishUnderItAndTriesOne) {
    loadStillPath(kStillKind, 3);
    GameScene* g = addScene();
    ASSERT_TRUE(g);
    ASSERT_TRUE(awaitFish(g));
    frames(30);  // the rest of the group
    std::vector<Fish*> under;
    for (const auto& spawner : g->getSpawning()->getSpawners())
        for (const auto& [id, info] : spawner->getFishMap()) under.push_back(info.fish.get());
    ASSERT_GE(under.size(), 2u);
    GameScene::fishdeadIndex[0] = 9999;  // the attempt fails: every fish stays to be looked at
    CannonLayer::bFanWeiShoot = true;
    g->cannonShootTo(kStill);
    EXPECT_EQ(coins(), 5000) << "a skill shot is free";
    ASSERT_TRUE(framesUntil([&] { return g->getNetCount() == 1; }, 60));
    frames(1);
    for (Fish* f : under) {
        EXPECT_TRUE(f->getBody()->getActionByTag(Fish::kFlashTag)) << "every fish under the net flashes";
        EXPECT_EQ(f->getCurFishState(), FishStateSwim);
    }
    EXPECT_EQ(server.framesOf(net::game::kCatchReport).size(), 1u) << "one attempt for the net";
    EXPECT_EQ(GameScene::fishdeadIndexCount, 1);
    CannonLayer::bFanWeiShoot = false;
}

TEST_F(GameSceneTest, ATapInTheFrameAfterATapIsIgnored) {
    GameScene* g = addScene();
    ASSERT_TRUE(g);
    const eng::Vec2 up(512, 700);
    auto tap = [&] {
        touch(eng::TouchPhase::Began, up);
        touch(eng::TouchPhase::Ended, up);
    };
    auto bullets = [&] { return g->getStation()->getWeapon()->getBulletCount(4); };
    tap();
    tap();  // the same frame
    EXPECT_EQ(bullets(), 1);
    // The permission comes back on every second frame.
    ASSERT_TRUE(framesUntil([&] { return g->canFire(); }, 3));
    tap();
    EXPECT_EQ(bullets(), 2);
    frames(1);
    tap();  // the frame right after
    EXPECT_EQ(bullets(), 2);
    frames(1);
    tap();
    EXPECT_EQ(bullets(), 3);
    EXPECT_EQ(coins(), 4997);
}

TEST_F(GameSceneTest, HoldingFiresEveryEighthFrameUntilTheFingerLifts) {
    GameScene* g = addScene();
    ASSERT_TRUE(g);
    frames(1);
    if (!g->canFire()) frames(1);
    touch(eng::TouchPhase::Began, {300, 700});
    EXPECT_EQ(g->getStation()->getWeapon()->getBulletCount(4), 1);
    touch(eng::TouchPhase::Moved, {700, 700});
    frames(80);
    EXPECT_EQ(g->getStation()->getWeapon()->getBulletCount(4), 11);  // the tap and ten repeats
    touch(eng::TouchPhase::Ended, {700, 700});
    frames(40);
    EXPECT_EQ(g->getStation()->getWeapon()->getBulletCount(4), 11);
    EXPECT_EQ(coins(), 5000 - 11);
}

// The connection lost: the picture, shots refused, the table held at 0; every 60 frames a
// new connection and a login; the server's login reply ends it and brings its balances.
TEST_F(GameSceneTest, ALostConnectionIsShownRefusesShotsAndIsRepairedWithALogin) {
    GameScene* g = addScene();
    ASSERT_TRUE(g);
    server.send(net::game::kLoginReply, scene_test::loginReplyPayload(7, 3000, 5000, 0));
    ASSERT_TRUE(framesUntil([&] { return GameScene::Water == 3000; }, 60));
    EXPECT_FALSE(g->getLostPicture()->isVisible());

    server.close();
    ASSERT_TRUE(framesUntil([&] { return GameScene::bNetOver != 0; }, 30));
    frames(1);
    EXPECT_TRUE(g->getLostPicture()->isVisible());
    EXPECT_EQ(GameScene::Water, 0);
    EXPECT_EQ(CatchOdds::nextReport(2, 1).entry, 7) << "the table itself is kept";
    g->cannonShootTo({512, 700});
    EXPECT_EQ(coins(), 5000) << "no shot while the connection is lost";
    EXPECT_EQ(g->getStation()->getWeapon()->getBulletCount(4), 0);

    frames(60);
    EXPECT_FALSE(server.accept(1)) << "never sooner than a second after the loss, whatever the frame rate";
    std::this_thread::sleep_for(net::RetryPace::kMinGap);
    frames(1);
    ASSERT_TRUE(server.accept(100)) << "a new connection after 60 frames and a second";
    const std::vector<Received> login = server.framesOf(net::game::kLogin, 200);
    ASSERT_EQ(login.size(), 1u);
    EXPECT_EQ(login[0].payload[0], 1) << "room code of room 0";
    server.send(net::game::kLoginReply, scene_test::loginReplyPayload(9, 2500, 4321, 7));
    ASSERT_TRUE(framesUntil([&] { return GameScene::bNetOver == 0; }, 60));
    frames(1);
    EXPECT_FALSE(g->getLostPicture()->isVisible());
    EXPECT_EQ(GameScene::Water, 2500);
    EXPECT_EQ(coins(), 4321);
    g->cannonShootTo({512, 700});
    EXPECT_EQ(coins(), 4320);
}

TEST_F(GameSceneTest, TheKeepAliveGoesEvery600Frames) {
    GameScene* g = addScene();
    ASSERT_TRUE(g);
    EXPECT_EQ(server.framesOf(net::game::kKeepAlive).size(), 1u) << "the scene's own at set-up";
    frames(600);
    EXPECT_EQ(server.framesOf(net::game::kKeepAlive).size(), 1u);
    frames(600);
    EXPECT_EQ(server.framesOf(net::game::kKeepAlive).size(), 1u);
}

// Leaving applies every complete frame already received: no credit the server sent is lost.
TEST_F(GameSceneTest, LeavingAppliesTheCreditsAlreadyReceived) {
    GameScene* g = addScene();
    ASSERT_TRUE(g);
    server.send(net::game::kCredit, scene_test::creditPayload(5, 2));
    server.send(net::game::kCredit, scene_test::creditPayload(7, 1));
    ASSERT_TRUE(net::testing::eventually([&] {
        const uint8_t* b = nullptr;
        int n = 0;
        net::gameSocket().RecvPack(b, n);
        return n >= 24;
    }));
    g->queding();
    EXPECT_EQ(coins(), 5017);
    EXPECT_EQ(GameScene::books.credits, 2);
    EXPECT_FALSE(net::gameSocket().IsConnect());
    EXPECT_TRUE(g->isClosing());
    EXPECT_EQ(s_left, 1);
}

// Leaving while a catch's coins fly and its reward show runs: nothing reaches a removed
// node, and the credit that came is in the coins.
TEST_F(GameSceneTest, LeavingDuringARewardShowIsClean) {
    loadStillPath(19);
    GameScene* g = addScene();
    ASSERT_TRUE(g);
    Fish* fish = awaitFish(g);
    ASSERT_TRUE(fish);
    g->cannonShootTo(fish->convertToWorldSpace(fish->getBody()->getPosition()));
    ASSERT_TRUE(framesUntil([&] { return dyingFish(g) != nullptr; }, 60));
    EXPECT_EQ(dyingFish(g)->reward, 30);
    server.send(net::game::kCredit, scene_test::creditPayload(30, 1));
    frames(60);  // the show has begun: coins, frame, plate
    g->queding();
    EXPECT_EQ(coins(), 4999 + 30);
    scene->removeAllChildren();
    frames(400);  // every timer and action of the show would have fired by now
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(GameSceneTest, TheFirstRoomSendsARichPlayerOn) {
    GameScene* g = addScene(0);
    ASSERT_TRUE(g);
    server.send(net::game::kCredit, scene_test::creditPayload(100, 50));  // 10000: not above
    frames(10);
    EXPECT_EQ(g->getChildByTag(GameScene::kDialogTag), nullptr);
    server.send(net::game::kCredit, scene_test::creditPayload(1, 1));
    frames(10);
    auto* dialog = dynamic_cast<Gongxi*>(g->getChildByTag(GameScene::kDialogTag));
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->getKind(), 7);
}

// A flood of VIP gifts (message 65): every gift is credited, one celebration shows at a time.
TEST_F(GameSceneTest, AFloodOfGiftsCreditsThemAllUnderOneCelebration) {
    setPlayer(1000, 10, 1, 1);
    GameScene* g = addScene(0);
    ASSERT_TRUE(g);
    scene_test::Bytes flood;
    const scene_test::Bytes one = scene_test::payload(8, [](net::ByteWriter& w) { w.be32(5).be32(1); });
    for (int i = 0; i < 200; ++i) {
        const std::vector<uint8_t> f = net::testing::frameBytes(net::game::kVipGiftReply, one);
        flood.insert(flood.end(), f.begin(), f.end());
    }
    server.sendRaw(flood);
    for (int i = 0; i < 60 && coins() < 2000; ++i) frames(1);
    EXPECT_EQ(coins(), 2000);
    EXPECT_EQ(data::readSaveFile(data::kGameZuanshi), 210);
    int shown = 0;
    for (const auto& c : g->getChildren()) shown += c->getTag() == GameScene::kVipGiftTag;
    EXPECT_EQ(shown, 1);
}

TEST_F(GameSceneTest, TheNewRoomRequestStopsPlayUnderItsDialog) {
    GameScene* g = addScene();
    ASSERT_TRUE(g);
    GameScene::GoNewSence = 2;
    frames(2);
    EXPECT_EQ(GameScene::GoNewSence, 0);
    EXPECT_TRUE(dynamic_cast<Gongxi*>(g->getChildByTag(GameScene::kDialogTag)));
    EXPECT_FALSE(g->isLoopRunning());
    server.frames();  // what was sent so far
    frames(700);
    EXPECT_TRUE(server.framesOf(net::game::kKeepAlive).empty()) << "the loop is stopped: no keep-alive";
    g->queding();
    EXPECT_EQ(s_left, 1);
}

TEST_F(GameSceneTest, NoMoreThanEightCoinStacks) {
    GameScene* g = addScene();
    ASSERT_TRUE(g);
    for (int i = 0; i < 9; ++i) g->MoveyMove(10 + i, 5);
    ASSERT_EQ(g->getStacks().size(), 8u);
    // Green first, then red, then green...
    const float x0 = g->getStacks()[0]->getPositionX();
    EXPECT_FLOAT_EQ(g->getStacks()[1]->getPositionX(), x0 - 21);
    EXPECT_EQ(g->getStacks()[0]->getTag(), 1) << "kind 5 stands in height class 1";
}

// The day's missions count the player's catches in ordinary rooms; a match scene has no
// mission panel, and its catches leave the stored mission alone.
TEST_F(GameSceneTest, TheMissionCountsCatchesInOrdinaryRoomsOnly) {
    eng::SpriteFrameCache::instance().addFrame("renwukuang1.png", eng::SpriteFrame::create("art.png", eng::Rect(0, 0, 300, 100)));
    eng::KeyValueStore& kv = eng::KeyValueStore::instance();
    const int now = static_cast<int>(eng::Clock::instance().nowSeconds());
    auto storeMission = [&](int count) {
        kv.setInt(data::kMissionKind, 1);
        kv.setInt(data::kMissionNum, count);
        kv.setInt(data::kFishKind, kStillKind);
        kv.setInt(data::kPreTimeRenwu, now);
    };
    loadStillPath();
    struct Case {
        const char* name;
        int gameType;
        bool panel;
        int countAfter;
    } cases[] = {{"ordinary room", 0, true, 4}, {"match", 1, false, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        storeMission(3);
        GameScene::cGameType = c.gameType;
        GameScene* g = addScene();
        ASSERT_TRUE(g);
        EXPECT_EQ(g->getMission() != nullptr, c.panel);
        Fish* fish = awaitFish(g);
        ASSERT_TRUE(fish);
        g->playCatch(fish, 0, 4);
        EXPECT_EQ(kv.getInt(data::kMissionNum, -1), c.countAfter);
        if (g->getMission()) {
            EXPECT_EQ(g->getMission()->getProgressLabel()->getString(), "4/20");
        }
        g->removeFromParent();
        GameScene::cGameType = 0;
    }
}

}  // namespace
