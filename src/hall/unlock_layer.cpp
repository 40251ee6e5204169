/*
 * Builds the window of locked multiplier cards and carries out the unlock of the first one. A tap
 * runs from onTouchBegan through onTouchEnded to ditFunc, which asks unlock_table::decide and then
 * shows a notice or dialog, or goes to unlockFromHall or unlockInScene. Both call quShengji before
 * they save and send: it disarms the window and fades the card, MoveOver then drops the card and
 * slides the rest, and ShanShuo arms the window again. The saved count rises at once, while
 * shownMax follows when the card has gone. Once closing is set, ditFunc unlocks nothing more.
 */
#include "hall/unlock_layer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "data/game_data.h"
#include "data/save_file.h"
#include "data/table_value.h"
#include "engine/action/actions.h"
#include "engine/base/log.h"
#include "engine/event/event_listener.h"
#include "engine/resource/sprite_frame_cache.h"
#include "engine/scene/conductor.h"
#include "engine/ui/char_map_label.h"
#include "engine/ui/label.h"
#include "engine/ui/menu.h"
#include "hall/dialog_parts.h"
#include "hall/game_hall_layer.h"
#include "hall/gongxi.h"
#include "hall/hall_links.h"
#include "net/connections.h"
#include "net/game_messages.h"
#include "net/hall_messages.h"
#include "state/cannon_layer_state.h"
#include "state/game_scene_state.h"

namespace {

using namespace eng;

constexpr float kFadeSeconds = 0.5f;
constexpr float kSlideSeconds = 0.5f;
constexpr float kPressedScale = 0.9f;

std::string tableText(const char* key) { return GameData::sharedGameData()->stringFromKey(key); }

// The cannon picture of entry e and the base it stands on (empty for none): one family
// per band of entries, the bands ending at 1, 2, 5, 9, 14 and 20.
struct CardArt {
    const char* cannon;
    const char* base;
};
CardArt cardArt(int e) {
    if (e <= 1) return {"paoone.png", ""};
    if (e == 2) return {"paotwo.png", ""};
    if (e <= 5) return {"paothree.png", "paoonebg.png"};
    if (e <= 9) return {"paofour.png", "paofourbg.png"};
    if (e <= 14) return {"paofive.png", "paofivebg.png"};
    return {"paosix.png", "paosixbg.png"};
}

RefPtr<CharMapLabel> figure(int value, const char* map, int w, int h, Vec2 at, float scale) {
    RefPtr<CharMapLabel> label = CharMapLabel::create(std::to_string(value), map, w, h, '0');
    label->setAnchorPoint({0.5f, 0.5f});
    label->setPosition(at);
    label->setScale(scale);
    return label;
}

// Makes `node` fit a box of `w` x `h` (never larger than its own size).
void fitInto(Node* node, float w, float h) {
    // The smallest ratio wins, so the shape is kept: 300 x 100 into 190 x 80 gives min(1, 0.63,
    // 0.8) = 0.63. A node without a size is left alone, which also avoids dividing by zero.
    const Size s = node->getContentSize();
    if (s.width <= 0 || s.height <= 0) return;
    node->setScale(std::min({1.0f, w / s.width, h / s.height}));
}

}  // namespace

RefPtr<UnLockLayer> UnLockLayer::create(int mode) {
    RefPtr<UnLockLayer> p(new UnLockLayer());
    return p->init(mode) ? p : nullptr;
}

Vec2 UnLockLayer::slotPos(int j) {
    // The pitch is 1 + 252 = 253, so the places lie at x 127.5, 380.5, 633.5 and so on, at y 210,
    // half the strip's height.
    return {kGap + (static_cast<float>(j) + 0.5f) * kPitch, (440 - 20) / 2.0f};
}

