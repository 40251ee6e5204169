// CannonLayer: changing the multiplier, the side buttons and their fold animation, the
// unlock on the spot.
#include <algorithm>

#include "data/game_begin_services.h"
#include "data/game_data.h"
#include "data/save_file.h"
#include "engine/action/actions.h"
#include "engine/base/string_format.h"
#include "engine/scene/conductor.h"
#include "engine/scene/scene.h"
#include "fishing/cannon_layer.h"
#include "fishing/game_scene.h"
#include "fishing/station_services.h"
#include "net/game_messages.h"

namespace {

constexpr int kMenuZ = 110;
// One above kMenuZ, so the flying copies are drawn over the real buttons.
constexpr int kCopyZ = 111;
constexpr int kAllUnlocked = 20;  // "gameMaxPao.txt" when every multiplier is unlocked
constexpr int kMessageZ = 2000;

int number(const std::string& key) { return GameData::sharedGameData()->intFromKey(key); }

eng::RefPtr<eng::SpriteButton> sideButton(const char* frame, eng::MenuItem::Callback cb) {
    eng::RefPtr<eng::Sprite> normal = eng::Sprite::createFromFrame(frame);
    // The pressed state uses the same frame but needs a sprite of its own, because the grey tint
    // would otherwise colour the normal state too.
    eng::RefPtr<eng::Sprite> pressed = eng::Sprite::createFromFrame(frame);
    pressed->setColor({170, 170, 170});
    return eng::SpriteButton::create(normal, pressed, std::move(cb));
}

}  // namespace

void CannonLayer::buildSideButtons() {
    // Each side button exists twice: a real one in the menu, which takes the clicks, and a plain
    // sprite copy, which does the flying. Both start hidden. The positions are computed once from
    // m_cannonPos, so that must be set before this runs.
    const float cx = m_cannonPos.x;
    // They open from the plus button into a row above the right half of the bar.
    m_foldPoint = {cx + kButtonSpacing, 25};
    // m_onePos is the layout for two buttons and m_twoPos the one for three. With cx at 640, two
    // buttons stand at x 830 and 935, three at 800, 905 and 1022.
    m_onePos = {eng::Vec2(cx + 190, 105), eng::Vec2(cx + 295, 105)};
    m_twoPos = {eng::Vec2(cx + 160, 105), eng::Vec2(cx + 265, 105), eng::Vec2(cx + 382, 105)};

    m_min = sideButton("min.png", [this](eng::Ref* s) { menuMin(s); });
    m_max = sideButton("max.png", [this](eng::Ref* s) { menuMax(s); });
    m_unlock = sideButton("jiesuo.png", [this](eng::Ref* s) { menuJieSuo(s); });
    eng::RefPtr<eng::Menu> side = eng::Menu::create({m_min, m_max, m_unlock});
    addChild(side, kMenuZ);
    m_minCopy = eng::Sprite::createFromFrame("min.png");
    m_maxCopy = eng::Sprite::createFromFrame("max.png");
    m_unlockCopy = eng::Sprite::createFromFrame("jiesuo.png");
    for (eng::MenuItem* b : {m_min.get(), m_max.get(), m_unlock.get()}) b->setVisible(false);
    for (const auto& c : {m_minCopy, m_maxCopy, m_unlockCopy}) {
        c->setVisible(false);
        c->setPosition(m_foldPoint);
        addChild(c, kCopyZ);
    }
    m_shownCount = 0;
}

// --- fold animation ---

void CannonLayer::unfold(int count) {
    eng::Sprite* copies[] = {m_minCopy.get(), m_maxCopy.get(), m_unlockCopy.get()};
    // The real buttons stay hidden during the flight, so they cannot be clicked before they are in
    // place. placeRealButtons shows them when the copies land.
    for (eng::MenuItem* b : {m_min.get(), m_max.get(), m_unlock.get()}) b->setVisible(false);
    for (eng::Sprite* c : copies) {
        // An earlier fold may still be running. Left alone, its closing callback would hide the
        // copies in the middle of this flight.
        c->stopAllActions();
        c->setVisible(false);
    }
    for (int i = 0; i < count; ++i) {
        eng::Sprite* c = copies[i];
        const eng::Vec2 to = count == 2 ? m_onePos[i] : m_twoPos[i];
        c->setPosition(m_foldPoint);
        c->setScale(0.1f);
        c->setVisible(true);
        eng::RefPtr<eng::Spawn> out =
            eng::Spawn::create({eng::MoveTo::create(kFoldSeconds, to), eng::ScaleTo::create(kFoldSeconds, 1.0f)});
        // Only the first copy carries the callback. All the flights last kFoldSeconds, so its end
        // stands for the others and the real buttons are placed once.
        if (i == 0) {
            c->runAction(eng::Sequence::create({out, eng::CallBack::create([this, count] {
                                                    if (count == 2) menuMoveTrue();
                                                    else menuMoveTrueTwo();
                                                })}));
        } else {
            c->runAction(out);
        }
    }
    // Set when the flight starts, not when it lands, so a fold that interrupts it knows how many
    // copies to bring back.
    m_shownCount = count;
    bFirstChoose = false;
}

