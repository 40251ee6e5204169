/*
 * Drives GameApp's launch, background, focus and shutdown callbacks by hand, without a window, and
 * checks what they leave behind. The fixture swaps in a manual clock and a recording audio, so
 * time moves only when a test advances it and sound requests can be inspected. A test builds an
 * app, calls onStart() and then the callbacks in the order a host would, and reads the results
 * from the conductor, the game's statics and the hook counters. Those statics belong to the whole
 * process, so the fixture resets them around each test.
 */
#include "app/game_app.h"

#include <gtest/gtest.h>

#include <memory>

#include "data/save_file.h"
#include "engine/audio/recording_audio.h"
#include "engine/base/clock.h"
#include "engine/resource/resource_test_support.h"
#include "engine/scene/conductor.h"
#include "engine/scene/scheduler.h"
#include "fishing/game_scene.h"
#include "hall/game_hall_layer.h"
#include "state/game_statics.h"

namespace {

class GameAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetGameStatics();
        // The clock goes in before an app exists, because onStart() already reads it for the two
        // match stamps. The start value fits the int32_t seconds those stamps use, whose maximum
        // is 2,147,483,647.
        clock = std::make_shared<eng::ManualClock>(1'800'000'000.0);
        previousClock = eng::Clock::install(clock);
        audio = std::make_shared<eng::RecordingAudio>();
        previousAudio = eng::Audio::install(audio);
        eng::Conductor::instance().reset();
        GameScene::cGameType = 0;
        GameScene::isduankai = 0;
        GameHallLayer::binGame = 0;
    }
    void TearDown() override {
        // The app is a local of the test body, so its destructor has already run when the previous
        // clock and audio come back.
        eng::Clock::install(previousClock);
        eng::Audio::install(previousAudio);
        GameScene::cGameType = 0;
        GameScene::isduankai = 0;
        GameHallLayer::binGame = 0;
    }

    // The hooks capture the fixture, whose counters outlive the app. Returning a temporary builds
    // the app directly in the caller's variable, so its destructor, which flushes the saves and
    // drops the timer, runs once. gameKeepAlive stays empty; a test that needs it sets up its own
    // hooks.
    GameApp makeApp() {
        GameApp::Hooks hooks;
        hooks.restoreHallLink = [this] { ++hallRestores; };
        hooks.restoreGameLink = [this] { ++gameRestores; };
        hooks.startAnalytics = [this] { ++analyticsStarts; };
        hooks.pauseAnalytics = [this] { ++analyticsPauses; };
        hooks.firstScene = [] { return eng::Scene::create(); };
        return GameApp(std::move(hooks));
    }

    std::shared_ptr<eng::ManualClock> clock;
    std::shared_ptr<eng::Clock> previousClock;
    std::shared_ptr<eng::RecordingAudio> audio;
    std::shared_ptr<eng::Audio> previousAudio;
    int hallRestores = 0, gameRestores = 0, analyticsStarts = 0, analyticsPauses = 0;
};

