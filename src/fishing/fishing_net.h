#pragma once
// FishingNet: the net that opens where a bullet hit. It carries the catch radius of its
// kind code (cannon_kind.h) that the scene's collision test uses, the seat that fired and
// the shooter's multiplier index (set by the scene when it adds the net). Ordinary and VIP
// nets show one to three circles; scope and laser nets have no pictures and start ended.
//
// showAt plays the net: a pulse of 0.14 s, then it hides. The scene adds the net at z 50,
// marks it ended (NetEnd) once it has tested it, and clears ended nets in batches.

#include <vector>

#include "engine/ui/sprite.h"
#include "fishing/shot.h"

class FishingNet : public eng::Node {
public:
    static constexpr float kPulseSeconds = 0.07f;
    static constexpr float kRestScale = 0.8f;

    // Null for an unknown kind or seat (logged once per cause).
    static eng::RefPtr<FishingNet> create(unsigned char kind, char seat);
    using eng::Node::init;

    // Places the net at `position` (its parent's space) and plays it.
    void showAt(eng::Vec2 position);
    void NetEnd() { m_ended = true; }
    // The position in world space (through the parent).
    eng::Vec2 getCollisionPoint() const;
    int getType() const { return m_type; }

    int getNetSeat() const { return m_netSeat; }
    float getRadius() const { return m_radius; }
    bool isEnded() const { return m_ended; }
    char getMultiplierIndex() const { return static_cast<char>(m_shot.multiplierIndex); }
    void setMultiplierIndex(char index) { m_shot.multiplierIndex = index; }
    // The shot of the bullet that opened the net: a scope net's catch attempt is that
    // shot's, whatever the shooter has selected since.
    const Shot& getShot() const { return m_shot; }
    void setShot(const Shot& shot) { m_shot = shot; }
    const std::vector<eng::RefPtr<eng::Sprite>>& getCircles() const { return m_circles; }

protected:
    FishingNet() = default;
    bool init(unsigned char kind, char seat);

private:
    void addCircle(const char* frame, eng::Vec2 at, float scale);

    int m_type = 0;
    char m_netSeat = 0;
    float m_radius = 0;
    bool m_ended = false;
    Shot m_shot;
    std::vector<eng::RefPtr<eng::Sprite>> m_circles;  // in the order added (later on top)
};
