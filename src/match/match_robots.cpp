/*
 * Runs the three computer players of a match around one array of four seats, the player's
 * included. seat() draws classes, VIP marks, stakes and grades, then builds a cannon and a panel
 * for each robot; after that steer() ticks the counters, keeps a target in
 * GameSceneState::ShootFish and fires through RobotshootTo(). Balances live in
 * CannonLayer::RobotMoney and seat marks in GameSceneState, both indexed by seat like m_seats. A
 * shot that cannot be paid leads to goBroke(), whose timer calls AddRobotMoney() to put the robot
 * back in play.
 */
#include "match/match_robots.h"

#include <algorithm>

#include "data/game_data.h"
#include "data/save_file.h"
#include "engine/base/random.h"
#include "engine/base/string_format.h"
#include "engine/scene/conductor.h"
#include "engine/ui/label.h"
#include "fishing/cannon_kind.h"
#include "fishing/cannon_layer.h"
#include "fishing/fish.h"
#include "fishing/fish_group.h"
#include "fishing/fish_spawning.h"
#include "fishing/game_scene.h"
#include "fishing/rand_util.h"
#include "fishing/seats.h"
#include "data/game_begin_services.h"
#include "state/game_hall_state.h"

namespace {

constexpr float kMargin = 100;
constexpr int kPauseCalls = 100;
constexpr int kFireEvery = 3;  // of the every-second calls
constexpr int kPanelZ = 1010;

int textInt(const std::string& key) { return GameData::sharedGameData()->intFromKey(key); }

}  // namespace

MatchRobots::MatchRobots(GameScene& scene, robot_rules::Uniform u) : m_scene(scene), m_u(std::move(u)) {
    // Calling an empty std::function throws, so it is replaced before u() or a rule can use it.
    if (!m_u) m_u = [] { return eng::Random::instance().uniform01(); };
}

MatchRobots::~MatchRobots() { stop(); }

float MatchRobots::u() const { return m_u(); }

// Room type 89 is played by the rules of room 90, so robot_rules sees 90 for both.
int MatchRobots::getRoom() const { return GameHallState::RoomType == 89 ? 90 : GameHallState::RoomType; }

int MatchRobots::restCycleDraw() const {
    static constexpr int kCycles[4] = {60, 90, 30, 75};
    return kCycles[RandUtil::getRandNumber(0, 100) % 4];
}

// The order matters: drawVip() reads the classes, and the cannons and panels need the multipliers
// and balances that restake() stores. Reordering also changes which fraction of m_u goes to which
// draw.
void MatchRobots::seat() {
    using S = GameSceneState;
    const int room = getRoom();
    for (size_t s = 0; s < 4; ++s) {
        Seat& st = m_seats[s];
        const int n = RandUtil::getRandNumber(0, 100);
        st.prefersBigFish = n >= 21 && n <= 79 ? 1 : 0;
        st.pauseCount = 0;
        // Counted in steer() calls: a fraction of 0.5 gives int(1250 + 300) = 1550, and the first
        // pause comes at that call.
        st.pauseAt = static_cast<int>(u() * 2500 + 300);
        st.vipCount = 0;
        st.vipAt = st.vipEnd = static_cast<int>(u() * 2000 + 300);
        S::bRobotVip[s] = false;
        S::bRobotPos[s] = false;
        S::cRobotIQ[s] = 0;
        st.restCycle = static_cast<float>(restCycleDraw());
        st.restTimer = static_cast<float>(RandUtil::getRandNumber(1, 5));
    }
    // Seats 2 and 3 hold robots whatever seat the player has; the third robot takes whichever of 0
    // and 1 the player leaves free.
    for (int s : {2, 3}) {
        S::bRobotPos[s] = true;
        S::cRobotIQ[s] = static_cast<signed char>(robot_rules::drawClass(room, m_u));
    }
    S::cSelfPos = GameHallState::player_pos == 1 ? 1 : 0;
    const int bottom = S::cSelfPos == 1 ? 0 : 1;
    S::bRobotPos[bottom] = true;
    S::cRobotIQ[bottom] = static_cast<signed char>(robot_rules::drawClass(room, m_u));
    std::array<bool, 4> occupied{};
    std::array<int, 4> iq{};
    for (size_t s = 0; s < 4; ++s) {
        occupied[s] = S::bRobotPos[s];
        iq[s] = S::cRobotIQ[s];
    }
    const std::array<bool, 4> vip = robot_rules::drawVip(room, occupied, iq, m_u);
    std::copy(vip.begin(), vip.end(), S::bRobotVip);
    restake();
    for (int s = 0; s < 4; ++s) {
        if (!S::bRobotPos[s]) continue;
        Seat& st = m_seats[static_cast<size_t>(s)];
        st.scopeGrade = st.laserGrade = robot_rules::drawGrade(S::cRobotIQ[s], m_u);
        buildCannon(s, st.robotIndex);
        initRobot(s);
    }
}

