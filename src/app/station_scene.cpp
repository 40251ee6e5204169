/*
 * Runs a room's aquarium with a working cannon station on top, and offers script commands that
 * drive it. Preparation loads the room and seeds missing save files before any layer is built.
 * Touches and the station-fire command put bullets into the station's Weapon; each update then
 * turns scope and laser bullets that have arrived into nets and drops the nets that have finished.
 * Much of the state is static, in CannonLayer and GameScene, so it is shared with the code there
 * and not tied to one StationLayer.
 */
#include "app/station_scene.h"

#include <cmath>
#include <string>

#include "data/game_data.h"
#include "data/save_file.h"
#include "engine/base/log.h"
#include "engine/base/string_format.h"
#include "engine/event/event_listener.h"
#include "engine/platform/headless_runner.h"
#include "engine/resource/file_utils.h"
#include "engine/scene/conductor.h"
#include "fishing/cannon_kind.h"
#include "fishing/game_scene.h"
#include "fishing/seats.h"
#include "hall/game_hall_layer.h"

namespace {

struct StartValue {
    const char* file;
    int value;
};
// The player a fresh writable directory gets: enough to try every multiplier of the early
// rooms, with the later ones still locked.
constexpr StartValue kStartPlayer[] = {
    {data::kGameMoney, 100000}, {data::kGameZuanshi, 100}, {data::kGamePlayerlv, 10},
    {data::kGameExp, 81100},    {data::kGameMaxPao, 16},  // level 10 and about half of it
};

// Each file is tested by itself, so a directory holding only some of them keeps those values and
// gets the rest from the table.
void seedPlayer() {
    eng::FileUtils& fu = eng::FileUtils::instance();
    for (const StartValue& v : kStartPlayer) {
        if (!fu.isFileExist(fu.writablePath(v.file))) data::writeSaveFile(v.file, v.value);
    }
}

// Looks only at the direct children of the running scene, which is where createStationScene puts
// the layer. Null when no scene runs or another kind of scene does.
StationLayer* runningStation() {
    eng::Scene* scene = eng::Conductor::instance().getRunningScene();
    if (!scene) return nullptr;
    for (const auto& c : scene->getChildren())
        if (auto* s = dynamic_cast<StationLayer*>(c.get())) return s;
    return nullptr;
}

// Like the other checks here, returns an empty string for a good word and the message to show for
// a bad one.
std::string checkKind(const std::string& word) {
    auto n = eng::parseCount(word);
    return n && *n < cannon_kind::kCount ? "" : "KIND is a kind code from 0 to 30, not '" + word + "'";
}

std::string checkSeat(const std::string& word, int last) {
    auto n = eng::parseCount(word);
    return n && *n <= last ? "" : eng::stringFormat("SEAT is 0 to %d, not '%s'", last, word.c_str());
}

// Both conversions dereference the parse result untested, so they may only see words that the
// command's check has accepted.
int number(const std::string& word) { return static_cast<int>(*eng::parseCount(word)); }
float coordinate(const std::string& word) { return static_cast<float>(*eng::parseNumber(word)); }

// A command that needs the station on screen.
eng::ScriptCommand stationCommand(int args, std::string usage, std::function<std::string(const std::vector<std::string>&)> check,
                                  std::function<bool(StationLayer&, const std::vector<std::string>&)> run) {
    eng::ScriptCommand c;
    c.minArgs = c.maxArgs = args;
    c.usage = usage;
    c.check = std::move(check);
    // The lambda keeps its own copies of run and usage because the command outlives this call. An
    // error set here starts with the usage text, so a failing script names the command at fault.
    c.run = [run, usage](eng::HeadlessRunner&, const eng::ScriptLine& line, std::string& error) {
        StationLayer* station = runningStation();
        if (!station) {
            error = usage + ": the station is not on screen";
            return false;
        }
        if (!run(*station, line.args)) {
            error = usage + ": refused (" + line.text + ")";
            return false;
        }
        return true;
    };
    return c;
}

}  // namespace

// The room comes first: a number it rejects returns before seedPlayer, so no save file is written
// for it.
bool prepareStationRoom(int hallRoom) {
    if (!prepareAquariumRoom(hallRoom)) return false;  // the room's multiplier range with it
    seedPlayer();
    return true;
}

eng::RefPtr<eng::Scene> createStationScene(int hallRoom) {
    if (!prepareStationRoom(hallRoom)) return nullptr;
    eng::RefPtr<StationLayer> layer = StationLayer::create();
    if (!layer) return nullptr;
    eng::RefPtr<eng::Scene> scene = eng::Scene::create();
    scene->addChild(layer);
    return scene;
}

eng::RefPtr<StationLayer> StationLayer::create() {
    eng::RefPtr<StationLayer> p(new StationLayer());
    return p->init() ? p : nullptr;
}

