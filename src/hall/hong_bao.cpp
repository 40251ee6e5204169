/*
 * Runs one red-packet grab from the tap to the final figure. The grab button sends the request and
 * starts the per-frame update(), which first polls the hall connection and then, once answered()
 * has switched the state from waiting to rolling, draws random figures until settle() writes the
 * granted amount. The flags waiting, rolling, settled and closing carry that state between the
 * methods. The frame taker lives only from the grab until the amount settles, the wait runs out or
 * the window closes.
 */
#include "hall/hong_bao.h"

#include "data/game_data.h"
#include "engine/action/actions.h"
#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/base/string_format.h"
#include "engine/scene/conductor.h"
#include "engine/ui/particle_system.h"
#include "hall/dialog_parts.h"
#include "hall/game_hall_layer.h"
#include "hall/gongxi.h"
#include "hall/hall_links.h"
#include "hall/hong_bao_xq.h"
#include "hall/red_packet.h"
#include "net/connections.h"
#include "net/hall_messages.h"

namespace {

using namespace eng;

constexpr int kRollCap = 999999;  // the rolling figures draw from 0 to 999998

// Pads with zeros on the left: 1234 becomes "001234". A value of more than six digits is not cut.
std::string sixDigits(int value) { return stringFormat("%06d", value); }

// Uses one picture for both button states. The address of the button goes to item; pass nullptr
// when it is not needed later.
RefPtr<Menu> plainButton(const std::string& frame, Vec2 at, MenuItem::Callback onPress, MenuItem** item) {
    return dialog::frameButton(frame, frame, at, std::move(onPress), item);
}

}  // namespace

// The holder is returned even when the window could not be built, so the caller gets an empty node
// and not null.
RefPtr<Node> HongBao::createScene() {
    RefPtr<Node> holder = Node::create();
    if (RefPtr<HongBao> window = create()) holder->addChild(window);
    return holder;
}

RefPtr<HongBao> HongBao::create() {
    RefPtr<HongBao> p(new HongBao());
    return p->init() ? p : nullptr;
}

bool HongBao::init() {
    if (!Layer::init()) return false;
    addChild(dialog::dimLayer(150, 2));
    visibleSize = Conductor::instance().getVisibleSize();

    panel = Sprite::createFromFrame("HB_bg1.png");
    panel->setPosition(visibleSize.width / 2, visibleSize.height / 2);
    addChild(panel, 100);
    dialog::popIn(panel.get());
    const Size ps = panel->getContentSize();
    // Turns fractions of the panel's size into panel coordinates, so the children keep their
    // places if the panel picture changes size.
    auto at = [&](float fx, float fy) { return Vec2(fx * ps.width, fy * ps.height); };

    // Starts hidden at a tenth of its size; settle() shows it and grows it to full size.
    congratulation = Sprite::createFromFrame("gongxizi.png");
    congratulation->setPosition(ps.width / 2, ps.height + 30);
    congratulation->setScale(0.1f);
    congratulation->setVisible(false);
    panel->addChild(congratulation, 10);

    panel->addChild(plainButton("HB_xx.png", {ps.width - 10, ps.height - 10}, [this](Ref* s) { exit(s); }, nullptr), 20);

    RefPtr<Sprite> lights = Sprite::createFromFrame("HB_paodeng1.png");
    lights->setPosition(at(0.5f, 0.71635f));
    if (RefPtr<Animate> run = Animate::create({"HB_paodeng1.png", "HB_paodeng2.png"}, 0.25f))
        lights->runAction(RepeatForever::create(run));
    panel->addChild(lights, 1);

    amountLabel = CharMapLabel::create("999999", "img/HB_word.png", 40, 61, '0');
    amountLabel->setAnchorPoint({0.5f, 0.5f});
    amountLabel->setPosition(at(0.5f, 0.715f));
    panel->addChild(amountLabel, 2);

    // OK and grab share one position. OK lies underneath (z 3 against 4), transparent and
    // disabled, until the grab button has faded away.
    RefPtr<Menu> ok = plainButton("HB_queding.png", at(0.5f, 0.359f), [this](Ref* s) { exit(s); }, &okButton);
    okButton->setOpacity(0);
    okButton->setEnabled(false);
    panel->addChild(ok, 3);
    panel->addChild(plainButton("HB_qiang.png", at(0.5f, 0.359f), [this](Ref* s) { qianghongbao(s); }, &grabButton), 4);
    panel->addChild(plainButton("HB_xiangqing.png", at(0.5f, 0.166f), [this](Ref* s) { xiangqing(s); }, nullptr), 4);

    dialog::swallowTouches(this);
    return true;
}

