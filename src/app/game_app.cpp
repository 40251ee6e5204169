#include "app/game_app.h"

#include "engine/audio/audio.h"
#include "engine/base/clock.h"
#include "data/save_file.h"
#include "engine/scene/conductor.h"
#include "engine/scene/scheduler.h"
#include "fishing/game_scene.h"
#include "hall/game_hall_layer.h"

namespace {
int32_t nowSeconds() { return static_cast<int32_t>(eng::Clock::instance().nowSeconds()); }
}  // namespace

eng::SurfaceAttributes GameApp::surfaceAttributes() const {
    // RGBA 8-8-8-8 with a 24-bit depth and an 8-bit stencil buffer.
    return eng::SurfaceAttributes{};
}

bool GameApp::onStart() {
    // The host has made the view (titled kViewTitle) before it calls us.
    if (m_hooks.startAnalytics) m_hooks.startAnalytics();

    GameScene::houtaiTime = nowSeconds();
    GameScene::qiantaiTime = GameScene::houtaiTime;

    eng::Conductor* conductor = &eng::Conductor::instance();
    // There is no frame-statistics display to turn off in this engine.
    conductor->setDesignResolutionSize(1024, 768);
    conductor->setFrameInterval(1.0 / 60);
    // The save files written since the last sync reach the disk (see data/save_file.cpp).
    m_syncTimer = eng::RefPtr<eng::Ref>(new eng::Ref());
    conductor->scheduler().schedule([](float) { data::syncSaveFiles(); }, m_syncTimer.get(), kSaveSyncSeconds,
                                      false, "saveSync");

    if (m_hooks.firstScene) {
        eng::RefPtr<eng::Scene> scene = m_hooks.firstScene();
        if (!scene) return false;
        conductor->replaceScene(scene);
    }
    return true;
}

GameApp::~GameApp() {
    if (m_syncTimer) eng::Conductor::instance().scheduler().unscheduleAllForTarget(m_syncTimer.get());
    data::syncSaveFiles();
}

void GameApp::onBackground() {
    data::syncSaveFiles();
    eng::Conductor::instance().pauseLoop();
    if (m_hooks.pauseAnalytics) m_hooks.pauseAnalytics();
    if (GameScene::cGameType == 1) GameScene::houtaiTime = nowSeconds();
    eng::Audio::instance().pauseBackgroundMusic();
}

void GameApp::onForeground() {
    eng::Conductor::instance().resumeLoop();
    if (GameScene::cGameType == 1) {
        GameScene::qiantaiTime = nowSeconds();
        // Exactly the limit away still counts as connected.
        if (static_cast<int64_t>(GameScene::qiantaiTime) >
            static_cast<int64_t>(GameScene::houtaiTime) + kMatchAwayLimitSeconds) {
            GameScene::isduankai = 1;
        }
    }
    if (GameHallLayer::binGame) {
        eng::Audio::instance().resumeBackgroundMusic();
        if (m_hooks.restoreGameLink) m_hooks.restoreGameLink();
    } else if (m_hooks.restoreHallLink) {
        // Outside the fishing scene the music stays paused.
        m_hooks.restoreHallLink();
    }
}

// Unfocused the game is only stopped: no time away is counted for the match and the links
// stay as they are, so coming back needs no restore.
void GameApp::onFocusLost() {
    data::syncSaveFiles();
    eng::Conductor::instance().pauseLoop();
    eng::Audio& audio = eng::Audio::instance();
    audio.pauseBackgroundMusic();
    audio.stopAllEffects();
    m_lastKeepAlive = eng::Clock::instance().monotonicSeconds();
}

void GameApp::onFocusGained() {
    eng::Conductor::instance().resumeLoop();
    // Outside the fishing scene the music stays paused, as after the background.
    if (GameHallLayer::binGame) eng::Audio::instance().resumeBackgroundMusic();
}

void GameApp::whileUnfocused() {
    if (!GameHallLayer::binGame || !m_hooks.gameKeepAlive) return;
    const double now = eng::Clock::instance().monotonicSeconds();
    if (now - m_lastKeepAlive < kUnfocusedKeepAliveSeconds) return;
    m_lastKeepAlive = now;
    m_hooks.gameKeepAlive();
}