// Nets (z 50) are drawn over the station (20), and the station over the aquarium (0). Without
// scheduleUpdate the layer would get no update calls, and arrived bullets would never open their
// nets.
bool StationLayer::init() {
    if (!Layer::init()) return false;
    m_aquarium = AquariumLayer::create();
    m_station = CannonLayer::create();
    if (!m_aquarium || !m_station) return false;
    addChild(m_aquarium, kAquariumZ);
    addChild(m_station, kStationZ);

    auto touch = eng::TouchListener::create();
    touch->onTouchBegan = [this](const eng::Touch& t) { return onTouch(t.getLocation()); };
    addListener(touch);
    scheduleUpdate();
    return true;
}

// The shot has to come before the turn, because aimAt is told whether that shot was fired. The
// touch is claimed even when the coins fall short, and the cannon still turns.
bool StationLayer::onTouch(eng::Vec2 p) {
    // As the fishing scene: fire at the point, then turn the cannon there.
    if (!m_station->shootTo(p)) eng::log("station: the coins do not cover the bet of %d", CannonLayer::currentBet());
    m_station->aimAt(p, m_station->lastShotFired());
    return true;
}

// Bullets move first, so one that arrives in this frame opens its net in the same frame.
// clearShownNets then sees that new net at once, which means showAt must already have made it
// visible with an action running, or it would be removed immediately.
void StationLayer::update(float dt) {
    // No server here: the lost link is not what this entry shows.
    GameScene::bNetOver = 0;
    GameScene::loginAnswered();
    m_station->updateCannonLayer(dt);
    openArrivedNets();
    clearShownNets();
}

// Robot seats without a cannon are skipped; the player's seat is looked at in each pass. Ordinary
// kinds lie below kFirstScope and are passed over, so their bullets go on bouncing. The list is a
// live reference and b a raw pointer into it, so everything the net needs is read before
// weapon->end takes the bullet out.
void StationLayer::openArrivedNets() {
    Weapon* weapon = m_station->getWeapon();
    for (int seat = 0; seat < seats::kCount; ++seat) {
        if (seat < seats::kRobotSeats && !GameScene::bRobotPos[seat]) continue;
        const Weapon::BulletList& list = weapon->getBullets(seat);
        for (size_t i = 0; i < list.size();) {
            Bullet* b = list[i].get();
            const int kind = b->getType();
            if (b->isRunning() && !b->isEnded() && kind >= cannon_kind::kFirstScope && b->isArrived()) {
                addNet(kind, b->getPosition(), b->getMultiplierIndex(), static_cast<char>(seat));
                weapon->end(static_cast<int>(i), static_cast<char>(kind), static_cast<char>(seat));
                continue;  // the next bullet moved up into this place
            }
            ++i;
        }
    }
}

