#include "hall/lv_up.h"

#include "engine/ui/sprite.h"
#include "hall/dialog_parts.h"
#include "hall/hall_links.h"
#include "hall/reward_popup.h"

namespace {

constexpr float kWidth = 420;
constexpr float kHeight = 260;

}  // namespace

eng::RefPtr<LvUp> LvUp::create(int mode, int level, int coins, int third) {
    eng::RefPtr<LvUp> p(new LvUp());
    return p->init(mode, level, coins, third) ? p : nullptr;
}

bool LvUp::init(int mode, int level, int coins, int third) {
    if (!Layer::init()) return false;
    m_mode = mode == 1 ? 1 : 2;
    dialog::swallowTouches(this);
    eng::RefPtr<eng::NineSlice> panel = reward_popup::setUp(this, "lvupBG.png", {kWidth, kHeight});
    if (!panel) return true;
    // The level, large, in the middle of the upper half; the rewards in a row below it.
    eng::RefPtr<eng::Node> lv = reward_popup::digits(level);
    lv->setAnchorPoint({0.5f, 0.5f});
    lv->setScale(1.6f);
    lv->setPosition(kWidth * 0.56f, kHeight * 0.66f);
    panel->addChild(lv, 1);
    // The station's level plate before the number, so that it reads as the new level.
    if (auto plate = eng::Sprite::createFromFrame("Lv.png")) {
        plate->setScale(1.2f);
        plate->setPosition(kWidth * 0.3f, kHeight * 0.66f);
        panel->addChild(plate, 1);
    }

    if (auto coin = eng::Sprite::createFromFrame("mission_suc_jinbi.png")) {
        coin->setScale(0.6f);
        coin->setPosition(kWidth * 0.14f, kHeight * 0.3f);
        panel->addChild(coin, 1);
    }
    eng::RefPtr<eng::Node> coinDigits = reward_popup::digits(coins);
    coinDigits->setAnchorPoint({0, 0.5f});
    coinDigits->setPosition(kWidth * 0.22f, kHeight * 0.3f);
    panel->addChild(coinDigits, 1);

    const char* icon = m_mode == 2 ? "mission_suc_zuanshi.png" : "lvupjiesuo.png";
    if (auto second = eng::Sprite::createFromFrame(icon)) {
        second->setScale(0.6f);
        second->setPosition(kWidth * 0.58f, kHeight * 0.3f);
        panel->addChild(second, 1);
    }
    eng::RefPtr<eng::Node> thirdDigits = reward_popup::digits(third);
    thirdDigits->setAnchorPoint({0, 0.5f});
    thirdDigits->setPosition(kWidth * 0.66f, kHeight * 0.3f);
    panel->addChild(thirdDigits, 1);
    return true;
}

void LvUp::exit() {
    hallButtonSound();
    stopAllActions();
    removeFromParent();
}
