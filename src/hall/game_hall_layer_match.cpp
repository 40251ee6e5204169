// GameHallLayer: the match face. In place of the room carousel it shows one of the four
// match tiers (its cup, its player count, its rules panel), the tier buttons of the bottom
// bar, the details button with the tier's reward table and the sign-up, which checks the
// player against the tier, tries the network and hands over to the matchmaking screen.

#include "hall/game_hall_layer.h"

#include <algorithm>
#include <cmath>

#include "data/game_begin_services.h"
#include "data/game_data.h"
#include "data/save_file.h"
#include "data/settings_keys.h"
#include "data/stored_keys.h"
#include "data/table_value.h"
#include "engine/action/actions.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/base/string_format.h"
#include "engine/platform/analytics.h"
#include "engine/platform/settings.h"
#include "engine/scene/conductor.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/particle_system.h"
#include "hall/game_bs_xiang_q.h"
#include "hall/gongxi.h"
#include "hall/hall_links.h"
#include "hall/match_sign_up.h"
#include "net/connectivity.h"
#include "state/load_res_state.h"

namespace {

// Also the tag-free layer order of the hall itself: the face goes straight onto the layer, while
// the cards, the rules and the buttons are ordered inside the panel by their own small numbers.
constexpr int kFaceZ = 25;           // above the carousel, below the bars
constexpr int kCaptionZ = 60;        // beside the arrows
constexpr float kPanelRise = 10;     // the panel sits this far above the centre
constexpr float kCardX = 215, kCardY = 215;  // the tier's cup in the panel
constexpr float kCardFall = 600;     // where the cards wait and go, above and below
// One leg of a tier change. The old card falls during the first leg and the new one waits for it,
// then drops during the second, so a whole change takes 2 * 0.5 = 1.0 seconds. The step timer, the
// slot latch, the fade of the rules and the bounce are all timed against that second.
constexpr float kCardSeconds = 0.5f;
// Slightly longer than the 1.0 second of a card change, so the step's timer runs after the new
// card has landed.
constexpr float kTierStepSeconds = 1.02f;
// Outlasts the 1.0 second card change, so a second slot cannot be chosen while the card of the
// first is still moving.
constexpr float kSlotLatchSeconds = 1.2f;
constexpr float kSignUpDelay = 0.5f;
constexpr float kSwipe = 30;         // a vertical swipe of more than this changes the tier
constexpr float kArrowY = 0.32f;     // the arrows' height, as a part of the screen's

std::string tableText(const char* key) { return GameData::sharedGameData()->stringFromKey(key); }
eng::RefPtr<eng::Sprite> frame(const std::string& name) { return eng::Sprite::createFromFrame(name); }
// A random number between 0 and 1, scaled by the callers to the range they need.
float u() { return eng::Random::instance().uniform01(); }

// The bottom bar's slots in the match face, tier 1 to 4: their picture and the selected one.
constexpr const char* kSlotPicture[4] = {"hall_jiesuo_a.png", "hall_shangcheng_a.png", "hall_jineng_a.png",
                                         "hall_tiaozhan_a.png"};
constexpr const char* kSlotSelected[4] = {"hall_jiesuo6.png", "hall_shangcheng6.png", "hall_jineng6.png",
                                          "hall_tiaozhan6.png"};

// Builds a button whose pressed picture carries "_d" before the extension: "bs_anniu.png" gives
// "bs_anniu_d.png". The insertion point is four characters from the end, so the name must end in a
// dot and three letters.
eng::RefPtr<eng::SpriteButton> pictureButton(const std::string& normal, eng::MenuItem::Callback cb) {
    std::string pressed = normal;
    pressed.insert(pressed.size() - 4, "_d");
    return eng::SpriteButton::create(frame(normal), frame(pressed), std::move(cb));
}

// The glow behind the cup turns by a random part of a turn over a random time, again and again.
void turnGlow(eng::Node* glow) {
    using namespace eng;
    // Maps the random number to -360..360 degrees, so the glow may turn either way: 0.25 gives
    // (0.5 - 1) * 360 = -180, half a turn backwards.
    const float turn = (2 * u() - 1) * 360;
    const float seconds = 3 + 3 * u();
    // The callback starts a new call instead of using RepeatForever, because a repeated action
    // would keep the angle and the time drawn at the start. The action runs on the very node whose
    // pointer it captures.
    glow->runAction(Sequence::create({RotateBy::create(seconds, turn), CallBack::create([glow] { turnGlow(glow); })}));
}

bool isVip() { return eng::KeyValueStore::instance().getInt(data::kPlayerVip) != 0; }

}  // namespace