// Balance and skill modes are reset for all four seats, the player's too; only robot seats then
// draw a stake.
void MatchRobots::restake() {
    const int room = getRoom();
    const bool relief = GameHallState::bJiuji != 0;
    const int coins = data::readSaveFile(data::kGameMoney);
    for (int s = 0; s < 4; ++s) {
        Seat& st = m_seats[static_cast<size_t>(s)];
        CannonLayer::RobotMoney[s] = 0;
        st.scopeMode = st.laserMode = st.vipMode = false;
        if (!GameSceneState::bRobotPos[s]) continue;
        const robot_rules::Stake stake = robot_rules::drawStake(room, relief, coins, m_u);
        CannonLayer::RobotMoney[s] = stake.balance;
        st.robotIndex = std::clamp(stake.robotIndex, 0, CannonLayer::kTableSize - 1);
        // Each robot overwrites the player's index, so the draw for the last robot seat, seat 3,
        // is the one that stays.
        CannonLayer::_type = CannonLayer::clampIndex(stake.playerIndex);
        if (CannonLayer::GameCoinLabel[s]) CannonLayer::GameCoinLabel[s]->setString(eng::stringFormat("%d", stake.balance));
    }
}

// kind picks the cannon to build while the bet comes from robotIndex, so a skill cannon keeps the
// robot's ordinary bet. Without a station, or if create() fails, the seat has no cannon and
// RobotshootTo() refuses its shots.
void MatchRobots::buildCannon(int s, int kind) {
    Seat& st = m_seats[static_cast<size_t>(s)];
    CannonLayer* station = m_scene.getStation();
    if (st.robotCannon) {
        st.robotCannon->removeFromParent();
        st.robotCannon = nullptr;
    }
    const int bet = CannonLayer::cBeiShu[std::clamp(st.robotIndex, 0, CannonLayer::kTableSize - 1)];
    eng::RefPtr<Cannon> cannon = Cannon::create(static_cast<unsigned char>(kind), bet, static_cast<char>(s));
    if (!cannon || !station) return;
    cannon->setPosition(seats::seatX(s), 0);
    cannon->setRot(station->getBarrelAngle());
    station->addChild(cannon, CannonLayer::kCannonZ);
    st.robotCannon = cannon;
}