bool UnLockLayer::init(int modeIn) {
    if (!Layer::init()) return false;
    mode = modeIn == kSceneMode ? kSceneMode : kHallMode;
    if (modeIn != mode) log("unlock: mode %d is not a mode; opened as from the hall", modeIn);
    blinking = true;
    pressedCard = -1;
    // Read once per window, so a card's price and level stay the same from drawing it to paying
    // for it. The player's count, level and diamonds are read afresh when the first card is
    // tapped.
    table = unlock_table::read();
    // The cards' cannon pictures are the station's, in the fishing scene's first sheet,
    // which the hall does not load (a no-op in the scene, where it is in already).
    SpriteFrameCache::instance().addSheet("scene/gameScene1.plist");

    const Size vs = Conductor::instance().getVisibleSize();
    addChild(dialog::dimLayer(150, 2));

    panel = NineSlice::createFromFrame("bs_kuang.png", Rect(99, 99, 20, 20));
    panel->setContentSize({kPanelWidth, kPanelHeight});
    panel->setAnchorPoint({0.5f, 0.5f});
    panel->setPosition(vs.width / 2, vs.height / 2);
    addChild(panel, 10);
    dialog::popIn(panel.get());

    RefPtr<Sprite> title = Sprite::createFromFrame("beilv_title.png");
    title->setPosition(kPanelWidth / 2, kPanelHeight);
    panel->addChild(title, 20);
    // Made only to learn the button's size, so that its right and top edges land 10 units inside
    // the panel: a picture 60 wide is centred at x 820 - 10 - 30 = 780.
    RefPtr<Sprite> probe = Sprite::createFromFrame("hall_menu_X.png");
    const Size xs = probe->getContentSize();
    panel->addChild(dialog::frameButton("hall_menu_X.png", "hall_menu_X_d.png",
                                        {kPanelWidth - 10 - xs.width / 2, kPanelHeight - 10 - xs.height / 2},
                                        [this](Ref*) { Exit(); }),
                    30);

    buildStrip();

    auto touch = TouchListener::create();
    touch->setSwallowTouches(true);
    touch->onTouchBegan = [this](const Touch& t) { return onTouchBegan(t); };
    touch->onTouchEnded = [this](const Touch& t) { onTouchEnded(t); };
    touch->onTouchCancelled = [this](const Touch& t) { onTouchEnded(t); };
    addListener(touch);
    scheduleUpdate();
    return true;
}

void UnLockLayer::buildStrip() {
    const int m = unlock_table::storedUnlocked();
    shownMax = m;
    // The strip sits 1 unit right of and 20 below the panel's centre.
    const Vec2 stripCentre(kPanelWidth / 2 + 1, kPanelHeight / 2 - 20);
    // With its centre at x 411 the strip starts at 13, so the first light stands at 13 + 127.5 =
    // 140.5. The lights belong to the panel and stay put while the cards scroll.
    const float stripLeft = stripCentre.x - kStripWidth / 2;
    for (int j = 0; j < 3; ++j) {
        RefPtr<Sprite> light = Sprite::createFromFrame("shop_diguang.png");
        light->setAnchorPoint({0.5f, 0});
        light->setPosition(stripLeft + slotPos(j).x, 11);
        panel->addChild(light, 1);
    }
    strip = ScrollView::create({kStripWidth, kStripHeight});
    strip->setDirection(ScrollDirection::Horizontal);
    strip->setAnchorPoint({0.5f, 0.5f});
    strip->setPosition(stripCentre);
    strip->setContentSize({static_cast<float>(unlock_table::kEntries - shownMax) * kPitch, kStripHeight});
    panel->addChild(strip, 5);
    for (int e = m + 1; e <= unlock_table::kEntries; ++e) {
        RefPtr<Node> card = createSprite(e);
        // cards.size() before the push is the card's list place: with 9 unlocked, entry 10 gets
        // place 0 and entry 20 place 10. Once the strip is built, shownMax plus the number of
        // cards is kEntries, and MoveOver keeps it so.
        card->setPosition(slotPos(static_cast<int>(cards.size())));
        card->setScale(kCardScale);
        strip->addChild(card, 1);
        cards.push_back(card);
    }
    glow = Sprite::createFromFrame("faguang.png");
    glow->setPosition(slotPos(0) + Vec2(-2, -8));
    glow->setScale(kCardScale);
    glow->setVisible(!cards.empty());
    strip->addChild(glow, 0);
    armed = !cards.empty();
    blinking = armed;
}

