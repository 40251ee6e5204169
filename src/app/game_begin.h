#pragma once
// GameBegin: the title screen. Its process-wide values and the services every screen uses
// (sound, save files) are in its holder, GameBeginState; the screen itself arrives with
// the title screen.

#include "state/game_begin_state.h"

class GameBegin : public GameBeginState {};
