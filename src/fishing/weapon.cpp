/*
 * Fires, moves and ends the bullets of all seats and shows their hit effects. A shot passes
 * through fire, which puts the bullet both in its seat's list and in the node tree; updateWeapon
 * then checks each bullet for arrival, a wall or leaving the screen, and end takes it out of both
 * places. The effects for scope hits are built once in init and reused, while an ordinary hit gets
 * a new sprite that removes itself.
 */
#include "fishing/weapon.h"

#include <cmath>

#include "engine/action/actions.h"
#include "engine/base/log.h"
#include "engine/base/string_format.h"
#include "engine/resource/animation_cache.h"
#include "engine/scene/conductor.h"
#include "fishing/cannon_kind.h"
#include "fishing/rand_util.h"
#include "state/cannon_layer_state.h"
#include "state/game_scene_state.h"

namespace {

constexpr int kBatchCapacity = 500;
const eng::Vec2 kParked{-300, -300};

// Loads an emitter at start but keeps it stopped and hidden until restart places it at a hit.
eng::RefPtr<eng::ParticleSystem> stoppedSystem(const char* file) {
    eng::RefPtr<eng::ParticleSystem> s = eng::ParticleSystem::create(file);
    s->stopSystem();
    s->setVisible(false);
    return s;
}

// Something lasting to refer to, since getBullets returns a reference even for an invalid seat.
const Weapon::BulletList& emptyList() {
    static const Weapon::BulletList empty;
    return empty;
}

}  // namespace

eng::RefPtr<Weapon> Weapon::create() {
    eng::RefPtr<Weapon> p(new Weapon());
    return p->init() ? p : nullptr;
}

bool Weapon::init() {
    if (!Node::init()) return false;
    m_fanwei1 = stoppedSystem("particlefanwei1.plist");
    m_fanwei2 = stoppedSystem("particlefanwei2.plist");
    m_fanwei02 = stoppedSystem("fanwei02.plist");
    for (const auto& s : {m_fanwei1, m_fanwei2, m_fanwei02}) addChild(s, kEffectZ);

    m_net4 = eng::Sprite::createFromFrame("net_4.png");
    m_net4->setPosition(kParked);
    m_net4->setVisible(false);
    addChild(m_net4, kEffectZ);

    m_ooooBatch = eng::ParticleBatchNode::create(kBatchCapacity);
    m_oooo = stoppedSystem("oooo.plist");
    m_ooooBatch->addChild(m_oooo);
    addChild(m_ooooBatch, kEffectZ);
    m_fanwei3Batch = eng::ParticleBatchNode::create(kBatchCapacity);
    m_fanwei3 = stoppedSystem("particlefanwei3.plist");
    m_fanwei3Batch->addChild(m_fanwei3);
    addChild(m_fanwei3Batch, kEffectZ);
    return true;
}

const Weapon::BulletList& Weapon::getBullets(int seat) const {
    return seats::isValid(seat) ? m_seatBullets[seat] : emptyList();
}

eng::ParticleSystem* Weapon::getScopeSparks(int grade) const {
    switch (grade) {
    case 1: return m_fanwei1.get();
    case 2: return m_fanwei2.get();
    case 3: return m_fanwei3.get();
    default: return nullptr;
    }
}

Bullet* Weapon::shootTo(eng::Vec2 target, char kind) {
    return shootTo(target, Shot::make(static_cast<unsigned char>(kind), CannonLayerState::_type, seats::kPlayer));
}

// Whatever seat the caller filled in, the shot is fired as the player's; the change is made on a
// copy.
Bullet* Weapon::shootTo(eng::Vec2 target, const Shot& shot) {
    Shot own = shot;
    own.seat = seats::kPlayer;
    return fire(target, own);
}

Bullet* Weapon::RobotshootTo(eng::Vec2 target, char kind, char seat, char multiplierIndex) {
    // The player's seat is refused here too, so a robot can't fire in the player's name. The seat
    // is part of the log key, so each wrong seat is reported once.
    if (seat < 0 || seat >= seats::kRobotSeats) {
        eng::logOnce(eng::stringFormat("robot-shot-seat-%d", seat), "weapon: seat %d is not a robot seat (0 to 3); no shot",
                     seat);
        return nullptr;
    }
    return fire(target, Shot::make(static_cast<unsigned char>(kind), multiplierIndex, seat));
}

