#pragma once
// GameScene: the fishing scene, one layer in a scene of its own. It builds the room (the
// background, the music, the fish layer, the eight spawners and the tide), then runs the
// frame loop: the game server's messages (GameFrames), spawning, the keep-alive every 600
// frames, and while the connection is lost the lost-connection picture, the catch table
// held at 0 and a reconnection every 60 frames. Leaving ends in queding, which applies the
// frames already received before it closes the connection.
//
// Its process-wide values are in its holder, GameSceneState. Main thread only.

#include <cstdint>
#include <optional>

#include "engine/event/event_listener.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene.h"
#include "engine/ui/sprite.h"
#include "fishing/fish_layer.h"
#include "fishing/fish_spawning.h"
#include "fishing/game_frames.h"
#include "state/game_scene_state.h"

namespace net {
class TcpClientSocket;
}

class GameScene : public eng::Layer, public GameSceneState, private GameFrameSink {
public:
    static constexpr int kBackgroundZ = -10;
    static constexpr int kFishLayerZ = 0;
    static constexpr int kLostPictureTag = 8888;
    static constexpr int kLostPictureZ = 8888;
    static constexpr int kKeepAliveFrames = 600;
    static constexpr int kReconnectFrames = 60;
    static constexpr float kOpenTouchSeconds = 0.5f;

    // The process-wide game connection (created on first use, never destroyed).
    static net::TcpClientSocket* GetGameSocket();
    // The match odds file of tier 0..3 and the match bonus roll (fishing/match_odds.h).
    static void load_gailv(char tier);
    static bool suiji_jiafen();

    // A new scene holding one GameScene of the room GameHallState::RoomType.
    static eng::RefPtr<eng::Scene> createScene();
    static eng::RefPtr<GameScene> create();
    ~GameScene() override;
    bool init() override;

    // The frame loop, once per frame from OpenTouch on.
    void updateScence(float dt);
    // Confirms leaving: applies what has arrived, closes the connection, ends the scene.
    void queding();

    // What happens once the scene has gone (the hall, once it exists). Until something is
    // set the program ends.
    using LeaveHandler = void (*)();
    static void setLeaveHandler(LeaveHandler handler) { s_leave = handler; }

    // --- for the tests and the developer entries ---
    FishLayer* getFishLayer() const { return m_fishLayer.get(); }
    FishSpawning* getSpawning() const { return m_spawning.get(); }
    eng::Sprite* getLostPicture() const { return m_lostPicture.get(); }
    bool isLoopRunning() const { return m_loopRunning; }
    bool isClosing() const { return m_closing; }
    const GameFrames& getFrames() const { return *m_frames; }
    int getRoom() const { return m_room; }

private:
    void addBackground();
    void OpenTouch();
    void pollServer();
    void keepAlive();
    void reconnect();
    void showConnectionLost(bool lost);
    void logBooks() const;

    // GameFrameSink: what the server's messages do to the station and the dialogs.
    void addCoins(int32_t delta, bool withExperience) override;
    void addDiamonds(int32_t delta) override;
    void balancesWritten() override;
    void experienceWritten(int32_t experience) override;
    void connectionRestored() override;
    void creditApplied(int32_t coins) override;
    void vipGiftApplied(int32_t coins, int32_t diamonds) override;

    static LeaveHandler s_leave;

    eng::Size m_visible;
    int m_room = 0;  // 89 (the relief match) reads as 90
    eng::RefPtr<FishLayer> m_fishLayer;
    eng::RefPtr<FishSpawning> m_spawning;
    eng::RefPtr<eng::Sprite> m_lostPicture;
    std::optional<GameFrames> m_frames;
    eng::RefPtr<eng::KeyListener> m_keys;
    bool m_loopRunning = false;
    bool m_closing = false;
    bool m_wasLost = false;      // the loss was logged
    int m_keepAliveCount = 0;
    int m_reconnectCount = 0;
};
