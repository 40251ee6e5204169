#pragma once
// Shot: what a cannon's shot is, fixed once when it is fired. The bullet and the net it opens
// carry it, and the catch attempt and its report use it, so a multiplier changed while a
// bullet or a net is in flight, or a login made since, does not change what the shot pays
// or whether it may still catch.

struct Shot {
    int kind = 0;             // the cannon kind code (cannon_kind.h)
    int multiplierIndex = 0;  // the index of the bet paid (CannonLayerState::cBeiShu)
    int bet = 0;              // that bet, the multiplier its catch report carries
    int seat = 4;             // 0..3 robots, 4 the player
    int login = 0;            // the game login it was fired under (GameSceneState::iLogin)

    // A shot of `seat` at `multiplierIndex` under the current login; the index is clamped
    // into the table for the bet.
    static Shot make(int kind, int multiplierIndex, int seat);
    // Whether its catch attempt may be made now: fired under the current login, and that
    // login has been answered with the connection not seen lost since. Otherwise the fish it
    // touches only flashes.
    bool mayCatch() const;
};
