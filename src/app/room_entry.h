#pragma once
// The way into a room, and the log-in of the developer entries.
//
// `--room ROOM` goes straight into a room of the hall without the title screen and the
// hall, through the same steps the game takes on its way there; `--hall` takes the same
// log-in and then opens the hall; the hall's hand-over to a room starts at the loading
// (the player is logged in already) and goes back to the hall when the room cannot load.
//
// Behind the start-up picture it learns the server addresses over HTTP, logs in to the
// hall with the stored account (or creates one when none is stored) and stores the login
// reply (HallLogin), loads what the loading screen would (loadHallRoom: the room package of
// rooms 4 to 12, sheets, animations, sounds, paths), logs in to the game server for the
// room (message 1, then 13), waits for its login reply (message 2, stored as the loading
// screen stores it) and opens the fishing scene.
//
// Failures: an address request that fails is tried again every kRetryFrames frames; a hall
// connection that cannot be made or is lost shows the reconnect picture and, after
// kHallLostPolls polls, ends the program as the start-up screen does; a package that cannot
// be downloaded ends it after showing why; a game connection that is closed is tried again
// every kRetryFrames frames, logging in again each time.

#include <memory>
#include <optional>
#include <string>

#include "app/hall_login.h"
#include "app/room_loading.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "net/frame_taker.h"

class RoomEntryLayer : public eng::Layer {
public:
    static constexpr int kRetryFrames = 60;
    static constexpr int kHallLostPolls = 260;
    static constexpr int kFailureFrames = 180;  // an error stays this long before the end

    enum class Step { Addresses, Hall, Matchmaking, Resources, GameLogin, Opening, Failed };
    enum class Goal {
        Room,          // log in, then hall room N
        Hall,          // log in, then the hall
        RoomFromHall,  // hall room N for a player logged in already
        Match,         // log in, then the matchmaking screen and the match of a tier
        MatchFromHall, // the match of a tier after the hall's matchmaking screen
    };

    // `hallRoom` 1 to 12 (ignored for the hall and a match); `matchTier` 1 to 4 or
    // kReliefMatch, for the match goals only.
    static eng::RefPtr<RoomEntryLayer> create(int hallRoom, Goal goal = Goal::Room, int matchTier = 1);
    bool init(int hallRoom, Goal goal, int matchTier);
    void update(float dt) override;

    Step getStep() const { return m_step; }
    const std::string& getStatus() const { return m_statusText; }

private:
    using eng::Layer::init;
    void learnAddresses();
    void startHall();
    void openMatchmaking();
    void pollHall();
    void openHall();
    void loadResources();
    void connectGame();
    void pollGame();
    void fail(const std::string& why);
    void setStatus(const std::string& text);
    std::string what() const;  // "Room 3", "Match of tier 2", "Relief match"

    int m_room = 1;
    Goal m_goal = Goal::Room;
    int m_matchTier = 1;
    Step m_step = Step::Addresses;
    int m_frames = 0;     // frames in the current step
    int m_lostPolls = 0;  // polls since the hall connection was lost
    std::unique_ptr<HallLogin> m_hall;
    std::optional<net::FrameTaker> m_game;
    eng::RefPtr<eng::Sprite> m_reconnect;
    eng::RefPtr<eng::Label> m_status;
    std::string m_statusText;
};

// A scene holding the room entry of hall room `hallRoom` (1 to 12); null outside that.
eng::RefPtr<eng::Scene> createRoomEntryScene(int hallRoom, RoomEntryLayer::Goal goal = RoomEntryLayer::Goal::Room,
                                             int matchTier = 1);
// A scene holding the match entry of `tier` (1 to 4, or kReliefMatch); null outside that.
eng::RefPtr<eng::Scene> createMatchEntryScene(int tier);
// The log-in of the developer entries, then the hall (`--hall`).
eng::RefPtr<eng::Scene> createHallEntryScene();
// The hall again, with what it needs loaded; null when it cannot be built.
eng::RefPtr<eng::Scene> createHallScene();
