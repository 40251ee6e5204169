#pragma once
// Where the coins of a catch appear and how they move: the plans that Fish::AddCoin turns
// into flying coins. Kept apart from the nodes so that the layout can be read and tested
// on its own.
//
// A fish pays a row of small coins (kinds below 18 without a welfare mark), a pattern of
// big coins (the others), or nothing. The row stands 120 above the fish, each coin jumps
// twice in place and flies to the catcher's seat at 480 units per second; the patterns
// (codes 60, 80, 88 for a boss, 70) wait, then fly at 380. One coin of every plan is the
// designated coin: when its flight ends all the fish's coins go.

#include <functional>
#include <optional>
#include <vector>

#include "engine/base/types.h"

struct CoinCounts {
    int small = 0;  // s: silver coins in the row
    int code = 0;   // c: gold coins in the row (3..8) or the pattern code (60, 80, 88, 70)
};

// The coins of a kind; a fish with the boss flag always gets (0, 88). Nothing for kinds 50
// and above.
std::optional<CoinCounts> coinCounts(int kind, bool bossFlag);

struct CoinPlan {
    enum Type { Silver = 1, Gold = 2, Big = 3 };
    int type = Silver;
    eng::Vec2 start;
    bool jumps = false;      // the row's two jumps in place before the flight
    float wait = 0;          // seconds before the flight (patterns)
    float speed = 480;       // units per second
    float waitAfter = 0;     // seconds after arriving, before the designated coin reports
    bool designated = false;
};

// The plans for a catch at `p`; `noRow` leaves out the row. `r` draws the jitter of the
// patterns (a new number in [0, 1] for each use).
std::vector<CoinPlan> planCoins(eng::Vec2 p, CoinCounts counts, bool noRow, eng::Size visible,
                                const std::function<float()>& r);

// Where the catcher's coins fly: seats 0..3 by the seat columns, the player (4) by its match
// seat (`selfPos` 0 or 1), outside matches to (0.15 w, 0).
eng::Vec2 coinTarget(int seat, int selfPos, float robotPos1, float robotPos2, eng::Size visible);

// The coin stack's height class of a kind (0..6).
int stackHeightClass(int kind);
