/*
 * Dims the screen and puts a looping figure and a yellow line of text over it. Everything is set
 * up in init and then runs on actions alone: the figure repeats for as long as the layer lives,
 * while the text stops after three rounds.
 */
#include "hall/qiong_shen_layer.h"

#include "data/game_data.h"
#include "engine/action/actions.h"
#include "engine/event/event_listener.h"
#include "engine/resource/animation_cache.h"
#include "engine/scene/conductor.h"
#include "engine/ui/sprite.h"
#include "hall/dialog_parts.h"
#include "hall/game_hall_layer.h"
#include "hall/hall_links.h"

eng::RefPtr<QiongShenLayer> QiongShenLayer::createScene() {
    eng::RefPtr<QiongShenLayer> p(new QiongShenLayer());
    return p->init() ? p : nullptr;
}

bool QiongShenLayer::init() {
    if (!Layer::init()) return false;
    using namespace eng;
    const Size vs = Conductor::instance().getVisibleSize();
    addChild(dialog::dimLayer(150, 2));

    RefPtr<Sprite> figure = Sprite::createFromFrame("qiongshen1.png");
    figure->setPosition(0.5f * vs.width, 0.55f * vs.height);
    // Without a cached animation, or with one that has no frames, the figure stays on its first
    // picture.
    if (Animation* a = AnimationCache::instance().get("qiongshen"); a && !a->frameNames().empty()) {
        if (auto animate = Animate::create(a->frameNames(), a->delayPerUnit()))
            figure->runAction(RepeatForever::create(animate));
    }
    addChild(figure, kFigureZ);

    label = Label::createWithFont(GameData::sharedGameData()->stringFromKey("qiongshen_shop"), GameHallLayer::wordKind, 38);
    label->setColor({255, 255, 0});
    label->setPosition(0.5f * vs.width, 0.28f * vs.height);
    addChild(label);
    // One round lasts 1.0 + 0.5 + 0.3 + 0.2 = 2 s, with the sound at 1.5 s as the highest jump
    // lands. Each jump has zero displacement, so the line ends where it began and rounds don't
    // drift.
    RefPtr<Action> bounce = Sequence::create({
        Delay::create(1.0f),
        JumpBy::create(0.5f, {0, 0}, 30, 1),
        CallBack::create([] { hallPlaySound("music/bs_room_xiangq.mp3"); }),
        JumpBy::create(0.3f, {0, 0}, 15, 1),
        JumpBy::create(0.2f, {0, 0}, 5, 1),
    });
    label->runAction(Repeat::create(bounce, 3));

    // Listens without swallowing: the scene below keeps its touches.
    auto touch = TouchListener::create();
    touch->onTouchBegan = [](const Touch&) { return true; };
    addListener(touch);
    return true;
}
