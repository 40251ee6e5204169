/*
 * Draws the random numbers behind a match's size: player counts for four tiers, and a number of
 * entrants from one such count.
 */
#include "match/match_entrants.h"

#include <algorithm>

#include "engine/base/random.h"

namespace match_entrants {

std::array<int, 4> drawPlayerCounts() {
    eng::Random& r = eng::Random::instance();
    const auto between = [&](int low, int high) {
        // The cap keeps out a sum that rounds up to high.
        return std::min(high - 1, static_cast<int>(low + r.uniform01() * static_cast<float>(high - low)));
    };
    const int t1 = between(2000, 3000);
    const int t2 = between(1500, 3000);
    const int t3 = between(1000, 3000);
    const int t4 = between(1000, 3000);
    return {t1, t2, t3, t4};
}

// UTC 16 gives 0 and UTC 23 gives 7, both night; UTC 0 gives 8, day.
bool isNight(int utcHour) { return ((utcHour % 24 + 24) % 24 + 8) % 24 <= 7; }

int drawEntrants(int playerCount, int utcHour) {
    int m = std::max(playerCount, 0);
    if (isNight(utcHour)) m /= 2;
    const double total = m * (eng::Random::instance().uniform01() + 1.0);
    return static_cast<int>(total);
}

}  // namespace match_entrants
