/*
 * Decides who may enter a match by comparing the player's level, coins and VIP state with bounds
 * read from the configuration at each call. check and defaultTier keep no state, and check uses
 * rulesOf for its numbers.
 */
#include "hall/match_sign_up.h"

#include <algorithm>

#include "data/game_data.h"
#include "engine/base/string_format.h"

namespace match_sign_up {

namespace {

int number(const char* format, int tier) {
    return GameData::sharedGameData()->intFromKey(eng::stringFormat(format, tier));
}

}  // namespace

TierRules rulesOf(int tier) {
    const int t = std::clamp(tier, 1, kTiers);
    TierRules r;
    r.level = number("bs_room_%d_dengji", t);
    r.leastCoins = number("bs_room_%d_jinbi", t);
    r.mostCoins = t <= 2 ? number("bs_room_%d_jinbi1", t) : 0;
    r.lowPao = number("bs_room_%d_zdbeilv", t);
    r.highPao = number("bs_room_%d_zgbeilv", t);
    return r;
}

// Both coin bounds are inclusive: exactly leastCoins or exactly mostCoins passes.
Refusal check(int tier, int level, int64_t coins, bool vip) {
    const TierRules r = rulesOf(tier);
    if (std::clamp(tier, 1, kTiers) == 4 && !vip) return Refusal::NotVip;
    if (level < r.level) return Refusal::Level;
    if (coins < r.leastCoins) return Refusal::Coins;
    if (r.mostCoins > 0 && coins > r.mostCoins) return Refusal::TooRich;
    return Refusal::None;
}

// Looks at coins and VIP only, not at the level, so check may still refuse the tier it opens on.
int defaultTier(int64_t coins, bool vip) {
    if (coins <= number("bs_room_%d_jinbi", 2)) return 1;
    if (coins < number("bs_room_%d_jinbi", 3)) return 2;
    return vip ? 4 : 3;
}

Refusal reliefCheck(int level, int64_t coins) {
    if (level < kReliefLevel) return Refusal::Level;
    if (coins > kReliefMostCoins) return Refusal::TooRich;
    return Refusal::None;
}

}  // namespace match_sign_up
