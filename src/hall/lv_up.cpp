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

    // A reward: its icon from `xShare`, then its number right after the icon.
    auto reward = [&](const char* icon, int value, float xShare, float yShare) {
        float x = kWidth * xShare;
        if (auto s = eng::Sprite::createFromFrame(icon)) {
            s->setScale(0.6f);
            s->setAnchorPoint({0, 0.5f});
            s->setPosition(x, kHeight * yShare);
            panel->addChild(s, 1);
            x += s->getContentSize().width * s->getScale() + 10;
        }
        eng::RefPtr<eng::Node> n = reward_popup::digits(value);
        n->setAnchorPoint({0, 0.5f});
        n->setPosition(x, kHeight * yShare);
        panel->addChild(n, 1);
    };
    if (m_mode == 2) {
        reward("mission_suc_jinbi.png", coins, 0.1f, 0.3f);
        reward("mission_suc_zuanshi.png", third, 0.55f, 0.3f);
    } else {
        // The new multiplier's ribbon is wide: it takes a row of its own under the coins.
        reward("mission_suc_jinbi.png", coins, 0.1f, 0.42f);
        reward("lvupjiesuo.png", third, 0.1f, 0.18f);
    }
    return true;
}

void LvUp::exit() {
    hallButtonSound();
    stopAllActions();
    removeFromParent();
}
