#pragma once
// Who may sign up for which match: the four tiers' level and coin bounds from the
// configuration ("bs_room_%d_dengji", "bs_room_%d_jinbi", "bs_room_%d_jinbi1" for tiers 1
// and 2), VIP for tier 4, the tier the match face opens on, and the relief match's own
// bounds. The hall shows a dialog for each refusal; the server refuses the same logins.

#include <cstdint>

namespace match_sign_up {

inline constexpr int kTiers = 4;
inline constexpr int kReliefLevel = 5;         // the relief match: from this level on
inline constexpr int kReliefMostCoins = 3000;  // and with at most these coins

enum class Refusal { None, NotVip, Level, Coins, TooRich };

struct TierRules {
    int level = 0;        // the least player level
    int leastCoins = 0;
    int mostCoins = 0;    // 0: no upper bound (tiers 3 and 4)
    int lowPao = 0;       // the multiplier range the match is played with
    int highPao = 0;
};

// The rules of `tier`, clamped into 1..4.
TierRules rulesOf(int tier);

// The first check `tier` fails, in the order VIP (tier 4), level, least coins, most coins.
Refusal check(int tier, int level, int64_t coins, bool vip);

// The tier the match face shows first: tier 1 up to "bs_room_2_jinbi" coins, tier 2 below
// "bs_room_3_jinbi", else tier 4 for a VIP player and tier 3 for the others.
int defaultTier(int64_t coins, bool vip);

// The relief match: Level below level 5, TooRich above 3,000 coins.
Refusal reliefCheck(int level, int64_t coins);

}  // namespace match_sign_up