RefPtr<Node> UnLockLayer::createSprite(int e) const {
    const unlock_table::Entry& entry = table.entry(e);
    RefPtr<Sprite> card = Sprite::createFromFrame("BG_biaoqian.png");
    if (card->getContentSize().width <= 0) card->setContentSize({kCardWidth, kCardHeight});
    card->setAnchorPoint({0.5f, 0.5f});
    const CardArt art = cardArt(e);
    const Vec2 middle(kCardWidth / 2, 170);
    if (*art.base) {
        RefPtr<Sprite> base = Sprite::createFromFrame(art.base);
        base->setPosition(middle + Vec2(0, -40));
        fitInto(base.get(), 190, 80);
        card->addChild(base, 1);
    }
    RefPtr<Sprite> cannon = Sprite::createFromFrame(art.cannon);
    cannon->setPosition(middle);
    fitInto(cannon.get(), 150, 170);
    card->addChild(cannon, 2);
    // The bands of the card: the multiplier at the top, the price beside the diamond, the
    // level under it.
    card->addChild(figure(entry.rate, "img/onedao9.png", 24, 32, {kCardWidth / 2, kCardHeight - 47}, 1.2f), 3);
    card->addChild(figure(entry.price, "img/onedao9.png", 24, 32, {kCardWidth / 2 + 12, 64}, 1.0f), 3);
    card->addChild(figure(entry.needLevel, "img/bluenum.png", 20, 28, {kCardWidth / 2 + 14, 24}, 0.75f), 3);
    RefPtr<Label> lv = Label::createWithFont("Lv", GameHallLayer::wordKind, 18);
    lv->setColor({108, 207, 255});
    lv->setPosition(kCardWidth / 2 - 22, 24);
    card->addChild(lv, 3);
    RefPtr<Sprite> lock = Sprite::createFromFrame("lock.png");
    lock->setPosition(kCardWidth - 44, kCardHeight - 110);
    card->addChild(lock, 4);
    return card;
}

void UnLockLayer::update(float dt) {
    if (!blinking || !glow) return;
    blinkTimer += dt;
    if (blinkTimer > kBlinkInterval) {
        blinkTimer = 0;
        glow->setVisible(!glow->isVisible());
    }
}

int UnLockLayer::cardAt(Vec2 p) const {
    // Two spaces are needed: the strip's own, to refuse points over cards scrolled out of its
    // window, and the container's, which moves with the scrolling, to find the card.
    const Vec2 inStrip = strip->convertToNodeSpace(p);
    if (inStrip.x < 0 || inStrip.x > kStripWidth || inStrip.y < 0 || inStrip.y > kStripHeight) return -1;
    const Vec2 inContent = strip->getContainer()->convertToNodeSpace(p);
    // The hit box is the card at its resting scale, 214.2 x 287.3, so a tap in the 38.8 units
    // between two cards hits neither.
    const float halfW = kCardWidth * kCardScale / 2, halfH = kCardHeight * kCardScale / 2;
    for (int k = 0; k < cardCount(); ++k) {
        const Vec2 c = slotPos(k);
        if (std::fabs(inContent.x - c.x) < halfW && std::fabs(inContent.y - c.y) < halfH) return k;
    }
    return -1;
}

void UnLockLayer::pressCard(int k, float scale) {
    // Lets through the -1 of a touch that hit no card, and a place that is gone because MoveOver
    // shortened the list during the press.
    if (k < 0 || k >= cardCount()) return;
    cards[static_cast<size_t>(k)]->setScale(scale);
    if (k == 0 && glow) glow->setScale(scale);
}

bool UnLockLayer::onTouchBegan(const Touch& t) {
    touchStart = t.getLocation();
    if (closing) return true;
    pressedCard = cardAt(touchStart);
    pressCard(pressedCard, kPressedScale);
    return true;
}

