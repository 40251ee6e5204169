#pragma once
// GameScene: the fishing scene, one layer in a scene of its own. It builds the room (the
// background, the music, the settings fan, the player's cannon station, the effect
// particles, the prize plate, the fish layer with its eight spawners and the tide), then
// runs the frame loop (updateScence): the game server's messages (GameFrames), spawning,
// hold-fire, the sound throttles, the keep-alive every 600 frames, while the connection is
// lost the lost-connection picture, the catch table held at 0 and a reconnection every 60
// frames, the every-second-frame duties and the collision pass (checkOutCollision), where a
// bullet or a scope net becomes a catch attempt on a fish.
//
// Leaving (the back key or the quit button, confirmed) ends in queding: the frames already
// received are applied, the connection closed, the scene replaced by what setLeaveHandler
// says (the program ends while nothing is set).
//
// Its process-wide values are in its holder, GameSceneState. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/event/event_listener.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene.h"
#include "engine/ui/char_map_label.h"
#include "engine/ui/menu.h"
#include "engine/ui/menu_item.h"
#include "engine/ui/particle_system.h"
#include "engine/ui/sprite.h"
#include "fishing/cannon_layer.h"
#include "fishing/fish_layer.h"
#include "fishing/fish_spawning.h"
#include "fishing/fishing_net.h"
#include "fishing/game_data_xu.h"
#include "fishing/game_frames.h"
#include "fishing/online_clock.h"
#include "fishing/scene_match.h"
#include "hall/mission.h"
#include "state/game_scene_state.h"
#include "net/retry_pace.h"
#include "net/server_failover.h"

namespace net {
class TcpClientSocket;
}

class GameScene : public eng::Layer, public GameSceneState, private GameFrameSink {
public:
    static constexpr int kBackgroundZ = -10;
    static constexpr int kFishLayerZ = 0;
    static constexpr int kNetZ = 50;
    static constexpr int kStationZ = 60;
    // The coin shower and the explosions play behind the fish, so that the reward show in
    // the fish layer (numbers, frames, the boss banner) stays readable over them.
    static constexpr int kEffectZ = -5;
    static constexpr int kPlateZ = 100;
    static constexpr int kStackZ = 120;
    static constexpr int kMenuZ = 200;
    static constexpr int kDialogTag = 1000;
    static constexpr int kBrokeTag = 8787;
    static constexpr int kBrokeZ = 1010;
    static constexpr int kVipGiftTag = 6565;
    static constexpr int kVipGiftZ = 200;
    static constexpr int kNoAnswerZ = 1111;
    static constexpr int kLostPictureTag = 8888;
    static constexpr int kLostPictureZ = 8888;
    static constexpr int kKeepAliveFrames = 600;
    static constexpr int kReconnectFrames = 60;
    static constexpr int kHoldInterval = 8;
    static constexpr int kHitSoundFrames = 15;
    static constexpr int kFireSoundFrames = 16;
    static constexpr int kMostNets = 50;   // above this, the finished nets are cleared...
    static constexpr int kClearAbove = 40; // ...when more than this are listed...
    static constexpr int kClearAmong = 31; // ...among the first 31
    static constexpr int kMostStacks = 8;
    static constexpr float kOpenTouchSeconds = 0.5f;
    static constexpr float kFanRadius = 90;
    static constexpr float kFanScale = 0.8f;  // the fanned buttons, so that they do not overlap

    // The process-wide game connection (created on first use, never destroyed).
    static net::TcpClientSocket* GetGameSocket();
    // The match odds file of tier 0..3 and the match bonus roll (fishing/match_odds.h).
    static void load_gailv(char tier);
    static bool suiji_jiafen();

    // A new scene holding one GameScene of the room GameHallState::RoomType.
    static eng::RefPtr<eng::Scene> createScene();
    // `paths` (borrowed, outliving the scene): the path store of the spawners; null for the
    // shared one (tests bring their own).
    static eng::RefPtr<GameScene> create(GameDataXu* paths = nullptr);
    ~GameScene() override;
    bool init(GameDataXu* paths);

