/*
 * Builds the login-day window and carries one claim from the tap to the payment. A tap on the
 * enabled card runs addYubi, which sends the claim and marks it pending; the timer started in init
 * then runs updataDisplay, which polls for the answer, hands it to applyReply and ends in finish.
 * The stored day count is the state shared with the hall: applyReply sets it to 0, and the window
 * takes a 0 there as the sign that the answer was paid elsewhere. m_closing stops taps and polls
 * once the window is on its way out.
 */
#include "hall/login_reward.h"

#include "data/game_data.h"
#include "data/stored_keys.h"
#include "data/table_value.h"
#include "engine/action/actions.h"
#include "engine/base/log.h"
#include "engine/base/string_format.h"
#include "engine/scene/conductor.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/char_map_label.h"
#include "engine/ui/label.h"
#include "engine/ui/menu.h"
#include "hall/dialog_parts.h"
#include "hall/game_hall_layer.h"
#include "hall/gongxi.h"
#include "hall/hall_links.h"
#include "net/connections.h"

namespace {

using namespace eng;

constexpr float kCardW = 172, kCardH = 178;

std::string tableText(const std::string& key) { return GameData::sharedGameData()->stringFromKey(key); }

// The icon is centred 36 left of `at`, while the number is anchored at its left edge, so a longer
// number grows to the right and never over the icon.
RefPtr<Node> amount(const char* icon, int value, Vec2 at) {
    RefPtr<Node> row = Node::create();
    row->setPosition(at);
    RefPtr<Sprite> pic = Sprite::createFromFrame(icon);
    pic->setScale(0.7f);
    pic->setPosition(-36, 0);
    row->addChild(pic);
    RefPtr<CharMapLabel> figure = CharMapLabel::create(std::to_string(value), "img/goldword.png", 36, 44, '0');
    figure->setAnchorPoint({0, 0.5f});
    figure->setScale(0.5f);
    figure->setPosition(-18, 0);
    row->addChild(figure);
    return row;
}

}  // namespace

RefPtr<LoginReward> LoginReward::create(int day) {
    RefPtr<LoginReward> w(new LoginReward());
    return w->init(day) ? w : nullptr;
}

bool LoginReward::init(int day) {
    if (!Layer::init()) return false;
    m_day = day;
    if (day < 1 || day > kDays) log("login reward: day %d has no card; the window can only be closed", day);
    const Size vs = Conductor::instance().getVisibleSize();
    addChild(dialog::dimLayer(150), 10);

    // The panel hangs from 0.85 of the height.
    RefPtr<Sprite> panel = Sprite::createFromFrame("dengluBG.png");
    // Anchored at the top centre, so the panel's top edge stays at this height whatever the
    // picture's size; the close button is placed from the same corner.
    panel->setAnchorPoint({0.5f, 1});
    panel->setPosition(0.5f * vs.width, 0.85f * vs.height);
    addChild(panel, 11);
    const Vec2 panelTopLeft(0.5f * vs.width - panel->getContentSize().width / 2, 0.85f * vs.height);
    RefPtr<Sprite> probe = Sprite::createFromFrame("hall_menu_X.png");
    const Size xs = probe->getContentSize();
    addChild(dialog::frameButton("hall_menu_X.png", "hall_menu_X_d.png",
                                 {panelTopLeft.x + panel->getContentSize().width - xs.width / 2 - 6,
                                  panelTopLeft.y - xs.height / 2 - 6},
                                 [this](Ref*) { exit(); }),
             13);

    std::vector<RefPtr<MenuItem>> items;
    const float row1 = 0.85f * vs.height - 190;
    for (int d = 1; d <= kDays; ++d) {
        const int i = d - 1;
        const bool claimable = d == day;
        RefPtr<Sprite> face = Sprite::createFromFrame(claimable ? "denglu_guang_1.png" : "denglu_guang.png");
        // A picture without a size would leave a card that has no area to tap and no room for its
        // caption, so it gets the usual card size.
        if (face->getContentSize().width <= 0) face->setContentSize({kCardW, kCardH});
        RefPtr<SpriteButton> card = SpriteButton::create(face, nullptr, [this](Ref*) { addYubi(); });
        // Four cards above and three below, moved in by 100 to centre them: day 1 is at x 212, day
        // 4 at 812, day 5 at 312 and day 7 at 712.
        const Vec2 at = i < 4 ? Vec2(212 + 200.0f * i, row1) : Vec2(312 + 200.0f * (i - 4), row1 - 200);
        card->setPosition(at);
        card->setEnabled(claimable);
        const Size cs = card->getContentSize();
        // A day before the claimable one is taken; the others name their day.
        const std::string caption = d < day ? tableText("login_reward") : tableText(stringFormat("login_day_%d", d));
        RefPtr<Label> title = Label::createWithFont(caption, GameHallLayer::wordKind, 34);
        title->setAnchorPoint({0.5f, 0.5f});
        title->setPosition(cs.width / 2, cs.height - 36);
        dialog::fitWidth(title.get(), cs.width - 56);
        card->addChild(title, 2);
        card->addChild(amount("yubi.png", d * 100, {cs.width / 2, 70}), 2);
        card->addChild(amount("diamond.png", d * 10, {cs.width / 2, 30}), 2);
        if (d < day) card->setColor({150, 150, 150});

        // Entry: each card in turn jumps up and settles.
        card->setVisible(false);
        card->setScale(0.9f);
        // Each card waits 0.15 s longer than the one before and then needs 0.5 s, so day 7 starts
        // at 0.9 s and rests at 1.4 s. The two moves of 120 cancel out, which brings the card back
        // to its place in the row.
        std::vector<RefPtr<Action>> steps = {
            Delay::create(0.15f * i),
            CallBack::create([c = card.get()] { c->setVisible(true); }),
            Spawn::create({ScaleTo::create(0.2f, 0.92f), MoveBy::create(0.2f, {0, 120})}),
            Delay::create(0.1f),
            Spawn::create({ScaleTo::create(0.2f, 0.9f), MoveBy::create(0.2f, {0, -120})}),
        };
        if (claimable) {
            // One round adds up to 20 - 10 + 10 - 20 = 0, so the card doesn't drift; 15 rounds of
            // 1.5 s bob for 22.5 s.
            steps.push_back(Repeat::create(Sequence::create({MoveBy::create(0.5f, {0, 20}), MoveBy::create(0.25f, {0, -10}),
                                                             MoveBy::create(0.25f, {0, 10}), MoveBy::create(0.5f, {0, -20})}),
                                           15));
        }
        card->runAction(Sequence::create(steps));
        m_cards[static_cast<size_t>(i)] = card;
        items.push_back(card);
    }
    RefPtr<Menu> menu = Menu::create(items);
    menu->setPosition(0, 0);
    addChild(menu, 12);

    dialog::swallowTouches(this);
    m_taker.emplace(net::hallSocket(), std::initializer_list<uint8_t>{net::hall::kLoginRewardReply});
    schedule([this](float dt) { updataDisplay(dt); }, kPollSeconds, "updataDisplay");
    return true;
}

