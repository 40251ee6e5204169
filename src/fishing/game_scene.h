#pragma once
// GameScene: the fishing scene. Its process-wide values are in its holder,
// GameSceneState; the scene itself arrives with the fishing scene.

#include "state/game_scene_state.h"

namespace net {
class TcpClientSocket;
}

class GameScene : public GameSceneState {
public:
    // The process-wide game connection (created on first use, never destroyed).
    static net::TcpClientSocket* GetGameSocket();

    // The match odds file of tier 0..3 and the match bonus roll (fishing/match_odds.h).
    static void load_gailv(char tier);
    static bool suiji_jiafen();
};
