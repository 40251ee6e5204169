#pragma once
// Fish kinds and their base values (the coin multiplier a caught fish pays).

#include <array>

inline constexpr int kFishKindCount = 33;  // kinds 0 to 32
inline constexpr int kSmallBossKind = 24;
inline constexpr int kBigBossKind = 25;
// Value-table entries that mark the bosses; never paid as such.
inline constexpr int kSmallBossMark = 525;  // fixed reward value of 250
inline constexpr int kBigBossMark = 520;    // random reward value from 250 up to 500

inline constexpr std::array<int, kFishKindCount> kFishValues = {
    2, 2, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 10, 20, 30,
    35, 40, 80, 120, kSmallBossMark, kBigBossMark, 5, 4, 27, 30, 18, 48, 75};

// The value of `kind`; 0 for a number outside the table.
constexpr int fishValue(int kind) {
    return kind >= 0 && kind < kFishKindCount ? kFishValues[static_cast<size_t>(kind)] : 0;
}