void MatchRobots::initRobot(int s) {
    CannonLayer* station = m_scene.getStation();
    if (!station) return;
    Seat& st = m_seats[static_cast<size_t>(s)];
    const GameHallState::Opponent& who = s == 2 ? GameHallState::robot2 : s == 3 ? GameHallState::robot3 : GameHallState::robot1;
    const float h = station->getContentSize().height;
    // The panel is shifted 260.95 outward: to the left for seats 0 and 2, to the right for seats 1
    // and 3.
    const float x = (s == 0 || s == 2) ? CannonLayer::robotPos1 - 260.95f : CannonLayer::robotPos2 + 260.95f;
    const float y = seats::isTop(s) ? h - 31.654f : 31.654f;
    st.panel = eng::Sprite::createFromFrame("manquan.png");
    st.panel->setScale(0.833f);
    st.panel->setPosition(x, y);
    station->addChild(st.panel, kPanelZ);
    const eng::Size ps = st.panel->getContentSize();
    const bool right = s == 1 || s == 3;
    eng::RefPtr<eng::Sprite> avatar = eng::Sprite::createFromFrame(eng::stringFormat("tou%d.png", who.avatar));
    avatar->setScale(0.252f);
    avatar->setPosition(ps.width / 2, ps.height / 2);
    st.panel->addChild(avatar, -1);
    eng::RefPtr<eng::Sprite> plate = eng::Sprite::createFromFrame("bs_txfont.png");
    plate->setAnchorPoint({right ? 1.0f : 0.0f, 0.5f});
    plate->setFlippedX(right);
    plate->setPosition(ps.width / 2, ps.height / 2);
    st.panel->addChild(plate);
    const float textX = right ? 79 : 98;
    eng::RefPtr<eng::CharMapLabel> coins = eng::CharMapLabel::create(
        eng::stringFormat("%d", CannonLayer::RobotMoney[s]), "img/hall_huangjinzi.png", 34, 41, '0');
    coins->setScale(0.4f);
    coins->setPosition(textX, 27);
    plate->addChild(coins);
    CannonLayer::GameCoinLabel[s] = coins.get();
    const std::string name = GameData::sharedGameData()->stringFromKey(eng::stringFormat("robotNName%d", who.name));
    eng::RefPtr<eng::Label> label = eng::Label::createWithFont(name, GameHallState::wordKind, 18);
    label->setPosition(textX, 52);
    plate->addChild(label);
    eng::RefPtr<eng::Sprite> crown = eng::Sprite::createFromFrame("vip_gj.png");
    crown->setAnchorPoint({0.5f, 1.0f});
    crown->setPosition(ps.width / 2, ps.height);
    crown->setVisible(GameSceneState::bRobotVip[s]);
    st.panel->addChild(crown);
    st.brokeSign = eng::Sprite::createFromFrame("qiongshen1.png");
    st.brokeSign->setScale(0.35f);
    st.brokeSign->setPosition(ps.width / 2, ps.height / 2);
    st.brokeSign->setVisible(false);
    st.panel->addChild(st.brokeSign, 5);
}

// Three passes over the seats: rest timers and targets, then pause and VIP counters, then, on
// every sixth call, the shots. While the station has shooting paused, it returns before any
// counter moves, so pauses and rests do not run down.
void MatchRobots::steer(float dt) {
    if (m_stopped) return;
    CannonLayer* station = m_scene.getStation();
    if (!station || station->isShootingPaused()) return;
    for (int s = 0; s < 4; ++s) {
        Seat& st = m_seats[static_cast<size_t>(s)];
        if (st.restTimer > 0) st.restTimer -= dt;
        if (st.restCycle > 0) {
            st.restCycle -= dt;
        } else {
            st.restCycle = static_cast<float>(restCycleDraw());
            st.restTimer = static_cast<float>(RandUtil::getRandNumber(5, 30));
        }
        if (!GameSceneState::bRobotPos[s]) continue;
        Fish*& aim = GameSceneState::ShootFish[s];
        if (aim && aim->getCurFishState() != FishStateSwim) aim = nullptr;
        if (!aim) CheckRobotShoot(s);
    }
    for (int s = 0; s < 4; ++s) {
        if (!GameSceneState::bRobotPos[s]) continue;
        Seat& st = m_seats[static_cast<size_t>(s)];
        // With pauseAt 300 the robot stops at call 300 and goes on at call 400, where the count
        // starts again with a new pauseAt from 300 up to 2800.
        if (++st.pauseCount == st.pauseAt) {
            st.robotPaused = true;
            if (getRoom() != 89) changeRobotBase(s);
        } else if (st.pauseCount == st.pauseAt + kPauseCalls) {
            st.pauseCount = 0;
            st.robotPaused = false;
            st.pauseAt = static_cast<int>(u() * 2500 + 300);
        }
        if (!GameSceneState::bRobotVip[s]) continue;
        if (++st.vipCount == st.vipAt) {
            // Three equal bands of 25 draws: 0 to 24 scope, 25 to 49 laser, 50 to 74 VIP cannon.
            const int k = static_cast<int>(u() * 75);
            if (k <= 24) {
                changeRobotEx(s, true, 0);
                // The time from the game data counts 30 calls a unit, so a time of 5 puts vipEnd
                // 150 calls after vipAt. The keys number the grades from 1.
                st.vipEnd = st.vipAt + 30 * textInt(eng::stringFormat("fwp_time_%d", st.scopeGrade + 1));
            } else if (k <= 49) {
                changeRobotEx(s, true, 1);
                st.vipEnd = st.vipAt + 30 * textInt(eng::stringFormat("jgp_time_%d", st.laserGrade + 1));
            } else if (k <= 74) {
                changeRobotEx(s, true, 2);
                st.vipEnd = st.vipAt + 150;
            } else {
                st.vipCount = 0;
                st.vipAt = static_cast<int>(u() * 1500 + 500);
            }
        } else if (st.vipCount == st.vipEnd) {
            st.vipCount = 0;
            st.vipAt = static_cast<int>(u() * 1500 + 500);
            // With on false the last argument is not read, so 66 picks nothing; all three modes
            // end and the ordinary cannon is rebuilt.
            changeRobotEx(s, false, 66);
        }
    }
    // Only even calls pass, and of those every third, so shots come at calls 6, 12, 18.
    if (++m_calls % 2 != 0) return;
    if (++m_fireCalls % kFireEvery != 0) return;
    const eng::Size vs = eng::Conductor::instance().getVisibleSize();
    const bool tide = m_scene.getSpawning() && m_scene.getSpawning()->isTideAnnounced();
    for (int s = 0; s < 4; ++s) {
        Seat& st = m_seats[static_cast<size_t>(s)];
        Fish* aim = GameSceneState::ShootFish[s];
        if (st.restTimer > 0 || !aim || st.robotPaused || aim->getCurFishState() != FishStateSwim) continue;
        // Tested apart from robotPaused, because the end of an ordinary pause clears robotPaused
        // even while the robot is broke.
        if (st.robotBroke) continue;
        eng::Vec2 p = aim->bodyScenePosition();
        if (tide && !(p.x > kMargin && p.x < vs.width - kMargin && p.y > kMargin && p.y < vs.height - kMargin)) {
            GameSceneState::ShootFish[s] = nullptr;
            CheckRobotShoot(s);
            continue;
        }
        RobotshootTo(p, s);
        aimAtRobot(p, s);
    }
}

