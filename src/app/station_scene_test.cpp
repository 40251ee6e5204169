/*
 * Exercises the station entry without a server, through real frames of the Conductor. Some tests
 * open a room directly and tap on it; others run script text through a HeadlessRunner and then
 * inspect the scene it left running. The game keeps its state in statics and singletons, so the
 * fixture resets them before and after each test, and the save files go to the fixture's own
 * scoped directories.
 */
#include "app/station_scene.h"

#include <gtest/gtest.h>

#include "data/game_data.h"
#include "data/save_file.h"
#include "data/static_data.h"
#include "engine/event/event_dispatcher.h"
#include "engine/platform/headless_runner.h"
#include "engine/scene/application.h"
#include "engine/resource/animation_cache.h"
#include "engine/resource/plist.h"
#include "engine/resource/sprite_frame_cache.h"
#include "engine/resource/resource_test_support.h"
#include "engine/scene/conductor.h"
#include "fishing/game_scene.h"
#include "hall/game_hall_layer.h"
#include "state/game_statics.h"

namespace {

constexpr float kFrame = 1.0f / 60;

class StationSceneTest : public ::testing::Test {
protected:
    // The purges come before the new table is written, so that nothing loaded by an earlier test
    // stands in for it.
    void SetUp() override {
        eng::Conductor::instance().reset();
        resetGameStatics();
        eng::resetLogOnce();
        eng::setLogToStderr(false);
        StaticData::purge();
        GameData::purge();
        eng::Value t = eng::Value::dict();
        // Gives twenty multipliers, from 10 for bljs_rate_1 up to 200 for bljs_rate_20.
        for (int i = 1; i <= 20; ++i) t.set("bljs_rate_" + std::to_string(i), std::to_string(i * 10));
        // The limits of room 5 count from one: 5 to 11 here means multiplier indices 4 to 10,
        // which the tests below rely on.
        t.set("boss_low_odd_5", "5");
        t.set("boss_high_5", "11");
        ASSERT_TRUE(eng::writePlist(dirs.writable.file(GameData::kFileName), t));
    }
    void TearDown() override {
        eng::Conductor::instance().reset();
        eng::AnimationCache::instance().removeAll();
        eng::SpriteFrameCache::instance().removeAll();
        StaticData::purge();
        GameData::purge();
        resetGameStatics();
        eng::setLogToStderr(true);
    }
    // One frame has to run after replaceScene before the new scene is read back as the running
    // one. The pointer returned is not owned; it is good only while that scene lives.
    StationLayer* open(int room) {
        eng::RefPtr<eng::Scene> scene = createStationScene(room);
        if (!scene) return nullptr;
        eng::Conductor::instance().replaceScene(scene);
        frames(1);
        return dynamic_cast<StationLayer*>(eng::Conductor::instance().getRunningScene()->getChildren().front().get());
    }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) eng::Conductor::instance().mainLoop(kFrame);
    }
    static void tap(eng::Vec2 p) {
        eng::EventDispatcher& events = eng::Conductor::instance().events();
        events.dispatchTouch(eng::TouchPhase::Began, 0, p);
        events.dispatchTouch(eng::TouchPhase::Ended, 0, p);
    }
    // Runs a script with the entry's lines against a fresh station of room 5; "" when it
    // ran through, else the runner's error.
    std::string script(const std::string& text) {
        eng::HeadlessRunner runner(m_app);
        for (auto& [name, c] : stationCommands()) runner.registerCommand(name, c);
        return runner.runScript(text) == eng::kHeadlessOk ? "" : runner.lastError();
    }
    static StationLayer* running() {
        return dynamic_cast<StationLayer*>(eng::Conductor::instance().getRunningScene()->getChildren().front().get());
    }

    // Starts room 5 for the script runs. The design size of 1024 by 768 is the space in which the
    // X and Y of the script lines are given.
    class StationApp : public eng::Application {
    public:
        bool onStart() override {
            eng::Conductor::instance().reset();
            eng::Conductor::instance().setDesignResolutionSize(1024, 768);
            auto scene = createStationScene(5);
            if (!scene) return false;
            eng::Conductor::instance().replaceScene(scene);
            return true;
        }
        void onBackground() override {}
        void onForeground() override {}
    };
    StationApp m_app;
    eng::ScopedFileDirs dirs;
};

