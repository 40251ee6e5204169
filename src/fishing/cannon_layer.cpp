// CannonLayer: station start, the display, aiming and shooting, the per-frame work.
#include "fishing/cannon_layer.h"

#include <algorithm>
#include <cmath>

#include "data/game_data.h"
#include "data/level_table.h"
#include "data/save_file.h"
#include "data/stored_keys.h"
#include "data/table_value.h"
#include "engine/action/actions.h"
#include "engine/base/log.h"
#include "engine/base/string_format.h"
#include "engine/resource/animation_cache.h"
#include "engine/scene/conductor.h"
#include "engine/store/key_value_store.h"
#include "fishing/cannon_kind.h"
#include "fishing/game_scene.h"
#include "fishing/station_services.h"
#include "state/game_begin_state.h"
#include "hall/game_hall_layer.h"
#include "net/connections.h"
#include "net/game_messages.h"

namespace {

// Runs the player's station from creation to the end of each frame. init restores the saved
// selection, level and balances, then builds the display, the cannon and the weapon in that order.
// Touches reach aimAt, which keeps the barrel angle for later rebuilds, and shootTo, which checks,
// charges, reports and then fires. Handlers and other code raise request flags in the process-wide
// state; updateCannonLayer clears and serves them on a later frame, so dialogs and cannon rebuilds
// happen at one point. The unlock hint works the same way: deciding only raises a flag, and the
// update shows the box.
constexpr int kBarZ = 0;
constexpr int kDisplayZ = 1;
// One above the cannon at kCannonZ (100), so the glow draws over the barrel but stays below the
// hint, the buttons and the tips at kTipZ (120).
constexpr int kGlowZ = 101;
constexpr int kMenuZ = 110;
constexpr int kHintZ = 105;
constexpr float kCoinDigitsScale = 0.55f;  // the hall's large gold digits, fitted to the bar
constexpr float kIconScale = 0.7f;
constexpr float kExpFillWidth = 143;
constexpr float kExpFillHeight = 24;
// Grades are stored from 1 and used from 0, so every grade index is clamped into 0..4.
constexpr int kGrades = 5;

std::string text(const char* key) { return GameData::sharedGameData()->stringFromKey(key); }
int number(const std::string& key) { return GameData::sharedGameData()->intFromKey(key); }

eng::RefPtr<eng::SpriteButton> frameButton(const char* frame, eng::MenuItem::Callback cb) {
    eng::RefPtr<eng::Sprite> normal = eng::Sprite::createFromFrame(frame);
    eng::RefPtr<eng::Sprite> pressed = eng::Sprite::createFromFrame(frame);
    pressed->setColor({170, 170, 170});
    return eng::SpriteButton::create(normal, pressed, std::move(cb));
}

}  // namespace

eng::RefPtr<CannonLayer> CannonLayer::create() {
    eng::RefPtr<CannonLayer> p(new CannonLayer());
    return p->init() ? p : nullptr;
}

CannonLayer::~CannonLayer() {
    // The displays die with the station; other screens must not reach them afterwards.
    if (GameCoinLabel[4] == m_coinLabel.get()) GameCoinLabel[4] = nullptr;
    if (GameZuanshiLabel == m_diamondLabel.get()) GameZuanshiLabel = nullptr;
    if (GameExpLabel == m_levelLabel.get()) GameExpLabel = nullptr;
    if (jingyanTiao == m_expFill.get()) jingyanTiao = nullptr;
    if (GameChenghao == m_title.get()) GameChenghao = nullptr;
}

