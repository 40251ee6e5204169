/*
 * Puts up a modal panel with one fixed text and removes it when its button is pressed. init blocks
 * the touches below, adds the backdrop and the panel, and hangs button, title and text on the
 * panel so that they follow its pop-in and pop-out. exit runs the pop-out and lets a timer remove
 * the layer once it is over.
 */
#include "hall/game_email.h"

#include "data/game_data.h"
#include "engine/scene/conductor.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "hall/dialog_parts.h"
#include "hall/game_hall_layer.h"
#include "hall/hall_links.h"

eng::RefPtr<GameEmail> GameEmail::createScene() {
    eng::RefPtr<GameEmail> p(new GameEmail());
    return p->init() ? p : nullptr;
}

bool GameEmail::init() {
    if (!Layer::init()) return false;
    using namespace eng;
    dialog::swallowTouches(this);
    visibleSize = Conductor::instance().getVisibleSize();
    addChild(dialog::dimLayer(100, 2));

    panel = NineSlice::createFromFrame("bs_kuang.png", Rect(50, 50, 50, 50));
    panel->setContentSize({kPanelWidth, kPanelHeight});
    panel->setPosition(visibleSize.width / 2, visibleSize.height / 2);
    addChild(panel);
    dialog::popIn(panel.get());
    // The full size, whatever scale the pop-in has reached: 800 x 450 puts the button at 790, 440.
    const Size ps = panel->getContentSize();
    panel->addChild(dialog::frameButton("hall_menu_X.png", "hall_menu_X_d.png", {ps.width - 10, ps.height - 10},
                                        [this](Ref*) { exit(); }),
                    kDecorationZ);
    RefPtr<Sprite> title = Sprite::createFromFrame("gonggao_title.png");
    title->setPosition(ps.width / 2, ps.height);
    panel->addChild(title, kDecorationZ);
    RefPtr<Label> text = Label::createWithFont(GameData::sharedGameData()->stringFromKey("zanwugonggao"),
                                              GameHallLayer::wordKind, 30);
    text->setPosition(ps.width / 2, ps.height / 2);
    // Leaves 50 units free on either side, so the text gets at most 700 of the 800.
    dialog::fitWidth(text.get(), ps.width - 100);
    panel->addChild(text, kDecorationZ);
    return true;
}

void GameEmail::exit() {
    if (closing) return;
    closing = true;
    hallButtonSound();
    dialog::popOut(panel.get());
    scheduleOnce([this](float) { removeFromParent(); }, dialog::kPopOutSeconds, "close");
}
