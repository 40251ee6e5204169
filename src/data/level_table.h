#pragma once
// The experience levels: entry i (1..49, "lv_exp_%d" in the configuration) is the
// experience that takes a player from level i to level i + 1, and the level after the last
// entry is the top level (50 with the whole table). Experience is the total ("gameExp.txt"),
// never the part within a level.

#include <cstdint>
#include <vector>

namespace data {

inline constexpr int kLevelEntries = 49;
inline constexpr int kTopLevel = kLevelEntries + 1;

struct LevelProgress {
    int level = 1;       // 1 .. the table's top level
    float fraction = 0;  // of the way to the next level, 0..1; 1 at the top level
};

// Entries read from the configuration up to the first one that is missing, zero or negative
// (the table stops there, logged once). Read again on every call.
std::vector<int32_t> loadLevelTable();

// The level and bar fraction of `experience` total points over `perLevel` (negative counts
// as 0). Experience beyond the table's sum stays at the top level with a full bar.
LevelProgress levelFromExperience(int64_t experience, const std::vector<int32_t>& perLevel);

// The top level of `perLevel`: one above its last entry.
inline int topLevel(const std::vector<int32_t>& perLevel) { return static_cast<int>(perLevel.size()) + 1; }

// The coins a level-up to `newLevel` pays per level gained: 50 up to level 15, 100 up to 40,
// 200 above.
int levelUpCoinsPerLevel(int newLevel);
inline constexpr int kLevelUpDiamondsPerLevel = 5;

}  // namespace data
