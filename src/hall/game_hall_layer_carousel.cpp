// GameHallLayer: the carousel of the twelve rooms, its touches, and entering or unlocking
// the centred room.
#include "hall/game_hall_layer.h"

#include <algorithm>
#include <cmath>

#include "data/game_data.h"
#include "data/save_file.h"
#include "data/settings_keys.h"
#include "data/stored_keys.h"
#include "data/table_value.h"
#include "engine/action/actions.h"
#include "engine/base/log.h"
#include "engine/base/string_format.h"
#include "engine/platform/analytics.h"
#include "engine/platform/settings.h"
#include "engine/resource/animation_cache.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/particle_system.h"
#include "hall/hall_links.h"
#include "net/connections.h"
#include "net/hall_messages.h"
#include "state/game_scene_state.h"
#include "state/load_res_state.h"

namespace {

using room_rules::kCardHeight;
using room_rules::kCardWidth;
using room_rules::kCentreScale;
using room_rules::kSmallScale;

// Distance between the centres of neighbouring cards. Card positions, arrow steps and the follow
// limit are all built on it, so room_rules::offsetOfRoom has to use the same spacing or the snap
// would stop beside a card.
constexpr float kPitch = kCardWidth + room_rules::kCardGap;
constexpr float kViewHeight = kCardHeight + 10;
constexpr float kStepSeconds = 0.2f;
constexpr float kSnapSeconds = 0.2f;
constexpr float kFadeSeconds = 0.4f;
// Horizontal travel, in screen units, from which a touch counts as a drag and no longer as a tap.
constexpr float kTapDistance = 4;
constexpr int kBarTag = 6;

std::string tableText(const char* key) { return GameData::sharedGameData()->stringFromKey(key); }

eng::RefPtr<eng::Sprite> frame(const std::string& name) { return eng::Sprite::createFromFrame(name); }

eng::Rect around(eng::Vec2 centre, float w, float h) { return {centre.x - w / 2, centre.y - h / 2, w, h}; }

// Builds an action from a cached animation: 0 or fewer loops repeat for ever, a positive count
// plays that many times. The result is null when the cache lacks the name, so callers test it
// before running it.
eng::RefPtr<eng::Action> animation(const std::string& name, int loops) {
    eng::Animation* a = eng::AnimationCache::instance().get(name);
    if (!a) return nullptr;
    eng::RefPtr<eng::Animate> play = eng::Animate::create(a->frameNames(), a->delayPerUnit());
    if (!play) return nullptr;
    if (loops <= 0) return eng::RepeatForever::create(play);
    return eng::Repeat::create(play, loops);
}

}  // namespace

// Picks the starting room from the highest cannon index and the stored key flag of a room.
// RoomType counts from 0 while room numbers here count from 1, so room 3 gives RoomType 2. The
// stored offset is what initZhongJian opens the carousel at, so this has to run before that for
// the choice to show.
void GameHallLayer::initRoom() {
    const int maxIndex = data::readSaveFile(data::kGameMaxPao);
    eng::KeyValueStore& kv = eng::KeyValueStore::instance();
    const int n = room_rules::chooseStartRoom(maxIndex, [&kv](int room) { return kv.getBool(data::roomHasKey(room)); });
    RoomType = n - 1;
    kv.setDouble(data::kHallDistance, room_rules::offsetOfRoom(n));
    kv.flush();
}