Bullet* Weapon::fire(eng::Vec2 target, const Shot& shot) {
    const int kind = shot.kind, seat = shot.seat;
    // Comes before the start point, which depends on the kind.
    if (!cannon_kind::isKnown(kind)) {
        cannon_kind::logUnknown("bullet", kind);
        return nullptr;
    }
    const eng::Vec2 start = Bullet::startPoint(kind, seat);
    const eng::Vec2 aim = target - start;
    const float length = aim.length();
    // A target on the start point has no direction: a bullet there would move by NaN and
    // never leave; one so far away that the length overflows would move by 0.
    if (!Bullet::hasDirection(kind, seat, target)) {
        eng::logOnce("weapon-no-direction", "weapon: a shot at its own start point (%.1f, %.1f) has no direction; no shot",
                     start.x, start.y);
        return nullptr;
    }
    eng::RefPtr<Bullet> bullet =
        Bullet::create(static_cast<unsigned char>(kind), static_cast<char>(shot.multiplierIndex), static_cast<char>(seat));
    if (!bullet) return nullptr;
    bullet->setShot(shot);
    // The list holds its own reference besides the one of the node tree, so a bullet has to leave
    // both, as end does.
    m_seatBullets[seat].push_back(bullet);
    addChild(bullet, kBulletZ);
    bullet->setBeginPos(start);
    // A scope shot flies to the chosen point and not to a wall; updateWeapon compares against this
    // position.
    if (cannon_kind::isScope(kind)) bullet->setEndPos(target);
    // Scales the aim to the bullet speed: an aim of (300, 400) has length 500 and gives (0.6, 0.8)
    // times the speed, however far away the target is.
    const eng::Vec2 velocity = aim / length * m_bulletSpeed;
    // The picture's angle is taken from the seat's pivot, while the flight starts at the start
    // point, so the two directions can differ slightly.
    bullet->setRotation(seats::angleTo(target - seats::pivot(seat), seats::reference(seat)));
    bullet->flyTo(velocity);
    return bullet.get();
}

void Weapon::updateWeapon(float) {
    const eng::Size vs = eng::Conductor::instance().getVisibleSize();
    const float w = vs.width, h = vs.height;
    for (int seat = 0; seat < seats::kCount; ++seat) {
        // Bullets of a robot seat that is not taken are left where they are.
        if (seat < seats::kRobotSeats && !GameSceneState::bRobotPos[seat]) continue;
        BulletList& list = m_seatBullets[seat];
        // Nothing below adds or removes bullets, so walking by index is safe.
        for (size_t i = 0; i < list.size(); ++i) {
            Bullet* b = list[i].get();
            if (b->isRunning()) b->MoveBullet();
            const eng::Vec2 p = b->getPosition();
            const int kind = b->getType();
            if (cannon_kind::isScope(kind)) {
                if (p.distance(b->getEndPos()) < kArrivalDistance) b->FanWeiMoveEnd();
            } else if (cannon_kind::bounces(kind)) {
                // The last wall touched is remembered because a bullet may still be outside on the
                // next call. Without it the bullet would be turned again and again at the same
                // edge. One wall is handled per call, so in a corner the side wall comes first and
                // the top or bottom on the next call.
                const unsigned char wall = b->getWallState();
                if (p.x > w && wall != Bullet::kRight) OnWall(b, Bullet::kRight, true);
                else if (p.y > h && wall != Bullet::kTop) OnWall(b, Bullet::kTop, true);
                else if (p.x < 0 && wall != Bullet::kLeft) OnWall(b, Bullet::kLeft, true);
                else if (p.y < 0 && wall != Bullet::kBottom) OnWall(b, Bullet::kBottom, true);
            } else if (cannon_kind::isLaser(kind)) {
                // For a laser the begin position counts, not the current one: the shot ends once
                // that point is off the screen.
                const eng::Vec2 before = b->getBeginPos();
                if (before.x > w || before.y > h || before.x < 0 || before.y < 0) b->FanWeiMoveEnd();
            }
        }
    }
}

// Turns a bullet by mirroring the point it came from across the line through its present position.
// From (700, 300) to (810, 360) at the right wall, the mirrored point is (700, 420), so the
// direction changes from (110, 60) to (-110, 60).
void Weapon::OnWall(Bullet* bullet, unsigned char wall, bool) {
    if (!bullet || wall < Bullet::kRight || wall > Bullet::kBottom) return;
    bullet->setWallState(wall);
    const eng::Vec2 p = bullet->getPosition();
    eng::Vec2 mirrored = bullet->getBeginPos();
    if (wall == Bullet::kRight || wall == Bullet::kLeft) mirrored.y = 2 * p.y - mirrored.y;
    else mirrored.x = 2 * p.x - mirrored.x;
    const eng::Vec2 d = mirrored - p;
    const float length = d.length();
    // Written as a negation so that a NaN length is caught as well as zero.
    if (!(length > 0)) return;  // a bullet that did not move has nothing to turn
    const eng::Vec2 direction = d / length;
    // Measured from the seat's own reference, as at firing: a top seat's pictures are
    // flipped, so they would fly backwards against the bottom seats' reference.
    bullet->setRotation(seats::angleTo(direction, seats::reference(bullet->getSeat())));
    // The next bounce mirrors the path from here, so the turning point becomes the new begin
    // position.
    bullet->setBeginPos(p);
    bullet->flyTo(direction * m_bulletSpeed);
}

