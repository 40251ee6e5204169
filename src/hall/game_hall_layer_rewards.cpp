// GameHallLayer: the red-packet button, its two-hour countdown and its bob.
#include "hall/game_hall_layer.h"

#include "engine/action/actions.h"
#include "engine/base/clock.h"
#include "engine/ui/sprite.h"
#include "hall/red_packet.h"

namespace {

constexpr int kHbBoxZ = 100;

}  // namespace

// Builds the button and its hidden countdown box. The position is kept in hbButtonAt because the
// bob moves the button, and later calls need the resting place. startHbCountdown() uses the
// button, box and label unchecked, so this must run first.
void GameHallLayer::initHongbao(eng::Vec2 at) {
    using namespace eng;
    hbButtonAt = at;
    hbButton = SpriteButton::create(Sprite::createFromFrame("HB_anniu.png"), Sprite::createFromFrame("HB_anniu.png"),
                                    [this](Ref*) { menuQianghongbao(); });
    hbButton->setPosition(at);
    hbBox = Sprite::createFromFrame("HB_timek.png");
    hbBox->setPosition(at + Vec2(-5, -42));
    hbBox->setVisible(false);
    addChild(hbBox, kHbBoxZ);
    const Size bs = hbBox->getContentSize();
    hbLabel = Label::createWithFont("00:00:00", "", 14);
    hbLabel->setAnchorPoint({0.5f, 0.5f});
    hbLabel->setPosition(bs.width / 2, bs.height / 2);
    hbBox->addChild(hbLabel);
}

// Switches the button between counting and bobbing. The old timer and actions are stopped first,
// so repeated calls never stack, and the position is reset because a bob may be cut off halfway.
// Zero or less means a packet is due.
void GameHallLayer::startHbCountdown(int s) {
    hall_hb_times = s;
    hbLabel->setString(red_packet::returnString(s));
    hbButton->stopAllActions();
    hbButton->setPosition(hbButtonAt);
    unschedule("updateHB");
    if (s > 0) {
        hbBox->setVisible(true);
        schedule([this](float dt) { updateHB(dt); }, 1.0f, "updateHB");
    } else {
        hbBox->setVisible(false);
        startHbBob();
    }
}

void GameHallLayer::startHbBob() {
    using namespace eng;
    hbButton->stopAllActions();
    hbButton->setPosition(hbButtonAt);
    // The moves add up to zero (10 - 5 + 5 - 10), so the button does not drift however often the
    // 1.5-second cycle repeats.
    hbButton->runAction(RepeatForever::create(Sequence::create({MoveBy::create(0.5f, {0, 10}),
                                                                 MoveBy::create(0.25f, {0, -5}),
                                                                 MoveBy::create(0.25f, {0, 5}),
                                                                 MoveBy::create(0.5f, {0, -10})})));
}

// Counts down one second per tick. From 3 the ticks show 2, 1 and 0; the fourth hides the box,
// starts the bob and ends the timer.
void GameHallLayer::updateHB(float) {
    if (hall_hb_kaiguan == 0) return;  // a grab is out: the answer restarts the countdown
    if (hall_hb_times < 1) {
        startHbBob();
        hbBox->setVisible(false);
        unschedule("updateHB");
        return;
    }
    --hall_hb_times;
    hbLabel->setString(red_packet::returnString(hall_hb_times));
    if (!hbBox->isVisible()) hbBox->setVisible(true);
}
