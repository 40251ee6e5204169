#pragma once
// The five seats of a fishing table: 0 bottom-left, 1 bottom-right, 2 top-left, 3 top-right
// (robot seats, matches only) and 4 the player. The left seats stand at
// CannonLayer::robotPos1, the right ones at CannonLayer::robotPos2; the player stands at
// the middle of the screen, or in a match at the bottom seat GameScene::cSelfPos names.
// Everything at a top seat is mirrored: y is measured down from the top edge.

#include "engine/base/types.h"

namespace seats {

inline constexpr int kCount = 5;
inline constexpr int kPlayer = 4;
inline constexpr int kRobotSeats = 4;
// The pivot of a cannon's barrel: this high above its seat's edge.
inline constexpr float kPivotHeight = 50;

inline constexpr bool isValid(int seat) { return seat >= 0 && seat < kCount; }
inline constexpr bool isTop(int seat) { return seat == 2 || seat == 3; }

// The x of a seat (an invalid seat gives the middle of the screen).
float seatX(int seat);
// `height` above the seat's edge, in scene y: `height` at the bottom, the visible height
// minus `height` at the top.
float seatY(int seat, float height);
// The barrel's pivot: (seat x, 50 from the seat's edge).
eng::Vec2 pivot(int seat);
// The direction a seat's angles are measured from: up (0, 1) at the bottom, down at the top.
eng::Vec2 reference(int seat);

// The angle in degrees, clockwise, from `v` to `reference` (atan2(v x r, v . r)): a shot
// aimed straight right from a bottom seat has 90.
float angleTo(eng::Vec2 v, eng::Vec2 reference);

}  // namespace seats