void LoginReward::onExit() {
    m_taker.reset();
    Layer::onExit();
}

// Works from the stored day and not from a window, so the hall can call it with no window open.
// Setting the day to 0 is what turns away a second answer.
bool LoginReward::applyReply(const net::hall::LoginRewardReply& reply) {
    KeyValueStore& kv = KeyValueStore::instance();
    const int day = kv.getInt(data::kLoginDays);
    if (day == 0) {
        log("login reward: an answer of %d coins and %d diamonds with no day claimable; dropped", reply.coins,
            reply.diamonds);
        return false;
    }
    GameHallLayer::RefreshCoin(reply.coins);
    GameHallLayer::RefreshDiamond(reply.diamonds);
    kv.setInt(data::kLoginDays, 0);
    kv.flush();
    log("login reward: day %d paid, %d coins and %d diamonds", day, reply.coins, reply.diamonds);
    return true;
}

// The pending flag is set only after the send. With the connection closed the method returns
// before that, so the card can be tapped again later.
void LoginReward::addYubi() {
    if (m_closing || m_pending || m_day < 1 || m_day > kDays) return;
    hallButtonSound();
    net::TcpClientSocket& socket = *GameHallLayer::GetHallSocket();
    if (!socket.IsConnect()) {
        GameHallLayer::bNetOver = 1;
        log("login reward: the hall connection is closed; day %d stays claimable", m_day);
        return;
    }
    net::sendMessage(socket, net::hall::kLoginRewardClaim, net::hall::buildLoginRewardClaim(m_day));
    m_pending = true;
    m_pendingSeconds = 0;
}

// Leaves the stored day alone: an answer to a claim already sent can still be paid through
// applyReply after the window is gone.
void LoginReward::exit() {
    if (m_closing) return;
    hallButtonSound();
    m_closing = true;
    m_taker.reset();
    unscheduleAllCallbacks();
    removeFromParent();
}

void LoginReward::updataDisplay(float dt) {
    if (m_closing) return;
    // The hall may have read the answer first: it is paid, and the window has done its job.
    if (KeyValueStore::instance().getInt(data::kLoginDays) == 0 && m_day >= 1 && m_day <= kDays) {
        // An empty reply closes the window without a reward notice, as the amounts are not known
        // here.
        finish({});
        return;
    }
    if (m_pending) {
        m_pendingSeconds += dt;
        if (m_pendingSeconds >= kAnswerSeconds) {
            // Only the wait ends here. Polling goes on, and a late answer is still paid because
            // applyReply doesn't look at the pending flag.
            m_pending = false;
            log("login reward: no answer to the claim of day %d; it stays claimable", m_day);
            if (RefPtr<Gongxi> g = Gongxi::create(2, tableText("server_no_answer"))) addChild(g, 100);
        }
    }
    if (!m_taker || !net::hallSocket().IsConnect()) return;
    const std::optional<net::Frame> f = m_taker->poll();
    if (!f) return;
    net::hall::LoginRewardReply reply;
    // A short message leaves the claim pending, so the player gets the no-answer notice when the
    // time is up.
    if (!net::hall::readLoginRewardReply(f->payload, f->length, reply)) {
        log("login reward: message 86 of %u bytes is too short; dropped", unsigned(f->length));
        return;
    }
    if (applyReply(reply)) finish(reply);
}

void LoginReward::finish(const net::hall::LoginRewardReply& reply) {
    m_closing = true;
    m_taker.reset();
    unscheduleAllCallbacks();
    if (Node* parent = getParent()) {
        if (reply.coins != 0 || reply.diamonds != 0) {
            // The inner call fills the first placeholder with the coins, the outer one the next
            // with the diamonds, so the table text must name the coins first.
            const std::string text =
                data::fillNumber(data::fillNumber(tableText("login_yubi"), reply.coins), reply.diamonds);
            if (RefPtr<Gongxi> g = Gongxi::create(4, text)) {
                g->setScale(0.8f);
                // The notice goes to the parent because this window is about to be removed and
                // would take a child with it.
                parent->addChild(g, kZ);
            }
        }
    }
    // Called from the window's own timer: it goes at the next step, not under its caller.
    setVisible(false);
    runAction(RemoveSelf::create());
}
