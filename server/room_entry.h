#pragma once
// Who may enter a room by a game login. The game asks the same before it logs in (the room
// carousel, the match hall), so a refusal here meets only a client that skipped those
// steps, or an unlock the game made while the hall connection was down, which stands only
// on that phone.
//
// - An ordinary room must be unlocked on the server (a room of price 0 needs no unlock).
// - A login that opens a match must meet the tier's sign-up rules (level, coins at least
//   and, for the lower tiers, at most; VIP for the top tier) or the relief match's (level,
//   coins at most). A login inside a running match does not open one, and an account's
//   first match is entered without them, as the game's first-match hint does.

#include <string>

#include "server/settings.h"
#include "server/store.h"

namespace server {

// Why `a` may not enter `room`, empty when it may. `opensMatch`: the login begins a match
// whose sign-up rules apply.
std::string roomEntryRefusal(const Settings& s, const Account& a, const RoomKind& room, bool opensMatch);

// The multiplier index of a bet amount, -1 for none.
int multiplierIndex(const Settings& s, int bet);

}  // namespace server
