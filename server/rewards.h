#pragma once
// Calendar and ladder rules of the daily rewards and of levelling, as pure functions of
// their inputs so that tests can move time freely.

#include <cstdint>

namespace server {

// Days since 1970-01-01 in the server's local time zone: rewards "once per day" compare
// these numbers.
int64_t localDay(int64_t unixSeconds);

// The login-ladder day an account may claim today, 0 when today's is taken. Claiming on
// consecutive days climbs the ladder; after its last day, or after a missed day, it starts
// again at 1.
int claimableLoginDay(int64_t lastClaimDay, int lastClaimedStep, int64_t today, int ladderDays);

// The level of a total experience by the 49-step table the client uses.
int levelForExperience(int64_t experience);

// Coins and diamonds the client pays itself for rising from `from` to `to` (to > from).
struct LevelUpPay {
    int coins = 0;
    int diamonds = 0;
};
LevelUpPay levelUpPay(int from, int to);

}  // namespace server
