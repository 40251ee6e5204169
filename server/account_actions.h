#pragma once
// Rules that the hall and the game protocol share: the VIP gift and diamond spending. Each
// returns an empty text when it has stored the change, or the reason it refused.

#include <string>

#include "server/services.h"
#include "server/settings.h"
#include "server/store.h"

namespace server {

// Pays amounts to the account (stored with their ledger row) and keeps `a` in step.
std::string pay(Services& s, Account& a, const char* kind, int64_t coins, int64_t diamonds, int64_t detailA = 0,
                int64_t detailB = 0);

// The VIP daily gift: only for a VIP profile, once per local day.
std::string claimVipGift(Services& s, Account& a, Reward& paid);

// Diamonds the client has already spent locally (`amount` >= 0). `kind` names the ledger
// row; `detail` goes to it as well.
std::string spendDiamonds(Services& s, Account& a, int64_t amount, const char* kind, int64_t detail = 0);

// A multiplier unlocked with diamonds: the spending and one more unlocked multiplier.
std::string unlockMultiplier(Services& s, Account& a, int diamondChange);

}  // namespace server