// Fills the seat's ShootFish slot if it finds a fish. A fish group takes precedence: while its map
// holds any fish, the spawners are not tried, even if no fish of the group qualifies. Otherwise
// the robot's preferred types come first, then the three fallback types.
void MatchRobots::CheckRobotShoot(int s) {
    Seat& st = m_seats[static_cast<size_t>(s)];
    FishSpawning* spawning = m_scene.getSpawning();
    if (st.robotPaused || !spawning) return;
    if (!spawning->getGroup()->getFishMap().empty()) {
        GetRobotShootFishGroup(spawning->getGroup(), s);
        return;
    }
    const auto tryType = [&](EnumFishType type) {
        FishManager* m = spawning->getSpawner(type);
        return m && !m->getFishMap().empty() && GetRobotShootFishManager(m, s);
    };
    if (st.prefersBigFish) {
        // The boss is tried first; failing that, the draw splits 40, 40 and 20 percent over big,
        // large and medium, so a = 57 gives 57 % 5 = 2, a large fish.
        const int a = static_cast<int>(u() * 100);
        if (!tryType(FishTypeBoss)) {
            switch (a % 5) {
                case 0: case 1: tryType(FishTypeBig); break;
                case 2: case 3: tryType(FishTypeLarge); break;
                default: tryType(FishTypeMedium); break;
            }
        }
    } else {
        switch (static_cast<int>(u() * 100) % 3) {
            case 0: tryType(FishTypeSmall); break;
            case 1: tryType(FishTypeMedium); break;
            default: tryType(FishTypeLarge); break;
        }
    }
    if (GameSceneState::ShootFish[s]) return;
    // The first of these types with any fish ends the search, whether or not one of them could be
    // picked.
    for (EnumFishType type : {FishTypeWelfare, FishTypeChange, FishTypeSpecial}) {
        FishManager* m = spawning->getSpawner(type);
        if (m && !m->getFishMap().empty()) {
            GetRobotShootFishManager(m, s);
            return;
        }
    }
}