// A net is done once it is hidden or has no action left. It leaves the parent before the erase,
// while m_nets still holds a reference that keeps the raw pointer valid. The index stays put after
// an erase, since the next net has moved into that place.
void StationLayer::clearShownNets() {
    for (size_t i = 0; i < m_nets.size();) {
        FishingNet* net = m_nets[i].get();
        if (!net->isVisible() || net->getNumberOfRunningActions() == 0) {
            net->removeFromParent();
            m_nets.erase(m_nets.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
}

// The point p is in the station's coordinates, but the net is a child of this layer, hence the
// conversion through world space. Holding the net in m_nets as well lets clearShownNets find it
// later; a net added only as a child would stay for good.
bool StationLayer::addNet(int kind, eng::Vec2 p, char multiplierIndex, char seat) {
    eng::RefPtr<FishingNet> net = FishingNet::create(static_cast<unsigned char>(kind), seat);
    if (!net) return false;
    net->setMultiplierIndex(multiplierIndex);
    m_nets.push_back(net);
    addChild(net, kNetZ);
    net->showAt(convertToNodeSpace(m_station->convertToWorldSpace(p)));
    return true;
}

// An ordinary kind takes its bet from the multiplier table, so kind 7 bets cBeiShu[7]; the other
// kinds have no entry of their own and use the player's current bet. The new cannon is made before
// the old one is removed, so a failed create leaves the seat unchanged. Setting bRobotPos is what
// makes openArrivedNets look at this seat.
bool StationLayer::placeSeat(int seat, int kind) {
    if (seat < 0 || seat >= seats::kRobotSeats) return false;
    const int bet = cannon_kind::isOrdinary(kind) ? CannonLayer::cBeiShu[kind] : CannonLayer::currentBet();
    eng::RefPtr<Cannon> cannon = Cannon::create(static_cast<unsigned char>(kind), bet, static_cast<char>(seat));
    if (!cannon) return false;
    if (m_seatCannons[seat]) m_seatCannons[seat]->removeFromParent();
    cannon->setPosition(seats::seatX(seat), 0);
    m_station->addChild(cannon, CannonLayer::kCannonZ);
    m_seatCannons[seat] = cannon;
    GameScene::bRobotPos[seat] = true;
    return true;
}

bool StationLayer::fireSeat(int seat, eng::Vec2 target) {
    if (seat == seats::kPlayer) return onTouch(target);
    if (seat < 0 || seat >= seats::kRobotSeats || !m_seatCannons[seat]) return false;
    Cannon* cannon = m_seatCannons[seat].get();
    const eng::Vec2 aim = target - seats::pivot(seat);
    const float length = aim.length();
    // Written as a negation so that a NaN length is refused along with zero; either would spoil
    // the division below.
    if (!(length > 0)) return false;
    // Dividing by the length leaves a pure direction, so the recoil is equally long for near and
    // far targets: an aim of (300, 400) has length 500 and gives (0.6, 0.8) times kRecoil.
    cannon->aimAt(seats::angleTo(aim, seats::reference(seat)), aim / length * CannonLayer::kRecoil, true);
    const int kind = cannon->getKind();
    // For an ordinary kind the kind is also the multiplier index, so 7 passes 7; a scope kind such
    // as 22 passes 0.
    const char index = static_cast<char>(cannon_kind::isOrdinary(kind) ? kind : 0);
    return m_station->getWeapon()->RobotshootTo(target, static_cast<char>(kind), static_cast<char>(seat), index) !=
           nullptr;
}

eng::CommandTable stationCommands() {
    eng::CommandTable table;
    table.emplace("station-kind",
                  stationCommand(
                      1, "station-kind KIND", [](const auto& a) { return checkKind(a[0]); },
                      [](StationLayer& s, const auto& a) {
                          const int kind = number(a[0]);
                          // The player's ordinary cannon is the room's multiplier: no other.
                          if (cannon_kind::isOrdinary(kind) && CannonLayer::clampIndex(kind) != kind) return false;
                          // All three flags are set from the one kind, so choosing a new kind also
                          // switches off the skill chosen before; an ordinary kind clears all
                          // three.
                          CannonLayer::bFanWeiShoot = cannon_kind::isScope(kind);
                          CannonLayer::bJiGuangShoot = cannon_kind::isLaser(kind);
                          CannonLayer::bVipPaoShoot = cannon_kind::isVip(kind);
                          // The skill types count from the first kind of their group: with scope
                          // kinds starting at 20, kind 22 stores 2.
                          if (cannon_kind::isScope(kind)) CannonLayer::typeFanWei = kind - cannon_kind::kFirstScope;
                          if (cannon_kind::isLaser(kind)) CannonLayer::typeJiGuang = kind - cannon_kind::kFirstLaser;
                          // Changed for ordinary kinds only, so a skill keeps the multiplier that
                          // was selected before it.
                          if (cannon_kind::isOrdinary(kind)) CannonLayer::_type = kind;
                          s.getStation()->setCannonKind(kind);
                          return true;
                      }));
    table.emplace("station-seat",
                  stationCommand(
                      2, "station-seat SEAT KIND",
                      [](const auto& a) {
                          // The kind is checked only once the seat has passed, so the message is
                          // about the first bad word.
                          std::string e = checkSeat(a[0], 3);
                          return e.empty() ? checkKind(a[1]) : e;
                      },
                      [](StationLayer& s, const auto& a) { return s.placeSeat(number(a[0]), number(a[1])); }));
    table.emplace("station-fire",
                  stationCommand(
                      3, "station-fire SEAT X Y",
                      [](const auto& a) {
                          // Seat 4, the player's own, is allowed here but not in station-seat,
                          // because fireSeat hands it to the touch path.
                          std::string e = checkSeat(a[0], 4);
                          return e.empty() ? eng::checkNumbers({a[1], a[2]}) : e;
                      },
                      [](StationLayer& s, const auto& a) {
                          return s.fireSeat(number(a[0]), {coordinate(a[1]), coordinate(a[2])});
                      }));
    table.emplace("station-net",
                  stationCommand(
                      3, "station-net KIND X Y",
                      [](const auto& a) {
                          std::string e = checkKind(a[0]);
                          return e.empty() ? eng::checkNumbers({a[1], a[2]}) : e;
                      },
                      [](StationLayer& s, const auto& a) {
                          // A net opened by script counts as the player's: it gets the currently
                          // selected multiplier and seat 4.
                          return s.addNet(number(a[0]), {coordinate(a[1]), coordinate(a[2])},
                                          static_cast<char>(CannonLayer::_type), 4);
                      }));
    return table;
}
