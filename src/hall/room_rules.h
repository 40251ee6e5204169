#pragma once
// The rules of the hall's room carousel that do not need a screen: where the strip snaps,
// how big a card is drawn at a position, which room the hall starts at, and what a tap on
// the centred card leads to. The carousel (game_hall_layer_carousel.cpp) applies them.

#include <array>
#include <cstdint>
#include <functional>

namespace room_rules {

inline constexpr int kRooms = 12;
inline constexpr float kCardWidth = 318;
inline constexpr float kCardHeight = 454;
inline constexpr int kCardGap = 0;
inline constexpr float kSmallScale = 0.5525f;
inline constexpr float kCentreScale = 0.765f;
// Coin ceilings of the two smallest rooms: a richer player is sent to a bigger one.
inline constexpr int kRoom1MaxCoins = 10000;
inline constexpr int kRoom2MaxCoins = 80000;

// The configuration of room n (1..12); a missing key reads as 0.
struct RoomInfo {
    int lowIndex = 0;   // "boss_low_odd_%d"
    int highIndex = 0;  // "boss_high_%d"
    int level = 0;      // "boss_low_level_%d"
    int price = 0;      // "boss_diamond_num_%d"
};
RoomInfo roomInfo(int room);

// The room whose card the strip rests on for the container offset `contentX` (0 shows
// room 1, -318 room 2, ...). Inside the middle band between two cards the last finger
// movement decides: `swipeLeft` (left or none) gives the next card. Always 1..12.
int snapRoom(float contentX, bool swipeLeft);

// The content offset at which room n is in the centre.
inline float offsetOfRoom(int room) { return (1 - room) * (kCardWidth + kCardGap); }

// The scale of a card whose centre is at screen x `X`, with `centre` the middle of the
// screen: it grows towards the middle over half a card width on either side.
float cardScaleAt(float X, float centre);

// The starting room: the highest installed room whose multiplier range holds `maxIndex`;
// room 3 when none does. Rooms 1 to 3 count as installed.
int chooseStartRoom(int maxIndex, const std::function<bool(int room)>& installed);

// What a tap on the centred unlocked room leads to.
enum class Entry {
    TooRich,     // room 1 or 2 with more coins than it takes: "qiantaiduo"
    WeakCannon,  // the highest unlocked multiplier is below the room's: "paotaidi"
    Enter,
};
Entry entryFor(int room, int32_t coins, int maxIndex, int lowIndex);

// What a tap on the centred locked room leads to.
enum class Unlock {
    LevelLow,     // "gamehall_level_low"
    DiamondsLow,  // "gamehall_zuanshi_low"
    Confirm,      // "gamehall_zuanshi_xiaohao", then the unlock
};
Unlock unlockFor(int level, int32_t diamonds, const RoomInfo& info);

// "unlockRoomNum" as the bits of the rooms unlocked, and back.
int unlockBits(const std::array<bool, kRooms>& unlocked);
std::array<bool, kRooms> unlockedRooms(int bits);

// A hall room number (1..12); stored values may be damaged, so they are checked first.
inline bool isRoom(int room) { return room >= 1 && room <= kRooms; }

// The kind of the boss fish on the card of room n (kinds 23, 25, ... 45; room 8 shows 38).
inline int cardFishKind(int room) { return room == 8 ? 38 : 2 * room + 21; }

// The card's fish is drawn from small copies of the boss frames made for the cards,
// "hall_card_fish_<kind>_<frame>.png" (frames from 1), so the hall never decodes the two
// boss sheets; they swim with the animation "hall_card_fish_<kind>". It is fitted into
// kCardFishSide units, as the boss picture would be.
inline constexpr float kCardFishSide = 220;

}  // namespace room_rules