bool MatchRobots::GetRobotShootFishManager(FishManager* spawner, int s) { return pickFrom(spawner->getFishMap(), s, true); }

bool MatchRobots::GetRobotShootFishGroup(FishGroup* group, int s) { return pickFrom(group->getFishMap(), s, false); }

bool MatchRobots::pickFrom(const FishMap& map, int s, bool margin) {
    const int n = static_cast<int>(map.size());
    if (n == 0) return false;
    const eng::Size vs = eng::Conductor::instance().getVisibleSize();
    // A random start and one full round with wrap-around visit each fish once: of 5 fish, a start
    // at 3 looks at 3, 4, 0, 1, 2. The wrap is tested before the iterator is read, so a start at
    // end() also works.
    auto it = std::next(map.begin(), RandUtil::getRandNumber(0, n));
    for (int k = 0; k < n; ++k, ++it) {
        if (it == map.end()) it = map.begin();
        Fish* f = it->second.fish.get();
        if (!f || f->getCurFishState() != FishStateSwim) continue;
        const eng::Vec2 p = f->bodyScenePosition();
        if (margin && !(p.x > kMargin && p.x < vs.width - kMargin && p.y > kMargin && p.y < vs.height - kMargin)) continue;
        GameSceneState::ShootFish[s] = f;
        return true;
    }
    return false;
}

bool MatchRobots::RobotshootTo(eng::Vec2 target, int s) {
    CannonLayer* station = m_scene.getStation();
    Seat& st = m_seats[static_cast<size_t>(s)];
    if (m_stopped || !station || station->isShootingPaused() || !st.robotCannon || st.robotBroke) return false;
    // The player's cap holds for robots too. The collision pass tests two bullets of a seat
    // a frame, so past a few dozen in flight most fly through their fish unseen, bounce on,
    // and each new shot makes it worse: a tier-4 robot filled the water with hundreds.
    if (station->getWeapon()->getBulletCount(s) >= CannonLayer::kBulletCap) return false;
    const int bet = CannonLayer::cBeiShu[std::clamp(st.robotIndex, 0, CannonLayer::kTableSize - 1)];
    // need is what the robot must hold, change is what its balance moves by. With a bet of 100 and
    // a scope factor of 5 they are 500 and -500; on the VIP cannon they are 100 and +100, so that
    // shot adds the bet but still needs a balance covering it.
    int need = bet, change = -bet, kind = st.robotIndex;
    const bool skill = st.scopeMode || st.laserMode || st.vipMode;
    if (st.scopeMode) {
        need = bet * CannonLayer::iFanWeiCoin[std::clamp(st.scopeGrade, 0, 4)];
        change = -need;
        kind = cannon_kind::kFirstScope + st.scopeGrade;
    } else if (st.laserMode) {
        need = bet * CannonLayer::iJiGuangCoin[std::clamp(st.laserGrade, 0, 4)];
        change = -need;
        kind = cannon_kind::kFirstLaser + st.laserGrade;
    } else if (st.vipMode) {
        change = bet;
        kind = cannon_kind::kVip;
    }
    if (CannonLayer::RobotMoney[s] < need) {
        goBroke(s, skill);
        return false;
    }
    CannonLayer::GameCoinRefresh(change, false, static_cast<char>(s));
    return station->getWeapon()->RobotshootTo(target, static_cast<char>(kind), static_cast<char>(s),
                                              static_cast<char>(st.robotIndex)) != nullptr;
}

void MatchRobots::goBroke(int s, bool skillShot) {
    Seat& st = m_seats[static_cast<size_t>(s)];
    st.robotPaused = true;
    st.robotBroke = true;
    if (st.brokeSign) st.brokeSign->setVisible(true);
    const float delay = robot_rules::refillDelay(GameSceneState::cRobotIQ[s], skillShot);
    if (delay < 0) return;
    // The callback holds this, so it must not outlive the object; the seat in the key lets stop()
    // cancel it. A class with a negative delay gets no timer and stays broke.
    m_scene.scheduleOnce([this](float) { AddRobotMoney(); }, delay, eng::stringFormat("robotRefill%d", s));
}