void CannonLayer::fold(int count) {
    eng::MenuItem* real[] = {m_min.get(), m_max.get(), m_unlock.get()};
    eng::Sprite* copies[] = {m_minCopy.get(), m_maxCopy.get(), m_unlockCopy.get()};
    // Only what is out flies back: a fold of folded buttons shows nothing.
    const int animated = std::min(count, m_shownCount);
    for (int i = 0; i < 3; ++i) {
        eng::Sprite* c = copies[i];
        // Must be read before stopAllActions, which clears the running actions. A copy caught in
        // flight turns back from where it is, at its current size; a landed one starts from its
        // real button at full size.
        const bool flying = c->isVisible() && c->getNumberOfRunningActions() > 0;
        c->stopAllActions();
        if (i >= animated) {
            c->setVisible(false);
            continue;
        }
        if (!flying) {
            c->setPosition(real[i]->getPosition());
            c->setScale(1.0f);
        }
        c->setVisible(true);
        eng::RefPtr<eng::Spawn> in = eng::Spawn::create(
            {eng::MoveTo::create(kFoldSeconds, m_foldPoint), eng::ScaleTo::create(kFoldSeconds, 0.1f)});
        // With nothing out, the loop skips the first copy as well and no callback runs. The
        // callback follows count, not animated; since animated is never larger, it hides every
        // copy that flew.
        if (i == 0) {
            c->runAction(eng::Sequence::create({in, eng::CallBack::create([this, count] {
                                                    if (count == 2) menuMoveOver();
                                                    else menuMoveOverTwo();
                                                })}));
        } else {
            c->runAction(in);
        }
    }
    for (eng::MenuItem* b : real) b->setVisible(false);
    if (m_unlockTip) m_unlockTip->setVisible(false);
    // The buttons count as folded from here on, though the copies are still flying. A second fold
    // in that time animates nothing and hides the copies at once.
    m_shownCount = 0;
    bFirstChoose = true;
}

void CannonLayer::placeRealButtons(int count) {
    for (const auto& c : {m_minCopy, m_maxCopy, m_unlockCopy}) c->setVisible(false);
    m_min->setPosition(count == 2 ? m_onePos[0] : m_twoPos[0]);
    m_max->setPosition(count == 2 ? m_onePos[1] : m_twoPos[1]);
    // The unlock button has a place only in the layout of three. With two buttons it is moved
    // there as well but stays hidden.
    m_unlock->setPosition(m_twoPos[2]);
    m_min->setVisible(true);
    m_max->setVisible(true);
    m_unlock->setVisible(count == 3);
}

// The One methods handle the layout of two buttons, min and max. The Two methods handle three,
// with the unlock button added.
void CannonLayer::MoveOutOne() { unfold(2); }
void CannonLayer::MoveOutTwo() { unfold(3); }
void CannonLayer::MoveInOne() { fold(2); }
void CannonLayer::MoveInTwo() { fold(3); }
void CannonLayer::menuMoveTrue() { placeRealButtons(2); }
void CannonLayer::menuMoveTrueTwo() { placeRealButtons(3); }

// The third copy needs no hiding here, because a fold of two has already hidden it before the
// flight.
void CannonLayer::menuMoveOver() {
    for (const auto& c : {m_minCopy, m_maxCopy}) c->setVisible(false);
}

void CannonLayer::menuMoveOverTwo() {
    for (const auto& c : {m_minCopy, m_maxCopy, m_unlockCopy}) c->setVisible(false);
}

// --- changing the multiplier ---