    // The frame loop, once per frame from OpenTouch on.
    void updateScence(float dt);
    // The one-second ticker, from OpenTouch on: one line per clock that runs on it. While
    // the station is paused only the match clock ticks.
    void updateBossTime(float dt);
    // The online reward box's button (ordinary rooms).
    void AddMoney();
    // The VIP daily gift's button (shown to VIP players).
    void menu_viptequan();
    // Robot steering (matches) and the hold-fire repeater's readiness, every second frame.
    void updateTouchLayer(float dt);
    // The collision pass, once per frame (the last step of the loop).
    void checkOutCollision();

    void cannonAimAt(eng::Vec2 p);
    void cannonShootTo(eng::Vec2 p);
    void addNet(int kind, eng::Vec2 p, int multiplierIndex, int seat);
    // The net of a bullet that landed: it carries the bullet's shot.
    void addNet(const Shot& shot, eng::Vec2 p);
    void ClearNet();

    // The leave dialog, its confirmation and its cancel.
    void GameQuit();
    void queding();
    void quxiao();

    // A coin stack beside the cannon for a catch; the prize plate and its end.
    void MoveyMove(int reward, char kind);
    void PlayPanZi(float dt);
    void CallPanZiOver();

    // What happens once the scene has gone (the hall, once it exists). Until something is
    // set the program ends.
    using LeaveHandler = void (*)();
    static void setLeaveHandler(LeaveHandler handler) { s_leave = handler; }

    // --- for the tests, the benchmark and the developer entries ---
    FishLayer* getFishLayer() const { return m_fishLayer.get(); }
    FishSpawning* getSpawning() const { return m_spawning.get(); }
    CannonLayer* getStation() const { return m_station.get(); }
    // The match played in this scene, or null in an ordinary room.
    SceneMatch* getMatch() const { return m_match.get(); }
    // The online-time reward clock; null in a match.
    OnlineClock* getOnlineClock() const { return m_onlineClock.get(); }
    eng::MenuItem* getVipButton() const { return m_vipButton.get(); }
    Mission* getMission() const { return m_mission.get(); }
    eng::Sprite* getLostPicture() const { return m_lostPicture.get(); }
    bool isLoopRunning() const { return m_loopRunning; }
    bool isClosing() const { return m_closing; }
    int getRoom() const { return m_room; }
    size_t getNetCount() const { return m_nets.size(); }
    const std::vector<eng::RefPtr<eng::Sprite>>& getStacks() const { return m_stacks; }
    eng::CharMapLabel* getPlateNumber() const { return m_plateNumber.get(); }
    eng::Sprite* getPlate() const { return m_plate.get(); }
    eng::Sprite* getPlateGlow() const { return m_plateGlow.get(); }
    bool canFire() const { return m_canFire; }
    bool isHolding() const { return m_holding; }
    // The searches of one collision pass over every fish map, without the station's step
    // (the benchmark measures it alone).
    void collideBullets();
    // A catch by `seat` of `fish` shown as the collision pass shows one, without the attempt
    // (nothing is reported or credited): for looking at the effects.
    void playCatch(Fish* fish, int multiplierIndex, int seat);

private:
    using eng::Layer::init;
    struct NetEntry {
        eng::RefPtr<FishingNet> net;
        bool tested = false;
    };
    enum class Search { Miss, Hit, Stop };

    // set-up
    void addBackground();
    void addMenus();
    void toggleFan();
    void addEffects();
    void addPlate();
    void OpenTouch();

    // loop steps
    void pollServer();
    void checkBroke();
    void consumeRequests();
    void holdFire();
    void runThrottles();
    void keepAlive();
    void reconnect();
    void everySecondFrame(float dt);
    void driftStacks();
    void showConnectionLost(bool lost);

    // touches
    bool onTouchBegan(eng::Vec2 p);
    void onTouchMoved(eng::Vec2 p);
    void onTouchEnded();