// Builds the match face hidden, with all four cards parked above the panel, and shows no tier yet;
// that is left to bs1_display. The bottom bar must exist before this runs, because the tier slots
// are laid out from its size and added to it.
void GameHallLayer::init_BS1() {
    using namespace eng;
    tierMoving = false;
    pingTries = 0;
    // No tier has the number 0, so the first bs1_display cannot mistake its tier for the one
    // already shown and return early.
    shownTier = 0;
    KeyValueStore& kv = KeyValueStore::instance();
    // The stored tier is used as an index (tier - 1) into arrays of four, so a value outside the
    // range is pulled back to its nearest end; with nothing stored the tier is 1.
    bs_moshi = std::clamp(kv.getInt(data::kBSMoshi, 1), 1, match_sign_up::kTiers);
    // The players shown for each tier; the matchmaking screen shows the same.
    const float least[4] = {2000, 1500, 1000, 1000};
    // Spreads each count between the tier's least value and 3000. With a random number of 0.5,
    // tier 1 gets 2000 + 0.5 * 1000 = 2500 and tier 3 gets 1000 + 0.5 * 2000 = 2000.
    for (size_t t = 0; t < 4; ++t) bs_RenShu[t] = static_cast<int>(least[t] + u() * (3000 - least[t]));

    const float w = visibleSize.width, h = visibleSize.height;
    matchFace = Node::create();
    matchFace->setPosition(w / 2, h / 2 + kPanelRise);
    matchFace->setVisible(false);
    addChild(matchFace, kFaceZ);
    RefPtr<Sprite> panel = frame("BS_room_bg.png");
    matchFace->addChild(panel);
    const Size ps = panel->getContentSize();

    RefPtr<Sprite> glow = Sprite::create("Ranklight1.png");
    glow->setPosition(kCardX, kCardY);
    panel->addChild(glow, 1);
    turnGlow(glow.get());
    // The particles are decoration: when the effect cannot be created the face is built without
    // it. The same holds for the sparks at the sign-up button.
    if (RefPtr<ParticleSystem> coins = ParticleSystem::create("zm_yubi.plist")) {
        coins->setPosition(kCardX, kCardY - 60);
        panel->addChild(coins, 2);
    }
    for (Vec2 at : {Vec2(kCardX - 95, kCardY + 90), Vec2(kCardX + 100, kCardY + 40)}) {
        RefPtr<Sprite> star = frame("BS_xingxing.png");
        star->setPosition(at);
        star->setScale(0.6f);
        // The two fade times are drawn once, when the action is built, so each star keeps its own
        // rhythm of 1.2 to 2.4 seconds and the two stars drift apart.
        star->runAction(RepeatForever::create(
            Sequence::create({FadeOut::create(0.6f + u()), FadeIn::create(0.6f + u())})));
        panel->addChild(star, 4);
    }
    for (int t = 1; t <= 4; ++t) {
        // A card is an empty node holding the cup and its base. Moving the node carries both
        // through a tier change, while the later bounce acts on the two parts separately and
        // leaves the card's own position alone.
        RefPtr<Node> card = Node::create();
        RefPtr<Sprite> cup = frame(stringFormat("BS_room%d_jb.png", t));
        card->addChild(cup);
        RefPtr<Sprite> base = frame(stringFormat("BS_room%d_dd.png", t));
        base->setPosition(0, -140);
        card->addChild(base);
        card->setPosition(kCardX, kCardY + kCardFall);
        card->setVisible(false);
        panel->addChild(card, 3);
        tierCards[static_cast<size_t>(t - 1)] = card;
    }

    // The rules and the player count fade together when the tier changes.
    tierRules = Node::create();
    panel->addChild(tierRules, 3);
    RefPtr<Sprite> rules = frame("BS_room_guize_bg.png");
    rules->setPosition(ps.width - 275, ps.height - 150);
    tierRules->addChild(rules);
    for (size_t i = 0; i < ruleLines.size(); ++i) {
        ruleLines[i] = Label::createWithFont("", wordKind, 24);
        ruleLines[i]->setColor({255, 236, 170});
        // The lines stand 40 units apart from the top down: 130, 90 and 50 for the indices 0, 1
        // and 2. Their texts stay empty until showRuleLines fills them.
        ruleLines[i]->setPosition(rules->getContentSize().width / 2, 130 - 40 * static_cast<float>(i));
        rules->addChild(ruleLines[i]);
    }
    RefPtr<Sprite> countBox = frame("BS_renshu_bgk.png");
    countBox->setPosition(ps.width - 275, 165);
    tierRules->addChild(countBox);
    tierCount = CharMapLabel::create("0", "img/hall_huangjinzi.png", 34, 41, '0');
    tierCount->setScale(0.34f);
    tierCount->setPosition(countBox->getContentSize().width / 2 + 40, countBox->getContentSize().height / 2);
    countBox->addChild(tierCount);

    RefPtr<SpriteButton> details = pictureButton("BS_xiangqing.png", [this](Ref*) { hall_bs_xiangqing_func(); });
    details->setPosition(ps.width - 390, 75);
    RefPtr<SpriteButton> signUp = pictureButton("bs_baoming.png", [this](Ref*) { hall_baoming_func(); });
    signUp->setPosition(ps.width - 170, 75);
    RefPtr<Menu> buttons = Menu::create({details, signUp});
    buttons->setPosition(0, 0);
    panel->addChild(buttons, 5);
    if (RefPtr<ParticleSystem> sparks = ParticleSystem::create("zm_huang.plist")) {
        sparks->setPosition(ps.width - 170, 75);
        panel->addChild(sparks, 6);
    }

    // Beside the arrows, the names of the neighbour tiers.
    leftCaption = frame("bs_room_word1.png");
    leftCaption->setPosition(0.05f * w + 40, kArrowY * h - 60);
    leftCaption->setScale(0.6f);
    leftCaption->setVisible(false);
    // The captions, the back button and the tier slots are not children of matchFace, so they do
    // not shrink or vanish with it; showFaceItems has to switch them separately.
    addChild(leftCaption, kCaptionZ);
    rightCaption = frame("bs_room_word2.png");
    rightCaption->setPosition(0.95f * w - 40, kArrowY * h - 60);
    rightCaption->setScale(0.6f);
    rightCaption->setVisible(false);
    addChild(rightCaption, kCaptionZ);

    RefPtr<SpriteButton> back = pictureButton("bs_anniu.png", [this](Ref*) { hall_bisaiT_func(); });
    back->setPosition(w / 2 - 300, h / 2 + kPanelRise + ps.height / 2 + 8);
    backMenu = Menu::create({back});
    backMenu->setPosition(0, 0);
    backMenu->setVisible(false);
    addChild(backMenu, kCaptionZ);

    // The tier slots take the bottom bar's place in the match face.
    tierMenu = Menu::create();
    tierMenu->setPosition(0, 0);
    tierMenu->setVisible(false);
    const Size bs = bottomBar->getContentSize();
    for (int t = 1; t <= 4; ++t) {
        RefPtr<SpriteButton> slot = pictureButton(kSlotPicture[t - 1], [this, t](Ref*) { chooseTier(t); });
        slot->setScale(0.7f);
        // Centres the four slots in equal quarters of the bar, at 0.125, 0.375, 0.625 and 0.875 of
        // its width.
        slot->setPosition((0.125f + 0.25f * static_cast<float>(t - 1)) * bs.width, bs.height / 2 + 8);
        tierMenu->addChild(slot);
        tierSlots[static_cast<size_t>(t - 1)] = slot;
    }
    bottomBar->addChild(tierMenu);
}

