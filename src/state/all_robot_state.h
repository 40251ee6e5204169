#pragma once
// The robot players' process-wide values. AllRobot (the match's robots) derives from this
// holder; the catch code below the match asks for the ranking animation here.

class AllRobotState {
public:
    // Set by a big catch during a match: the match clock plays the ranking animation.
    static bool shanshan;
};