bool CannonLayer::init() {
    if (!Layer::init()) return false;
    const eng::Size vs = eng::Conductor::instance().getVisibleSize();

    // 1. The tables.
    loadMultipliers();
    for (int g = 0; g < kGrades; ++g) {
        iFanWeiCoin[g] = number(eng::stringFormat("fwp_yb_%d", g + 1));
        iJiGuangCoin[g] = number(eng::stringFormat("jgp_yb_%d", g + 1));
    }
    // 2. Requests and tips.
    bToMax = bupdateJiesuo = bShowJieSuo = bShowJieSuoXiaoShi = isToMaxFlag = bLvUp = bCanJieSuo = false;
    lockedMultiplier = shootingPaused = false;
    m_unlockTip = m_bulletTip = nullptr;
    bFirstChoose = true;

    // 3. and 4. The multiplier state for the room. A damaged save file below 0 still
    // means "nothing unlocked" (-1), and no index ever leaves the table.
    cNowMaxPao = std::max(-1, data::readSaveFile(data::kGameMaxPao) - 1);
    if (GameScene::cGameType == 1) {
        cNowMaxPao = roomHighIndex();
        _type = clampIndex(_type);
    } else {
        if (cNowMaxPao > roomHighIndex()) cNowMaxPao = roomHighIndex();
        // The highest unlocked multiplier of the room; its lowest, locked, when none of the
        // room's is unlocked. (Starting one above the room's lowest let a new account fire
        // a multiplier it had never unlocked.)
        selectIndex(cNowMaxPao);
    }

    // 5. Grades (the scope grade lives in "typeJiGuang", the laser grade in "typeFanWei"),
    // level and seats.
    typeFanWei = std::clamp(data::readSaveFile(data::kTypeJiGuang) - 1, 0, kGrades - 1);
    typeJiGuang = std::clamp(data::readSaveFile(data::kTypeFanWei) - 1, 0, kGrades - 1);
    GameLv = data::readSaveFile(data::kGamePlayerlv);
    robotPos1 = vs.width * 0.28f;
    robotPos2 = vs.width * 0.72f;
    m_cannonPos = {seats::seatX(seats::kPlayer), 0};

    // 6. Experience and the unlock hint, outside matches.
    if (GameScene::cGameType != 1) {
        GameExp = data::readSaveFile(data::kGameExp);
        decideUnlockHint();
    }

    // 7. The display and the cannon.
    buildDisplay();
    m_angle = 0;
    rebuildCannon();

    // 8. The weapon.
    m_weapon = Weapon::create();
    addChild(m_weapon, kWeaponZ);

    // 9. The stored level follows the stored experience upwards (a level the experience
    // gives but the level file lacks is levelled up now, with its rewards), never down.
    if (GameScene::cGameType != 1) GameExpRefresh(0);
    return true;
}

// --- display ---

void CannonLayer::buildDisplay() {
    const eng::Size vs = eng::Conductor::instance().getVisibleSize();
    const float cx = vs.width / 2;
    eng::RefPtr<eng::Sprite> bar = eng::Sprite::createFromFrame("bgbase.png");
    bar->setPosition(cx, 36);
    addChild(bar, kBarZ);

    eng::RefPtr<eng::Sprite> coinIcon = eng::Sprite::createFromFrame("yubi.png");
    coinIcon->setScale(kIconScale);
    coinIcon->setPosition(cx - 345, 32);
    addChild(coinIcon, kDisplayZ);
    m_coinLabel = eng::CharMapLabel::create("", "img/hall_huangjinzi.png", 34, 41, '0');
    m_coinLabel->setName("coins");  // named for the scene dump
    m_coinLabel->setScale(kCoinDigitsScale);
    m_coinLabel->setAnchorPoint({0, 0.5f});
    m_coinLabel->setPosition(cx - 322, 32);
    addChild(m_coinLabel, kDisplayZ);
    GameCoinLabel[4] = m_coinLabel.get();
    refreshCoins();

    eng::RefPtr<eng::Sprite> diamondIcon = eng::Sprite::createFromFrame("diamond.png");
    diamondIcon->setScale(kIconScale);
    diamondIcon->setPosition(cx + 130, 32);
    addChild(diamondIcon, kDisplayZ);
    m_diamondLabel = eng::CharMapLabel::create("", "img/hall_huangjinzi.png", 34, 41, '0');
    m_diamondLabel->setName("diamonds");
    m_diamondLabel->setScale(kCoinDigitsScale);
    m_diamondLabel->setAnchorPoint({0, 0.5f});
    m_diamondLabel->setPosition(cx + 153, 32);
    addChild(m_diamondLabel, kDisplayZ);
    GameZuanshiLabel = m_diamondLabel.get();
    showNumber(m_diamondLabel.get(), cZuanShiNum, sizeof cZuanShiNum, data::readSaveFile(data::kGameZuanshi));

    if (GameScene::cGameType != 1) buildLevelDisplay();
    buildButtons();
    buildSideButtons();
    if (GameScene::cGameType != 1) buildUnlockHint();
    m_skills = SkillBar::create(this, GameScene::cGameType == 1);
    if (m_skills) addChild(m_skills, kMenuZ + 1);
    if (GameScene::cGameType != 1) schedule([this](float dt) { updateJineng(dt); }, 1.0f, "jineng");

    m_glow = eng::Sprite::create();
    m_glow->setVisible(false);
    addChild(m_glow, kGlowZ);
}