TEST_F(GameAppTest, LaunchSetsDesignPolicyClocksAndFirstScene) {
    GameApp app = makeApp();
    // Exactly twice 1024 x 768, so the proportions match and the visible size comes out as the
    // design size itself.
    eng::Conductor::instance().setFrameSize(2048, 1536);
    ASSERT_TRUE(app.onStart());
    EXPECT_EQ(analyticsStarts, 1);
    EXPECT_EQ(GameScene::houtaiTime, 1'800'000'000);
    EXPECT_EQ(GameScene::qiantaiTime, 1'800'000'000);
    auto* conductor = &eng::Conductor::instance();
    EXPECT_FLOAT_EQ(conductor->getVisibleSize().width, 1024);
    EXPECT_FLOAT_EQ(conductor->getVisibleSize().height, 768);
    EXPECT_DOUBLE_EQ(conductor->getFrameInterval(), 1.0 / 60);
}

TEST_F(GameAppTest, LaunchFailsWhenTheFirstSceneCannotBeBuilt) {
    GameApp::Hooks hooks;
    // The hook is set but yields null, which makes onStart() return false; an empty hook would
    // skip the scene and succeed.
    hooks.firstScene = [] { return eng::RefPtr<eng::Scene>(); };
    GameApp app(std::move(hooks));
    EXPECT_FALSE(app.onStart());
}

// How long a game stays in the background, and whether the match link counts as broken.
struct AwayCase {
    signed char gameType;
    double secondsAway;
    unsigned char expectBroken;
};

class MatchAwayTest : public GameAppTest, public ::testing::WithParamInterface<AwayCase> {};

TEST_P(MatchAwayTest, OnlyAMatchLeftLongerThanTheLimitIsBroken) {
    const AwayCase c = GetParam();
    GameApp app = makeApp();
    ASSERT_TRUE(app.onStart());
    // Has to be set before onBackground(), which stamps houtaiTime only for type 1.
    GameScene::cGameType = c.gameType;
    app.onBackground();
    clock->advance(c.secondsAway);
    app.onForeground();
    EXPECT_EQ(GameScene::isduankai, c.expectBroken);
}

// With the stamp at 1,800,000,000, 601 s away gives 1,800,000,601, above the limit of
// 1,800,000,600, so the flag is set; 600 s only equals the limit. Type 0 skips the comparison,
// however long it was away.
INSTANTIATE_TEST_SUITE_P(Cases, MatchAwayTest,
                         ::testing::Values(AwayCase{1, 601, 1}, AwayCase{1, 600, 0},
                                           AwayCase{1, 10, 0}, AwayCase{0, 3600, 0}));

// The save files written meanwhile reach the disk on the application's timer, at once on
// going to the background, and at the end.
TEST_F(GameAppTest, SaveFilesAreSyncedOnATimerOnGoingToTheBackgroundAndAtTheEnd) {
    eng::ScopedFileDirs dirs;
    // Clears what earlier tests may have left unsynced, so the checks below see only this test's
    // writes.
    data::syncSaveFiles();
    {
        GameApp app = makeApp();
        ASSERT_TRUE(app.onStart());
        eng::Scheduler& scheduler = eng::Conductor::instance().scheduler();
        data::writeSaveFile(data::kGameMoney, 10);
        // Two steps of 0.25 s add up to exactly kSaveSyncSeconds, so the first must not fire the
        // timer and the second must.
        scheduler.update(0.25f);
        EXPECT_TRUE(data::hasUnsyncedSaveFiles()) << "not before the timer";
        scheduler.update(0.25f);
        EXPECT_FALSE(data::hasUnsyncedSaveFiles());
        data::writeSaveFile(data::kGameMoney, 11);
        app.onBackground();
        EXPECT_FALSE(data::hasUnsyncedSaveFiles());
        app.onForeground();
        // The scheduler is not stepped after this write, so only the app's destructor at the end
        // of the block can flush it.
        data::writeSaveFile(data::kGameMoney, 12);
    }
    EXPECT_FALSE(data::hasUnsyncedSaveFiles());
}

TEST_F(GameAppTest, BackgroundStopsTheFrameLoopAndPausesMusic) {
    GameApp app = makeApp();
    ASSERT_TRUE(app.onStart());
    audio->playBackgroundMusic("music/bgmusic4.mp3", true);
    app.onBackground();
    EXPECT_TRUE(eng::Conductor::instance().isLoopPaused());
    EXPECT_TRUE(audio->musicPaused());
    EXPECT_EQ(analyticsPauses, 1);
    app.onForeground();
    EXPECT_FALSE(eng::Conductor::instance().isLoopPaused());
}

TEST_F(GameAppTest, ReturningOutsideTheFishingSceneKeepsMusicPausedAndRepairsTheHallLink) {
    GameApp app = makeApp();
    ASSERT_TRUE(app.onStart());
    audio->playBackgroundMusic("music/bgmusic4.mp3", true);
    app.onBackground();
    app.onForeground();
    EXPECT_TRUE(audio->musicPaused());
    EXPECT_EQ(hallRestores, 1);
    EXPECT_EQ(gameRestores, 0);
}

TEST_F(GameAppTest, ReturningToTheFishingSceneResumesMusicAndRepairsTheGameLink) {
    GameApp app = makeApp();
    ASSERT_TRUE(app.onStart());
    GameHallLayer::binGame = 1;
    audio->playBackgroundMusic("music/bgmusic1.mp3", true);
    app.onBackground();
    app.onForeground();
    EXPECT_FALSE(audio->musicPaused());
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    EXPECT_EQ(gameRestores, 1);
    EXPECT_EQ(hallRestores, 0);
}

// Unfocused the game stops and falls silent, but nothing counts as away: no match time, no
// analytics pause, no link repair; the room's keep-alive goes on at its own pace.
TEST_F(GameAppTest, LosingTheFocusStopsAndMutesWithoutTheBackgroundRule) {
    int keepAlives = 0;
    GameApp::Hooks hooks;
    hooks.restoreHallLink = [this] { ++hallRestores; };
    hooks.restoreGameLink = [this] { ++gameRestores; };
    hooks.pauseAnalytics = [this] { ++analyticsPauses; };
    hooks.gameKeepAlive = [&keepAlives] { ++keepAlives; };
    hooks.firstScene = [] { return eng::Scene::create(); };
    GameApp app(std::move(hooks));
    ASSERT_TRUE(app.onStart());
    GameHallLayer::binGame = 1;
    GameScene::cGameType = 1;
    const int32_t before = GameScene::houtaiTime;
    audio->playBackgroundMusic("music/bgmusic1.mp3", true);
    // Drops the play request, so that index 0 below is the music pause and index 1 the stop of the
    // effects.
    audio->clearRequests();

    app.onFocusLost();
    EXPECT_TRUE(eng::Conductor::instance().isLoopPaused());
    EXPECT_TRUE(audio->musicPaused());
    ASSERT_EQ(audio->requests().size(), 2u);
    EXPECT_EQ(audio->requests()[1].kind, eng::AudioRequest::Kind::StopAllEffects);
    // An hour unfocused: a keep-alive every ten seconds, never more often.
    for (int step = 0; step < 3600 * 4; ++step) {
        // onFocusLost() starts the interval, so the first keep-alive comes after 10 s, at the 40th
        // step, and 14,400 steps give 360. Steps of 0.25 add up without rounding, so no interval
        // slips by a step.
        clock->advance(0.25);
        app.whileUnfocused();
    }
    EXPECT_EQ(keepAlives, 360);
    app.onFocusGained();
    EXPECT_FALSE(eng::Conductor::instance().isLoopPaused());
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    EXPECT_EQ(GameScene::houtaiTime, before);
    EXPECT_EQ(GameScene::isduankai, 0) << "an hour unfocused is not a broken match";
    EXPECT_EQ(analyticsPauses, 0);
    EXPECT_EQ(hallRestores + gameRestores, 0);
}

TEST_F(GameAppTest, OutsideTheFishingSceneAnUnfocusedGameSendsNoKeepAlive) {
    int keepAlives = 0;
    GameApp::Hooks hooks;
    hooks.gameKeepAlive = [&keepAlives] { ++keepAlives; };
    hooks.firstScene = [] { return eng::Scene::create(); };
    GameApp app(std::move(hooks));
    ASSERT_TRUE(app.onStart());
    app.onFocusLost();
    // Six times the keep-alive interval, so only binGame being 0 can hold the message back.
    clock->advance(60);
    app.whileUnfocused();
    EXPECT_EQ(keepAlives, 0);
}

}  // namespace