void GameHallLayer::initZhongJian() {
    using namespace eng;
    // Half of what three card slots leave free, cut to a whole number. With a width of 1280 and a
    // pitch of 300 it would be (1280 - 900) / 2 = 190.
    leftMargin = static_cast<int>((visibleSize.width - 3 * kPitch) / 2);
    carousel = ScrollView::create({visibleSize.width, kViewHeight});
    carousel->setAnchorPoint({0.5f, 0.5f});
    carousel->setPosition(0.5f * visibleSize.width, 0.55f * visibleSize.height);
    carousel->setDirection(ScrollDirection::Horizontal);
    carousel->setTouchEnabled(true);
    carousel->setWatcher(this);
    // Fourteen slots for twelve rooms: an empty one at each end lets the first and last room reach
    // the middle. With a margin of 190 and a pitch of 300, room 1 lies at 190 + 450 = 640, the
    // centre of a 1280 screen, at offset 0; room 4 lies at 1540 and needs offset -900.
    carousel->setContentSize({2.0f * leftMargin + 14 * kPitch, kViewHeight});
    addChild(carousel, 20);

    // Has to be filled before the loop, because buildCard and showCardPrice read it to choose the
    // lock picture and the button's caption.
    roomUnlocked = room_rules::unlockedRooms(KeyValueStore::instance().getInt(data::kUnlockRoomNum));
    for (int n = 1; n <= room_rules::kRooms; ++n) {
        Card c = buildCard(n);
        c.card->setPosition(leftMargin + (n + 0.5f) * kPitch, kViewHeight / 2);
        c.card->setScale(kSmallScale);
        carousel->addChild(c.card);
        // The card goes into the array before showCardPrice, which works on the array's entry and
        // not on the local copy.
        cards[static_cast<size_t>(n - 1)] = c;
        showCardPrice(n);
    }

    // The starting offset is the one initRoom left; a damaged value is taken back into the strip.
    double start = KeyValueStore::instance().getDouble(data::kHallDistance);
    const double lowest = room_rules::offsetOfRoom(room_rules::kRooms);
    // Written as a negated range test so that a NaN, for which both comparisons are false, is also
    // rejected. The fallback is the offset of the current RoomType, or 0, the first room, when
    // that is no room either.
    if (!(start <= 0 && start >= lowest)) {
        eng::log("hall: the stored carousel offset %g lies outside the rooms; room %d is shown", start, RoomType + 1);
        start = room_rules::isRoom(RoomType + 1) ? room_rules::offsetOfRoom(RoomType + 1) : 0;
    }
    carousel->setContentOffset({static_cast<float>(start), 0});
    // Only the scale is set here. The highlight, bubbles and button bar stay hidden until
    // hall_gengzheng raises the card.
    selectedRoom = room_rules::snapRoom(static_cast<float>(start), true);
    cards[static_cast<size_t>(selectedRoom - 1)].card->setScale(kCentreScale);
}

