/*
 * Creates a bullet at its seat's muzzle height, dresses it by kind and moves it frame by frame.
 * Creation checks kind and seat before anything is built, then flyTo sets the velocity and makes
 * the first move, and MoveBullet makes each later one. Bullets share one flash flag that flips
 * with every bullet made, which sets neighbouring shots in opposite phases.
 */
#include "fishing/bullet.h"

#include <cmath>

#include "engine/action/actions.h"
#include "engine/base/log.h"
#include "engine/base/string_format.h"
#include "engine/resource/animation_cache.h"
#include "fishing/cannon_kind.h"
#include "fishing/seats.h"
#include "state/game_scene_state.h"

eng::RefPtr<Bullet> Bullet::create(unsigned char kind, char multiplierIndex, char seat) {
    eng::RefPtr<Bullet> p(new Bullet());
    return p->init(kind, multiplierIndex, seat) ? p : nullptr;
}

eng::Vec2 Bullet::startPoint(int kind, int seat) {
    return {seats::seatX(seat), seats::seatY(seat, cannon_kind::bulletStartHeight(cannon_kind::bulletType(kind)))};
}

bool Bullet::hasDirection(int kind, int seat, eng::Vec2 target) {
    // NaN or infinite coordinates are refused before they reach the subtraction.
    if (!std::isfinite(target.x) || !std::isfinite(target.y)) return false;
    const float length = (target - startPoint(kind, seat)).length();
    // Finite coordinates can still lie too far apart for a finite float length, so the result is
    // tested as well. Zero is refused because a target on the start point gives no direction.
    return length > 0 && std::isfinite(length);
}

bool Bullet::init(unsigned char kind, char multiplierIndex, char seat) {
    if (!Node::init()) return false;
    if (!cannon_kind::isKnown(kind)) {
        cannon_kind::logUnknown("bullet", kind);
        return false;
    }
    if (!seats::isValid(seat)) {
        eng::logOnce(eng::stringFormat("bullet-seat-%d", seat), "bullet: seat %d is not a seat (0 to 4); nothing is fired",
                     seat);
        return false;
    }
    // Done after the kind and seat checks, so a refused bullet does not disturb the alternation of
    // the shared flag.
    m_flashPhase = GameSceneState::bBulletShan;
    GameSceneState::bBulletShan = !GameSceneState::bBulletShan;

    m_kind = kind;
    m_shot = Shot::make(kind, multiplierIndex, seat);
    m_seat = seat;
    m_bulletType = cannon_kind::bulletType(kind);
    setPosition(startPoint(kind, seat));

    const bool top = seats::isTop(seat);
    const cannon_kind::BulletArt art = cannon_kind::bulletArt(kind);
    if (art.head) {
        m_head = eng::Sprite::createFromFrame(art.head);
        m_head->setScale(art.headScale);
        m_head->setFlippedY(top);
        addChild(m_head, 1);
    }
    if (art.bodyType != 0) {
        m_body = eng::Sprite::createFromFrame(eng::stringFormat("bullet_%d.png", art.bodyType));
        m_body->setScale(art.bodyScale);
        m_body->setFlippedY(top);
        addChild(m_body, 0);
    }
    if (art.animation) {
        // The sprite starts without a picture and gets its frames from the animation. If the
        // animation is not in the cache the bullet still flies and can hit, but shows nothing
        // here.
        m_body = eng::Sprite::create();
        m_body->setFlippedY(top);
        addChild(m_body, 0);
        if (eng::Animation* anim = eng::AnimationCache::instance().get(art.animation)) {
            if (auto play = eng::Animate::create(anim->frameNames(), anim->delayPerUnit()))
                m_body->runAction(eng::RepeatForever::create(play));
        }
    }
    m_laserRadius = art.laserRadius;
    m_wallState = kNoWall;
    m_arrived = m_ended = false;
    m_done = m_caught = false;
    m_fishCount = 0;
    m_hasHead = m_head != nullptr;
    m_flashCounter = 0;
    // Before the first swap the bullet shows what the swap will hide.
    if (m_hasHead) showPhase(!m_flashPhase);
    return true;
}

void Bullet::showPhase(bool phase) {
    if (m_head) m_head->setVisible(phase);
    if (m_body) m_body->setVisible(!phase);
}

void Bullet::flyTo(eng::Vec2 velocity) {
    m_velocity = velocity;
    setPosition(getPosition() + velocity);
}

void Bullet::MoveBullet() {
    // The counter swaps the pictures on every fourth call. A bullet that starts with phase true
    // shows its body first, its head from the fourth move and its body again from the eighth.
    // Bullets without a head skip this, since showPhase could hide their only picture.
    if (m_hasHead && ++m_flashCounter >= kFlashFrames) {
        m_flashCounter = 0;
        showPhase(m_flashPhase);
        m_flashPhase = !m_flashPhase;
    }
    // The old position is saved before the move, so beginPos and the current position are the two
    // ends of this frame's path.
    m_beginPos = getPosition();
    setPosition(m_beginPos + m_velocity);
}

void Bullet::stopAction() {
    stopAllActions();
    setVisible(true);
}

eng::Vec2 Bullet::getCollisionPoint() const {
    // The position is relative to the parent, so it is the parent that converts it. A bullet not
    // yet added to a node returns its own position unchanged.
    eng::Node* parent = getParent();
    return parent ? parent->convertToWorldSpace(getPosition()) : getPosition();
}
