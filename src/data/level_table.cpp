/*
 * Reads the experience each level costs from the configuration and turns a total into a level by
 * subtracting those costs one after another.
 */
#include "data/level_table.h"

#include "data/game_data.h"
#include "engine/base/log.h"
#include "engine/base/string_format.h"

namespace data {

std::vector<int32_t> loadLevelTable() {
    std::vector<int32_t> table;
    table.reserve(kLevelEntries);
    for (int i = 1; i <= kLevelEntries; ++i) {
        const std::string key = eng::stringFormat("lv_exp_%d", i);
        const int value = GameData::sharedGameData()->intFromKey(key);
        if (value <= 0) {
            eng::logOnce("level-table-" + key, "levels: %s is %d; the level table stops at level %d", key.c_str(),
                         value, i);
            break;
        }
        table.push_back(value);
    }
    return table;
}

LevelProgress levelFromExperience(int64_t experience, const std::vector<int32_t>& perLevel) {
    if (experience < 0) experience = 0;
    for (size_t i = 0; i < perLevel.size(); ++i) {
        // With costs 100 and 200, a total of 150 passes the first entry, leaves 50 and gives level
        // 2 at 0.25; exactly 100 is already level 2 at 0. Entries from loadLevelTable are
        // positive, so the division has no zero divisor.
        if (experience < perLevel[i])
            return {static_cast<int>(i) + 1, static_cast<float>(static_cast<double>(experience) / perLevel[i])};
        experience -= perLevel[i];
    }
    return {topLevel(perLevel), 1.0f};
}

int levelUpCoinsPerLevel(int newLevel) { return newLevel <= 15 ? 50 : newLevel <= 40 ? 100 : 200; }

}  // namespace data
