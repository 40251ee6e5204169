#pragma once
// How many play a match: the match hall shows a player count per tier, and the matchmaking
// screen draws the field's size from it. Draws use the process-wide generator.

#include <array>

namespace match_entrants {

// The player counts of tiers 1..4: tier 1 in [2000, 3000), tier 2 in [1500, 3000), tiers 3
// and 4 in [1000, 3000).
std::array<int, 4> drawPlayerCounts();

// The number of entrants of a match whose tier shows `playerCount` players, at `utcHour`
// (0..23): in the night hours of the game's clock (UTC + 8, hours 0 to 7) the count is
// halved; the field then holds m to 2m entrants (m the count), drawn evenly.
int drawEntrants(int playerCount, int utcHour);
// Whether `utcHour` is a night hour of the game's clock.
bool isNight(int utcHour);

}  // namespace match_entrants
