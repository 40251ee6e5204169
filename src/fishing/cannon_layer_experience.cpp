// CannonLayer: experience and levels, and the skill buttons' handlers.
#include <algorithm>
#include <cstdint>

#include "data/game_begin_services.h"
#include "data/game_data.h"
#include "data/level_table.h"
#include "data/save_file.h"
#include "engine/base/log.h"
#include "engine/base/string_format.h"
#include "fishing/cannon_layer.h"
#include "fishing/game_scene.h"
#include "hall/game_hall_layer.h"
#include "net/connections.h"
#include "net/game_messages.h"

namespace {

int number(const std::string& key) { return GameData::sharedGameData()->intFromKey(key); }

}  // namespace

// A negative delta counts as 0. The level is worked out from the whole experience total, so one
// large gain can cross several levels in a single call.
void CannonLayer::GameExpRefresh(int delta) {
    const std::vector<int32_t> table = data::loadLevelTable();
    const int64_t sum = int64_t{GameExp} + std::max(0, delta);
    GameExp = static_cast<int>(std::clamp<int64_t>(sum, 0, INT32_MAX));
    data::writeSaveFile(data::kGameExp, GameExp);
    const data::LevelProgress progress = data::levelFromExperience(GameExp, table);
    const int level = progress.level;
    if (level > GameLv) {
        const int gained = level - GameLv;
        // Only the exact new level starts a guide or announces the matches.
        if (level == 2) bJiGuangyindao = true;
        if (level == 5) bFanweiyindao = true;
        if (level == 6) GameScene::isBiSaiVis = true;
        GameBeginServices::playSound("lvup.mp3");

        // Every level gained is paid at the rate of the level reached: a jump from 3 to 5 pays
        // twice the rate of level 5.
        const int coins = gained * data::levelUpCoinsPerLevel(level);
        const int diamonds = gained * data::kLevelUpDiamondsPerLevel;
        iLvMoney = coins;
        iLvZuan = diamonds;
        bLvUp = true;
        // The rewards reach the save files (and the level file) before the report and the
        // dialog: leaving the scene now loses nothing.
        GameCoinRefresh(coins, false, 4);
        GameCoinZuanshi(diamonds);
        // GameLv rises only after the credits, which is why GameCoinRefresh gets false above: with
        // true it would call back into this method, find the old GameLv and grant the same level
        // again.
        GameLv = level;
        data::writeSaveFile(data::kGamePlayerlv, GameLv);
        net::sendMessage(*GameScene::GetGameSocket(), net::game::kLevelUp,
                         net::game::buildLevelUp(GameExp, static_cast<uint16_t>(coins), static_cast<uint16_t>(diamonds)));

        // The early multipliers unlock by themselves.
        if (cNowMaxPao <= 6 && data::readSaveFile(data::kGameMaxPao) < GameHallLayer::sceneHighPao) {
            // While either flag is set the unlock is put off: bCanJieSuo is raised in its place,
            // and the bLvUp set above is taken back.
            if (bFanWeiShoot || bJiGuangShoot) {
                bLvUp = false;
                bCanJieSuo = true;
            } else {
                autoUnlockNext();
            }
        }
    }
    // When GameLv is ahead of what the experience gives, say 7 against 5, the higher level is
    // shown with a fraction of 0.
    showLevel(std::max(GameLv, level), level >= GameLv ? progress.fraction : 0.0f);
}