// Turns the buttons off for the given time. The timer of an earlier latch is cancelled first, so
// it cannot switch the buttons back on before the new time is over. Only handlers that test
// buttonsEnabled are held back; the arrows and swipes rely on tierMoving instead.
void GameHallLayer::latchButtons(float seconds) {
    buttonsEnabled = false;
    unschedule("buttonsEnabled");
    scheduleOnce([this](float) { buttonsEnabled = true; }, seconds, "buttonsEnabled");
}

// Switches everything that surrounds the two faces; the faces themselves are swapped by BS_qiehuan
// or showMatchFaceNow. The carousel also loses its touches in match mode, so a swipe over the
// match face does not scroll the rooms.
void GameHallLayer::showFaceItems(bool match) {
    const char* arrow = match ? "bs_jiantou.png" : "hall_jitou.png";
    leftArrow->setSpriteFrame(arrow);
    rightArrow->setSpriteFrame(arrow);
    if (!match) {
        leftCaption->setVisible(false);
        rightCaption->setVisible(false);
    } else if (shownTier != 0) {
        leftCaption->setVisible(shownTier > 1);
        rightCaption->setVisible(shownTier < 4);
    }
    backMenu->setVisible(match);
    tierMenu->setVisible(match);
    bottomMenu->setVisible(!match);
    carousel->setTouchEnabled(!match);
    if (match) {
        challengeBadge->setVisible(false);
        unlockDot->setVisible(false);
        upgradeDot->setVisible(false);
        checkRedPoing = 0;
        isCheckBS = 1;
    } else {
        challengeBadge->setVisible(true);
        checkRedPoing = 1;
        // BS_gengzheng hides an arrow at tier 1 or 4, so the arrows have to be worked out anew for
        // the rooms.
        updateArrows();
    }
}

