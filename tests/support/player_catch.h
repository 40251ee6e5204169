#pragma once
// The player's side of the catch odds, driven through the fishing scene's own code
// (CatchOdds): the dealt table of thresholds, the cursor, the water and the second water,
// one threshold per attempt, and the decision itself. The table lives in the scene's
// process-wide statics, so one PlayerCatchTable is in use at a time.

#include <cstdint>

#include "fishing/catch_odds.h"
#include "net/game_messages.h"
#include "state/game_scene_state.h"

namespace e2e {

// Only entries 0..589 of a table are used; after the last one the game asks for a new table.
inline constexpr int kTableEntriesUsed = CatchOdds::kUsedEntries;

class PlayerCatchTable {
public:
    struct Attempt {
        net::game::CatchReport report;  // sent before the decision is made
        bool caught = false;
        bool tableRequest = false;      // the cursor wrapped: ask for a new table
    };

    // A fresh table of zeros with water 0 and no second water, as at process start.
    PlayerCatchTable() {
        CatchOdds::loadTable(net::game::CatchTable{}, 0);
        CatchOdds::armSecondWater(0, 0);
    }

    // A login reply or a table refresh: a new table and water, the cursor back at 0.
    void load(const net::game::CatchTable& table, int32_t water) { CatchOdds::loadTable(table, water); }
    // A second water for the next `attempts` attempts.
    void armSecondWater(int32_t water, int8_t attempts) { CatchOdds::armSecondWater(water, attempts); }

    // One attempt on a fish judged with `value` (its value and divisor), shot at `multiplier`.
    Attempt attempt(int value, int multiplier) { return attemptWith(value, value, multiplier); }
    // One attempt on a fish of `kind` as the scene judges it (bosses by their drawn value,
    // welfare fish by their mark, kind 45 reported as 0 and judged by its own divisor).
    Attempt attemptOnKind(int kind, int bossValue, int welfareMark, int multiplier) {
        return attemptWith(CatchOdds::reportedValue(kind, bossValue, welfareMark),
                           CatchOdds::playerDivisor(kind, bossValue, welfareMark), multiplier);
    }
    // The report of an attempt on the voucher fish (kind 46): value 0, the table untouched.
    net::game::CatchReport voucherReport(int multiplier) const {
        return CatchOdds::nextReport(0, multiplier);
    }

    int cursor() const { return GameSceneState::fishdeadIndexCount; }
    int32_t water() const { return GameSceneState::Water; }
    int16_t entry(int i) const { return GameSceneState::fishdeadIndex[i]; }
    net::game::CatchTable table() const {
        net::game::CatchTable t{};
        for (size_t i = 0; i < t.size(); ++i) t[i] = GameSceneState::fishdeadIndex[i];
        return t;
    }

private:
    Attempt attemptWith(int value, int divisor, int multiplier) {
        Attempt a;
        a.report = CatchOdds::nextReport(value, multiplier);
        const CatchOdds::Outcome o = CatchOdds::playerAttempt(divisor);
        a.caught = o.caught;
        a.tableRequest = o.tableRequest;
        return a;
    }
};

}  // namespace e2e
