#pragma once
// The player's side of the catch odds, as the fishing scene keeps it: the dealt table of
// thresholds, the cursor, the water and the second water, one threshold per attempt; and the
// decision itself, in the same double-precision steps the scene takes.

#include <cstdint>

#include "net/game_messages.h"

namespace e2e {

// Only entries 0..589 of a table are used; after the last one the game asks for a new table.
inline constexpr int kTableEntriesUsed = 590;

// Caught when threshold / 10000 < (1 - water / 100000) / divisor, strictly.
inline bool playerCatches(int threshold, int32_t water, int divisor) {
    const double th = threshold * 0.0001;
    const double o = water * 0.00001;
    const double t = (1 - o) / divisor;
    return th < t;
}

class PlayerCatchTable {
public:
    struct Attempt {
        net::game::CatchReport report;  // sent before the decision is made
        bool caught = false;
        bool tableRequest = false;      // the cursor wrapped: ask for a new table
    };

    // A login reply or a table refresh: a new table and water, the cursor back at 0.
    void load(const net::game::CatchTable& table, int32_t water) {
        m_table = table;
        m_water = water;
        m_cursor = 0;
    }
    // The loading screen's login reply: a new table and water, the cursor where it was.
    void replaceKeepingCursor(const net::game::CatchTable& table, int32_t water) {
        m_table = table;
        m_water = water;
    }
    // A second water for the next `attempts` attempts.
    void armSecondWater(int32_t water, int8_t attempts) {
        m_secondWater = water;
        m_secondMax = attempts;
        m_secondUsed = 0;
    }

    // One attempt on a fish judged with `divisor` (its value), shot at `multiplier`.
    Attempt attempt(int divisor, int multiplier) {
        Attempt a;
        const int i = m_cursor;
        const bool second = m_secondMax != 0;
        const int32_t water = second ? m_secondWater : m_water;
        a.report = {i, m_table[static_cast<size_t>(i)], divisor, multiplier, water};
        if (second && ++m_secondUsed == m_secondMax) {
            m_secondMax = 0;
            m_secondUsed = 0;
        }
        m_cursor = i + 1;
        if (i == kTableEntriesUsed - 1) {
            m_cursor = 0;
            a.tableRequest = true;
        }
        a.caught = playerCatches(a.report.entry, water, divisor);
        return a;
    }

    int cursor() const { return m_cursor; }
    int32_t water() const { return m_water; }
    int16_t entry(int i) const { return m_table[static_cast<size_t>(i)]; }
    const net::game::CatchTable& table() const { return m_table; }

private:
    net::game::CatchTable m_table{};
    int32_t m_water = 0;
    int m_cursor = 0;
    int32_t m_secondWater = 0;
    int m_secondMax = 0;
    int m_secondUsed = 0;
};

}  // namespace e2e
