#pragma once
// CatchOdds: whether a catch attempt succeeds, and the catch table it is decided with.
//
// The game server deals a table of 600 thresholds (in 1/10000) and a water (in 1/100000);
// the player's attempts consume one threshold each, in order: an attempt on a fish judged
// with divisor d succeeds when threshold / 10000 < (1 - water / 100000) / d, strictly.
// After entry 589 the cursor wraps to 0 and a new table is asked for. A second water,
// armed by the server, replaces the water for a given number of attempts. Robot seats
// (matches) use fixed percentages per kind; the phone-credit voucher fish (kind 46) has a
// rule of its own that leaves the table alone.
//
// The table, the cursor and the waters are GameSceneState's statics; the operations below
// are the only writers besides the reset. A table or second water whose fields are out of
// range is refused (false) and changes nothing; the message handler logs it. Main thread
// only.

#include <cstdint>

#include "net/game_messages.h"

class CatchOdds {
public:
    static constexpr int kUsedEntries = 590;  // entries 0..589; then a new table is asked for
    static constexpr int kVoucherKind = 46;   // the phone-credit voucher fish
    static constexpr int kNoPayKind = 45;     // a boss-like fish that pays nothing
    // Kind 45 has no entry in the value table. It pays nothing, but the player's rule needs
    // a divisor for it: judged like the cheapest boss, so it is rarely caught (never 0,
    // which would let every attempt succeed).
    static constexpr int kNoPayDivisor = 250;
    static constexpr int kSmallBossValue = 250;
    static constexpr int kRobotKinds = 20;  // robots catch only kinds 0..19

    // Message 2 or 15: a new table and water, the cursor back at 0. A negative water is
    // refused. True when applied.
    static bool loadTable(const net::game::CatchTable& table, int32_t water);
    // The loading screen's message 2: the table and water only, the cursor kept.
    static bool replaceTable(const net::game::CatchTable& table, int32_t water);
    // Message 20: the next `attempts` attempts use `water`. A negative count or water is
    // refused and arms nothing.
    static bool armSecondWater(int32_t water, int8_t attempts);
    // While the connection is lost: the cursors and both waters at 0 (the table is kept).
    static void holdAtZero();

    // The value message 4 reports for a fish: the drawn value of a boss, the mark's value of
    // a welfare fish, 0 for kinds 45 and 46 (no entry in the value table), else the kind's.
    static int reportedValue(int kind, int bossValue, int welfareMark);
    // The divisor of the player's rule: as reportedValue, with kNoPayDivisor for kind 45.
    static int playerDivisor(int kind, int bossValue, int welfareMark);
    // The report of the attempt about to be made: the cursor, the entry under it and the
    // water in use.
    static net::game::CatchReport nextReport(int value, int multiplier);

    struct Outcome {
        bool caught = false;
        bool tableRequest = false;  // the cursor wrapped: message 14 is due
    };
    // One player attempt with `divisor` (steps: threshold, water, cursor, decision). After
    // entry 589 the table is marked reused (GameSceneState::tableReused) until a new one
    // is loaded.
    static Outcome playerAttempt(int divisor);
    // The decision alone, in the double-precision steps both sides use.
    static bool catches(int threshold, int32_t water, int divisor);

    // Robot seats: the percentage for a kind at a match tier (0 for kinds 20 and above or
    // outside the table; every tier reads the same row), and one draw against it.
    static float robotPercent(int tier, int kind);
    static bool robotCatches(int tier, int kind);

    // The voucher fish: the percentage for a seat (4 the player), by the stored count
    // "huafeiquan" and the player's coins; and one draw against it.
    static float voucherPercent(int seat, int storedCount, int32_t coins);
    static bool voucherCatches(int seat);

    // The death sound of a caught kind, or null (kinds 0..11 are silent about 70 % of the
    // time: that draw is made here).
    static const char* deathSound(int kind);
};
