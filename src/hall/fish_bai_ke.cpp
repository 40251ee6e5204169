/*
 * Builds a modal layer with a grid of animated, named fish cells and takes it down again. init
 * puts the panel over the dim backdrop, then calls addFish once per kind, which hangs a sprite and
 * a label on the panel so that they scale with its pop-in. Frames come from the animation cache
 * under the room number, names from the configuration table. exit starts the pop-out and leaves
 * the removal of the whole layer to a timer, with closing shared between the calls as the guard.
 */
#include "hall/fish_bai_ke.h"

#include <algorithm>

#include "data/game_data.h"
#include "engine/action/actions.h"
#include "engine/base/random.h"
#include "engine/base/string_format.h"
#include "engine/resource/animation_cache.h"
#include "engine/resource/sprite_frame_cache.h"
#include "engine/scene/conductor.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "hall/dialog_parts.h"
#include "hall/game_hall_layer.h"
#include "hall/hall_links.h"

namespace {

// A fish fits a cell of this size once turned.
constexpr float kMostHeight = 95;
constexpr float kMostWidth = 70;
// A name keeps inside its cell, clear of its neighbours.
constexpr float kNameWidth = 94;

// The smaller ratio wins, so both limits hold, and a small frame is not enlarged: 280 wide by 190
// high gives 0.25 and 0.5, hence 0.25. The frame is measured unturned; after the quarter turn its
// height runs across the cell and its width up and down.
float fitScale(eng::Size frame) {
    const float byHeight = frame.height > kMostHeight ? kMostHeight / frame.height : 1.0f;
    const float byWidth = frame.width > kMostWidth ? kMostWidth / frame.width : 1.0f;
    return std::min(byHeight, byWidth);
}

}  // namespace

eng::RefPtr<FishBaiKe> FishBaiKe::createScene() {
    eng::RefPtr<FishBaiKe> p(new FishBaiKe());
    return p->init() ? p : nullptr;
}

int FishBaiKe::animationRoom() { return GameHallLayer::RoomType == 89 ? 90 : GameHallLayer::RoomType; }

bool FishBaiKe::init() {
    if (!Layer::init()) return false;
    using namespace eng;
    visibleSize = Conductor::instance().getVisibleSize();
    addChild(dialog::dimLayer(150));

    panel = NineSlice::createFromFrame("bs_kuang1.png", Rect(99, 99, 20, 20));
    panel->setContentSize({950, 390});
    panel->setPosition(visibleSize.width / 2, visibleSize.height / 2);
    dialog::popIn(panel.get());
    addChild(panel);
    const Size ps = panel->getContentSize();

    RefPtr<Sprite> title = Sprite::createFromFrame("yulei_title.png");
    title->setPosition(ps.width / 2, ps.height);
    panel->addChild(title, kEntryZ);
    panel->addChild(dialog::frameButton("hall_menu_X.png", "hall_menu_X_d.png", {ps.width - 10, ps.height - 10},
                                        [this](Ref*) { exit(); }),
                    kEntryZ);

    const int room = animationRoom();
    for (int i = 0; i < kFishKinds; ++i) addFish(i, room);
    dialog::swallowTouches(this);
    return true;
}

void FishBaiKe::addFish(int i, int room) {
    using namespace eng;
    // Column and row of the cell, counted from the top left: kind 13 gives column 4, row 1, so its
    // fish sits at 470, 200 and its name at 475, 150.
    const float c = static_cast<float>(i % kPerRow);
    const float k = static_cast<float>(i / kPerRow);

    RefPtr<Sprite> fish = Sprite::create();
    fish->setRotation(90);
    fish->setPosition(100 * c + 70, 300 - 100 * k);
    // A missing animation is recorded by the cache; the cell then shows only the name.
    if (Animation* swim = AnimationCache::instance().get(stringFormat("fish_animation_%d_%d", room, i));
        swim && !swim->frameNames().empty()) {
        const std::vector<std::string>& frames = swim->frameNames();
        // One frame picked at random sets the scale for the whole animation. The empty() test
        // above also keeps this modulus from dividing by zero.
        const std::string& picked = frames[Random::instance().next31() % frames.size()];
        if (SpriteFrame* frame = SpriteFrameCache::instance().getFrame(picked))
            fish->setScale(fitScale(frame->originalSize()));
        if (auto animate = Animate::create(frames, swim->delayPerUnit()))
            fish->runAction(RepeatForever::create(animate));
    }
    panel->addChild(fish, kEntryZ);

    RefPtr<Label> name =
        Label::createWithFont(GameData::sharedGameData()->stringFromKey(stringFormat("fish_baike_%d_name", i)), "", 24);
    name->setPosition(100 * c + 75, 250 - 100 * k);
    dialog::fitWidth(name.get(), kNameWidth);
    panel->addChild(name, kEntryZ);
}

void FishBaiKe::exit() {
    // The button can still be pressed during the pop-out; a second run would repeat the sound and
    // restart the closing.
    if (closing) return;
    closing = true;
    hallButtonSound();
    dialog::popOut(panel.get());
    scheduleOnce([this](float) { removeFromParent(); }, dialog::kPopOutSeconds, "close");
}
