#pragma once
// The 49 experience levels: entry i (1..49) is the experience that takes a player from
// level i to level i + 1. Experience beyond the sum of all entries gives no further level.

#include <array>
#include <cstdint>

namespace experience_levels {

inline constexpr int kLevels = 49;

inline constexpr std::array<int32_t, kLevels> kPerLevel = {
    100,     500,     1000,    1500,    4000,     6000,     8000,     10000,    30000,    42420,
    56160,   71940,   90480,   112500,  138720,   169860,   206640,   300000,   600000,   716040,
    849120,  1000680, 1172160, 1365000, 1580640,  1820520,  2086080,  2378760,  2700000,  3051240,
    3433920, 3849480, 4299360, 4785000, 5307840,  5869320,  6470880,  7113960,  7800000,  8530440,
    9306720, 10130280, 11002560, 18000000, 31498400, 51498400, 121498400, 241498400, 1207492000};

struct Progress {
    int level = 1;        // 1..49
    float fraction = 0;   // of the way to the next level, 0..1
};

// The level and the bar fraction of `experience` total points (negative counts as 0).
inline Progress fromExperience(int64_t experience) {
    if (experience < 0) experience = 0;
    for (int i = 0; i < kLevels; ++i) {
        if (experience < kPerLevel[i])
            return {i + 1, static_cast<float>(static_cast<double>(experience) / kPerLevel[i])};
        experience -= kPerLevel[i];
    }
    return {kLevels, 1.0f};
}

}  // namespace experience_levels