void UnLockLayer::onTouchEnded(const Touch& t) {
    touchEnd = t.getLocation();
    const int k = pressedCard;
    pressedCard = -1;
    if (k < 0) return;
    pressCard(k, kCardScale);
    // Only sideways movement counts, as the strip scrolls that way: 7 units is still a tap, 8 is a
    // scroll.
    if (std::fabs(touchEnd.x - touchStart.x) < kTapSlop) ditFunc(k);
}

void UnLockLayer::showNotice(Node* parent, int kind, const char* key, int z, int tag) {
    if (!parent) parent = this;
    if (RefPtr<Gongxi> notice = Gongxi::create(kind, tableText(key))) parent->addChild(notice, z, tag);
}

void UnLockLayer::ditFunc(int k) {
    hallButtonSound();
    if (!armed || closing) return;
    if (k > 0) {
        showNotice(this, 2, "jiesuo_dide", kDialogZ);
        return;
    }
    const int m = unlock_table::storedUnlocked();
    // The level is judged before the diamonds: an entry that needs level 12 and 30 diamonds
    // answers LevelLow to a player with level 11 and none.
    const unlock_table::Step step = unlock_table::decide(table, m, data::readSaveFile(data::kGamePlayerlv),
                                                         data::readSaveFile(data::kGameZuanshi));
    const unlock_table::Entry& next = table.entry(m + 1);
    switch (step) {
    case unlock_table::Step::AllUnlocked:
    case unlock_table::Step::Unavailable: return;
    case unlock_table::Step::LevelLow: {
        // The tag marks the dialog as open, so repeated taps do not stack a second one.
        if (getChildByTag(kLevelDialogTag)) return;
        RefPtr<Gongxi> dialog =
            Gongxi::create(3, data::fillNumber(tableText("gamehall_level_low"), next.needLevel));
        if (!dialog) return;
        const Size ps = dialog->getPanel()->getContentSize();
        dialog->getPanel()->addChild(dialog::frameButton("XR_qd.png", "XR_qd_d.png", {0.5f * ps.width, 0.18f * ps.height},
                                                         [this](Ref*) { shengjilv(); }),
                                     Gongxi::kLineZ + 1);
        addChild(dialog, kDialogZ, kLevelDialogTag);
        return;
    }
    case unlock_table::Step::DiamondsLow:
        if (!getChildByTag(kDiamondDialogTag)) showNotice(this, 3, "gamehall_zuanshi_low", kDialogZ, kDiamondDialogTag);
        return;
    case unlock_table::Step::Unlock: break;
    }
    if (mode == kHallMode) unlockFromHall(m, next.price);
    else unlockInScene(m, next.price);
}

void UnLockLayer::unlockFromHall(int m, int price) {
    net::TcpClientSocket& socket = net::hallSocket();
    // Looked at before anything is changed, so a tap without a connection costs no diamonds and
    // leaves the saved count alone.
    if (!socket.IsConnect()) {
        GameHallLayer::bNetOver = 1;
        Exit();
        return;
    }
    // Disarms before the payment, so a second tap stops at the armed check in ditFunc. With 9
    // unlocked, a price of 30 and 100 diamonds, the save ends at 10 and 70 diamonds are left.
    quShengji();
    net::sendMessage(socket, net::hall::kMultiplierUnlock, net::hall::buildMultiplierUnlock(price));
    data::writeSaveFile(data::kGameMaxPao, m + 1);
    GameHallLayer::RefreshDiamond(-price);
    log("unlock: entry %d for %d diamonds", m + 1, price);
}