void GameHallLayer::BS_qiehuan(bool toMatch) {
    using namespace eng;
    // The outgoing face shrinks away; the incoming one grows to its size in front.
    Node* out = toMatch ? static_cast<Node*>(carousel.get()) : matchFace.get();
    Node* in = toMatch ? matchFace.get() : static_cast<Node*>(carousel.get());
    // Both faces are stopped before either is started. Otherwise the hiding callback left from an
    // earlier swap could fire on the face that is now coming in and make it disappear.
    out->stopAllActions();
    in->stopAllActions();
    out->runAction(Sequence::create({ScaleTo::create(kFaceSeconds, 0.1f), CallBack::create([out] { out->setVisible(false); })}));
    in->setVisible(true);
    in->setScale(0.1f);
    in->runAction(ScaleTo::create(kFaceSeconds, 1));
}

// Enters the match face: latch the buttons, store the mode, start the swap and show the tier once
// the face has its full size. When the buttons are latched or the face is already open, it only
// sets the tier back to the default for the player's coins and VIP state.
void GameHallLayer::hall_bisai_func() {
    if (leaving) return;
    if (!buttonsEnabled || matchMode) {
        BS_checkAll();
        return;
    }
    latchButtons(kFaceSeconds + 0.01f);
    hallButtonSound();
    closeSettingsIfOpen();
    GameBeginServices::stopMusic();
    GameBeginServices::playMusic("music/bgmusic.mp3", u() < 0.5f ? 4 : 7);
    matchMode = true;
    // The mode is stored at once and not when the hall closes, so the next hall built can open on
    // the same face; hall_bisaiT_func stores 0 for the rooms.
    eng::KeyValueStore::instance().setInt(data::kBisaimoshi, 1);
    eng::KeyValueStore::instance().flush();
    BS_qiehuan(true);
    showFaceItems(true);
    // Waits just past the swap, so that the card starts to fall in a face of full size and not in
    // one still growing.
    scheduleOnce([this](float) { BS_gengzheng(); }, kFaceSeconds + 0.01f, "BS_gengzheng");
}

void GameHallLayer::hall_bisaiT_func() {
    if (leaving || !buttonsEnabled || !matchMode) return;
    latchButtons(kFaceSeconds + 0.01f);
    hallButtonSound();
    GameBeginServices::stopMusic();
    GameBeginServices::playMusic("music/bgmusic.mp3", 1);
    matchMode = false;
    eng::KeyValueStore::instance().setInt(data::kBisaimoshi, 0);
    eng::KeyValueStore::instance().flush();
    BS_qiehuan(false);
    showFaceItems(false);
}

// Opens the match face on a given tier without the swap animation. The scale is set to 1 because
// an interrupted swap may have left the face smaller. Unlike hall_bisai_func it does not write
// kBisaimoshi; only the tier is stored, through BS_gengzheng.
void GameHallLayer::showMatchFaceNow(int tier) {
    matchMode = true;
    bs_moshi = std::clamp(tier, 1, match_sign_up::kTiers);
    carousel->setVisible(false);
    matchFace->stopAllActions();
    matchFace->setVisible(true);
    matchFace->setScale(1);
    showFaceItems(true);
    // Must come after showFaceItems(true), which sets this flag to 1.
    isCheckBS = 0;  // the tier asked for stays
    BS_gengzheng();
}

void GameHallLayer::BS_checkAll() {
    bs_moshi = match_sign_up::defaultTier(data::readSaveFile(data::kGameMoney), isVip());
    BS_gengzheng();
}

