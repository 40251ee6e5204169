/*
 * Runs the matchmaking screen from its draw to its end. init() lets init_shuzhi() draw the field
 * and the opponents first, then builds the four cards from those numbers. After that update()
 * moves the count and the three slots on each frame, and once the third slot has stopped it
 * schedules jinru_bs(). The tier comes in, and the opponents and seats go out, through the
 * GameHallState statics; the field's size goes through the key-value store. jinru_bs() and exit()
 * are the two ways out, and m_entered lets just one of them run.
 */
#include "match/match_player.h"

#include <algorithm>

#include "data/game_data.h"
#include "data/stored_keys.h"
#include "engine/action/actions.h"
#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/base/string_format.h"
#include "engine/scene/conductor.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/nine_slice.h"
#include "hall/dialog_parts.h"
#include "match/match_entrants.h"
#include "data/game_begin_services.h"
#include "state/game_hall_state.h"
#include "state/game_scene_state.h"
#include "state/load_res_state.h"

namespace {

constexpr float kFrameW = 900, kFrameH = 560;
constexpr float kCardGap = 200;
constexpr float kSpinSeconds = 0.07f;  // one picture of a spinning slot
// Multiplier of the name draw: with a u() below 1, u() * 2999 + 1 truncates to 1..2999, so 3000 is
// not drawn, though a rolling slot can show it.
constexpr int kNames = 2999;

// The link lives in a function-local static, built on the first call, so it can be set before a
// screen exists. All screens share it.
std::function<void()>& enterLink() {
    static std::function<void()> link;
    return link;
}

float u() { return eng::Random::instance().uniform01(); }

// 1,800,000,000 s is hour 500,000, and 500,000 % 24 is 8. The second + 24 and % 24 keep a negative
// clock in 0..23: hour -1 becomes 23.
int utcHourNow() {
    const int64_t s = eng::Clock::instance().nowSeconds();
    return static_cast<int>(((s / 3600) % 24 + 24) % 24);
}

std::string robotName(int number) {
    return GameData::sharedGameData()->stringFromKey(eng::stringFormat("robotNName%d", number));
}

// The name numbers run 1..3000 and wrap, as the name strip does.
int nameAfter(int number, int step) { return (number + step - 1) % 3000 + 1; }

// Gives a reference into the shared state, not a copy; each k other than 0 and 1 ends at robot3.
GameHallState::Opponent& opponent(int k) {
    return k == 0 ? GameHallState::robot1 : k == 1 ? GameHallState::robot2 : GameHallState::robot3;
}

}  // namespace

MatchPlayer::HallState MatchPlayer::hallState() {
    return {GameHallState::RoomType, GameHallState::sceneLowPao, GameHallState::sceneHighPao};
}

// The link is read only when jinru_bs() runs, so setting it also affects a screen that is already
// open.
void MatchPlayer::setEnterLink(std::function<void()> link) { enterLink() = std::move(link); }

eng::RefPtr<eng::Scene> MatchPlayer::createScene() {
    eng::RefPtr<MatchPlayer> layer = create();
    if (!layer) return nullptr;
    eng::RefPtr<eng::Scene> scene = eng::Scene::create();
    scene->addChild(layer);
    return scene;
}

eng::RefPtr<MatchPlayer> MatchPlayer::create() {
    eng::RefPtr<MatchPlayer> p(new MatchPlayer());
    return p->init() ? p : nullptr;
}

eng::RefPtr<MatchPlayer> MatchPlayer::createForTier(int tier) {
    // Taken before RoomType changes: init() takes its own snapshot inside create(), by then with
    // the new room in it, and setBefore() below replaces that one.
    const HallState before = hallState();
    GameHallState::bs_moshi = std::clamp(tier, 1, 4);
    // Tiers 1 to 4 become rooms 90 to 93.
    GameHallState::RoomType = GameHallState::bs_moshi + 89;
    eng::RefPtr<MatchPlayer> p = create();
    if (p) p->setBefore(before);
    return p;
}