void UnLockLayer::unlockInScene(int m, int price) {
    // Notices go to the parent when there is one, so they outlast this window.
    Node* scene = getParent() ? getParent() : this;
    // The room goes no higher: with sceneHighPao 9 and 9 unlocked, the window leaves at once, with
    // no charge and no pop-out.
    if (m >= GameHallState::sceneHighPao) {
        showNotice(scene, 2, "beilvzuigao", kSceneNoticeZ);
        CannonLayerState::bToMax = true;
        closing = true;
        removeFromParent();
        return;
    }
    net::TcpClientSocket& socket = net::gameSocket();
    if (!socket.IsConnect()) {
        // Nothing changes: a local unlock would be taken back by the next login reply.
        GameSceneState::bNetOver = 1;
        showNotice(scene, 2, "jiesuo_duanwang", kSceneNoticeZ);
        return;
    }
    quShengji();
    // This value counts from 0: nine unlocked is 8 here, and the cap of 19 is entry 20.
    CannonLayerState::cNowMaxPao = std::min(CannonLayerState::cNowMaxPao + 1, unlock_table::kEntries - 1);
    data::writeSaveFile(data::kGameMaxPao, m + 1);
    hallStationDiamonds(-price);
    net::sendMessage(socket, net::game::kMultiplierUnlock, net::game::buildMultiplierUnlock(price));
    CannonLayerState::bupdateJiesuo = true;
    CannonLayerState::bShowJieSuoXiaoShi = true;
    // This unlock reached the room's limit, so the window closes instead of offering the next
    // card.
    if (m + 1 == GameHallState::sceneHighPao) {
        showNotice(scene, 1, "beilvzuigao", kSceneNoticeZ);
        Exit();
    }
}

void UnLockLayer::quShengji() {
    armed = false;
    blinking = false;
    if (glow) glow->setVisible(false);
    if (cards.empty()) return;
    cards.front()->runAction(Sequence::create({FadeOut::create(kFadeSeconds), CallBack::create([this] { MoveOver(); })}));
}

void UnLockLayer::MoveOver() {
    if (cards.empty()) return;
    cards.front()->removeFromParent();
    cards.erase(cards.begin());
    shownMax += 1;
    if (cards.empty()) {
        showNotice(getParent(), 1, "shop_buy_libao_1", kDialogZ);
        blinking = false;
        if (glow) glow->setVisible(false);
        unscheduleUpdate();
        Exit();
        return;
    }
    for (size_t j = 0; j < cards.size(); ++j) {
        RefPtr<Action> slide = MoveTo::create(kSlideSeconds, slotPos(static_cast<int>(j)));
        // Only the first card carries the callback, so ShanShuo runs once, when the next entry has
        // arrived at place 0.
        if (j == 0) slide = Sequence::create({slide, CallBack::create([this] { ShanShuo(); })});
        cards[j]->runAction(slide);
    }
    const float n = static_cast<float>(cards.size());
    // With 10 cards left this is 1 + 10 x 253 = 2531 wide, so the strip does not scroll on into
    // the room the lost card took.
    strip->setContentSize({kGap + n * (kGap + kCardWidth), kCardHeight + 50});
}

void UnLockLayer::ShanShuo() {
    // A window that began to close during the slide must stay disarmed, as after an unlock that
    // reaches the room's limit.
    if (shownMax < unlock_table::kEntries && !closing) {
        blinking = true;
        armed = true;
    }
}

void UnLockLayer::shengjilv() {
    // The dialog goes in both modes. The scene then loses this window too, while the hall keeps it
    // unless a route has been set.
    removeChildByTag(kLevelDialogTag);
    if (mode == kSceneMode) {
        closing = true;
        removeFromParent();
        return;
    }
    if (levelUpRoute) {
        unscheduleAllCallbacks();
        // The route replaces the scene; keep this window alive until it returns.
        RefPtr<UnLockLayer> keep(this);
        levelUpRoute();
    }
}

void UnLockLayer::Exit() {
    // Set on a repeated call too; what follows the check runs once, so the sound, the pop-out and
    // the removal are not doubled.
    CannonLayerState::bToMax = true;
    if (closing) return;
    closing = true;
    armed = false;
    hallButtonSound();
    dialog::popOut(panel.get());
    scheduleOnce([this](float) { removeFromParent(); }, dialog::kPopOutSeconds, "close");
}
