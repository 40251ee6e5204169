// CannonLayer: the multiplier table and the room's range, the balances.
#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "data/game_data.h"
#include "data/level_table.h"
#include "data/save_file.h"
#include "engine/base/log.h"
#include "engine/base/string_format.h"
#include "fishing/cannon_layer.h"
#include "fishing/game_scene.h"
#include "hall/game_hall_layer.h"

// Table keys count from 1 and cBeiShu from 0, so bljs_rate_1 lands in cBeiShu[0]. A value outside
// 0 to kMaxBet is logged and stored as the nearer bound.
void CannonLayer::loadMultipliers() {
    GameData* table = GameData::sharedGameData();
    for (int i = 1; i <= kTableSize; ++i) {
        const std::string key = eng::stringFormat("bljs_rate_%d", i);
        const int value = table->intFromKey(key);
        const int fitted = std::clamp(value, 0, kMaxBet);
        if (fitted != value) {
            eng::logOnce(eng::stringFormat("multiplier-%d-%d", i, value),
                         "station: %s = %d does not fit the 16-bit bet; %d is used", key.c_str(), value, fitted);
        }
        cBeiShu[i - 1] = fitted;
    }
}

// Takes the 1-based number of the multiplier to unlock, which is the stored count plus one. A
// price above kMaxUnlockPrice comes back as 0, and tryUnlockInPlace rejects that through its price
// > 0 test. Zero and negative prices pass through unchanged and fail the same test.
int CannonLayer::unlockPrice(int n) {
    const std::string key = eng::stringFormat("bljs_zuanshi_%d", n);
    const int price = GameData::sharedGameData()->intFromKey(key);
    if (price <= kMaxUnlockPrice) return price;
    eng::logOnce("unlock-price-" + key, "station: %s = %d does not fit the 16-bit diamond change; that unlock is refused",
                 key.c_str(), price);
    return 0;
}

int CannonLayer::roomLowIndex() { return std::clamp(GameHallLayer::sceneLowPao - 1, 0, kTableSize - 1); }

int CannonLayer::roomHighIndex() {
    // Room numbers count from 1: a room of 5 to 11 gives indexes 4 to 10. With roomLowIndex() as
    // the lower bound, a high below the low collapses to the low, so clampIndex never hands
    // std::clamp a reversed range, which would be undefined behaviour.
    return std::clamp(GameHallLayer::sceneHighPao - 1, roomLowIndex(), kTableSize - 1);
}

int CannonLayer::clampIndex(int index) { return std::clamp(index, roomLowIndex(), roomHighIndex()); }

void CannonLayer::showNumber(eng::CharMapLabel* label, char* buffer, size_t size, int value) {
    std::snprintf(buffer, size, "%d", value);
    if (label) label->setString(buffer);
}

void CannonLayer::GameCoinRefresh(int delta, bool withExperience, char seat) {
    if (seat >= 0 && seat < 4) {
        const int s = seat;
        // The sum is made in 64 bits and then clamped, so 2147483000 plus 1000 stops at 2147483647
        // instead of overflowing.
        const int64_t money = int64_t{RobotMoney[s]} + delta;
        RobotMoney[s] = static_cast<int>(std::clamp<int64_t>(money, INT32_MIN, INT32_MAX));
        showNumber(GameCoinLabel[s], cConinNum, sizeof cConinNum, RobotMoney[s]);
        return;
    }
    if (seat != 4 && seat != 5) {
        eng::logOnce(eng::stringFormat("coins-seat-%d", seat), "station: coins for seat %d, which is not a seat", seat);
        return;
    }
    // A balance stays a 32-bit number however large the credit.
    const int64_t sum = int64_t{data::readSaveFile(data::kGameMoney)} + delta;
    const int coins = static_cast<int>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
    showNumber(GameCoinLabel[4], cConinNum, sizeof cConinNum, coins);
    // Must be saved before GameExpRefresh runs: a level-up there reads this file again to add its
    // coins, and writing the older sum afterwards would wipe them out.
    data::writeSaveFile(data::kGameMoney, coins);
    // Winnings outside matches bring experience, up to the top level.
    if (withExperience && delta > 0 && GameLv < data::kTopLevel && GameScene::cGameType != 1) GameExpRefresh(delta);
    if (GameScene::cGameType == 0) {
        const int room = GameHallLayer::RoomType;
        // Only more than the limit counts: in room 0, 10000 coins change nothing, while 10001
        // raise a stored 3 to 8. A stored 8 or more is kept.
        if ((room == 0 && coins > 10000) || (room == 1 && coins > 200000)) {
            if (data::readSaveFile(data::kGameMaxPao) < 8) data::writeSaveFile(data::kGameMaxPao, 8);
        }
    }
}

// Spending is a negative delta. The result is clamped only to the 32-bit range, so the unlock
// methods compare the balance with the price before they call.
void CannonLayer::GameCoinZuanshi(int delta) {
    const int64_t sum = int64_t{data::readSaveFile(data::kGameZuanshi)} + delta;
    const int diamonds = static_cast<int>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
    data::writeSaveFile(data::kGameZuanshi, diamonds);
    if (GameScene::cGameType != 1) showNumber(GameZuanshiLabel, cZuanShiNum, sizeof cZuanShiNum, diamonds);
    SkillBar::refreshCounters(diamonds);
}