eng::RefPtr<MatchPlayer> MatchPlayer::createForRelief() {
    const HallState before = hallState();
    GameSceneState::cGameType = 1;
    GameHallState::sceneLowPao = 2;
    GameHallState::sceneHighPao = 3;
    GameHallState::RoomType = 90;
    GameHallState::bJiuji = 1;
    LoadResState::RoomType = 90;
    // init() records the relief values as m_before here, so the setBefore() that follows is what
    // lets exit() find the hall's real ones.
    eng::RefPtr<MatchPlayer> p = create();
    if (p) {
        p->setBefore(before);
    } else {
        // No screen: nothing of the relief match may stay behind.
        GameSceneState::cGameType = 0;
        GameHallState::bJiuji = 0;
        GameHallState::RoomType = before.roomType;
        LoadResState::RoomType = before.roomType;
        GameHallState::sceneLowPao = before.lowPao;
        GameHallState::sceneHighPao = before.highPao;
    }
    return p;
}

bool MatchPlayer::init() {
    if (!Layer::init()) return false;
    using namespace eng;
    // The default for a screen made by plain create(); the other two factories overwrite it after
    // init() returns.
    m_before = hallState();
    GameBeginServices::stopMusic();
    GameBeginServices::playMusic("music/bgmusic.mp3", 5);
    // Has to come before the widgets: the count label reads m_startCount and init_robot() reads
    // the slots' avatars and names.
    init_shuzhi();

    const Size vs = Conductor::instance().getVisibleSize();
    const Vec2 mid(vs.width / 2, vs.height / 2);
    addChild(dialog::dimLayer(100, 2));
    RefPtr<NineSlice> frame = NineSlice::createFromFrame("bs_kuang.png", Rect(95, 95, 10, 10));
    frame->setPreferredSize({kFrameW, kFrameH});
    frame->setPosition(mid);
    addChild(frame);
    addChild(dialog::frameButton("hall_menu_X.png", "hall_menu_X_d.png",
                                 {mid.x + kFrameW / 2 - 20, mid.y + kFrameH / 2 - 20}, [this](Ref*) { exit(); }),
             20);

    RefPtr<Sprite> glow = Sprite::createFromFrame("match_bg_guang.png");
    glow->setPosition(mid.x, mid.y + 40);
    // Half a turn a second, so a full turn takes two.
    glow->runAction(RepeatForever::create(RotateBy::create(1.0f, 180)));
    addChild(glow);
    m_marquee = Sprite::createFromFrame("MP_paomadeng.png");
    m_marquee->setPosition(mid.x, mid.y + 10);
    addChild(m_marquee);
    schedule([this](float dt) { updatePao(dt); }, 0.2f, "marquee");

    RefPtr<Sprite> title = Sprite::createFromFrame("match_word.png");
    title->setPosition(mid.x, mid.y + kFrameH / 2 - 50);
    // ScaleTo aims at absolute scales, so the pulse does not drift however long it repeats.
    title->runAction(RepeatForever::create(
        Sequence::create({ScaleTo::create(0.25f, 1.02f), ScaleTo::create(0.25f, 0.98f)})));
    addChild(title, 5);

    RefPtr<Sprite> countBox = Sprite::createFromFrame("match_renshu.png");
    countBox->setPosition(mid.x, mid.y + kFrameH / 2 - 115);
    addChild(countBox, 5);
    m_countLabel = CharMapLabel::create(std::to_string(m_startCount), "img/hall_huangjinzi.png", 34, 41, '0');
    m_countLabel->setScale(0.6f);
    // Anchored at its left edge, so the number grows to the right when it gains a digit.
    m_countLabel->setAnchorPoint({0.0f, 0.5f});
    m_countLabel->setPosition(countBox->getContentSize().width * 0.62f, countBox->getContentSize().height / 2);
    countBox->addChild(m_countLabel);
    m_shownCount = m_startCount;

    RefPtr<Sprite> searching = Sprite::createFromFrame("match_ppds.png");
    searching->setPosition(mid.x, mid.y - kFrameH / 2 + 45);
    addChild(searching, 5);

    // Card 0 is the player; cards 1 to 3 fill slots 0 to 2, whose face and label update() uses
    // without a null check.
    for (int card = 0; card < 4; ++card) init_robot(card);
    dialog::swallowTouches(this);
    scheduleUpdate();
    return true;
}

