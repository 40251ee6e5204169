#pragma once
// GameBegin: the title screen. Its process-wide values are in its holder, GameBeginState;
// the services every screen uses (sound, save files) are GameBeginServices'; the screen
// itself arrives with the title screen.

#include "data/game_begin_services.h"
#include "state/game_begin_state.h"

class GameBegin : public GameBeginState, public GameBeginServices {};
