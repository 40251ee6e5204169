#pragma once
// MatchRobots: the three robot players at a match table. It seats them (the player takes
// bottom seat GameHallLayer::player_pos, robots the other three), gives each a class, a VIP
// mark, a balance, a multiplier and skill grades, builds their cannons and seat panels on
// the station, and steers them every second frame: rests, target choice among the
// spawners' fish, multiplier changes, a VIP robot's turns on a skill cannon, and a shot at
// its target every sixth call. A shot is paid from the robot's balance (the VIP cannon pays
// it instead); a robot that cannot pay goes broke until a refill pass, timed by its class,
// tops it up. Their bullets catch through the scene like the player's and their winnings
// are credited to their balances there.
//
// The scene (borrowed) outlives this; stop() cancels the refill timer for good.

#include <array>
#include <functional>

#include "engine/ui/char_map_label.h"
#include "engine/ui/sprite.h"
#include "fishing/cannon.h"
#include "fishing/fish_manager.h"
#include "match/robot_rules.h"

class GameScene;
class FishGroup;

class MatchRobots {
public:
    struct Seat {
        int robotIndex = 0;
        eng::RefPtr<Cannon> robotCannon;
        bool robotPaused = false;
        bool robotBroke = false;
        bool scopeMode = false, laserMode = false, vipMode = false;
        int scopeGrade = 0, laserGrade = 0;
        int prefersBigFish = 0;
        float restCycle = 0, restTimer = 0;
        int pauseCount = 0, pauseAt = 0;
        int vipCount = 0, vipAt = 0, vipEnd = 0;
        eng::RefPtr<eng::Sprite> panel, brokeSign;
    };

    // `u` draws the fractions (the process-wide generator when empty).
    explicit MatchRobots(GameScene& scene, robot_rules::Uniform u = {});
    ~MatchRobots();

    // The match starts: seats, classes, VIP marks (bRobotPos, cRobotIQ, bRobotVip, cSelfPos),
    // rest timers, then balances, multipliers, grades, cannons and panels; the player's
    // multiplier index of the match (CannonLayer::_type).
    void seat();
    // New balances and multipliers for a continued match (panels and labels stay).
    void restake();
    // One steering pass (every second frame).
    void steer(float dt);
    // Pauses every robot (the match is over).
    void pauseAll();
    // No robot fires or is refilled any more.
    void stop();

    // The robot's parts, for tests.
    const Seat& getSeat(int seat) const { return m_seats[static_cast<size_t>(seat)]; }
    Seat& seatState(int seat) { return m_seats[static_cast<size_t>(seat)]; }
    // One shot of `seat` at `target`; false when refused (paused, broke, no cannon).
    bool RobotshootTo(eng::Vec2 target, int seat);
    void aimAtRobot(eng::Vec2 target, int seat);
    void changeRobotBase(int seat);
    void changeRobotEx(int seat, bool on, int which);
    void CheckRobotShoot(int seat);
    // The refill pass for broke robots.
    void AddRobotMoney();
    int getRoom() const;

private:
    float u() const;
    int restCycleDraw() const;
    void initRobot(int seat);
    void buildCannon(int seat, int kind);
    bool GetRobotShootFishManager(FishManager* spawner, int seat);
    bool GetRobotShootFishGroup(FishGroup* group, int seat);
    bool pickFrom(const FishMap& map, int seat, bool margin);
    void goBroke(int seat, bool skillShot);

    GameScene& m_scene;
    robot_rules::Uniform m_u;
    std::array<Seat, 4> m_seats;
    int m_calls = 0;       // steering calls, for the firing cadence
    int m_fireCalls = 0;   // every second call, in a match
    bool m_stopped = false;
    bool m_refillDue = false;
};
