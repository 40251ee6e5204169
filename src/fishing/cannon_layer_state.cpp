// CannonLayer's process-wide state: the multiplier table and the room's range, the balances.
#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "data/game_data.h"
#include "data/save_file.h"
#include "engine/base/log.h"
#include "engine/base/string_format.h"
#include "fishing/cannon_layer.h"
#include "fishing/game_scene.h"
#include "hall/game_hall_layer.h"

// Entry i holds the table value of key i + 1, and every entry is 0 until loadMultipliers runs.
int CannonLayer::cBeiShu[kTableSize] = {};
int CannonLayer::_type = 0;
int CannonLayer::cNowMaxPao = 0;
int CannonLayer::GameLv = 1;
int CannonLayer::GameExp = 0;
eng::CharMapLabel* CannonLayer::GameCoinLabel[5] = {};
eng::CharMapLabel* CannonLayer::GameZuanshiLabel = nullptr;
char CannonLayer::cConinNum[14] = {};
char CannonLayer::cZuanShiNum[14] = {};
// The two positions come to 286.72 and 737.28. resetStatics repeats the expressions, so change
// both places together.
float CannonLayer::robotPos1 = 1024 * 0.28f;
float CannonLayer::robotPos2 = 1024 * 0.72f;
int CannonLayer::RobotMoney[4] = {};
bool CannonLayer::bToMax = false;
bool CannonLayer::bupdateJiesuo = false;
bool CannonLayer::bShowJieSuo = false;
bool CannonLayer::bShowJieSuoXiaoShi = false;
bool CannonLayer::isToMaxFlag = false;
bool CannonLayer::bLvUp = false;
bool CannonLayer::bCanJieSuo = false;
bool CannonLayer::bFirstChoose = true;
bool CannonLayer::bFanWeiShoot = false;
bool CannonLayer::bJiGuangShoot = false;
bool CannonLayer::bVipPaoShoot = false;
int CannonLayer::typeFanWei = 0;
int CannonLayer::typeJiGuang = 0;
int CannonLayer::iFanWeiCoin[5] = {};
int CannonLayer::iJiGuangCoin[5] = {};
int CannonLayer::iLvMoney = 0;
int CannonLayer::iLvZuan = 0;

// Puts back the starting values of the definitions above. A static added there needs a line here
// too, or its value survives the reset. The labels are dropped as plain pointers; nothing is
// released.
void CannonLayer::resetStatics() {
    std::fill(std::begin(cBeiShu), std::end(cBeiShu), 0);
    _type = 0;
    cNowMaxPao = 0;
    GameLv = 1;
    GameExp = 0;
    std::fill(std::begin(GameCoinLabel), std::end(GameCoinLabel), nullptr);
    GameZuanshiLabel = nullptr;
    cConinNum[0] = cZuanShiNum[0] = '\0';
    robotPos1 = 1024 * 0.28f;
    robotPos2 = 1024 * 0.72f;
    std::fill(std::begin(RobotMoney), std::end(RobotMoney), 0);
    bToMax = bupdateJiesuo = bShowJieSuo = bShowJieSuoXiaoShi = isToMaxFlag = bLvUp = bCanJieSuo = false;
    bFirstChoose = true;
    bFanWeiShoot = bJiGuangShoot = bVipPaoShoot = false;
    typeFanWei = typeJiGuang = 0;
    std::fill(std::begin(iFanWeiCoin), std::end(iFanWeiCoin), 0);
    std::fill(std::begin(iJiGuangCoin), std::end(iJiGuangCoin), 0);
    iLvMoney = iLvZuan = 0;
}

void CannonLayer::loadMultipliers() {
    GameData* table = GameData::sharedGameData();
    for (int i = 1; i <= kTableSize; ++i) {
        const std::string key = eng::stringFormat("bljs_rate_%d", i);
        const int value = table->intFromKey(key);
        // A negative multiplier becomes 0 and one above kMaxBet becomes kMaxBet, so a bet taken
        // from the table fits the message that carries it.
        const int fitted = std::clamp(value, 0, kMaxBet);
        if (fitted != value) {
            // Index and value are both part of the log key, so a different bad value read later
            // gets its own line.
            eng::logOnce(eng::stringFormat("multiplier-%d-%d", i, value),
                         "station: %s = %d does not fit the 16-bit bet; %d is used", key.c_str(), value, fitted);
        }
        cBeiShu[i - 1] = fitted;
    }
}

// sceneLowPao counts from 1. A value of 0 gives -1, which is raised to index 0; a value past the
// table ends at the last index.
int CannonLayer::roomLowIndex() { return std::clamp(GameHallLayer::sceneLowPao - 1, 0, kTableSize - 1); }

int CannonLayer::roomHighIndex() {
    // The low index is the lower bound here, because std::clamp in clampIndex needs low <= high. A
    // range of 5 to 3 gives 4 and 4.
    return std::clamp(GameHallLayer::sceneHighPao - 1, roomLowIndex(), kTableSize - 1);
}

int CannonLayer::clampIndex(int index) { return std::clamp(index, roomLowIndex(), roomHighIndex()); }

void CannonLayer::showNumber(eng::CharMapLabel* label, char* buffer, size_t size, int value) {
    // The 14-byte buffers hold the longest int, "-2147483648", with its terminator. The text is
    // written even when there is no label.
    std::snprintf(buffer, size, "%d", value);
    if (label) label->setString(buffer);
}

// Seats 0 to 3 change RobotMoney in memory; seats 4 and 5 both change the player's saved balance
// and label 4.
void CannonLayer::GameCoinRefresh(int delta, bool withExperience, char seat) {
    if (seat >= 0 && seat < 4) {
        const int s = seat;
        // The sum is made in 64 bits because an int addition could overflow before the clamp.
        // Negative results are kept.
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
    data::writeSaveFile(data::kGameMoney, coins);
    (void)withExperience;  // experience from winnings comes with the level-up work
    if (GameScene::cGameType == 0) {
        const int room = GameHallLayer::RoomType;
        // The limits are exclusive: in room 0, 10000 coins change nothing and 10001 raise the
        // saved count to 8. cNowMaxPao stays as it is.
        if ((room == 0 && coins > 10000) || (room == 1 && coins > 200000)) {
            if (data::readSaveFile(data::kGameMaxPao) < 8) data::writeSaveFile(data::kGameMaxPao, 8);
        }
    }
}

void CannonLayer::GameCoinZuanshi(int delta) {
    const int64_t sum = int64_t{data::readSaveFile(data::kGameZuanshi)} + delta;
    const int diamonds = static_cast<int>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
    data::writeSaveFile(data::kGameZuanshi, diamonds);
    // The balance is saved in every game type, but type 1 leaves the label and its text buffer
    // alone.
    if (GameScene::cGameType != 1) showNumber(GameZuanshiLabel, cZuanShiNum, sizeof cZuanShiNum, diamonds);
}