// A slot may be pressed while an arrow step is still moving, since a step does not latch the
// buttons. Then bs_moshi already holds the new tier, bs1_display returns at once, and the landing
// callback of the moving card shows the chosen tier.
void GameHallLayer::chooseTier(int tier) {
    if (!matchMode || !buttonsEnabled || leaving) return;
    latchButtons(kSlotLatchSeconds);
    hallButtonSound();
    bs_moshi = std::clamp(tier, 1, match_sign_up::kTiers);
    BS_gengzheng();
}

// Goes to the next higher tier, despite its name: it serves the upward swipe and the right arrow.
// At tier 4 it does nothing. moveBSRight is its mirror and stops at tier 1.
void GameHallLayer::moveBSLeft() {
    if (bs_moshi > 3) return;
    stepTier(1);
}

void GameHallLayer::moveBSRight() {
    if (bs_moshi <= 1) return;
    stepTier(-1);
}

// Moves one tier up or down; the callers have checked the bounds. The card starts at once, but the
// arrows, the stored tier and the slot pictures follow through BS_gengzheng after 1.02 seconds.
// Calls made while a card moves are dropped and not queued.
void GameHallLayer::stepTier(int by) {
    if (tierMoving) return;
    bs_moshi += by;
    hallButtonSound();
    bs1_display(bs_moshi);
    scheduleOnce([this](float) {
        tierMoving = false;
        BS_gengzheng();
    }, kTierStepSeconds, "tierStep");
}

// Brings everything in line with bs_moshi: the arrows (none to the left at tier 1, none to the
// right at tier 4), the card, the stored tier and the slot pictures. Calling it again for the same
// tier is harmless to the display, as bs1_display returns when that tier is already shown.
void GameHallLayer::BS_gengzheng() {
    leftArrow->setVisible(bs_moshi != 1);
    rightArrow->setVisible(bs_moshi != 4);
    bs1_display(bs_moshi);
    eng::KeyValueStore::instance().setInt(data::kBSMoshi, bs_moshi);
    eng::KeyValueStore::instance().flush();
    BS_bianliang();
}

void GameHallLayer::BS_bianliang() {
    for (size_t i = 0; i < 4; ++i) {
        const bool selected = static_cast<int>(i) + 1 == bs_moshi;
        const std::string picture = selected ? kSlotSelected[i] : kSlotPicture[i];
        std::string pressed = picture;
        pressed.insert(pressed.size() - 4, "_d");
        tierSlots[i]->setNormalImage(frame(picture));
        tierSlots[i]->setSelectedImage(frame(pressed));
    }
}

