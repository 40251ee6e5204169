/*
 * Decides from the settings and the stored account whether a login may enter a room, and finds a
 * bet's place in the multiplier list. A refusal is a text naming the first rule that failed; an
 * empty text lets the player in.
 */
#include "server/room_entry.h"

#include <algorithm>

namespace server {

std::string roomEntryRefusal(const Settings& s, const Account& a, const RoomKind& room, bool opensMatch) {
    if (room.type == RoomKind::Ordinary) {
        const int i = room.index;
        // An index past the price list is not free and needs its unlock bit. Index 2 tests the
        // value 4 in `rooms` and is reported as room 3.
        const bool free = i >= 0 && i < int(s.roomPrices.size()) && s.roomPrices[size_t(i)] == 0;
        if (!free && !(a.rooms & (1 << i))) return "room " + std::to_string(i + 1) + " is not unlocked";
        return {};
    }
    if (!opensMatch) return {};
    const SignUp rule = s.signUpFor(room);
    const std::string what = room.type == RoomKind::Relief ? "the relief match" : "match tier " + std::to_string(room.index);
    if (rule.vip && !a.vip) return what + " is for VIP players";
    if (a.level < rule.level)
        return what + " needs level " + std::to_string(rule.level) + ", not " + std::to_string(a.level);
    if (a.coins < rule.minCoins)
        return what + " needs " + std::to_string(rule.minCoins) + " coins, not " + std::to_string(a.coins);
    // A maximum of 0 means no upper limit.
    if (rule.maxCoins > 0 && a.coins > rule.maxCoins)
        return what + " takes at most " + std::to_string(rule.maxCoins) + " coins, not " + std::to_string(a.coins);
    return {};
}

int multiplierIndex(const Settings& s, int bet) {
    const auto it = std::find(s.multipliers.begin(), s.multipliers.end(), bet);
    return it == s.multipliers.end() ? -1 : int(it - s.multipliers.begin());
}

}  // namespace server
