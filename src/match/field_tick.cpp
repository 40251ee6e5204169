/*
 * Ranks before it steers, so setRobotWin works on the order of this tick; an uncounted tick
 * changes nothing.
 */
#include "match/field_tick.h"

bool runFieldTick(AllRobot& field, const MatchClock::Tick& tick, int64_t playerScore, int targetRank) {
    if (!tick.counted) return false;
    if (tick.fieldTick) {
        field.sortandshoot(playerScore);
        field.getmyrank();
    }
    for (int mode = 1; mode <= 3; ++mode)
        if (tick.steer[mode]) field.setRobotWin(targetRank, mode);
    return tick.fieldTick;
}