// Draws everything random about the match. The results go to the GameHallState records, which
// outlive the screen, and the slots get copies to stop on.
void MatchPlayer::init_shuzhi() {
    const int tier = std::clamp(GameHallState::bs_moshi, 1, 4);
    if (GameHallState::bs_RenShu[tier - 1] <= 0) {
        // Opened without the match hall (a developer entry): the hall's draw.
        const auto counts = match_entrants::drawPlayerCounts();
        std::copy(counts.begin(), counts.end(), GameHallState::bs_RenShu);
    }
    const int hour = utcHourNow();
    // m is the count as shown at this hour: 1800 players stay 1800 by day and become 900 at night.
    // drawEntrants() gets the unhalved count together with the hour, not m.
    const int m = GameHallState::bs_RenShu[tier - 1] / (match_entrants::isNight(hour) ? 2 : 1);
    const int total = match_entrants::drawEntrants(GameHallState::bs_RenShu[tier - 1], hour);
    // update() reads this stored value back on each counting frame as the ceiling of the count.
    eng::KeyValueStore::instance().setInt(data::kBisairenshu, total);
    m_startCount = static_cast<int>(m * 0.9f);
    // About 286 frames from 90 % of the players shown to the field's size.
    m_countStep = static_cast<float>(total - m_startCount) / 285.714f;
    // The progress is a float because the step is rarely whole: from 1620 to a field of 3420 it is
    // about 6.3 a frame.
    m_counted = 0;
    m_countTimer = 0;
    // The head starts fix the order of stopping. Slot 0 starts at 1 to 2 s and slot 1 at 1.5 to
    // 2.5 s, but slot 2 at no more than 1 s, so it passes 4 s last. update() relies on this when
    // it watches slot 2 alone.
    m_slots[0].timer = u() + 1.0f;
    m_slots[1].timer = u() + 1.5f;
    m_slots[2].timer = u();

    GameHallState::Opponent& r1 = GameHallState::robot1;
    GameHallState::Opponent& r2 = GameHallState::robot2;
    GameHallState::Opponent& r3 = GameHallState::robot3;
    // The player and the first opponent share seats 0 and 1 by a coin toss, so the two numbers
    // always add up to 1.
    if (u() < 0.5f) {
        r1.seat = 1;
        GameHallState::player_pos = 0;
    } else {
        r1.seat = 0;
        GameHallState::player_pos = 1;
    }
    r2.seat = 2;
    r3.seat = 3;
    // The other two avatars lie 2 and 4 places after a, wrapped into 1..8, so the three always
    // differ: 5 gives 7 and 1, and 7 gives 1 and 3.
    const int a = static_cast<int>(u() * 7 + 1);
    r1.avatar = a;
    r2.avatar = (a + 1) % 8 + 1;
    r3.avatar = (a + 3) % 8 + 1;
    eng::log("robo1 t = %d , robo2 t = %d , robo3 t = %d ", r1.avatar, r2.avatar, r3.avatar);
    for (GameHallState::Opponent* r : {&r1, &r2, &r3}) r->name = static_cast<int>(u() * kNames + 1);
    eng::log("robo1 n = %d , robo2 n = %d , robo3 n = %d ", r1.name, r2.name, r3.name);
    // p runs 0..89 and picks each opponent for a third of it. Half the time the picked one gets a
    // new name number from 1..218.
    const int p = static_cast<int>(u() * 90);
    GameHallState::Opponent& picked = p <= 29 ? r1 : p <= 59 ? r2 : r3;
    if (u() < 0.5f) picked.name = static_cast<int>(u() * 218 + 1);
    // Copied only after the possible renaming above, so that each slot stops on the name the
    // record holds.
    for (int k = 0; k < kOpponents; ++k) {
        m_slots[k].avatar = opponent(k).avatar;
        m_slots[k].name = opponent(k).name;
    }
}