void GameHallLayer::bs1_display(int tier) {
    using namespace eng;
    const int t = std::clamp(tier, 1, match_sign_up::kTiers);
    // Also drops a call that comes while a card is moving. Nothing is lost if the caller has put
    // its tier in bs_moshi, because the landing callback compares that with shownTier.
    if (shownTier == t || tierMoving) return;
    tierMoving = true;
    // The mode is read now and captured by the callbacks, so a change begun outside match mode
    // stays silent to its end.
    const bool sounds = matchMode;
    bool firstOut = true;
    for (int k = 1; k <= 4; ++k) {
        Node* card = tierCards[static_cast<size_t>(k - 1)].get();
        card->stopAllActions();
        if (k == t) {
            card->setVisible(true);
            card->setPosition(kCardX, kCardY + kCardFall);
            card->runAction(Sequence::create(
                {Delay::create(kCardSeconds), CallBack::create([sounds] {
                     if (sounds) hallPlaySound("music/LeftAndRightGlueScreenPopUp.mp3");
                 }),
                 MoveTo::create(kCardSeconds, {kCardX, kCardY}), CallBack::create([this] {
                     tierMoving = false;
                     // A tier chosen while this card moved is shown now.
                     if (shownTier != bs_moshi) bs1_display(bs_moshi);
                 })}));
        } else if (card->isVisible()) {
            const bool playDown = sounds && firstOut;
            firstOut = false;
            card->runAction(Sequence::create(
                {CallBack::create([playDown] {
                     if (playDown) hallPlaySound("music/LeftAndRightGlueScreenPopDown.mp3");
                 }),
                 MoveTo::create(kCardSeconds, {kCardX, kCardY - kCardFall}),
                 CallBack::create([card] { card->setVisible(false); })}));
        }
    }
    // Set when the change begins and not when the card lands, so that from here on shownTier names
    // the card on its way in.
    shownTier = t;
    // The captions name the neighbour tiers.
    leftCaption->setVisible(matchMode && t > 1);
    rightCaption->setVisible(matchMode && t < 4);
    if (t > 1) leftCaption->setSpriteFrame(stringFormat("bs_room_word%d.png", t - 1));
    if (t < 4) rightCaption->setSpriteFrame(stringFormat("bs_room_word%d.png", t + 1));
    tierCount->setString(std::to_string(bs_RenShu[t - 1]));
    showRuleLines(t);
    for (const RefPtr<Node>& part : tierRules->getChildren()) {
        part->stopAllActions();
        // Out, wait and in add up to 0.2 + 0.6 + 0.2 = 1.0 second, so the rules are back just as
        // the new cup lands.
        part->runAction(Sequence::create({FadeOut::create(0.2f), Delay::create(0.6f), FadeIn::create(0.2f)}));
    }
    // A second later the cup and its base bounce.
    Node* card = tierCards[static_cast<size_t>(t - 1)].get();
    // Starts when the card has landed: 0.5 seconds of waiting and 0.5 of falling. The jumps have
    // no travel, so cup and base come down where they stood, after heights of 30, 15 and 5. The
    // layer holds the cards in tierCards, which keeps the captured pointer valid while its timer
    // can run.
    scheduleOnce([card, sounds](float) {
        for (const RefPtr<Node>& part : card->getChildren()) {
            part->runAction(Sequence::create({JumpBy::create(0.5f, {0, 0}, 30, 1), JumpBy::create(0.3f, {0, 0}, 15, 1),
                                              JumpBy::create(0.2f, {0, 0}, 5, 1)}));
        }
        if (sounds) hallPlaySound("music/bs_room_xiangq1.mp3");
    }, 1.0f, "tierBounce");
}

void GameHallLayer::showRuleLines(int tier) {
    const match_sign_up::TierRules r = match_sign_up::rulesOf(tier);
    ruleLines[0]->setString(data::fillNumber(tableText("bs_guize_level"), r.level));
    ruleLines[1]->setString(data::fillNumber(tableText("bs_guize_coins"), r.leastCoins));
    // The third line depends on the tier: the VIP text for tier 4, the upper coin limit where
    // there is one, and nothing where mostCoins is 0.
    ruleLines[2]->setString(tier == 4      ? tableText("bs_guize_vip")
                            : r.mostCoins ? data::fillNumber(tableText("bs_guize_most"), r.mostCoins)
                                          : std::string());
    // A tier without a third rule shows two lines, not an empty third.
    ruleLines[2]->setVisible(!ruleLines[2]->getString().empty());
}

// First half of the sign-up. It reports the attempt, checks the player's level, coins and VIP
// state, and either shows the reason for a refusal or puts up the waiting dialog and schedules
// hall_baoming_func1 for the network part.
void GameHallLayer::hall_baoming_func() {
    if (leaving || !matchMode) return;
    hallButtonSound();
    const int tier = bs_moshi;
    eng::Analytics::instance().trackEvent(eng::Settings::instance().get(settings::kAnalyticsEventMatchTier[tier - 1]));
    // Gives 90 to 93 for the tiers 1 to 4. It is set before the checks, so it changes for a
    // refused sign-up too.
    RoomType = tier + 89;
    const int level = data::readSaveFile(data::kGamePlayerlv);
    const int coins = data::readSaveFile(data::kGameMoney);
    const match_sign_up::TierRules rules = match_sign_up::rulesOf(tier);
    switch (match_sign_up::check(tier, level, coins, isVip())) {
        case match_sign_up::Refusal::NotVip:
            // An earlier notice with this tag is removed first, so repeated presses do not pile up
            // dialogs. The failed network check uses the same tag and the same pattern.
            removeChildByTag(kSignUpNoticeTag);
            if (eng::RefPtr<Gongxi> g = Gongxi::create(3, tableText("bushi_vip"))) addChild(g, kDialogZ, kSignUpNoticeTag);
            return;
        case match_sign_up::Refusal::Level:
            showNotice(2, data::fillNumber(tableText("gamehall_level_low"), rules.level), kDialogZ);
            return;
        case match_sign_up::Refusal::Coins:
            showNotice(2, data::fillNumber(tableText("gamehall_yubi_low"), rules.leastCoins), kDialogZ);
            return;
        case match_sign_up::Refusal::TooRich:
            showNotice(2, tableText("qiantaiduo"), kDialogZ);
            return;
        case match_sign_up::Refusal::None: break;
    }
    if (getChildByTag(kSignUpWaitTag)) return;  // a sign-up is on its way already
    if (eng::RefPtr<Gongxi> wait = Gongxi::create(3, tableText("baoming_ing"))) addChild(wait, kSignUpWaitZ, kSignUpWaitTag);
    // The delay lets frames be drawn with the waiting dialog on them. The network check that
    // follows runs to its end inside one callback and would hold up the drawing.
    scheduleOnce([this](float) { hall_baoming_func1(); }, kSignUpDelay, "hall_baoming_func1");
}

