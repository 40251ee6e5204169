// The online-time reward clock across the application's background: it counts fishing time,
// so a background of any length neither runs it down nor stops it, in an ordinary room. (In
// a match the scene has no such clock; a match left longer than 600 s ends as over.)
#include <gtest/gtest.h>

#include <memory>

#include "app/game_app.h"
#include "engine/audio/recording_audio.h"
#include "engine/base/clock.h"
#include "fishing/scene_test_support.h"

namespace {

class OnlineClockBackgroundTest : public scene_test::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        clock = std::make_shared<eng::ManualClock>(1'800'000'000.0);
        previousClock = eng::Clock::install(clock);
        audio = std::make_shared<eng::RecordingAudio>();
        previousAudio = eng::Audio::install(audio);
    }
    void TearDown() override {
        eng::Clock::install(previousClock);
        eng::Audio::install(previousAudio);
        SceneTest::TearDown();
    }
    // Frames and the clock together, one second at a time.
    void fish(int s) {
        for (int i = 0; i < s; ++i) {
            clock->advance(1);
            frames(60);
        }
    }
    static GameApp app() {
        GameApp::Hooks hooks;
        hooks.firstScene = [] { return eng::Scene::create(); };
        return GameApp(std::move(hooks));
    }

    std::shared_ptr<eng::ManualClock> clock;
    std::shared_ptr<eng::Clock> previousClock;
    std::shared_ptr<eng::RecordingAudio> audio;
    std::shared_ptr<eng::Audio> previousAudio;
};

TEST_F(OnlineClockBackgroundTest, TheClockGoesOnAfterSevenHundredSecondsInTheBackground) {
    GameScene::cGameType = 0;
    GameScene* g = addScene();
    ASSERT_NE(g, nullptr);
    OnlineClock* online = g->getOnlineClock();
    ASSERT_NE(online, nullptr);
    fish(10);
    const int left = online->getSeconds();
    EXPECT_LT(left, 30);

    GameApp a = app();
    a.onBackground();
    clock->advance(700);
    frames(600);  // the loop is paused: nothing ticks
    a.onForeground();
    EXPECT_EQ(GameScene::isduankai, 0);
    EXPECT_EQ(online->getSeconds(), left);
    EXPECT_TRUE(online->isRunning());
    EXPECT_FALSE(g->isClosing());
    fish(left - 1);
    EXPECT_FALSE(online->isBoxReady());
    fish(1);
    EXPECT_TRUE(online->isBoxReady());
}

TEST_F(OnlineClockBackgroundTest, AMatchHasNoOnlineClock) {
    GameScene::cGameType = 1;
    GameScene* g = addScene();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->getOnlineClock(), nullptr);
    GameScene::cGameType = 0;
}

TEST_F(OnlineClockBackgroundTest, APausedStationStopsTheClock) {
    GameScene::cGameType = 0;
    GameScene* g = addScene();
    ASSERT_NE(g, nullptr);
    fish(3);
    const int left = g->getOnlineClock()->getSeconds();
    g->getStation()->setShootingPaused(true);
    fish(5);
    EXPECT_EQ(g->getOnlineClock()->getSeconds(), left);
    g->getStation()->setShootingPaused(false);
    fish(1);
    EXPECT_EQ(g->getOnlineClock()->getSeconds(), left - 1);
}

}  // namespace
