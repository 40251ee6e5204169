#pragma once
// Weapon: one per station (its child at z 99). It makes the bullets of all five seats,
// keeps them in one list per seat (seatBullets, in order of firing), moves them once per
// frame (updateWeapon, called by the station), bounces ordinary and VIP bullets off the
// edges of the visible area, marks scope and laser bullets arrived, and removes a bullet
// with its hit effect (end).
//
// For the fishing scene: a bullet is in exactly one seat list from shootTo/RobotshootTo
// until end; the lists are changed only by those calls, so the scene may walk a list by
// index and call end(i, ...) for the bullet it is looking at (later bullets move up one
// place). The weapon never removes a bullet by itself: a bouncing bullet flies until the
// scene ends it.
//
// The hit effects are made once at set-up, stopped and hidden: the particle systems
// "particlefanwei1.plist", "particlefanwei2.plist" and "fanwei02.plist", the ring
// "net_4.png" parked off screen, and "oooo.plist" and "particlefanwei3.plist" each in a
// batch of 500 particles.

#include <array>
#include <vector>

#include "engine/ui/particle_system.h"
#include "engine/ui/sprite.h"
#include "fishing/bullet.h"
#include "fishing/seats.h"

class Weapon : public eng::Node {
public:
    static constexpr float kBulletSpeed = 15.0f;  // units per frame
    static constexpr int kBulletZ = 100;
    static constexpr int kEffectZ = 101;
    static constexpr int kHitAnimationZ = 1001;  // on the weapon's parent
    static constexpr float kArrivalDistance = 40;

    using BulletList = std::vector<eng::RefPtr<Bullet>>;

    static eng::RefPtr<Weapon> create();
    bool init() override;

    // Fires one bullet of the player (seat 4) towards `target`: `shot` as the station made
    // it. Returns the bullet, or null when none was made: an unknown kind, or a target on
    // the bullet's start point or so far away that its direction cannot be told (logged
    // once).
    Bullet* shootTo(eng::Vec2 target, const Shot& shot);
    // The same with a shot made now of `kind` at the selected multiplier.
    Bullet* shootTo(eng::Vec2 target, char kind);
    // The same for robot seat 0..3 with the robot's multiplier index; null also for a seat
    // outside 0..3 (logged once).
    Bullet* RobotshootTo(eng::Vec2 target, char kind, char seat, char multiplierIndex);

    // One frame of every live bullet: seats 0..3 while GameScene::bRobotPos has them, then
    // seat 4. Moves, scope arrivals, wall bounces, laser exits.
    void updateWeapon(float dt);
    // Bounces `bullet` off `wall` (Bullet::Wall 1..4): the direction's x turns at the side
    // walls, its y at the top and bottom. The third argument changes nothing.
    void OnWall(Bullet* bullet, unsigned char wall, bool);
    // Removes the bullet at `index` of `seat`'s list and plays the hit effect of `kind`.
    // An index or seat past the lists changes nothing (logged once per cause).
    void end(int index, char kind, char seat);

    const BulletList& getBullets(int seat) const;
    int getBulletCount(int seat) const { return static_cast<int>(getBullets(seat).size()); }
    float getBulletSpeed() const { return m_bulletSpeed; }

    // The hit effects, for tests and tools.
    eng::ParticleSystem* getScopeSparks(int grade) const;  // 1, 2: the fanwei1/2 sparks; 3: fanwei3
    eng::ParticleSystem* getScopeRing() const { return m_fanwei02.get(); }
    eng::ParticleSystem* getOooo() const { return m_oooo.get(); }
    eng::Sprite* getScopeNet() const { return m_net4.get(); }

private:
    Bullet* fire(eng::Vec2 target, const Shot& shot);
    void playHitEffect(int kind, eng::Vec2 p);
    void playHitAnimation(int kind, eng::Vec2 p);
    static void restart(eng::ParticleSystem* system, eng::Vec2 p);

    std::array<BulletList, seats::kCount> m_seatBullets;
    float m_bulletSpeed = kBulletSpeed;
    eng::RefPtr<eng::ParticleSystem> m_fanwei1, m_fanwei2, m_fanwei02, m_fanwei3, m_oooo;
    eng::RefPtr<eng::ParticleBatchNode> m_fanwei3Batch, m_ooooBatch;
    eng::RefPtr<eng::Sprite> m_net4;
};
