#pragma once
// GameApp: the single application object. The host (window or headless runner) calls it at
// launch and when the app goes to the background and returns. At launch it fixes the design
// resolution and frame rate, starts the analytics service and runs the first screen; on
// return from the background it repairs what the pause broke: the music, the server link of
// the screen in use, and the match clock.

#include <functional>

#include "engine/scene/application.h"
#include "engine/scene/scene.h"

class GameApp : public eng::Application {
public:
    // How the application reaches what lies outside it. Every hook may be left empty.
    struct Hooks {
        std::function<void()> startAnalytics;  // configure and start (sends the resume notice)
        std::function<void()> pauseAnalytics;
        std::function<void()> restoreHallLink;  // back in the foreground outside the fishing scene
        std::function<void()> restoreGameLink;  // back in the foreground in the fishing scene
        std::function<void()> gameKeepAlive;    // one keep-alive on the room's connection
        std::function<eng::RefPtr<eng::Scene>()> firstScene;
    };

    explicit GameApp(Hooks hooks) : m_hooks(std::move(hooks)) {}
    // Flushes the save files still unsynced.
    ~GameApp() override;

    // The window's title, which a desktop shows to the player: the game's name.
    static constexpr const char* kViewTitle = "reefshot";
    // The folder of the default writable directory (~/.local/share/reefshot).
    static constexpr const char* kDataFolderName = "reefshot";
    // A match left in the background longer than this counts as a broken connection.
    static constexpr int kMatchAwayLimitSeconds = 600;
    // How often the save files written meanwhile are flushed to disk.
    static constexpr float kSaveSyncSeconds = 0.5f;
    // The room's keep-alive while the window is unfocused: as often as the scene sends it
    // (600 frames), well inside the server's 180 s of silence.
    static constexpr double kUnfocusedKeepAliveSeconds = 10.0;

    eng::SurfaceAttributes surfaceAttributes() const override;
    bool onStart() override;
    void onBackground() override;
    void onForeground() override;
    void onFocusLost() override;
    void onFocusGained() override;
    void whileUnfocused() override;

private:
    Hooks m_hooks;
    eng::RefPtr<eng::Ref> m_syncTimer;  // the scheduler's key for the save-file sync
    double m_lastKeepAlive = 0;          // monotonic seconds of the last unfocused keep-alive
};
