/*
 * Covers the screen with a dimmed layer, a turning ring around a fixed word picture, and a text
 * line from the table. It swallows touches, so the screens below can't be used while it is up. It
 * has no timer of its own and stays until its owner removes it.
 */
#include "hall/waiting.h"

#include "data/game_data.h"
#include "engine/action/actions.h"
#include "engine/scene/director.h"
#include "engine/ui/sprite.h"
#include "hall/dialog_parts.h"
#include "hall/game_hall_layer.h"

eng::RefPtr<Waiting> Waiting::create() {
    eng::RefPtr<Waiting> p(new Waiting());
    return p->init() ? p : nullptr;
}

bool Waiting::init() {
    if (!Layer::init()) return false;
    using namespace eng;
    const Size vs = Director::instance().getVisibleSize();
    const Vec2 centre = Director::instance().getVisibleOrigin() + Vec2(vs.width / 2, vs.height / 2);

    addChild(dialog::dimLayer(200, 2));

    RefPtr<Sprite> ring = Sprite::createWithSpriteFrameName("loadingQQ.png");
    ring->setPosition(centre);
    // One full turn each second, repeated without end while the ring exists.
    ring->runAction(RepeatForever::create(RotateBy::create(1.0f, 360)));
    addChild(ring);
    RefPtr<Sprite> word = Sprite::createWithSpriteFrameName("loadingWZ.png");
    word->setPosition(centre);
    addChild(word);

    label = Label::createWithTTF(GameData::sharedGameData()->stringFromKey("wait_word"), GameHallLayer::wordKind, 24);
    label->setPosition(0.5f * vs.width, 0.3f * vs.height);
    addChild(label, kLabelZ);

    dialog::swallowTouches(this);
    return true;
}

void Waiting::setLabel(std::string text) {
    // Before init has made the label there is nothing to change, and the call does nothing.
    if (label) label->setString(text);
}
