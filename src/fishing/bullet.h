#pragma once
// Bullet: one projectile of a kind code (cannon_kind.h), fired from a seat (seats.h). It
// moves by its velocity once per frame (MoveBullet, called by the Weapon that owns it);
// the weapon bounces ordinary and VIP bullets off the edges, marks scope bullets arrived
// near their target and laser bullets arrived once they have left the screen.
//
// Pictures: bullets with a head (types 1, 2, 3, 33, 34, 35) show head and body in turn,
// four frames each, and successive bullets start in opposite phases (GameScene::bBulletShan);
// laser grades two and three loop an animation; the others show their body. At a top seat
// the pictures are flipped vertically.
//
// State the fishing scene reads and writes, all public through accessors: the kind and the
// shot it belongs to (multiplier, bet, seat and login, for the net and the catch), wallState, beginPos (the position
// before the latest move), endPos (a scope shot's target), laserRadius (a laser beam's hit
// radius), arrived (scope and laser bullets: time for the scene to call Weapon::end),
// ended (set by Weapon::end) and the hit test's own marks (done, caught, fish count).

#include "engine/ui/sprite.h"
#include "fishing/shot.h"

class Bullet : public eng::Node {
public:
    // Walls, as wallState holds them.
    enum Wall : unsigned char { kNoWall = 0, kRight = 1, kTop = 2, kLeft = 3, kBottom = 4 };
    static constexpr int kFlashFrames = 4;

    // A bullet of `kind` at the start point of `seat`. Null for an unknown kind or seat
    // (logged once per cause).
    static eng::RefPtr<Bullet> create(unsigned char kind, char multiplierIndex, char seat);
    using eng::Node::init;

    // The start point of a kind's bullet at a seat (also for the shooter, who must not
    // aim at it: the direction would be undefined).
    static eng::Vec2 startPoint(int kind, int seat);
    // Whether a bullet of `kind` from `seat` has a direction towards `target`: the target
    // is finite, off the start point, and near enough that the length of the way there is
    // finite (a huge aim point would give a bullet of speed 0 that never leaves).
    static bool hasDirection(int kind, int seat, eng::Vec2 target);

    virtual unsigned char getType() const { return m_kind; }
    virtual unsigned char getWallState() const { return m_wallState; }
    virtual void setWallState(unsigned char wall) { m_wallState = wall; }
    virtual eng::Vec2 getBeginPos() const { return m_beginPos; }
    virtual void setBeginPos(eng::Vec2 p) { m_beginPos = p; }
    virtual eng::Vec2 getEndPos() const { return m_endPos; }
    virtual void setEndPos(eng::Vec2 p) { m_endPos = p; }

    // Keeps `velocity` (units per frame) and moves by it once now.
    void flyTo(eng::Vec2 velocity);
    // One frame: the head/body flash, then beginPos = position and a move by the velocity.
    void MoveBullet();
    // A scope bullet at its target, a laser bullet off the screen.
    void FanWeiMoveEnd() { m_arrived = true; }
    // Stops every action and shows the bullet.
    void stopAction();
    // The position in world space (through the parent).
    eng::Vec2 getCollisionPoint() const;

    char getMultiplierIndex() const { return static_cast<char>(m_shot.multiplierIndex); }
    // The shot this bullet is (its bet, seat and login), as its cannon fired it; the net it
    // opens and its catch attempt use it.
    const Shot& getShot() const { return m_shot; }
    void setShot(const Shot& shot) { m_shot = shot; }
    int getSeat() const { return m_seat; }
    int getBulletType() const { return m_bulletType; }
    eng::Vec2 getVelocity() const { return m_velocity; }
    float getLaserRadius() const { return m_laserRadius; }
    bool isArrived() const { return m_arrived; }
    bool isEnded() const { return m_ended; }
    void setEnded(bool e) { m_ended = e; }
    bool hasHead() const { return m_hasHead; }
    bool getFlashPhase() const { return m_flashPhase; }
    eng::Sprite* getHead() const { return m_head.get(); }
    eng::Sprite* getBody() const { return m_body.get(); }

    // The scene's hit test: a laser that has counted enough fish is done; a bullet that has
    // made its catch attempt has caught; a laser counts the fish it crossed.
    bool isDone() const { return m_done; }
    void setDone(bool d) { m_done = d; }
    bool hasCaught() const { return m_caught; }
    void setCaught(bool c) { m_caught = c; }
    int getFishCount() const { return m_fishCount; }
    void setFishCount(int n) { m_fishCount = n; }

protected:
    Bullet() = default;
    bool init(unsigned char kind, char multiplierIndex, char seat);

private:
    void showPhase(bool phase);

    unsigned char m_kind = 0;
    Shot m_shot;
    int m_seat = 0;
    int m_bulletType = 0;
    unsigned char m_wallState = kNoWall;
    eng::Vec2 m_beginPos, m_endPos, m_velocity;
    float m_laserRadius = 0;
    bool m_arrived = false;
    bool m_ended = false;
    bool m_hasHead = false;
    unsigned char m_flashCounter = 0;
    bool m_flashPhase = false;
    bool m_done = false;
    bool m_caught = false;
    int m_fishCount = 0;
    eng::RefPtr<eng::Sprite> m_head, m_body;
};