// Builds the card of room n with its raised parts hidden: the highlight and bubbles invisible, the
// button bar at opacity 0. hall_room_moveUp and hall_room_moveDown switch them later through the
// pointers kept in Card. Reads roomUnlocked, but leaves caption and price to showCardPrice.
GameHallLayer::Card GameHallLayer::buildCard(int n) {
    using namespace eng;
    Card c;
    RefPtr<Sprite> card = frame("hall_room_BG.png");
    c.card = card;
    const float w = kCardWidth, h = kCardHeight;
    RefPtr<Sprite> scene = frame(eng::stringFormat("hall_scene_room%d.png", n));
    scene->setPosition(w / 2, 0.55f * h);
    card->addChild(scene, 1);

    // hall_room_moveUp derives the swimming animation's name from the same kind, so the still
    // picture and the animation have to stay on one numbering.
    const int kind = room_rules::cardFishKind(n);
    c.fish = frame(eng::stringFormat("hall_card_fish_%d_1.png", kind));
    // The card pictures are drawn at the size the centred card shows them, so they are
    // enlarged here by what the card's scale takes away.
    const Size fs = c.fish->getContentSize();
    // Fits the longer side to kCardFishSide: a 200 by 100 picture is scaled by kCardFishSide /
    // 200. The 1.0f keeps the divisor above zero for an empty picture.
    c.fish->setScale(room_rules::kCardFishSide / std::max({fs.width, fs.height, 1.0f}));
    c.fish->setRotation(-90);  // the boss pictures swim upwards; on the card they swim left
    c.fish->setPosition(w / 2, 0.55f * h);
    card->addChild(c.fish, 2);

    c.highlight = frame("hall_room_slt.png");
    c.highlight->setPosition(w / 2, h / 2);
    c.highlight->setVisible(false);
    card->addChild(c.highlight, 3);
    c.weedLeft = frame("hall_shuicao_1.png");
    // Anchored at the foot, so the sway below turns the weed about its root and not its middle.
    c.weedLeft->setAnchorPoint({0.5f, 0});
    c.weedLeft->setPosition(50, 40);
    // Weeds and bubbles hang on the highlight, so hiding it hides them too.
    c.highlight->addChild(c.weedLeft);
    c.weedRight = frame("hall_shuicao_10.png");
    c.weedRight->setAnchorPoint({0.5f, 0});
    c.weedRight->setPosition(w - 20, 40);
    c.highlight->addChild(c.weedRight);
    for (const RefPtr<Sprite>& weed : {c.weedLeft, c.weedRight}) {
        // An endless swing between 6 and -6 degrees, 1.5 seconds each way. hall_room_moveDown
        // leaves it running, so it needs no restart when the card is raised again.
        weed->runAction(RepeatForever::create(
            Sequence::create({RotateTo::create(1.5f, 6), RotateTo::create(1.5f, -6)})));
    }
    c.bubbles = Node::create();
    for (float x : {0.3f, 0.7f}) {
        // A particle file that cannot be loaded just leaves the card without that stream.
        if (RefPtr<ParticleSystem> p = ParticleSystem::create("qipao.plist")) {
            p->setPosition(x * w, 100);
            c.bubbles->addChild(p);
        }
    }
    c.bubbles->setVisible(false);
    c.highlight->addChild(c.bubbles);

    RefPtr<Sprite> top = frame("hall_room_tf.png");
    top->setPosition(w / 2, h - 43);
    card->addChild(top, 4);
    RefPtr<Sprite> title = frame(eng::stringFormat("scenetitle%d.png", n));
    title->setPosition(w / 2, h - 43);
    title->setScale(0.9f);
    card->addChild(title, 5);

    c.buttonBar = frame("hall_room_db_bjg.png");
    c.buttonBar->setPosition(w / 2, 56);
    c.buttonBar->setOpacity(0);
    card->addChild(c.buttonBar, 6, kBarTag);
    RefPtr<Sprite> button = frame("hall_room_anniu.png");
    button->setPosition(150, 46);
    c.buttonBar->addChild(button);
    c.enterCaption = frame("hall_room_jryc.png");
    c.enterCaption->setPosition(105, 38);
    button->addChild(c.enterCaption);
    c.diamondIcon = frame("diamond.png");
    c.diamondIcon->setPosition(58, 38);
    button->addChild(c.diamondIcon);
    c.price = CharMapLabel::create(std::to_string(room_rules::roomInfo(n).price), "img/hall_huangjinzi.png", 34, 41, '0');
    c.price->setScale(0.7f);
    // Anchored on the left edge, so a longer price grows away from the diamond icon and not over
    // it.
    c.price->setAnchorPoint({0, 0.5f});
    c.price->setPosition(84, 38);
    button->addChild(c.price);

    c.lock = frame(roomUnlocked[static_cast<size_t>(n - 1)] ? "lock_dh_8.png" : "lock_dh_1.png");
    c.lock->setPosition(44, h - 128);  // under the title band, so the name stays whole
    card->addChild(c.lock, 8);
    return c;
}

// Brings the card in line with roomUnlocked: an open room shows the enter caption and the open
// lock, a closed one the diamond, the price and the closed lock. Call it after each change of that
// room's flag.
void GameHallLayer::showCardPrice(int n) {
    Card& c = cards[static_cast<size_t>(n - 1)];
    const bool open = roomUnlocked[static_cast<size_t>(n - 1)];
    c.enterCaption->setVisible(open);
    c.diamondIcon->setVisible(!open);
    c.price->setVisible(!open);
    c.lock->setSpriteFrame(open ? "lock_dh_8.png" : "lock_dh_1.png");
}

// Jumps without a scroll; a number that is no room is ignored. The container's actions are stopped
// first, or a snap still running would pull the strip away from the new offset.
void GameHallLayer::showRoom(int room) {
    if (!room_rules::isRoom(room)) return;
    carousel->getContainer()->stopAllActions();
    carousel->setContentOffset({room_rules::offsetOfRoom(room), 0});
    for (Card& c : cards) c.card->setScale(kSmallScale);
    selectedRoom = room;
    scrolling = false;
    // Lowering first clears `raised`; with it still set, the hall_room_moveUp inside
    // hall_gengzheng would return at once and the former room would stay lit.
    hall_room_moveDown();
    hall_gengzheng();
}

// --- touches ---

bool GameHallLayer::onTouchBegan(const eng::Touch& t) {
    // While this is set followCarousel does not snap, so a finger holding the strip still between
    // two rooms is not overruled.
    touching = true;
    touchStart = t.getLocation();
    return true;
}

void GameHallLayer::onTouchMoved(const eng::Touch& t) {
    if (matchMode) return;
    // Only a drag within half a view height of 0.6 of the screen height marks the strip as
    // scrolling. followCarousel clears the mark once the offset rests inside the strip.
    if (std::fabs(t.getLocation().y - 0.6f * visibleSize.height) <= kViewHeight / 2) scrolling = true;
}