// Sends the request, starts waiting for the answer and swaps the grab button for OK. Without a
// connection it only raises bNetOver and goes on, so the player still ends up with the no-answer
// notice.
void HongBao::qianghongbao(Ref*) {
    // Gone from the first tap: a second tap finds nothing to press.
    if (!grabButton || !grabButton->isEnabled() || closing) return;
    hallButtonSound();
    grabButton->setEnabled(false);
    net::TcpClientSocket& socket = net::hallSocket();
    if (!socket.IsConnect()) GameHallLayer::bNetOver = 1;
    GameHallLayer::hall_hb_kaiguan = 0;
    net::sendMessage(socket, net::hall::kRedPacketGrab,
                     net::hall::buildRedPacketGrab(Clock::instance().nowSeconds()));
    // Takes only the reply message from the hall connection; update() polls it.
    taker.emplace(socket, std::initializer_list<uint8_t>{net::hall::kRedPacketReply});
    waiting = true;
    waitTime = 0;
    scheduleUpdate();
    // The fade needs its own pointer because the member is cleared below, which is what makes a
    // second tap return early. The panel's menu keeps the button alive.
    MenuItem* grab = grabButton;
    grab->runAction(Sequence::create({FadeOut::create(1), CallBack::create([grab] { grab->setVisible(false); })}));
    grabButton = nullptr;
    // The one-second delay matches the grab button's fade, so OK becomes pressable just as the
    // other disappears.
    okButton->runAction(Sequence::create(
        {Delay::create(1), CallBack::create([this] { okButton->setEnabled(true); }), FadeIn::create(0.5f)}));
    hallPlaySound("music/goumai_suc.mp3");
}

// Handles at most one message per frame. An unreadable reply, or one that applyReply() turns down,
// leaves the window waiting until the time is up. An accepted one starts the roll within the same
// call, which is why waiting is tested again before the timeout.
void HongBao::update(float dt) {
    if (waiting) {
        if (!net::hallSocket().IsConnect()) GameHallLayer::bNetOver = 1;
        if (std::optional<net::Frame> f = taker->poll()) {
            net::hall::RedPacketReply reply;
            if (!net::hall::readRedPacketReply(f->payload, f->length, reply)) {
                log("red packets: message 88 of %u bytes is no answer; dropped", unsigned{f->length});
            } else if (red_packet::applyReply(reply)) {
                answered(reply.coins);
            }
        }
        waitTime += dt;
        if (waiting && waitTime >= kAnswerSeconds) {
            // The switch stays 0: a late answer is still paid once, by the hall.
            waiting = false;
            // With the taker gone this window no longer picks up the reply.
            taker.reset();
            if (RefPtr<Gongxi> notice =
                    Gongxi::create(2, GameData::sharedGameData()->stringFromKey("server_no_answer")))
                addChild(notice, kNoticeZ);
            unscheduleUpdate();
            return;
        }
    }
    if (!rolling) return;
    if (rollTime < 3.1f) rollTime += dt;
    amountLabel->setString(std::to_string(Random::instance().next31() % kRollCap));
    // The limit must be exceeded, not just met: with steps of 0.25 s the fourth frame reaches 1.0
    // and keeps rolling, and the fifth settles at 1.25.
    if (rollTime > kRollSeconds) settle();
}

// Ignored unless waiting, so a second answer, or one after the timeout, cannot restart the roll or
// change the amount.
void HongBao::answered(int coins) {
    if (!waiting) return;
    waiting = false;
    amount = coins;
    rolling = true;
    rollTime = 0;
}

// Skips the request and the wait, so no taker exists here. OK is made visible and pressable at
// once, since no grab fade runs before it.
void HongBao::showRolling(int value) {
    if (grabButton) grabButton->setVisible(false);
    grabButton = nullptr;
    okButton->setOpacity(255);
    okButton->setEnabled(true);
    amount = value;
    rolling = true;
    rollTime = 0;
    scheduleUpdate();
}

// Replaces the last random figure with the real amount and stops the per-frame update, as nothing
// is left to read or roll.
void HongBao::settle() {
    amountLabel->setString(sixDigits(amount));
    rollTime = 0;
    rolling = false;
    settled = true;
    taker.reset();
    unscheduleUpdate();
    congratulation->setVisible(true);
    congratulation->runAction(ScaleTo::create(0.2f, 1));
    RefPtr<ParticleBatchNode> batch = ParticleBatchNode::create(500);
    // Under the panel: the coins burst out from behind it and never cover the amount.
    addChild(batch, 50);
    // The three bursts are placed by fractions of the screen, not of the panel. A burst whose
    // particle file fails to load is skipped and the others still play.
    for (Vec2 f : {Vec2(0.2f, 0.75f), Vec2(0.7f, 0.75f), Vec2(0.3f, 0.75f)}) {
        RefPtr<ParticleSystem> coins = ParticleSystem::create("jinbi.plist");
        if (!coins) continue;
        coins->setPosition(f.x * visibleSize.width, f.y * visibleSize.height);
        batch->addChild(coins);
        coins->resetSystem();
    }
}

// The first call wins; later presses return at once. Reading and rolling stop immediately, but the
// window is removed only after kPopOutSeconds, so that the panel's closing animation can be seen.
void HongBao::exit(Ref*) {
    if (closing) return;
    closing = true;
    hallButtonSound();
    unscheduleUpdate();
    taker.reset();
    stopAllActions();
    dialog::popOut(panel.get());
    scheduleOnce([this](float) { removeFromParent(); }, dialog::kPopOutSeconds, "close");
}

// The details are a child of this window, so they go away with it.
void HongBao::xiangqing(Ref*) {
    hallButtonSound();
    if (RefPtr<Node> details = HongBaoXQ::createScene()) addChild(details, kDetailsZ);
}
