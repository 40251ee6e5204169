#pragma once
// The multiplier unlock table and its one rule: entries 1..20 ("bljs_rate_%d",
// "bljs_dj_%d", "bljs_zuanshi_%d"), unlocked one at a time in order, each from a player level
// and for a diamond price. The number of unlocked entries m comes from "gameMaxPao.txt";
// whatever that file holds, m is taken inside 0..20.
//
// An entry whose level or price is missing from the configuration, negative, or a price
// the unlock message cannot carry, is not offered: it stays locked (never free) and one
// line is logged per entry.

#include <array>

namespace unlock_table {

inline constexpr int kEntries = 20;
inline constexpr int kMaxWirePrice = 32767;  // the message carries the negated price in 16 bits

struct Entry {
    int rate = 0;       // the multiplier shown
    int needLevel = 0;  // player level needed
    int price = 0;      // diamonds charged
    bool usable = false;
};

struct Table {
    std::array<Entry, kEntries> entries{};  // entry e at [e - 1]
    const Entry& entry(int e) const;        // e clamped into 1..20
};

// Reads the table from the configuration.
Table read();

// "gameMaxPao.txt" taken into 0..20.
int storedUnlocked();

enum class Step {
    AllUnlocked,   // m is 20
    Unavailable,   // the next entry's configuration is unusable: nothing is offered
    LevelLow,      // the player level is below the next entry's
    DiamondsLow,   // the diamonds are below its price
    Unlock,        // the next entry may be unlocked now
};

// What a tap on the first card (the next entry, m + 1) leads to.
Step decide(const Table& table, int unlocked, int level, int diamonds);

}  // namespace unlock_table