// Records the swipe's direction for the next snap, then treats a touch with little sideways travel
// as a tap: the centred card enters or unlocks its room, an arrow or side card steps the carousel.
// In match mode the touch goes to matchFaceTouch instead.
void GameHallLayer::onTouchEnded(const eng::Touch& t) {
    touchEnd = t.getLocation();
    swipeLeft = !(touchEnd.x > touchStart.x);
    // Cleared ahead of the early returns, since a flag left set would keep followCarousel from
    // snapping.
    touching = false;
    if (leaving) return;
    if (matchMode) {
        matchFaceTouch();
        return;
    }
    // Only x is compared, so a mostly vertical drag still passes as a tap at the point where it
    // ended.
    if (std::fabs(touchEnd.x - touchStart.x) >= kTapDistance) return;
    const eng::Vec2 centre(0.5f * visibleSize.width, 0.55f * visibleSize.height);
    const eng::Rect middle = around(centre, kCardWidth * kCentreScale, kCardHeight * kCentreScale);
    const eng::Size as = leftArrow->getContentSize();
    const float arrowY = leftArrow->getPositionY();
    // Three arrow widths in from the screen edge and three arrow heights tall, centred on the
    // arrow's height, which is easier to hit than the picture. The box also exists while the arrow
    // is hidden; moveToRight and moveToLeft then refuse at the end rooms.
    const eng::Rect leftArrowBox(0, arrowY - 1.5f * as.height, 3 * as.width, 3 * as.height);
    const eng::Rect rightArrowBox(visibleSize.width - 3 * as.width, arrowY - 1.5f * as.height, 3 * as.width,
                                  3 * as.height);
    const float sw = kCardWidth * kSmallScale, sh = kCardHeight * kSmallScale;
    const eng::Rect leftCard = around({centre.x - kPitch, centre.y}, sw, sh);
    const eng::Rect rightCard = around({centre.x + kPitch, centre.y}, sw, sh);
    if (middle.containsPoint(touchEnd)) {
        if (roomUnlocked[static_cast<size_t>(selectedRoom - 1)]) {
            enterFishManage();
        } else {
            roomUnlockManage();
        }
    } else if (leftArrowBox.containsPoint(touchEnd) || leftCard.containsPoint(touchEnd)) {
        // The names tell which way the strip travels: to the right brings in the previous room, to
        // the left the next one.
        moveToRight();
    } else if (rightArrowBox.containsPoint(touchEnd) || rightCard.containsPoint(touchEnd)) {
        moveToLeft();
    }
}

// --- stepping, following and snapping ---

void GameHallLayer::stepBy(float dx, int nextRoom) {
    using namespace eng;
    hallButtonSound();
    scrolling = true;
    // Also drops the canMove callback of a step still under way, so only the latest step ends in a
    // snap.
    carousel->getContainer()->stopAllActions();
    carousel->getContainer()->runAction(Sequence::create(
        {Ease::create(MoveBy::create(kStepSeconds, {dx, 0}), EaseCurve::Rate, EaseDirection::Out, 2), CallBack::create([this] { canMove(); })}));
    cards[static_cast<size_t>(selectedRoom - 1)].card->runAction(ScaleTo::create(0.1f, kSmallScale));
    cards[static_cast<size_t>(nextRoom - 1)].card->runAction(ScaleTo::create(0.1f, kCentreScale));
}

void GameHallLayer::moveToLeft() {
    if (selectedRoom >= room_rules::kRooms) return;
    swipeLeft = false;
    // One unit more than a pitch; the snap after the step then sets the exact offset. swipeLeft is
    // set before the step because hall_gengzheng hands it to snapRoom at the end.
    stepBy(-(kPitch + 1), selectedRoom + 1);
}

void GameHallLayer::moveToRight() {
    if (selectedRoom <= 1) return;
    swipeLeft = true;
    stepBy(kPitch + 1, selectedRoom - 1);
}

void GameHallLayer::canMove() {
    scrolling = false;
    hall_gengzheng();
}

void GameHallLayer::updateArrows() {
    leftArrow->setVisible(selectedRoom != 1);
    rightArrow->setVisible(selectedRoom != room_rules::kRooms);
}