void CannonLayer::buildLevelDisplay() {
    eng::RefPtr<eng::Sprite> plate = eng::Sprite::createFromFrame("Lv.png");
    plate->setPosition(52, 60);
    addChild(plate, kDisplayZ);
    m_levelLabel = eng::CharMapLabel::create("1", "img/Lvnum.png", 16, 22, '0');
    m_levelLabel->setAnchorPoint({0.5f, 0.5f});
    m_levelLabel->setPosition(70, 60);
    addChild(m_levelLabel, kDisplayZ + 1);

    m_title = eng::Sprite::createFromFrame("chenghao1.png");
    m_title->setPosition(72, 100);
    addChild(m_title, kDisplayZ);

    eng::RefPtr<eng::Sprite> track = eng::Sprite::create("img/exptiao.png");
    track->setPosition(75, 22);
    addChild(track, kDisplayZ);
    m_expFill = eng::Sprite::create("img/exp.png");
    m_expFill->setAnchorPoint({0, 0.5f});
    m_expFill->setPosition(75 - kExpFillWidth / 2, 22);
    addChild(m_expFill, kDisplayZ + 1);

    GameExpLabel = m_levelLabel.get();
    jingyanTiao = m_expFill.get();
    GameChenghao = m_title.get();
    const data::LevelProgress progress = data::levelFromExperience(GameExp, data::loadLevelTable());
    showLevel(std::max(GameLv, progress.level), progress.level >= GameLv ? progress.fraction : 0.0f);
}

void CannonLayer::showLevel(int level, float fraction) {
    const int top = data::kTopLevel;
    const int shown = std::clamp(level, 1, top);
    if (GameExpLabel) GameExpLabel->setString(std::to_string(shown));
    if (jingyanTiao) {
        jingyanTiao->setTextureRect(
            eng::Rect(0, 0, std::clamp(fraction, 0.0f, 1.0f) * kExpFillWidth, kExpFillHeight));
    }
    // A new title every 5 levels: ten titles, the top level keeps the tenth.
    const int title = std::min((shown - 1) / 5 + 1, 10);
    if (GameChenghao) {
        GameChenghao->setSpriteFrame(eng::stringFormat("chenghao%d.png", title));
    }
}

void CannonLayer::buildButtons() {
    // Both buttons share one handler, which tells them apart by comparing the sender with m_plus
    // and m_minus. The lambda holds a plain pointer to the station, so the buttons do not keep it
    // alive.
    m_minus = frameButton("paoonejian.png", [this](eng::Ref* s) { switchCannon(s); });
    m_plus = frameButton("paoonejia.png", [this](eng::Ref* s) { switchCannon(s); });
    m_minus->setPosition(m_cannonPos.x - kButtonSpacing, 25);
    m_plus->setPosition(m_cannonPos.x + kButtonSpacing, 25);
    m_menu = eng::Menu::create({m_minus, m_plus});
    addChild(m_menu, kMenuZ);
}

