#pragma once
// GameHallLayer: the hall (lobby) screen. Its process-wide values are in its holder,
// GameHallState; the screen itself arrives with the hall.

#include "state/game_hall_state.h"

namespace net {
class TcpClientSocket;
}

class GameHallLayer : public GameHallState {
public:
    // The process-wide hall connection (created on first use, never destroyed).
    static net::TcpClientSocket* GetHallSocket();
    // Coins (diamonds) = the save file + delta, stored. Other screens call them whether or
    // not a hall is there.
    static void RefreshCoin(int delta);
    static void RefreshDiamond(int delta);
};
