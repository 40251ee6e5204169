#pragma once
// The robot players' process-wide values. AllRobot (the match's robots) derives from this
// holder; the catch code below the match asks for the ranking animation here.

class AllRobotState {
public:
    // Set by a big catch during a match: the match clock plays the ranking animation.
    static bool shanshan;
    // The player's rank at the field's latest count (0 before the first).
    static int myrank;
};