void CannonLayer::buildUnlockHint() {
    const eng::Size vs = eng::Conductor::instance().getVisibleSize();
    m_hintBox = frameButton("renwukuang.png", [this](eng::Ref* s) { menuJieSuo(s); });
    const eng::Size box = m_hintBox->getContentSize();
    // At a twelfth of the width the box would stick out of the left edge by 15 units and
    // cut its first letters: it moves in just enough to show whole.
    m_hintBox->setPosition(std::max(vs.width * 0.0833f, box.width / 2 + 4), vs.height * 0.6f);
    m_hintLine1 = eng::Label::createWithFont("", "minijianling.ttf", 20);
    m_hintLine1->setPosition(box.width / 2, box.height / 2 + 40);
    m_hintBox->addChild(m_hintLine1, 1);
    m_hintLine2 = eng::Label::createWithFont("", "minijianling.ttf", 20);
    m_hintLine2->setColor({255, 227, 80});
    m_hintLine2->setPosition(box.width / 2, box.height / 2 + 15);
    m_hintBox->addChild(m_hintLine2, 1);
    eng::RefPtr<eng::Sprite> image = eng::Sprite::createFromFrame("renwujiesuo.png");
    image->setPosition(box.width / 2, box.height / 2 - 30);
    m_hintBox->addChild(image, 1);
    m_hintBox->setVisible(false);
    m_hintMenu = eng::Menu::create({m_hintBox});
    addChild(m_hintMenu, kHintZ);
}

void CannonLayer::refreshCoins() {
    showNumber(m_coinLabel.get(), cConinNum, sizeof cConinNum, data::readSaveFile(data::kGameMoney));
}

void CannonLayer::followBalances() {
    // Any screen over the scene (a dialog, a reward window) may write a balance: the labels
    // show what the files hold by the end of the frame it was written in.
    const uint64_t writes = data::saveFileWrites();
    if (writes == m_seenWrites) return;
    m_seenWrites = writes;
    refreshCoins();
    if (GameScene::cGameType != 1)
        showNumber(m_diamondLabel.get(), cZuanShiNum, sizeof cZuanShiNum, data::readSaveFile(data::kGameZuanshi));
}

// --- the cannon ---

void CannonLayer::selectIndex(int index) {
    _type = clampIndex(index);
    lockedMultiplier = _type > cNowMaxPao;
}

// _type is process-wide and can change outside this class, so it is clamped again before it serves
// as a kind. For ordinary cannons the kind equals the multiplier index.
void CannonLayer::rebuildCannon() {
    _type = clampIndex(_type);
    buildCannon(_type);
}

void CannonLayer::setCannonKind(int kind) {
    if (!cannon_kind::isKnown(kind)) {
        cannon_kind::logUnknown("cannon", kind);
        return;
    }
    // _type is left alone, so the bet stays that of the selected multiplier and a later
    // rebuildCannon brings the ordinary cannon back.
    buildCannon(kind);
}

// The new cannon is created before the old one is removed, so a failed creation leaves the old one
// in place. Position and m_angle are applied again because a new cannon knows neither.
void CannonLayer::buildCannon(int kind) {
    eng::RefPtr<Cannon> cannon = Cannon::create(static_cast<unsigned char>(kind), currentBet(), seats::kPlayer);
    if (!cannon) return;
    if (m_cannon) m_cannon->removeFromParent();
    m_cannon = cannon;
    m_cannon->setPosition(m_cannonPos);
    m_cannon->setRot(m_angle);
    addChild(m_cannon, kCannonZ);
}

void CannonLayer::aimAt(eng::Vec2 target, bool fired) {
    const eng::Vec2 pivot(m_cannonPos.x, seats::kPivotHeight);
    const eng::Vec2 aim = target - pivot;
    const float length = aim.length();
    if (!(length > 0) || !std::isfinite(length)) return;  // no direction to turn to
    m_angle = seats::angleTo(aim, {0, 1});
    if (!m_cannon) return;
    // Recoil and muzzle flash belong to a shot that left; a refused one only turns the barrel.
    if (fired) m_cannon->aimAt(m_angle, aim / length * kRecoil, true);
    else m_cannon->setRot(m_angle);
}

