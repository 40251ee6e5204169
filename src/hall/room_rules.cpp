/*
 * Turns table values, scroll offsets and the player's figures into the hall's room decisions.
 * roomInfo reads the game table and chooseStartRoom goes through it; the other functions depend on
 * their arguments alone. Rooms count from 1, while array indexes and unlock bits count from 0.
 */
#include "hall/room_rules.h"

#include <algorithm>
#include <cmath>

#include "data/game_data.h"
#include "engine/base/string_format.h"

namespace room_rules {

RoomInfo roomInfo(int room) {
    GameData* table = GameData::sharedGameData();
    RoomInfo r;
    r.lowIndex = table->intFromKey(eng::stringFormat("boss_low_odd_%d", room));
    r.highIndex = table->intFromKey(eng::stringFormat("boss_high_%d", room));
    r.level = table->intFromKey(eng::stringFormat("boss_low_level_%d", room));
    r.price = table->intFromKey(eng::stringFormat("boss_diamond_num_%d", room));
    return r;
}

int snapRoom(float contentX, bool swipeLeft) {
    const float a = contentX <= 0 ? -contentX : 0;
    const float p = kCardWidth + kCardGap;
    // Counts half cards, shifted by a quarter: an even c lies around a card, an odd c in the band
    // between two. An offset of -413.4 (1.3 cards) gives 492.9 / 159, so c = 3: room 2, or room 3
    // on a left swipe.
    const int c = static_cast<int>((a + p / 4) / (p / 2));
    int room = c / 2 + 1;
    if (c % 2 == 1 && swipeLeft) room = c / 2 + 2;
    return std::clamp(room, 1, kRooms);
}

float cardScaleAt(float X, float centre) {
    const float p = kCardWidth + kCardGap;
    // Half a card would add 0.25, more than the two scales differ, so the limit is reached before
    // the centre.
    if (X >= centre - 0.5f * p && X <= centre) return std::min(kCentreScale, kSmallScale + (X - (centre - 0.5f * p)) / (2 * p));
    if (X > centre && X <= centre + 0.5f * p) return std::max(kSmallScale, kCentreScale - (X - centre) / (2 * p));
    return kSmallScale;
}

int chooseStartRoom(int maxIndex, const std::function<bool(int room)>& installed) {
    // Ranges can overlap; counting down lets the highest match win.
    for (int n = kRooms; n >= 1; --n) {
        if (n > 3 && !installed(n)) continue;
        const RoomInfo r = roomInfo(n);
        if (r.lowIndex <= maxIndex && maxIndex <= r.highIndex) return n;
    }
    return 3;
}

Entry entryFor(int room, int32_t coins, int maxIndex, int lowIndex) {
    if ((room == 1 && coins > kRoom1MaxCoins) || (room == 2 && coins > kRoom2MaxCoins)) return Entry::TooRich;
    return maxIndex >= lowIndex ? Entry::Enter : Entry::WeakCannon;
}

Unlock unlockFor(int level, int32_t diamonds, const RoomInfo& info) {
    if (level < info.level) return Unlock::LevelLow;
    if (diamonds < info.price) return Unlock::DiamondsLow;
    return Unlock::Confirm;
}

int unlockBits(const std::array<bool, kRooms>& unlocked) {
    int bits = 0;
    for (int i = 0; i < kRooms; ++i)
        if (unlocked[static_cast<size_t>(i)]) bits |= 1 << i;
    return bits;
}

std::array<bool, kRooms> unlockedRooms(int bits) {
    std::array<bool, kRooms> out{};
    for (int i = 0; i < kRooms; ++i) out[static_cast<size_t>(i)] = (bits >> i) & 1;
    return out;
}

}  // namespace room_rules