// One seat's timer starts the pass, but it serves the broke robots of all seats in order. In a
// relief match nothing is paid.
void MatchRobots::AddRobotMoney() {
    if (m_stopped || GameHallState::bJiuji) return;
    const int room = getRoom();
    for (int s = 0; s < 4; ++s) {
        Seat& st = m_seats[static_cast<size_t>(s)];
        if (!GameSceneState::bRobotPos[s] || !st.robotBroke) continue;
        const int iq = GameSceneState::cRobotIQ[s];
        // This ends the whole pass, not just this seat: if seat 1 draws below its class's
        // percentage, seats 2 and 3 get nothing from it either.
        if (u() * 100 < static_cast<float>(robot_rules::refillStopPercent(iq))) return;
        const int amount = robot_rules::refillAmount(room, iq, m_u);
        if (amount <= 0) continue;
        CannonLayer::GameCoinRefresh(amount, false, static_cast<char>(s));
        st.robotPaused = st.robotBroke = false;
        if (st.brokeSign) st.brokeSign->setVisible(false);
    }
}

void MatchRobots::aimAtRobot(eng::Vec2 target, int s) {
    Seat& st = m_seats[static_cast<size_t>(s)];
    if (!st.robotCannon) return;
    const eng::Vec2 aim = target - seats::pivot(s);
    const float length = aim.length();
    if (!(length > 0)) return;
    // The direction is scaled to length 6: an aim of (30, 40) has length 50 and becomes (3.6,
    // 4.8).
    st.robotCannon->aimAt(seats::angleTo(aim, seats::reference(s)), aim / length * 6.0f, false);
}

void MatchRobots::changeRobotBase(int s) {
    Seat& st = m_seats[static_cast<size_t>(s)];
    if (!GameSceneState::bRobotPos[s] || !st.robotCannon) return;
    // sceneHighPao is an exclusive bound, sceneLowPao an inclusive one: with 2 as low and 8 as
    // high, index 7 cannot rise and index 2 cannot fall. At a bound the cannon is rebuilt with the
    // same index.
    if (u() * 100 < 50) {
        st.robotIndex = std::min(st.robotIndex + 1, GameHallState::sceneHighPao - 1);
    } else {
        st.robotIndex = std::max(st.robotIndex - 1, GameHallState::sceneLowPao);
    }
    st.robotIndex = std::clamp(st.robotIndex, 0, CannonLayer::kTableSize - 1);
    GameBeginServices::playSound("changecannon.mp3");
    if (m_scene.getStation()) m_scene.getStation()->ShowGuangAni(static_cast<char>(s), false);
    buildCannon(s, st.robotIndex);
}

// which is 0 for scope, 1 for laser, 2 for VIP; any other value with on set returns before the
// sound and the rebuild. RobotshootTo() derives the same kind from the mode flags, so the two
// mappings must agree.
void MatchRobots::changeRobotEx(int s, bool on, int which) {
    Seat& st = m_seats[static_cast<size_t>(s)];
    if (!GameSceneState::bRobotPos[s] || !st.robotCannon) return;
    int kind = st.robotIndex;
    if (on) {
        if (which == 0) {
            st.scopeMode = true;
            kind = cannon_kind::kFirstScope + st.scopeGrade;
        } else if (which == 1) {
            st.laserMode = true;
            kind = cannon_kind::kFirstLaser + st.laserGrade;
        } else if (which == 2) {
            st.vipMode = true;
            kind = cannon_kind::kVip;
        } else {
            return;
        }
        GameBeginServices::playSound("changecannon.mp3");
    } else {
        st.scopeMode = st.laserMode = st.vipMode = false;
    }
    if (m_scene.getStation()) m_scene.getStation()->ShowGuangAni(static_cast<char>(s), false);
    buildCannon(s, kind);
}

void MatchRobots::pauseAll() {
    for (Seat& st : m_seats) st.robotPaused = true;
}

// May be called repeatedly, as the destructor calls it again. Nothing resets m_stopped, so
// steer(), RobotshootTo() and AddRobotMoney() do nothing from then on.
void MatchRobots::stop() {
    if (m_stopped) return;
    m_stopped = true;
    for (int s = 0; s < 4; ++s) m_scene.unschedule(eng::stringFormat("robotRefill%d", s));
}