TEST_F(StationSceneTest, OnlyHallRoomsAndTheRoomsRange) {
    EXPECT_FALSE(createStationScene(0));
    EXPECT_FALSE(createStationScene(13));
    StationLayer* s = open(5);
    ASSERT_TRUE(s);
    EXPECT_EQ(GameHallLayer::RoomType, 4);
    EXPECT_EQ(GameHallLayer::sceneLowPao, 5);
    EXPECT_EQ(GameHallLayer::sceneHighPao, 11);
    // The seeded player has multipliers unlocked up to index 15, so it is the room's upper limit
    // that decides here.
    EXPECT_EQ(CannonLayer::_type, 10);  // the highest unlocked multiplier of the room
}

// Only the money file exists beforehand: its 77 must survive while the missing files are filled
// in.
TEST_F(StationSceneTest, AFreshDirectoryGetsAPlayerAndAPlayedOneKeepsItsOwn) {
    data::writeSaveFile(data::kGameMoney, 77);
    ASSERT_TRUE(open(5));
    EXPECT_EQ(data::readSaveFile(data::kGameMoney), 77);
    EXPECT_EQ(data::readSaveFile(data::kGameMaxPao), 16);
    EXPECT_EQ(data::readSaveFile(data::kGamePlayerlv), 10);
}

TEST_F(StationSceneTest, TapsFireAndKeepFiringWithoutAServer) {
    StationLayer* s = open(5);
    ASSERT_TRUE(s);
    // Read after open, because opening the room is what writes the starting coins.
    const int before = data::readSaveFile(data::kGameMoney);
    for (int i = 0; i < 3; ++i) {
        tap({700, 500});
        frames(1);
    }
    // Seat 4 is the player's. Three taps must leave three bullets and cost exactly three bets.
    EXPECT_EQ(s->getStation()->getWeapon()->getBulletCount(4), 3);
    EXPECT_EQ(data::readSaveFile(data::kGameMoney), before - 3 * CannonLayer::currentBet());
    EXPECT_NE(s->getStation()->getBarrelAngle(), 0);
}

TEST_F(StationSceneTest, AScopeBulletOpensItsNetWhereItArrives) {
    ASSERT_EQ(script("wait 1\nstation-kind 22\ntap 512 300\nwait 1"), "");
    StationLayer* s = running();
    EXPECT_TRUE(CannonLayer::bFanWeiShoot);
    EXPECT_EQ(s->getStation()->getCannon()->getKind(), 22);
    Weapon* weapon = s->getStation()->getWeapon();
    ASSERT_EQ(weapon->getBulletCount(4), 1);
    // Twenty frames are a third of a second, enough for the bullet to reach the tapped point and
    // be exchanged for its net.
    frames(20);
    EXPECT_EQ(weapon->getBulletCount(4), 0);
    ASSERT_EQ(s->getNets().size(), 1u);
    EXPECT_EQ(s->getNets()[0]->getType(), 22);
    // The net opens at the bullet's position on arrival, which need not be exactly the tapped
    // height, hence the tolerance.
    EXPECT_NEAR(s->getNets()[0]->getPositionY(), 300, 40);
    frames(10);  // shown, then cleared
    EXPECT_TRUE(s->getNets().empty());
}

// Covers both ways a line can fail: a malformed word is turned down by the command's check with
// its own message, while a well-formed request the station cannot meet ends in "refused".
TEST_F(StationSceneTest, ScriptLinesAreCheckedAndRefusedClearly) {
    struct Case {
        const char* line;
        const char* says;  // "" for a line that runs
    } cases[] = {
        {"station-kind 31", "0 to 30"},
        {"station-seat 4 3", "SEAT is 0 to 3"},
        {"station-net 3 x 10", "x"},
        {"station-kind 2", "refused"},           // multiplier 2 is not one of room 5's (4 to 10)
        {"station-fire 3 300 100", "refused"},   // no cannon at seat 3
        {"station-seat 2 7", ""},
    };
    // Each case gets a new station, so a cannon placed by one line cannot help another.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string error = script(std::string("wait 1\n") + c.line);
        if (*c.says) EXPECT_NE(error.find(c.says), std::string::npos) << error;
        else EXPECT_EQ(error, "");
    }
    ASSERT_EQ(script("wait 1\nstation-seat 2 7\nstation-fire 2 300 100\nstation-net 14 400 400\nwait 1"), "");
    StationLayer* s = running();
    EXPECT_TRUE(GameScene::bRobotPos[2]);
    EXPECT_EQ(s->getStation()->getWeapon()->getBulletCount(2), 1);
    // Kind 7 fired from seat 2 is ordinary and opens no net by itself, so the single net must be
    // the one station-net asked for.
    ASSERT_EQ(s->getNets().size(), 1u);
    EXPECT_EQ(s->getNets()[0]->getType(), 14);
}

}  // namespace
