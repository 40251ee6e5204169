#pragma once
// The game's simulated field of match entrants, run by the server to judge a reported final
// rank. The game ranks the player's match score (the coins it won) once a second among
// entrants whose scores grow by a fixed statistical model, and steers the field towards
// the target rank the server dealt: it slows the entrants between that rank and a player
// below it, and speeds up those around a player above it. A rank is only as good as this
// model lets the player's score make it.
//
// The model is the game's, step for step (entrant profiles by tier, bursts after six
// random stage ticks, steering every ten seconds, every fifty and in the last five), with
// a random source of its own.

#include <cstdint>
#include <vector>

#include "server/settings.h"

namespace server {

inline constexpr int kMatchTicks = 299;  // 4:59, one tick a second

struct FieldSetup {
    int profile = 0;     // entrant profile: match tier - 1, or 4 for the relief match
    int entrants = 0;    // robots besides the player
    int targetRank = 1;
};

// The player's final rank in one simulated match. `scoreAtTick[k]` is the player's score at
// clock tick k (index 0 unused, 1..kMatchTicks).
int simulateMatch(const FieldSetup& setup, const std::vector<int64_t>& scoreAtTick, uint64_t seed);

// The fewest entrants the game draws for the room's match at this time: each tier has a
// range of player counts, halved in the night hours of the game's clock (UTC + 8).
int fewestEntrants(const RoomKind& room, int64_t unixSeconds);

// The best final rank of `runs` simulated matches in the smallest field, with the player's
// score tick by tick from its credits (seconds after the match began, coins).
int bestSimulatedRank(const RoomKind& room, int targetRank, const std::vector<std::pair<int64_t, int64_t>>& credits,
                      int64_t startUnixSeconds, int runs, uint64_t seed);

// The best rank a report may claim: the steering never lets a player finish above the
// target rank, and the simulated best leaves a margin of 5 ranks and a tenth for the
// matches not simulated.
int bestConsistentRank(int simulatedBest, int targetRank);

}  // namespace server