    // collision
    void landArrivedBullets();
    void testNets();
    Search searchMaps(eng::Vec2 p, float radius, Bullet* bullet, int seat, bool multi);
    Search checkOutCollisionFish(const FishMap& fish, eng::Vec2 p, float radius, Bullet* bullet, int seat, bool multi);
    void catchAttempt(Fish* fish, const Shot& shot);
    void afterCatch(Fish* fish, int seat);
    void hitSound(int seat);

    // dialogs
    void showDialog(const char* textKey, int z, bool withCancel, const std::string& fill = {});
    bool dialogOpen() const;
    void logBooks() const;

    // GameFrameSink: what the server's messages do to the station and the dialogs.
    void addCoins(int32_t delta, bool withExperience) override;
    void addDiamonds(int32_t delta) override;
    void balancesWritten() override;
    void experienceWritten(int32_t experience) override;
    void connectionRestored() override;
    void creditApplied(int32_t coins) override;
    void vipGiftApplied(int32_t coins, int32_t diamonds) override;
    void rewardApplied(int32_t coins, int32_t diamonds) override;
    void adjustApplied(int32_t coins, int32_t diamonds) override;

    static LeaveHandler s_leave;

    eng::Size m_visible;
    int m_room = 0;  // 89 (the relief match) reads as 90
    GameDataXu* m_paths = nullptr;  // borrowed; null: the shared store
    eng::RefPtr<FishLayer> m_fishLayer;
    eng::RefPtr<FishSpawning> m_spawning;
    eng::RefPtr<CannonLayer> m_station;
    eng::RefPtr<OnlineClock> m_onlineClock;
    eng::RefPtr<Mission> m_mission;  // ordinary rooms only
    eng::RefPtr<eng::Sprite> m_lostPicture;
    std::optional<GameFrames> m_frames;
    std::unique_ptr<SceneMatch> m_match;
    eng::RefPtr<eng::KeyListener> m_keys;
    eng::RefPtr<eng::TouchListener> m_touches;

    // the settings fan
    eng::RefPtr<eng::Menu> m_menu;
    eng::RefPtr<eng::MenuItem> m_settings;
    eng::RefPtr<eng::MenuItem> m_vipButton;  // null for a player who is not VIP
    std::vector<eng::RefPtr<eng::MenuItem>> m_fan;
    bool m_fanOpen = false;

    // effects
    eng::RefPtr<eng::ParticleSystem> m_coinShower, m_boom04, m_boom05, m_boom02;
    eng::RefPtr<eng::Sprite> m_plate, m_plateGlow;
    eng::RefPtr<eng::CharMapLabel> m_plateNumber;
    int m_plateReward = 0;
    int m_plateSeat = 4;
    std::vector<eng::RefPtr<eng::Sprite>> m_stacks;  // oldest first
    bool m_stackRed = false;  // the next stack's colour (green first)
    int m_stackSteps = 0;     // every-second-frame steps, for the drift

    std::vector<NetEntry> m_nets;
    int m_bulletCursor[5] = {0, 0, 0, 0, 0};

    // touches and firing
    eng::Vec2 m_touchPoint;
    int m_touchDown = 0;
    bool m_canFire = true;
    bool m_holding = false;
    int m_holdFrames = 0;
    int m_holdInterval = kHoldInterval;
    bool m_holdReady = true;
    int m_unreadyCalls = 0;
    bool m_hitSoundOpen = true;
    bool m_fireSoundOpen = true;
    int m_hitSoundFrames = 0;
    int m_fireSoundFrames = 0;
    bool m_brokeShown = false;

    bool m_loopRunning = false;
    bool m_closing = false;
    bool m_leaveOpen = false;
    bool m_halfRate = false;
    bool m_wasLost = false;
    int m_keepAliveCount = 0;
    net::RetryPace m_reconnectPace{kReconnectFrames};
    net::ServerFailover m_failover{net::ServerLink::Game};
};