// Settles the carousel: takes the room from the current offset and swipe direction, glides the
// strip onto it, scales the centred card up and its neighbours down, and raises the card.
// selectedRoom must be updated first, as the arrows and hall_room_moveUp depend on it.
void GameHallLayer::hall_gengzheng() {
    using namespace eng;
    selectedRoom = room_rules::snapRoom(carousel->getContentOffset().x, swipeLeft);
    updateArrows();
    Node* container = carousel->getContainer();
    container->stopAllActions();
    container->runAction(MoveTo::create(kSnapSeconds, {room_rules::offsetOfRoom(selectedRoom), container->getPositionY()}));
    for (int n = selectedRoom - 1; n <= selectedRoom + 1; ++n) {
        // At room 1 the loop starts at 0 and at room 12 it ends at 13; neither has a card.
        if (!room_rules::isRoom(n)) continue;
        Node* card = cards[static_cast<size_t>(n - 1)].card.get();
        card->stopAllActions();
        card->runAction(ScaleTo::create(kSnapSeconds, n == selectedRoom ? kCentreScale : kSmallScale));
    }
    hall_room_moveUp();
}

void GameHallLayer::hall_room_moveUp() {
    using namespace eng;
    // Repeated snaps on a raised card must not stack a second swimming action or restart the fade.
    if (raised) return;
    raised = true;
    Card& c = cards[static_cast<size_t>(selectedRoom - 1)];
    const std::string swim = eng::stringFormat("hall_card_fish_%d", room_rules::cardFishKind(selectedRoom));
    if (RefPtr<Action> a = animation(swim, 0)) c.fish->runAction(a);
    c.highlight->setVisible(true);
    for (Sprite* weed : {c.weedLeft.get(), c.weedRight.get()})
        if (RefPtr<Action> a = animation("hall_shuichao", 2)) weed->runAction(a);
    c.bubbles->setVisible(true);
    // Ends a fade-out still running, which would otherwise work against the fade-in.
    c.buttonBar->stopAllActions();
    c.buttonBar->runAction(FadeIn::create(kFadeSeconds));
}

void GameHallLayer::hall_room_moveDown() {
    if (!raised) return;
    raised = false;
    // Goes through all the cards, because selectedRoom may have moved on since the raise.
    for (Card& c : cards) {
        c.fish->stopAllActions();
        c.highlight->setVisible(false);
        c.bubbles->setVisible(false);
        c.buttonBar->stopAllActions();
        c.buttonBar->runAction(eng::FadeOut::create(kFadeSeconds));
    }
}

// Compares the offset with the last one seen. While it changes, the centred card is lowered and
// each card scaled by its distance from the middle; once it rests and no finger is down,
// hall_gengzheng snaps and raises. The first call only records the offset.
void GameHallLayer::followCarousel() {
    const float x = carousel->getContentOffset().x;
    if (lastOffset == -1) {
        lastOffset = x;
        return;
    }
    // At rest means moved by less than 0.1 and inside the strip. With a pitch of 300 the range
    // runs from -3300, room 12, to just under 1; an overscrolled strip counts as moving even when
    // it holds still.
    if (std::fabs(lastOffset - x) < 0.1f && x < 1 && x >= -11 * kPitch) {
        scrolling = false;
    } else {
        lastOffset = x;
        hall_room_moveDown();
        const float centre = leftMargin + 1.5f * kPitch;
        // A card's position is relative to the container, so adding the offset gives its place on
        // the screen, comparable with the centre.
        for (Card& c : cards) c.card->setScale(room_rules::cardScaleAt(c.card->getPositionX() + x, centre));
    }
    if (!scrolling && !touching && !raised && !matchMode) hall_gengzheng();
}

void GameHallLayer::scrollViewMoveOver(eng::ScrollView*) {
    if (!matchMode && !leaving) hall_gengzheng();
}

// --- entering and unlocking ---

