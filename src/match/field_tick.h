#pragma once
// The field's part of one match clock tick: from the field's first tick on, the player's
// score is ranked (AllRobot::myrank follows), then the field is steered in the modes the
// tick asks for, towards `targetRank` (GameScene::iRank). The scene's clock and the tests
// that compare the field with the server's judgement run the same steps through this.

#include <cstdint>

#include "match/all_robot.h"
#include "match/match_clock.h"

// True when the player's rank was counted in this tick.
bool runFieldTick(AllRobot& field, const MatchClock::Tick& tick, int64_t playerScore, int targetRank);