void CannonLayer::switchCannon(eng::Ref* sender) {
    const bool inMatch = GameScene::cGameType == 1;
    ShowGuangAni(inMatch ? GameScene::cSelfPos : 5, inMatch);
    GameBeginServices::playSound("changecannon.mp3");
    const int low = roomLowIndex(), high = roomHighIndex();
    if (sender == m_plus.get()) {
        _type += 1;
        // Stepping past the end wraps round: in a room of indexes 4 to 10, plus at 10 selects 4.
        // What is out is folded first, so the branches below can unfold the layout that suits the
        // new index.
        if (_type > high) {
            _type = low;
            if (!bFirstChoose) MoveInTwo();
            bFirstChoose = true;
        }
        // Below cNowMaxPao two buttons are out, above it three, and exactly on it none. Stepping
        // across therefore folds one layout before the other opens, and the bFirstChoose tests
        // keep an open layout from flying out again at each step.
        if (_type > cNowMaxPao) {
            if (!tryUnlockInPlace()) {
                if (bFirstChoose) MoveOutTwo();
                lockedMultiplier = true;
            }
        } else if (_type == cNowMaxPao) {
            MoveInOne();
            lockedMultiplier = false;
        } else {
            if (bFirstChoose) MoveOutOne();
            lockedMultiplier = false;
        }
    } else if (sender == m_minus.get()) {
        _type -= 1;
        if (_type < low) {
            _type = high;
            if (!bFirstChoose) MoveInOne();
            bFirstChoose = true;
        }
        // Minus does not try to unlock: wrapping from the lowest index to a high one above
        // cNowMaxPao just shows it as locked.
        if (_type > cNowMaxPao) {
            lockedMultiplier = true;
            if (bFirstChoose) MoveOutTwo();
        } else if (_type != cNowMaxPao && _type != 0) {
            if (bFirstChoose) MoveOutOne();
            lockedMultiplier = false;
        } else {
            lockedMultiplier = false;
            // Reached at cNowMaxPao and at index 0. Coming down from a locked index leaves three
            // buttons out, going from 1 to 0 leaves two; asking for three covers both, since
            // fold() moves no more than are out.
            MoveInTwo();
        }
    } else {
        return;
    }
    rebuildCannon();
}

// Buys the next multiplier if level and diamonds allow it. With 3 stored, 6 diamonds and a price
// of 5, cNowMaxPao becomes 3, the file 4 and the balance 1; if the next one costs more than that,
// the hint is taken down.
bool CannonLayer::tryUnlockInPlace() {
    const int stored = data::readSaveFile(data::kGameMaxPao);
    const int level = number(eng::stringFormat("bljs_dj_%d", stored + 1));
    // A price too large for the message arrives here as 0, so the test below fails before anything
    // is written, charged or sent.
    const int price = unlockPrice(stored + 1);
    const bool met = level > 0 && price > 0 && data::readSaveFile(data::kGamePlayerlv) >= level &&
                     data::readSaveFile(data::kGameZuanshi) >= price;
    if (!met) return false;
    if (cNowMaxPao + 1 > roomHighIndex()) {
        bShowJieSuoXiaoShi = true;
        bShowJieSuo = false;
        return true;
    }
    MoveInTwo();
    cNowMaxPao = std::clamp(stored, -1, kTableSize - 1);
    data::writeSaveFile(data::kGameMaxPao, cNowMaxPao + 1);
    // ToMax selects cNowMaxPao, so it has to come after the new value is set; earlier it would go
    // back to the previous multiplier.
    ToMax();
    GameCoinZuanshi(-price);
    net::TcpClientSocket& socket = *GameScene::GetGameSocket();
    if (socket.IsConnect()) {
        net::sendMessage(socket, net::game::kMultiplierUnlock, net::game::buildMultiplierUnlock(price));
    }
    // At the end of the room's range the hint goes without asking whether the next unlock is
    // affordable, because this room could not use it.
    if (cNowMaxPao >= roomHighIndex()) {
        bShowJieSuoXiaoShi = true;
        bShowJieSuo = false;
    } else if (nextUnlockAffordable()) {
        bShowJieSuo = true;
    } else {
        // The hint on screen offers what was just bought: it goes.
        bShowJieSuoXiaoShi = true;
        bShowJieSuo = false;
    }
    return true;
}

// --- side buttons ---

void CannonLayer::menuMax(eng::Ref*) {
    GameBeginServices::buttonSound();
    // _type tells which layout may be out, so it is compared before selectIndex changes it.
    if (_type > cNowMaxPao) MoveInTwo();
    else MoveInOne();
    selectIndex(cNowMaxPao);
    bFirstChoose = true;
    rebuildCannon();
}

void CannonLayer::menuMin(eng::Ref*) {
    if (_type > cNowMaxPao) MoveInTwo();
    else MoveInOne();
    selectIndex(roomLowIndex());
    bFirstChoose = true;
    rebuildCannon();
}

// Does not fold the side buttons; tryUnlockInPlace does that itself before calling.
void CannonLayer::ToMax() {
    selectIndex(cNowMaxPao);
    rebuildCannon();
}

void CannonLayer::menuJieSuo(eng::Ref*) {
    GameBeginServices::buttonSound();
    // The number of buttons out decides here, and it must be read before the fold sets it to 0.
    if (m_shownCount == 3) MoveInTwo();
    else MoveInOne();
    bFirstChoose = true;
    // With every multiplier unlocked there is nothing to offer, so a message is shown and the
    // unlock screen stays closed.
    if (data::readSaveFile(data::kGameMaxPao) == kAllUnlocked) {
        station_services::showMessage(this, GameData::sharedGameData()->stringFromKey("shop_buy_libao_1"), kMessageZ);
        return;
    }
    eng::Node* scene = getScene();
    // The screen is opened on the whole scene, or on this layer when it is not in a scene.
    station_services::openUnlockScreen(scene ? scene : this);
}