void GameHallLayer::enterFishManage() {
    if (!canEnter) return;
    hallButtonSound();
    const int n = selectedRoom;
    // RoomType and the cannon range are set before the entry check, so they hold this room's
    // values even when entry is refused.
    RoomType = n - 1;
    // Event names are looked up for the first three rooms only.
    if (n <= 3) eng::Analytics::instance().trackEvent(eng::Settings::instance().get(settings::kAnalyticsEventRoom[n - 1]));
    const room_rules::RoomInfo info = room_rules::roomInfo(n);
    sceneLowPao = info.lowIndex;
    sceneHighPao = info.highIndex;
    switch (room_rules::entryFor(n, data::readSaveFile(data::kGameMoney), data::readSaveFile(data::kGameMaxPao),
                                 sceneLowPao)) {
        case room_rules::Entry::TooRich: showNotice(2, tableText("qiantaiduo"), kDialogZ); return;
        case room_rules::Entry::WeakCannon:
            showConfirm(tableText("paotaidi"), kWeakCannonTag, kDialogZ, [this] { hall_jiesuo_func(); });
            return;
        case room_rules::Entry::Enter: break;
    }
    leaveHallScreen();
    GameSceneState::cGameType = 0;
    LoadResState::RoomType = RoomType;
    eng::log("hall: entering room %d", n);
    if (!hallEnterRoom(n)) eng::log("hall: no way into a room is linked");
}

void GameHallLayer::roomUnlockManage() {
    if (leaving) return;
    hallButtonSound();
    const room_rules::RoomInfo info = room_rules::roomInfo(selectedRoom);
    // Takes down an earlier dialog with this tag, so two confirmations never lie on top of each
    // other.
    if (getChildByTag(kDialogTag)) removeChildByTag(kDialogTag);
    switch (room_rules::unlockFor(data::readSaveFile(data::kGamePlayerlv), data::readSaveFile(data::kGameZuanshi), info)) {
        case room_rules::Unlock::LevelLow:
            showConfirm(data::fillNumber(tableText("gamehall_level_low"), info.level), kDialogTag, kDialogZ,
                        [this] { shengjilv(); });
            break;
        case room_rules::Unlock::DiamondsLow:
            showConfirm(tableText("gamehall_zuanshi_low"), kDialogTag, kDialogZ, [this] {
                hallButtonSound();
                removeChildByTag(kDialogTag);
            });
            break;
        case room_rules::Unlock::Confirm: {
            // Copied into the callback, because selectedRoom can change while the dialog is up.
            // quJiesuo pays for whichever room is centred, so a confirmation given for another
            // room is dropped.
            const int room = selectedRoom;
            showConfirm(data::fillNumber(tableText("gamehall_zuanshi_xiaohao"), info.price), kDialogTag, kDialogZ,
                        [this, room] {
                            if (room == selectedRoom) quJiesuo();
                        });
            break;
        }
    }
}

void GameHallLayer::quJiesuo() {
    const int n = selectedRoom;
    const size_t i = static_cast<size_t>(n - 1);
    // One payment per room: a second tap on the same confirmation, or a room that is open
    // already, changes nothing.
    if (leaving || roomUnlocked[i]) return;
    hallButtonSound();
    if (getChildByTag(kDialogTag)) removeChildByTag(kDialogTag);
    hallPlaySound("music/jiesuo.mp3");
    const int price = room_rules::roomInfo(n).price;
    // Set before the payment, so a repeated call stops at the check above, and before unlockBits,
    // which packs this array into the stored number.
    roomUnlocked[i] = true;
    RefreshDiamond(-price);
    net::sendMessage(net::hallSocket(), net::hall::kRoomUnlock, net::hall::buildRoomUnlock(price));
    eng::KeyValueStore& kv = eng::KeyValueStore::instance();
    kv.setInt(data::kUnlockRoomNum, room_rules::unlockBits(roomUnlocked));
    kv.flush();
    showCardPrice(n);
    // showCardPrice has already put up the open lock, so the card is right even when the animation
    // is absent.
    if (eng::RefPtr<eng::Action> a = animation("hall_room_suo", 1)) cards[i].lock->runAction(a);
    eng::log("hall: room %d unlocked for %d diamonds", n, price);
}

// The OK of the level-too-low dialog: enters the room that initRoom picks, not the centred one.
// initRoom also overwrites the stored carousel offset, and entryFor is not consulted here.
void GameHallLayer::shengjilv() {
    if (leaving) return;
    hallButtonSound();
    if (getChildByTag(kDialogTag)) removeChildByTag(kDialogTag);
    initRoom();
    const room_rules::RoomInfo info = room_rules::roomInfo(RoomType + 1);
    sceneLowPao = info.lowIndex;
    sceneHighPao = info.highIndex;
    leaveHallScreen();
    GameSceneState::cGameType = 0;
    LoadResState::RoomType = RoomType;
    eng::log("hall: off to level up in room %d", RoomType + 1);
    if (!hallEnterRoom(RoomType + 1)) eng::log("hall: no way into a room is linked");
}
