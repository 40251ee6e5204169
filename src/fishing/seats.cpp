/*
 * Places the seats and measures aim. seatX and seatY each resolve one coordinate, pivot joins them
 * at the barrel's height, and angleTo turns a direction into degrees against reference.
 */
#include "fishing/seats.h"

#include <cmath>

#include "engine/scene/conductor.h"
#include "state/cannon_layer_state.h"
#include "state/game_scene_state.h"

namespace seats {

// Seats 0 to 3 return before the match check, so cSelfPos affects only the other numbers.
float seatX(int seat) {
    switch (seat) {
    case 0: case 2: return CannonLayerState::robotPos1;
    case 1: case 3: return CannonLayerState::robotPos2;
    default: break;
    }
    if (GameSceneState::cGameType == 1) {
        if (GameSceneState::cSelfPos == 0) return CannonLayerState::robotPos1;
        if (GameSceneState::cSelfPos == 1) return CannonLayerState::robotPos2;
    }
    return eng::Conductor::instance().getVisibleSize().width / 2;
}

float seatY(int seat, float height) {
    return isTop(seat) ? eng::Conductor::instance().getVisibleSize().height - height : height;
}

eng::Vec2 pivot(int seat) { return {seatX(seat), seatY(seat, kPivotHeight)}; }

eng::Vec2 reference(int seat) { return isTop(seat) ? eng::Vec2(0, -1) : eng::Vec2(0, 1); }

float angleTo(eng::Vec2 v, eng::Vec2 r) {
    // The sign gives the side: from a bottom seat, v = (-1, 0) has cross -1 and dot 0, so -90.
    const float cross = v.x * r.y - v.y * r.x;
    return eng::radToDeg(std::atan2(cross, v.dot(r)));
}

}  // namespace seats
