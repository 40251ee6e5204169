/*
 * Shows a tier's rewards as two columns of figures on a panel and closes on a touch. init reads
 * each figure's text from the configuration table and places it by row, while its own listener
 * claims touches and calls close on release. close starts the pop-out and schedules the removal of
 * the layer for the moment the pop-out ends.
 */
#include "hall/game_bs_xiang_q.h"

#include <algorithm>

#include "data/game_data.h"
#include "engine/base/string_format.h"
#include "engine/event/event_listener.h"
#include "engine/scene/conductor.h"
#include "hall/dialog_parts.h"
#include "hall/hall_links.h"

namespace {

constexpr float kRowY[Game_BS_XiangQ::kRows] = {158, 130, 102, 72};
// Each figure starts clear of the coin or diamond icon before it on the panel; a coin figure
// of six digits (82 units at its scale) ends clear of the diamond icon (from x 244).
constexpr float kCoinX = 158, kDiamondX = 280;
constexpr float kFigureScale = 0.4f;

// Anchored at its left middle, so a longer number grows to the right from `at`. The result is null
// when the label cannot be created, and init then leaves that place empty.
eng::RefPtr<eng::CharMapLabel> figure(const std::string& text, eng::Vec2 at) {
    eng::RefPtr<eng::CharMapLabel> l = eng::CharMapLabel::create(text, "img/hall_huangjinzi.png", 34, 41, '0');
    if (!l) return nullptr;
    l->setScale(kFigureScale);
    l->setAnchorPoint({0, 0.5f});
    l->setPosition(at);
    return l;
}

}  // namespace

eng::RefPtr<Game_BS_XiangQ> Game_BS_XiangQ::create(int tier) {
    eng::RefPtr<Game_BS_XiangQ> p(new Game_BS_XiangQ());
    return p->init(tier) ? p : nullptr;
}

bool Game_BS_XiangQ::init(int tier) {
    if (!Layer::init()) return false;
    using namespace eng;
    const int t = std::clamp(tier, 1, 4);
    const Size vs = Conductor::instance().getVisibleSize();
    addChild(dialog::dimLayer(90, 2));
    panel = Sprite::createFromFrame("BS_room_xq_bg.png");
    panel->setPosition(vs.width / 2, vs.height / 2);
    addChild(panel);
    dialog::popIn(panel.get());
    GameData* table = GameData::sharedGameData();
    for (int r = 0; r < kRows; ++r) {
        // Rows 0 to 3 read indices 4 to 7: for tier 2 the top coin figure comes from
        // bs_room_2_jiangli_jb_4.
        const int index = r + kFirstIndex;
        const size_t i = static_cast<size_t>(r);
        coins[i] = figure(table->stringFromKey(stringFormat("bs_room_%d_jiangli_jb_%d", t, index)), {kCoinX, kRowY[r]});
        diamonds[i] = figure(table->stringFromKey(stringFormat("bs_room_%d_jiangli_zs_%d", t, index)), {kDiamondX, kRowY[r]});
        if (coins[i]) panel->addChild(coins[i]);
        if (diamonds[i]) panel->addChild(diamonds[i]);
    }
    RefPtr<TouchListener> touches = TouchListener::create();
    touches->setSwallowTouches(true);
    // Claiming the touch here is what brings its end to the handler below.
    touches->onTouchBegan = [](const Touch&) { return true; };
    touches->onTouchEnded = [this](const Touch&) { close(); };
    addListener(touches);
    return true;
}

void Game_BS_XiangQ::close() {
    // Touches still arrive during the pop-out, so later ones must end here.
    if (closing) return;
    closing = true;
    hallButtonSound();
    dialog::popOut(panel.get());
    scheduleOnce([this](float) { removeFromParent(); }, dialog::kPopOutSeconds, "close");
}
