/*
 * Builds the waiting layer in init(): a dimmed screen, a turning ring with a fixed word picture on
 * it, and a text label below. Once built it runs by itself, and setLabel() is the one way here to
 * change it.
 */
#include "hall/waiting.h"

#include "data/game_data.h"
#include "engine/action/actions.h"
#include "engine/scene/conductor.h"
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
    const Size vs = Conductor::instance().getVisibleSize();
    const Vec2 centre = Vec2(vs.width / 2, vs.height / 2);

    addChild(dialog::dimLayer(200, 2));

    RefPtr<Sprite> ring = Sprite::createFromFrame("loadingQQ.png");
    ring->setPosition(centre);
    // One full turn per second, repeated without an end.
    ring->runAction(RepeatForever::create(RotateBy::create(1.0f, 360)));
    addChild(ring);
    RefPtr<Sprite> word = Sprite::createFromFrame("loadingWZ.png");
    word->setPosition(centre);
    addChild(word);

    label = Label::createWithFont(GameData::sharedGameData()->stringFromKey("wait_word"), GameHallLayer::wordKind, 24);
    label->setPosition(0.5f * vs.width, 0.3f * vs.height);
    addChild(label, kLabelZ);

    dialog::swallowTouches(this);
    return true;
}

void Waiting::setLabel(std::string text) {
    // The label is null until init() has created it.
    if (label) label->setString(text);
}