// A true result does not always mean a purchase: at the end of the room's range only the hint
// flags change. False means that the next entry has no usable level or price, or that the player's
// level or diamonds fall short.
bool CannonLayer::autoUnlockNext() {
    const int stored = data::readSaveFile(data::kGameMaxPao);
    const int needLevel = number(eng::stringFormat("bljs_dj_%d", stored + 1));
    const int price = number(eng::stringFormat("bljs_zuanshi_%d", stored + 1));
    if (needLevel <= 0 || price <= 0) return false;
    if (data::readSaveFile(data::kGamePlayerlv) < needLevel || data::readSaveFile(data::kGameZuanshi) < price)
        return false;
    if (cNowMaxPao + 1 < GameHallLayer::sceneHighPao) {
        // The file holds a count and cNowMaxPao an index, so the next multiplier's index equals
        // the stored count: a stored 3 gives cNowMaxPao 3 and a new count of 4.
        cNowMaxPao = std::clamp(stored, -1, kTableSize - 1);
        data::writeSaveFile(data::kGameMaxPao, cNowMaxPao + 1);
        GameCoinZuanshi(-price);
        net::TcpClientSocket& socket = *GameScene::GetGameSocket();
        if (!socket.IsConnect()) GameScene::markNetLost();
        net::sendMessage(socket, net::game::kMultiplierUnlock, net::game::buildMultiplierUnlock(price));
        isToMaxFlag = true;
        bLvUp = false;
    } else {
        bShowJieSuoXiaoShi = true;
        bShowJieSuo = false;
    }
    return true;
}

// Level, price and balance are read afresh, since they may have changed while the unlock waited.
// Unlike autoUnlockNext, this does not look at the room's range.
void CannonLayer::completeDeferredUnlock() {
    const int stored = data::readSaveFile(data::kGameMaxPao);
    const int needLevel = number(eng::stringFormat("bljs_dj_%d", stored + 1));
    const int price = number(eng::stringFormat("bljs_zuanshi_%d", stored + 1));
    if (needLevel <= 0 || price <= 0) return;
    if (data::readSaveFile(data::kGamePlayerlv) < needLevel || data::readSaveFile(data::kGameZuanshi) < price) return;
    // The limit is fixed: from index 18 with 19 stored, the last unlock reaches index 19 and a
    // count of 20.
    if (cNowMaxPao <= 18) {
        cNowMaxPao = std::clamp(stored, -1, kTableSize - 1);
        data::writeSaveFile(data::kGameMaxPao, cNowMaxPao + 1);
        GameCoinZuanshi(-price);
        net::TcpClientSocket& socket = *GameScene::GetGameSocket();
        if (socket.IsConnect())
            net::sendMessage(socket, net::game::kMultiplierUnlock, net::game::buildMultiplierUnlock(price));
        isToMaxFlag = true;
        bLvUp = false;
    } else {
        bShowJieSuoXiaoShi = true;
        bShowJieSuo = false;
        // GameExpRefresh lowered bLvUp when it put the unlock off. As nothing is unlocked here, it
        // is raised again.
        bLvUp = true;
    }
}

void CannonLayer::foldSideButtons() {
    // bFirstChoose is true while the side buttons are folded, so there is nothing left to fold.
    if (bFirstChoose) return;
    if (_type < cNowMaxPao) MoveInOne();
    else MoveInTwo();
    bFirstChoose = true;
}

void CannonLayer::updateJineng(float) {
    if (m_skills) m_skills->shine();
}

void CannonLayer::updateDapao() {
    if (m_skills) m_skills->showGrades();
}

// The button sound plays even when there is no m_skills to take the press.
void CannonLayer::pressSkill(skills::SkillKind kind) {
    GameBeginServices::buttonSound();
    if (m_skills) m_skills->press(kind);
}

void CannonLayer::menuDingping(eng::Ref*) { pressSkill(skills::SkillKind::Freeze); }
void CannonLayer::menuJiasu(eng::Ref*) { pressSkill(skills::SkillKind::SpeedUp); }
void CannonLayer::menuFanWei(eng::Ref*) { pressSkill(skills::SkillKind::Scope); }
void CannonLayer::menuJiGuang(eng::Ref*) { pressSkill(skills::SkillKind::Laser); }
void CannonLayer::menuVipPao(eng::Ref*) { pressSkill(skills::SkillKind::Vip); }
