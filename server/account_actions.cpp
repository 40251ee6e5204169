/*
 * Applies payments, the VIP gift, diamond spending and multiplier unlocks to an account. Each rule
 * checks its conditions first and then goes through pay, which writes to the store before it
 * touches the account in memory. An empty text means success.
 */
#include "server/account_actions.h"

#include <algorithm>

#include "server/counters.h"
#include "server/rewards.h"

namespace server {

namespace {
// Also bounds the index into the price and level settings.
constexpr int kMultiplierCount = 20;
}

std::string pay(Services& s, Account& a, const char* kind, int64_t coins, int64_t diamonds, int64_t detailA,
                int64_t detailB) {
    // The account in memory changes only after the store accepted the payment, so a refusal leaves
    // both as they were.
    if (!s.store.pay(a.id, kind, coins, diamonds, detailA, detailB)) return "storage error: " + s.store.lastError();
    a.coins += coins;
    a.diamonds += diamonds;
    // Spending goes through here too (negative diamonds); only payments count as rewards.
    if (coins > 0 || diamonds > 0) {
        RewardCounts& r = s.counters.rewards[kind];
        ++r.paid;
        r.coins += std::max<int64_t>(coins, 0);
        r.diamonds += std::max<int64_t>(diamonds, 0);
    }
    return {};
}

std::string claimVipGift(Services& s, Account& a, Reward& paid) {
    if (!a.vip) return "VIP gift for an account that is not VIP";
    const int64_t today = localDay(s.now());
    if (a.vipDay == today) return "VIP gift already taken today";
    // The day is saved before the gift is paid, so the same day's gift cannot be paid twice.
    a.vipDay = today;
    paid = s.settings.vipGift;
    if (!s.store.save(a)) return "storage error: " + s.store.lastError();
    return pay(s, a, "vip_gift", paid.coins, paid.diamonds);
}

// Takes a positive amount and pays it as a negative one: 30 becomes -30 diamonds.
std::string spendDiamonds(Services& s, Account& a, int64_t amount, const char* kind, int64_t detail) {
    if (amount < 0) return "negative spending of " + std::to_string(amount) + " diamonds";
    if (amount > a.diamonds)
        return "spending of " + std::to_string(amount) + " diamonds with " + std::to_string(a.diamonds) + " stored";
    return pay(s, a, kind, 0, -amount, detail);
}

std::string unlockMultiplier(Services& s, Account& a, int diamondChange) {
    if (diamondChange > 0) return "multiplier unlock that adds " + std::to_string(diamondChange) + " diamonds";
    if (a.maxMultiplier >= kMultiplierCount) return "multiplier unlock with every multiplier unlocked";
    // The count of unlocked multipliers is the index of the next one. With 3 unlocked, index 3
    // holds the price of entry 4, and a price of 50 needs a diamondChange of exactly -50.
    const int price = s.settings.unlockPrices[size_t(a.maxMultiplier)];
    const int level = s.settings.unlockLevels[size_t(a.maxMultiplier)];
    if (a.level < level)
        return "multiplier unlock of entry " + std::to_string(a.maxMultiplier + 1) + " at level " +
               std::to_string(a.level) + ", below its level " + std::to_string(level);
    if (-diamondChange != price)
        return "multiplier unlock of entry " + std::to_string(a.maxMultiplier + 1) + " paying " +
               std::to_string(-diamondChange) + " diamonds instead of " + std::to_string(price);
    if (auto why = spendDiamonds(s, a, -int64_t(diamondChange), "multiplier_unlock", a.maxMultiplier + 1); !why.empty())
        return why;
    a.maxMultiplier = std::min(a.maxMultiplier + 1, kMultiplierCount);
    if (!s.store.save(a)) return "storage error: " + s.store.lastError();
    return {};
}

}  // namespace server
