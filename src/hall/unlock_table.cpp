/*
 * Turns the configuration's per-entry values into a table and decides what a tap on the next
 * locked multiplier leads to. read() builds the table and marks the entries that cannot be
 * offered, and storedUnlocked() gives the count. decide() takes both as arguments and only returns
 * a verdict; it charges and stores nothing.
 */
#include "hall/unlock_table.h"

#include <algorithm>
#include <string>

#include "data/game_data.h"
#include "data/save_file.h"
#include "engine/base/log.h"
#include "engine/base/string_format.h"

namespace unlock_table {
namespace {

// The number of `family` for entry e, or -1 when the table has none.
int configured(const char* family, int e) {
    const std::string key = eng::stringFormat(family, e);
    GameData* table = GameData::sharedGameData();
    // The text is looked at first so that a missing key gives -1, distinct from a configured 0,
    // which is a legal price.
    if (table->stringFromKey(key).empty()) return -1;
    return table->intFromKey(key);
}

}  // namespace

const Entry& Table::entry(int e) const { return entries[static_cast<size_t>(std::clamp(e, 1, kEntries) - 1)]; }

Table read() {
    Table t;
    for (int e = 1; e <= kEntries; ++e) {
        Entry& entry = t.entries[static_cast<size_t>(e - 1)];
        entry.rate = std::max(0, configured("bljs_rate_%d", e));
        entry.needLevel = configured("bljs_dj_%d", e);
        entry.price = configured("bljs_zuanshi_%d", e);
        entry.usable = entry.needLevel >= 0 && entry.price >= 0 && entry.price <= kMaxWirePrice;
        if (!entry.usable) {
            eng::logOnce("unlock-entry-" + std::to_string(e),
                         "unlock: entry %d has level %d and price %d in the configuration; it stays locked", e,
                         entry.needLevel, entry.price);
            // Done after usable is settled and the raw values are logged: raised to 0 earlier, a
            // missing price of -1 would pass as free.
            entry.needLevel = std::max(0, entry.needLevel);
            entry.price = std::max(0, entry.price);
        }
    }
    return t;
}

int storedUnlocked() { return std::clamp(data::readSaveFile(data::kGameMaxPao), 0, kEntries); }

Step decide(const Table& table, int unlocked, int level, int diamonds) {
    const int m = std::clamp(unlocked, 0, kEntries);
    if (m == kEntries) return Step::AllUnlocked;
    // With m = 3 this is entry 4, at entries[3]. m is at most 19 here, so entry() does not clamp
    // it.
    const Entry& next = table.entry(m + 1);
    if (!next.usable) return Step::Unavailable;
    // Level comes before diamonds, so a player short of both gets LevelLow.
    if (level < next.needLevel) return Step::LevelLow;
    if (diamonds < next.price) return Step::DiamondsLow;
    return Step::Unlock;
}

}  // namespace unlock_table