bool CannonLayer::shootTo(eng::Vec2 target) {
    m_lastShotFired = false;
    // A lost connection, or a login not yet answered: the server would know nothing of the
    // bet, so nothing is fired or paid.
    if (!GameScene::reportsOpen()) return true;
    if (shootingPaused) return true;
    // Whatever selected it, a multiplier above the highest unlocked one is locked.
    if (clampIndex(_type) > cNowMaxPao) lockedMultiplier = true;
    if (lockedMultiplier) {
        showShotTip(m_unlockTip, "jiesuopaoone", "jiesuopaotwo");
        return true;
    }
    if (m_weapon->getBulletCount(seats::kPlayer) >= kBulletCap) {
        showShotTip(m_bulletTip, "bulletmoreone", "bulletmoretwo");
        return true;
    }
    int kind = clampIndex(_type);
    bool free = true;
    // Every grade read here is clamped: a stored grade never builds an unknown cannon.
    if (bFanWeiShoot) kind = cannon_kind::kFirstScope + std::clamp(typeFanWei, 0, kGrades - 1);
    else if (bJiGuangShoot) kind = cannon_kind::kFirstLaser + std::clamp(typeJiGuang, 0, kGrades - 1);
    else if (bVipPaoShoot) kind = cannon_kind::kVip;
    else free = false;
    // A tap on the bullet's own start point, or an aim point too far to tell the way,
    // gives no direction: no shot, nothing paid.
    if (!Bullet::hasDirection(kind, seats::kPlayer, target)) return true;

    // The shot is fixed here, once: its bet, seat and login travel with the bullet and its
    // net, whatever is selected while it flies.
    const Shot shot = Shot::make(kind, clampIndex(_type), seats::kPlayer);
    const int bet = shot.bet;
    if (data::readSaveFile(data::kGameMoney) < bet) return false;

    // The bet leaves the coins before the report goes out, so a report the link loses
    // never leaves a shot unpaid. A skill cannon's shot costs nothing and is no bet: the
    // server backs its catch reports from the skill's free-shot window instead.
    net::TcpClientSocket& socket = *GameScene::GetGameSocket();
    if (!socket.IsConnect()) GameScene::markNetLost();
    if (!free) {
        GameCoinRefresh(-bet, false, seats::kPlayer);
        // Counted where it is taken: the speed-up's follow-up shots are bets too.
        ++GameScene::books.bets;
        GameScene::books.betCoins += bet;
        net::sendMessage(socket, net::game::kShot, net::game::buildShot(bet));
    }
    foldSideButtons();
    if (m_speedUpActive && !m_followUpPending) {
        m_followUpPending = true;
        m_followUpTarget = target;
        m_followUpSeconds = 0;
    }
    m_lastShotFired = m_weapon->shootTo(target, shot) != nullptr;
    return true;
}

// The tip is passed by reference so that the caller's member keeps it. It is built once and then
// shown again, so repeated taps do not pile up nodes.
void CannonLayer::showShotTip(eng::RefPtr<eng::Node>& tip, const char* titleKey, const char* textKey) {
    if (tip) {
        station_services::showTipAgain(tip.get());
        return;
    }
    tip = station_services::makeTip(2, text(titleKey), text(textKey), 3, true);
    tip->setPosition(kShotTipPos);
    addChild(tip, kTipZ);
}

// --- per frame ---