void GameHallLayer::hall_baoming_func1() {
    // Up to kPingTries checks in a row; each is bounded by the request time-out of the
    // settings, not by a transfer limit of its own.
    bool reached = false;
    // The first check is not counted, only the repeats are. Starting from pingTries 0, a limit of
    // 2 would allow three checks: one at 0, one at 1 and one at 2, after which the loop ends.
    while (!reached) {
        reached = net::checkConnectivity(net::currentSettings());
        if (reached || pingTries >= kPingTries) break;
        ++pingTries;
    }
    removeChildByTag(kSignUpWaitTag);
    if (!reached) {
        eng::log("hall: the network cannot be reached; no match sign-up");
        removeChildByTag(kSignUpNoticeTag);
        if (eng::RefPtr<Gongxi> g = Gongxi::create(2, tableText("check_order_13"))) addChild(g, kDialogZ, kSignUpNoticeTag);
        // Our check fails only before a transfer has started (no connection, no answer):
        // the next sign-up tries afresh.
        pingTries = 0;
        return;
    }
    const match_sign_up::TierRules rules = match_sign_up::rulesOf(bs_moshi);
    RoomType = bs_moshi + 89;
    // The shared values are filled in before hallOpenMatch, so that whatever it opens finds the
    // room and the range of this tier in place.
    sceneLowPao = rules.lowPao;
    sceneHighPao = rules.highPao;
    LoadResState::RoomType = RoomType;
    // The face is hidden only after the hand-over succeeded; when no matchmaking is linked, the
    // player stays on the visible match face.
    if (!hallOpenMatch(this)) {
        eng::log("hall: no matchmaking is linked; the match of tier %d does not open", bs_moshi);
        return;
    }
    matchFace->setVisible(false);
    is_bs_xianshi = false;
}

void GameHallLayer::hall_bs_xiangqing_func() {
    if (leaving || !matchMode) return;
    hallButtonSound();
    if (eng::RefPtr<Game_BS_XiangQ> details = Game_BS_XiangQ::create(bs_moshi)) addChild(details, kDialogZ);
}

// Handles the end of a touch on the match face and tells whether it was used. A swipe is judged
// before the arrows, so a swipe ending on an arrow counts as a swipe. True is returned even when
// the step itself does nothing, as at the last tier.
bool GameHallLayer::matchFaceTouch() {
    // A vertical swipe changes the tier: upward to the next, downward to the previous.
    const float dy = touchEnd.y - touchStart.y;
    // Strict on both sides: a movement of exactly 30 units is still a tap and goes on to the arrow
    // boxes.
    if (dy > kSwipe) {
        moveBSLeft();
        return true;
    }
    if (dy < -kSwipe) {
        moveBSRight();
        return true;
    }
    const eng::Size as = leftArrow->getContentSize();
    const float arrowY = leftArrow->getPositionY();
    // The touch area is much larger than the arrow: three of its widths from the screen's edge and
    // one and a half heights above and below it. An arrow of 60 by 40 gets a box of 180 by 120.
    const eng::Rect leftBox(0, arrowY - 1.5f * as.height, 3 * as.width, 3 * as.height);
    const eng::Rect rightBox(visibleSize.width - 3 * as.width, arrowY - 1.5f * as.height, 3 * as.width, 3 * as.height);
    if (leftBox.containsPoint(touchEnd)) {
        moveBSRight();
        return true;
    }
    if (rightBox.containsPoint(touchEnd)) {
        moveBSLeft();
        return true;
    }
    return false;
}
