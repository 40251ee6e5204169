#pragma once
// OnlineClock: the online-time reward of an ordinary room. A countdown of fishing time
// (30, 60 and 90 s for the day's three claims) shown as minutes and seconds; when it runs out
// a turning reward box replaces it, and the box opens the claim window (OnlineReward). The
// scene ticks it once a second (not while the station is paused) and gives it the game
// server's reward answers (message 17).
//
// The clock's state lives in the stored keys "ZaiXianMin", "ZaiXianMiao", "ZaiXianTime" and
// "preTimekq" (the last claim). A new local calendar day (data::isNewDay) starts the day's
// claims again. Whatever the keys hold, the clock never waits longer than its stage's full
// period, and a last claim in the future (the clock was set back) is taken as now: that
// neither gives the day's claims again nor locks them away for longer than a day.
//
// A claim is paid once: the window's button is disabled from the first tap, the stage moves
// on only when the server's answer arrives (a claim without a connection keeps its stage),
// and a claim with no answer within kAnswerSeconds shows the no-answer notice and keeps the
// stage; an answer that comes later still moves it on.

#include <cstdint>

#include "engine/scene/node.h"
#include "engine/ui/char_map_label.h"
#include "engine/ui/menu_item.h"
#include "engine/ui/sprite.h"
#include "hall/online_reward.h"

class OnlineClock : public eng::Node {
public:
    static constexpr int kClaimsPerDay = 3;
    static constexpr float kAnswerSeconds = 10;
    static constexpr int kWindowZ = OnlineReward::kZ;
    static constexpr int kNoticeZ = 1111;
    static constexpr int kHintZ = 120;

    // `owner` (borrowed): the scene the clock is shown in; it holds the clock as a child, so
    // it outlives it. The window, the notices and the hints go onto it.
    static eng::RefPtr<OnlineClock> create(eng::Node* owner);
    using eng::Node::init;
    bool init(eng::Node* owner);
    void onExit() override;
    void update(float dt) override;

    // Reads the stored clock and sets it going, stopped, or shows the box.
    void init_jishi();
    // One second of fishing time.
    void tick();
    // The box's button: the claim window when the box is ready, else a notice.
    void AddMoney();
    // The window's claim: game message 16 with n. False (and the stage kept) without a
    // connection or while a claim is out.
    bool sendClaim(int n);
    // Game message 17 has been credited.
    void rewardApplied(int coins, int diamonds);
    // The scene saw GameScene::lingjiangflag: the next stage's wait starts.
    void afterClaim();
    // Stores the minutes and seconds left.
    void save() const;

    // The wait before the box opens for claim n (1..3), in seconds.
    static int waitSeconds(int n);

    int getMinutes() const { return minutes; }
    int getSeconds() const { return seconds; }
    int getClaimsToday() const { return claimsToday; }
    bool isBoxReady() const { return boxReady == 1; }
    bool isRunning() const { return running; }
    bool isClockShown() const { return clockFrame->isVisible(); }
    bool isBoxShown() const { return box->isVisible(); }
    int getPendingClaim() const { return pendingClaim; }
    OnlineReward* getWindow() const { return window.get(); }
    eng::MenuItem* getBox() const { return box.get(); }
    eng::CharMapLabel* getMinuteFigure() const { return minuteFigure.get(); }
    eng::CharMapLabel* getSecondFigure() const { return secondFigure.get(); }

private:
    OnlineClock() = default;
    void setClock(int m, int s);
    // The box instead of the clock, and a hint of `hintStyle` at `hintOffset` from the box.
    void showBox(int hintStyle, eng::Vec2 hintOffset);
    void hideForToday();
    void notice(int kind, const std::string& text);
    void closeWindow();

    eng::Node* owner = nullptr;  // borrowed, see create
    int minutes = 0;
    int seconds = 30;
    int claimsToday = 0;
    int boxReady = 0;
    bool running = false;
    int pendingClaim = 0;       // the claim sent and not answered, 0 for none
    float pendingSeconds = 0;   // since it was sent
    bool timedOut = false;      // the no-answer notice has been shown for it

    eng::RefPtr<eng::Sprite> clockFrame, colon;
    eng::RefPtr<eng::CharMapLabel> minuteFigure, secondFigure;
    eng::RefPtr<eng::MenuItem> box;
    eng::RefPtr<OnlineReward> window;
};