void CannonLayer::updateCannonLayer(float dt) {
    m_weapon->updateWeapon(dt);
    if (m_skills) m_skills->step(dt);
    followBalances();
    if (bToMax) {
        bToMax = false;
        ToMax();
    }
    if (bLvUp) {
        bLvUp = false;
        station_services::showLevelDialog(this, 2, GameLv, iLvMoney, iLvZuan);
    }
    if (isToMaxFlag) {
        isToMaxFlag = false;
        station_services::showLevelDialog(this, 1, GameLv, iLvMoney, cBeiShu[clampIndex(cNowMaxPao)]);
        ToMax();
        decideUnlockHint();
        if (!bShowJieSuo && m_hintBox) m_hintBox->setVisible(false);
    }
    if (bShowJieSuo) {
        bShowJieSuo = false;
        showUnlockHint();
    }
    if (bShowJieSuoXiaoShi) {
        bShowJieSuoXiaoShi = false;
        if (nextUnlockAffordable()) bShowJieSuo = true;
        else if (m_hintBox) {
            m_hintBox->stopAllActions();
            m_hintBox->setVisible(false);
        }
    }
    if (bupdateJiesuo) {
        bupdateJiesuo = false;
        selectIndex(cNowMaxPao);
        rebuildCannon();
    }
    if (m_glowSeconds >= 0) {
        m_glowSeconds += dt;
        if (m_glowSeconds >= kGlowSeconds) {
            m_glowSeconds = -1;
            m_glow->stopAllActions();
            m_glow->setVisible(false);
        }
    }
    if (m_followUpPending) {
        m_followUpSeconds += dt;
        if (m_followUpSeconds > kFollowUpSeconds) {
            // An ordinary shot of its own: it pays its bet and may be refused like any other.
            // It finds the follow-up still pending, so it asks for none of its own.
            shootTo(m_followUpTarget);
            m_followUpPending = false;
        }
    }
}

void CannonLayer::ShowGuangAni(char seat, bool inMatch) {
    eng::Vec2 at;
    if (seat == 5 && !inMatch) {
        at = {eng::Conductor::instance().getVisibleSize().width / 2, 55};
    } else if (seats::isValid(seat)) {
        at = {seats::seatX(seat), seats::seatY(seat, 55)};
    } else {
        eng::logOnce(eng::stringFormat("glow-seat-%d", seat), "station: glow for seat %d, which is not a seat", seat);
        return;
    }
    m_glow->stopAllActions();
    m_glow->setPosition(at);
    m_glow->setVisible(true);
    if (eng::Animation* anim = eng::AnimationCache::instance().get("paoTexiao")) {
        if (auto play = eng::Animate::create(anim->frameNames(), anim->delayPerUnit())) m_glow->runAction(play);
    }
    m_glowSeconds = 0;
}

// --- the unlock hint ---

bool CannonLayer::nextUnlockAffordable() const {
    const int next = cNowMaxPao + 2;
    const int level = number(eng::stringFormat("bljs_dj_%d", next));
    const int price = unlockPrice(next);
    return level > 0 && price > 0 && cNowMaxPao < roomHighIndex() &&
           data::readSaveFile(data::kGamePlayerlv) >= level && data::readSaveFile(data::kGameZuanshi) >= price;
}

void CannonLayer::decideUnlockHint() { bShowJieSuo = nextUnlockAffordable(); }

void CannonLayer::showUnlockHint() {
    if (!m_hintBox) return;
    const int next = std::clamp(cNowMaxPao + 1, 0, kTableSize - 1);
    const int price = unlockPrice(next + 1);
    m_hintLine1->setString(data::fillNumber(text("jiesuokuang_ttf1"), price));
    m_hintLine2->setString(data::fillNumber(text("jiesuokuang_ttf2"), cBeiShu[next]));
    // Long texts shrink to stay inside the box.
    const float room = m_hintBox->getContentSize().width - 24;
    for (eng::Label* line : {m_hintLine1.get(), m_hintLine2.get()}) {
        const float w = line->getContentSize().width;
        line->setScale(w > room ? room / w : 1.0f);
    }
    m_hintBox->stopAllActions();
    m_hintBox->setOpacity(255);
    m_hintBox->setVisible(true);
    m_hintBox->runAction(eng::RepeatForever::create(
        eng::Sequence::create({eng::FadeOut::create(1.0f), eng::FadeIn::create(1.0f)})));
}