void MatchPlayer::init_robot(int card) {
    using namespace eng;
    const Size vs = Conductor::instance().getVisibleSize();
    RefPtr<Sprite> k = Sprite::createFromFrame("match_diren_k.png");
    // The card centres lie at -300, -100, 100 and 300 from the middle of the screen.
    k->setPosition(vs.width / 2 + (card - 1.5f) * kCardGap, vs.height / 2 - 20);
    addChild(k, 6);
    const Size ks = k->getContentSize();
    const Vec2 faceAt(ks.width / 2, ks.height * 0.62f);
    RefPtr<Sprite> ring = Sprite::createFromFrame("manquan.png");
    ring->setPosition(faceAt);
    k->addChild(ring, 3);
    RefPtr<Sprite> nameBox = Sprite::createFromFrame(card == 0 ? "match_mc_heidi.png" : "match_diren_mzk.png");
    nameBox->setPosition(ks.width / 2, 36);
    k->addChild(nameBox, 1);

    RefPtr<Sprite> face;
    RefPtr<Label> name;
    if (card == 0) {
        // The player's own card.
        const int own = std::clamp(KeyValueStore::instance().getInt(data::kPlayerTouxiang), 1, 8);
        // own is held to 1..8, so a stored 0 still loads tou1.png.
        face = Sprite::createFromFrame(stringFormat("tou%d.png", own));
        name = Label::createWithFont(KeyValueStore::instance().getString(data::kPlayerName), GameHallState::wordKind, 18);
        name->setColor({255, 242, 0});
    } else {
        RefPtr<Sprite> window = Sprite::createFromFrame("match_tx_heidi.png");
        window->setPosition(faceAt);
        k->addChild(window, 1);
        // The picture and the empty name are only placeholders; showSlot() at the end of this
        // method replaces both.
        face = Sprite::createFromFrame("tou1.png");
        name = Label::createWithFont("", GameHallState::wordKind, 18);
        name->setColor({255, 255, 255});
    }
    face->setScale(0.252f);
    face->setPosition(faceAt);
    k->addChild(face, 2);
    name->setPosition(ks.width / 2, 36);
    dialog::fitWidth(name.get(), 150);
    k->addChild(name, 2);
    if (card == 0) return;
    Slot& s = m_slots[card - 1];
    s.face = face;
    s.nameLabel = name;
    s.card = k;
    // Starts on a picture other than the drawn one, so the result is not given away: avatar 8
    // shows 1, and name 2998 shows 5.
    showSlot(card - 1, s.avatar % 8 + 1, nameAfter(s.name, 7));
}

void MatchPlayer::showSlot(int k, int avatar, int name) {
    Slot& s = m_slots[k];
    s.face->setSpriteFrame(eng::stringFormat("tou%d.png", avatar));
    s.face->setScale(0.252f);
    s.nameLabel->setString(robotName(name));
    // Back to full scale before fitting, so the scale left by a long name does not carry over to
    // the next one.
    s.nameLabel->setScale(1.0f);
    dialog::fitWidth(s.nameLabel.get(), 150);
}

