#pragma once
// GameBegin: the title screen that follows the start-up. Over an animated sea it shows the
// logo, the version text and two start buttons (the rooms, the match mode). A start button
// loads the hall's graphics over a few frames, then opens the profile screen on the first
// visit (with a random robot name) or the hall. From the fourth opening on it asks for a
// store rating until the player gives one; the rating's reward comes through the hall
// server (89, answered by 90).
//
// Its process-wide values are in its holder, GameBeginState; the services every screen uses
// (sound, save files) are GameBeginServices'.

#include <optional>

#include "engine/scene/layer.h"
#include "engine/scene/scene.h"
#include "engine/ui/menu.h"
#include "net/frame_taker.h"
#include "data/game_begin_services.h"
#include "state/game_begin_state.h"

class GameBegin : public eng::Layer, public GameBeginState, public GameBeginServices {
public:
    static constexpr int kWaitingTag = 1001;
    static constexpr int kRatingTag = 1003;
    static constexpr int kLoadingFrames = 29;  // the frame of the hall loading that leaves
    static constexpr int kMatchLevel = 5;      // the lowest level the match button leads on at
    static constexpr float kFishSeconds = 3;   // between two decoration fish

    static eng::RefPtr<eng::Scene> createScene();
    static eng::RefPtr<GameBegin> create();
    bool init() override;
    void update(float dt) override;

    // Start buttons: tag 0 the rooms, 1 the match mode.
    void menuGo(eng::Ref* sender);
    void pinglun();
    void fanhuiGame();
    void updataDisplay(float dt);
    void ChangeTouXiang(float dt);
    void randomFish();

    // Releases the graphics of a screen kind: 1 leaving the hall, 3 leaving the fishing scene.
    static void removeSouce(int kind);

    int getLoadingFrame() const { return loadingFrame; }
    eng::Menu* getStartMenu() const { return startMenu.get(); }

private:
    GameBegin() = default;
    using eng::Layer::init;
    void addSea();
    void addLogoAndMenu();
    void showRatingPrompt();
    void loadHallFrame(int frame);
    void leave();
    static bool levelTooLow();
    void showLevelDialog();

    eng::Size visibleSize;
    eng::RefPtr<eng::Menu> startMenu;
    int pressedTag = 0;
    int loadingFrame = -1;
    float fishTimer = 0;
    std::optional<net::FrameTaker> rewardTaker;  // while the rating reward is awaited
};
