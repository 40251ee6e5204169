/*
 * Shows the stored red-packet record as a total and a scrolling list. init() reads the record
 * once, before any label is built, so packets appended while the window is open do not appear. The
 * total covers every record read, while the list holds at most kMaxRows of them.
 */
#include "hall/hong_bao_xq.h"

#include <algorithm>

#include "data/game_data.h"
#include "data/table_value.h"
#include "engine/action/actions.h"
#include "engine/base/string_format.h"
#include "engine/scene/conductor.h"
#include "engine/ui/label.h"
#include "hall/dialog_parts.h"

namespace {

using namespace eng;

}  // namespace

// If the details cannot be built, the caller still gets a node, only an empty one.
RefPtr<Node> HongBaoXQ::createScene() {
    RefPtr<Node> holder = Node::create();
    if (RefPtr<HongBaoXQ> details = create()) holder->addChild(details);
    return holder;
}

RefPtr<HongBaoXQ> HongBaoXQ::create() {
    RefPtr<HongBaoXQ> p(new HongBaoXQ());
    return p->init() ? p : nullptr;
}

void HongBaoXQ::readXiangq() { records = hongbao_record::read(kMaxRows); }

bool HongBaoXQ::init() {
    if (!Layer::init()) return false;
    const Size vs = Conductor::instance().getVisibleSize();
    setAnchorPoint({0.5f, 0.5f});
    setPosition(vs.width / 2, vs.height / 2);
    // The whole layer is animated here, and exit() likewise closes the layer and not just the
    // panel.
    dialog::popIn(this);
    readXiangq();

    panel = Sprite::createFromFrame("HB_bg2.png");
    panel->setScale(1.1f);
    panel->setPosition(vs.width / 2, vs.height / 2);
    addChild(panel);
    const Size ps = panel->getContentSize();
    auto at = [&](float fx, float fy) { return Vec2(fx * ps.width, fy * ps.height); };

    RefPtr<Sprite> title = Sprite::createFromFrame("HB_huode.png");
    title->setPosition(at(0.5f, 0.862f));
    panel->addChild(title, 1);

    // The label has eight digits, so the total is held between 0 and 99999999: 123456 shows as
    // "00123456", and a negative sum shows as zeros.
    const int64_t total = std::clamp<int64_t>(records.total, 0, 99999999);
    totalLabel = CharMapLabel::create(stringFormat("%08lld", static_cast<long long>(total)), "img/HB_word.png", 40, 61, '0');
    totalLabel->setAnchorPoint({0.5f, 0.5f});
    totalLabel->setScale(0.9f);
    totalLabel->setPosition(at(0.5f, 0.74f));
    panel->addChild(totalLabel, 1);

    const int n = static_cast<int>(records.newest.size());
    RefPtr<Layer> content = Layer::create();
    content->setContentSize({kRowWidth, kRowHeight * static_cast<float>(n) + 10});
    const std::string format = GameData::sharedGameData()->stringFromKey("hall_hb_xq");
    // Records come oldest first and y grows upwards, so row 0 lands at the bottom (y 18.5) and the
    // newest at the top.
    for (int i = 0; i < n; ++i) {
        RefPtr<Label> row = Label::createWithFont(data::fillNumber(format, records.newest[size_t(i)].amount), "Arial", 16);
        row->setColor({217, 217, 217});
        row->setPosition(kRowWidth / 2, kRowHeight * (static_cast<float>(i) + 0.5f) + 5);
        content->addChild(row);
    }
    list = ScrollView::create({kRowWidth, kRowHeight * kVisibleRows + 10}, content);
    list->setDirection(ScrollDirection::Vertical);
    list->setAnchorPoint({0.5f, 0});
    list->setPosition(0.5f * ps.width, 100);
    list->setTouchEnabled(true);
    // The newest row (the last in the file) is at the top of the view.
    list->setContentOffset({0, static_cast<float>(kVisibleRows - n) * kRowHeight});
    panel->addChild(list, 2);

    panel->addChild(dialog::frameButton("HB_fanhui.png", "HB_fanhui.png", at(0.5f, 0.136f), [this](Ref* s) { exit(s); }), 3);
    dialog::swallowTouches(this);
    return true;
}

void HongBaoXQ::exit(Ref*) {
    if (closing) return;
    closing = true;
    // Earlier actions are stopped before the closing starts; stopping them afterwards could cancel
    // the closing too.
    stopAllActions();
    dialog::popOut(this);
}
