#pragma once
// LoadRes: the loading screen between the hall and the fishing scene. While it shows a
// tip, a progress bar and a swimming fish it logs in to the game server (1, then 13),
// downloads and unpacks the room's package when it is not installed, loads the scene's
// sheets, sounds and animations in sixteen steps, one per tick (room_loading.h), loads the
// fish paths and opens the fishing scene once the game server's login reply (2) came.
//
// A lost game connection shows the reconnect picture and stops the steps; every 60 ticks,
// and at most once a second, it connects again and, connected, starts the steps over. A package that cannot be
// downloaded, or arrives damaged, leaves the room not installed; a dialog says so and
// leads back to the hall. Only the login reply is taken from the connection: what the
// server sends after it waits for the fishing scene.
//
// Its process-wide values are in its holder, LoadResState; the operations that put a
// room's sprite sheets and animations into the caches are its statics.

#include <optional>
#include <string>
#include <vector>

#include "engine/scene/layer.h"
#include "engine/scene/scene.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "engine/ui/sprite.h"
#include "net/frame_taker.h"
#include "state/load_res_state.h"
#include "net/retry_pace.h"
#include "net/server_failover.h"

class LoadRes : public eng::Layer, public LoadResState {
public:
    static constexpr int kReconnectTag = 8888;
    static constexpr int kDialogTag = 1000;
    static constexpr float kTick = 0.02f;
    static constexpr int kReconnectTicks = 60;
    static constexpr int kStepsBeforeScene = 15;  // the scene opens after a step above this
    static constexpr float kSceneDelay = 1.0f;

    // A scene with the loading screen of room LoadRes::RoomType (set by the opener).
    static eng::RefPtr<eng::Scene> createScene();
    static eng::RefPtr<LoadRes> create();
    bool init() override;
    void update(float dt) override;

    void updataAddRes(float dt);
    void preloadResources();
    void jixuGame();
    void fanhuiGame();
    void jinruChangjin(float dt);

    int getStep() const { return step; }
    bool isReady() const { return ready; }
    float getBarValue() const { return bar ? bar->getValue() : 0; }
    eng::Label* getTip() const { return tip.get(); }
    eng::Label* getDownloadLabel() const { return downloadLabel.get(); }
    bool isReconnectShown() const { return reconnect && reconnect->isVisible(); }
    bool hasFailed() const { return failed; }

    // --- the room's sheets and animations (load_res_animations.cpp) ---

    // Fish sprite-sheet pairs in the package of room number `room` (1-based); 0 outside 1..16.
    static int roomSheetCount(int room);
    // The fish sprite sheets of room number N (room index + 1): rooms 4 to 12 from the
    // writable directory ("scene<N>fishlist<k>.plist"), match rooms 91 to 94 and rooms up to
    // 3 from the resources ("BSscene/BSscene<n>fishlist1.plist").
    static std::vector<std::string> roomSheets(int N);
    static void addResource(int N);
    static void removeResource(int N);
    // Builds the fish animations of room RoomType from its fish-information table:
    // "fish_animation_<room>_<i>" and "dfish_animation_<i>" for fish kinds 0 to 23.
    static void loadAnimate();
    // The two fixed animation groups (coins, waves, cannon effects, ...), built at the
    // loading steps 11 and 14. Animations already in the cache are left as they are.
    static void loadFirstAnimations();
    static void loadSecondAnimations();
    // Every animation this screen builds for room RoomType, out of the cache.
    static void removeAnimations();

private:
    LoadRes() = default;
    using eng::Layer::init;
    void startTicks();
    void showReconnect(bool on);
    bool connectGame();
    void pollGame();
    void showDialog(const std::string& text, bool withContinue);

    int room = 0;  // the room index being loaded
    int step = 0;
    int ticks = 0;
    net::RetryPace reconnectPace{kReconnectTicks};
    net::ServerFailover failover{net::ServerLink::Game};
    float tickTime = 0;  // frame time since the last tick
    bool ready = false;
    bool failed = false;
    bool downloading = false;  // the Wi-Fi watch runs
    eng::RefPtr<eng::Sprite> reconnect;
    eng::RefPtr<eng::Slider> bar;
    eng::RefPtr<eng::Label> tip;
    eng::RefPtr<eng::Label> downloadLabel;
    std::optional<net::FrameTaker> gameTaker;
};
