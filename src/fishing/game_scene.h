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
};
