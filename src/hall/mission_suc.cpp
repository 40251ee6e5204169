#include "hall/mission_suc.h"

#include "engine/ui/sprite.h"
#include "hall/hall_links.h"
#include "hall/reward_popup.h"

namespace {

constexpr float kWidth = 360;
constexpr float kHeight = 150;
// Above the middle, where the level-up dialog shows: a catch that finishes a mission often
// brings a level-up too, and the two must not cover each other.
constexpr float kHeightShare = 0.8f;

}  // namespace

eng::RefPtr<MissionSuc> MissionSuc::create(int rewardType, int amount) {
    eng::RefPtr<MissionSuc> p(new MissionSuc());
    return p->init(rewardType, amount) ? p : nullptr;
}

bool MissionSuc::init(int rewardType, int amount) {
    if (!Layer::init()) return false;
    eng::RefPtr<eng::NineSlice> panel = reward_popup::setUp(this, "mission_suc_BG.png", {kWidth, kHeight}, kHeightShare);
    if (panel) {
        const char* icon = rewardType == 2 ? "mission_suc_zuanshi.png" : "mission_suc_jinbi.png";
        if (auto s = eng::Sprite::createFromFrame(icon)) {
            s->setPosition(kWidth * 0.28f, kHeight / 2);
            panel->addChild(s, 1);
        }
        eng::RefPtr<eng::Node> n = reward_popup::digits(amount);
        n->setAnchorPoint({0, 0.5f});
        n->setPosition(kWidth * 0.45f, kHeight / 2);
        panel->addChild(n, 1);
    }
    hallStartCoinShower();
    return true;
}
