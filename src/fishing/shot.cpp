/*
 * Stamps a shot with its bet and login on firing; mayCatch later compares that login with the
 * current one.
 */
#include "fishing/shot.h"

#include <algorithm>

#include "state/cannon_layer_state.h"
#include "state/game_scene_state.h"

Shot Shot::make(int kind, int multiplierIndex, int seat) {
    Shot s;
    s.kind = kind;
    s.multiplierIndex = multiplierIndex;
    // Only this lookup is clamped; multiplierIndex keeps the value passed in.
    s.bet = CannonLayerState::cBeiShu[std::clamp(multiplierIndex, 0, CannonLayerState::kTableSize - 1)];
    s.seat = seat;
    s.login = GameSceneState::iLogin;
    return s;
}

bool Shot::mayCatch() const { return login == GameSceneState::iLogin && GameSceneState::reportsOpen(); }