void MatchPlayer::update(float dt) {
    if (m_entered) return;
    // Kept for tx_jiansu(), which takes only the slot number.
    m_frameDt = dt;
    m_countTimer += dt;
    for (Slot& s : m_slots) s.timer += dt;
    if (m_countTimer <= 5.0f) {
        // The step is added once per call, whatever dt is. At 60 frames a second the 286 steps
        // take about 4.8 s, just inside the 5 s limit.
        m_counted += m_countStep;
        const int total = eng::KeyValueStore::instance().getInt(data::kBisairenshu);
        m_shownCount = std::min(total, static_cast<int>(m_startCount + m_counted));
        m_countLabel->setString(std::to_string(m_shownCount));
    }
    for (int k = 0; k < kOpponents; ++k) {
        Slot& s = m_slots[k];
        // phase makes tx_restart() run once, on the first frame past 3 s; later frames up to 4 s
        // only roll on. One long frame that jumps past 4 s skips this run and stops the slot
        // directly.
        if (s.timer > kSlotStart && s.timer <= kSlotStop) {
            if (!s.phase) {
                eng::log("dao le 3 miao");
                s.phase = true;
                tx_restart(k);
            } else {
                tx_jiansu(k);
            }
        } else if (s.timer > kSlotStop && !s.stopped) {
            s.phase = false;
            s.stopped = true;
            showSlot(k, s.avatar, s.name);
        } else if (!s.stopped) {
            tx_jiansu(k);
        }
    }
    // m_enterScheduled keeps the later frames from scheduling the entry again during the delay.
    if (m_slots[2].stopped && !m_enterScheduled) {
        m_enterScheduled = true;
        scheduleOnce([this](float) { jinru_bs(); }, kEnterDelay, "enter");
    }
}

void MatchPlayer::updatePao(float) { m_marquee->setScaleY(-m_marquee->getScaleY()); }

void MatchPlayer::tx_restart(int k) {
    Slot& s = m_slots[k];
    s.spin = 0;
    s.spinClock = 0;
    // The card jolts four times as its last run starts.
    s.card->stopAllActions();
    // Each pair of moves adds up to zero, so the card ends where it began, after 4 * 0.12 = 0.48
    // s.
    s.card->runAction(eng::Repeat::create(
        eng::Sequence::create({eng::MoveBy::create(0.06f, {0, -8}), eng::MoveBy::create(0.06f, {0, 8})}), 4));
}

// Rolls a slot by one picture whenever 0.07 s have gathered, which at 60 frames a second is every
// fifth frame. s.avatar and s.name stay untouched, as they are the pair to stop on.
void MatchPlayer::tx_jiansu(int k) {
    // The strips roll on: the next avatar and name every few hundredths of a second.
    Slot& s = m_slots[k];
    s.spinClock += m_frameDt;
    if (s.spinClock < kSpinSeconds) return;
    s.spinClock = 0;
    ++s.spin;
    // With avatar 3 and name 100, the second picture is avatar 6 and name 174.
    showSlot(k, (s.avatar + s.spin) % 8 + 1, nameAfter(s.name, s.spin * 37));
}

void MatchPlayer::jinru_bs() {
    if (m_entered) return;
    // Set before the link is called, so neither a further frame nor exit() can act on the screen
    // from then on.
    m_entered = true;
    cleanup();  // its actions, timers and touch listener
    removeAllChildren();
    GameSceneState::cGameType = 1;
    // A local copy, so the function being called stays alive even if it destroys this screen or
    // sets another link.
    std::function<void()> enter = m_onEnter ? m_onEnter : enterLink();
    if (enter) enter();
}

// Shares m_entered with jinru_bs(), so isEntered() is true after a close as well. A second call
// does nothing.
void MatchPlayer::exit() {
    if (m_entered) return;
    m_entered = true;
    GameBeginServices::buttonSound();
    GameBeginServices::stopMusic();
    GameBeginServices::playMusic("music/bgmusic.mp3", 4);
    // Nothing of the match chosen stays in the hall: a room entered next is an ordinary
    // room with its own multipliers, and no relief cap.
    GameSceneState::cGameType = 0;
    GameHallState::bJiuji = 0;
    GameHallState::RoomType = m_before.roomType;
    LoadResState::RoomType = m_before.roomType;
    GameHallState::sceneLowPao = m_before.lowPao;
    GameHallState::sceneHighPao = m_before.highPao;
    GameHallState::is_bs_xianshi = true;
    // Also drops a pending "enter" callback, so a close during the last second does not lead into
    // the match.
    unscheduleAllCallbacks();
    unscheduleUpdate();
    // Comes last, because the parent may hold the last reference and no member may be touched
    // after that.
    removeFromParent();
}
