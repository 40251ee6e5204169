/*
 * Turns moments into local calendar days, and day numbers and experience into ladder steps, levels
 * and pay. Apart from the time zone that localDay() takes from the system, results depend on the
 * arguments alone.
 */
#include "server/rewards.h"

#include <array>
#include <ctime>

namespace server {
namespace {

// Experience needed to rise from level i + 1 to i + 2.
constexpr std::array<int64_t, 49> kLevelSteps = {
    100,     500,     1000,     1500,     4000,     6000,     8000,     10000,     30000,     42420,
    56160,   71940,   90480,    112500,   138720,   169860,   206640,   300000,    600000,    716040,
    849120,  1000680, 1172160,  1365000,  1580640,  1820520,  2086080,  2378760,   2700000,   3051240,
    3433920, 3849480, 4299360,  4785000,  5307840,  5869320,  6470880,  7113960,   7800000,   8530440,
    9306720, 10130280, 11002560, 18000000, 31498400, 51498400, 121498400, 241498400, 1207492000};

// Days from the civil date (proleptic Gregorian), after H. Hinnant's days_from_civil.
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, so January and February belong to the year before and a leap
    // day comes last.
    y -= m <= 2;
    // Rounds down for negative years too, where plain division would round towards zero.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

}  // namespace

int64_t localDay(int64_t unixSeconds) {
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm tm{};
    localtime_r(&t, &tm);
    return daysFromCivil(tm.tm_year + 1900, static_cast<unsigned>(tm.tm_mon + 1), static_cast<unsigned>(tm.tm_mday));
}

int claimableLoginDay(int64_t lastClaimDay, int lastClaimedStep, int64_t today, int ladderDays) {
    if (lastClaimDay == today) return 0;
    // A step outside 1 to ladderDays - 1 cannot be continued, so it falls through to day 1.
    if (lastClaimDay == today - 1 && lastClaimedStep >= 1 && lastClaimedStep < ladderDays) return lastClaimedStep + 1;
    return 1;
}

int levelForExperience(int64_t experience) {
    for (int i = 0; i < int(kLevelSteps.size()); ++i) {
        if (experience < kLevelSteps[i]) return i + 1;
        // What is left counts towards the next step: 600 - 100 - 500 leaves 0, below 1000, which
        // gives level 3.
        experience -= kLevelSteps[i];
    }
    return int(kLevelSteps.size()) + 1;
}

LevelUpPay levelUpPay(int from, int to) {
    const int k = to - from;
    if (k <= 0) return {};
    // The new level's rate applies to the whole rise: 14 to 16 pays 2 * 100.
    const int perLevel = to <= 15 ? 50 : to <= 40 ? 100 : 200;
    return {k * perLevel, k * 5};
}

}  // namespace server