// Removes one bullet by its place in the seat's list. Bullets behind it move down by one, so a
// caller's indexes past this one no longer fit afterwards. The effect follows the kind passed in,
// not the bullet's own.
void Weapon::end(int index, char kind, char seat) {
    if (!seats::isValid(seat)) {
        eng::logOnce(eng::stringFormat("weapon-end-seat-%d", seat), "weapon: end for seat %d, which is not a seat", seat);
        return;
    }
    BulletList& list = m_seatBullets[seat];
    if (index < 0 || index >= static_cast<int>(list.size())) {
        eng::logOnce(eng::stringFormat("weapon-end-index-%d", seat),
                     "weapon: end for bullet %d of seat %d, which has %zu; nothing removed", index, seat, list.size());
        return;
    }
    // Holds the bullet alive through the calls below, after the list has let go of it.
    eng::RefPtr<Bullet> bullet = list[index];
    list.erase(list.begin() + index);
    const eng::Vec2 p = bullet->getPosition();
    bullet->setEnded(true);
    bullet->stopAllActions();
    bullet->removeAllChildren();
    bullet->removeFromParent();
    playHitEffect(static_cast<unsigned char>(kind), p);
}

// There is one system for each effect, so a second hit moves it and starts it over, cutting the
// first one short.
void Weapon::restart(eng::ParticleSystem* system, eng::Vec2 p) {
    system->setPosition(p);
    system->setVisible(true);
    system->resetSystem();
}

void Weapon::playHitEffect(int kind, eng::Vec2 p) {
    if (cannon_kind::isOrdinary(kind)) return playHitAnimation(kind, p);
    switch (kind) {
    case 20: case 21:
        restart(m_fanwei1.get(), p);
        restart(m_fanwei02.get(), p);
        break;
    case 22: case 23: {
        restart(m_fanwei2.get(), p);
        restart(m_fanwei02.get(), p);
        // The net is shared between hits; a fade still running from the last one would otherwise
        // work against the new one.
        m_net4->stopAllActions();
        m_net4->setPosition(p);
        m_net4->setRotation(0);
        m_net4->setOpacity(0);
        m_net4->setVisible(true);
        // Appears within 0.01 s, then fades for 0.5 s while turning by 80 degrees. It ends at
        // opacity 0, so it needs no hiding.
        m_net4->runAction(eng::Sequence::create(
            {eng::FadeIn::create(0.01f),
             eng::Spawn::create({eng::FadeOut::create(0.5f), eng::RotateBy::create(0.5f, 80)})}));
        break;
    }
    case 24:
        restart(m_fanwei3.get(), p);
        restart(m_oooo.get(), p);
        break;
    default: break;  // lasers, VIP and unknown kinds: no effect
    }
}

void Weapon::playHitAnimation(int kind, eng::Vec2 p) {
    eng::Node* parent = getParent();
    // The spark becomes a child of the weapon's parent, so a weapon outside a scene shows none.
    if (!parent) return;
    const char* name = kind <= 4 ? "bulletComb1" : kind <= 8 ? "bulletComb2" : kind <= 13 ? "bulletComb3" : "bulletComb0";
    eng::Animation* anim = eng::AnimationCache::instance().get(name);
    if (!anim) return;
    eng::RefPtr<eng::Animate> play = eng::Animate::create(anim->frameNames(), anim->delayPerUnit());
    if (!play) return;
    eng::RefPtr<eng::Sprite> spark = eng::Sprite::create();
    spark->setRotation(static_cast<float>(static_cast<int>(RandUtil::getRandFraction() * 360)));
    const float r = RandUtil::getRandFraction();
    // For a random fraction from 0 to 1 this gives a scale of 0.8 to 1.2 for the lowest kinds and
    // 0.9 to 1.2 for the others.
    spark->setScale(kind <= 1 ? r * 0.4f + 0.8f : r * 0.3f + 0.9f);
    eng::Vec2 at = parent->convertToNodeSpace(convertToWorldSpace(p)) + eng::Vec2(-5, 42);
    const float dx = RandUtil::getRandFraction(), dy = RandUtil::getRandFraction();
    // With fractions from 0 to 1, both offsets together put the spark -10 to 10 across and 47 to
    // 67 up from the hit; from kind 2 on it is -30 to -10 and 67 to 87.
    at += eng::Vec2(dx * 20 - 5, dy * 20 + 5);
    if (kind >= 2) at += eng::Vec2(-20, 20);
    spark->setPosition(at);
    parent->addChild(spark, kHitAnimationZ);
    spark->runAction(eng::Sequence::create({play, eng::RemoveSelf::create()}));
}
