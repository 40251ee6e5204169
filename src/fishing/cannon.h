#pragma once
// Cannon: the gun at one seat. It shows the art of a kind code (cannon_kind.h) with the
// multiplier number on a plate, turns its barrel towards the aim, recoils and flashes when
// it fires, and plays the firing animation of the skill cannons that have one.
//
// The owner places the node at (seat x, 0). Its children, for a bottom seat: the base at
// (0, 35), the barrel at (0, 50) turning about its anchor (0.5, 0.2), the plate at (0, 17)
// and the number at (0, 15). At a top seat (2, 3) the same heights are measured down from
// the top edge, the pictures are flipped vertically and the barrel turns about (0.5, 0.8).
// A picture missing from the caches draws nothing (the caches log it); the others stay.
//
// A per-tick update runs from creation: a recoil lasts 5 ticks, a skill animation 20.

#include <vector>

#include "engine/ui/char_map_label.h"
#include "engine/ui/sprite.h"

class Cannon : public eng::Node {
public:
    static constexpr float kBaseHeight = 35;
    static constexpr float kBarrelHeight = 50;
    static constexpr float kPlateHeight = 17;
    static constexpr float kNumberHeight = 15;
    static constexpr int kRecoilTicks = 5;
    static constexpr int kSkillAnimTicks = 20;
    static constexpr const char* kDigits = "img/fengshunum.png";  // glyphs 11 x 17 from '0'
    // The atlas's digits are small for the plate; drawn larger they fill it and read at a
    // glance (five digits still fit its 78 units).
    static constexpr float kNumberScale = 1.3f;

    // The cannon of `kind` for `seat` (0..4) showing `number`. Null for an unknown kind or
    // seat (logged once per cause).
    static eng::RefPtr<Cannon> create(unsigned char kind, int number, char seat);
    using eng::Node::init;

    // Turns the barrel to `angle` (degrees clockwise from the seat's reference direction),
    // jumps it back by `recoil` from its rest position and shows the muzzle flashes; skill
    // cannons also play their firing sound (when `sound`) and animation.
    void aimAt(float angle, eng::Vec2 recoil, bool sound);
    // Turns the barrel only (a rebuilt cannon takes the old one's angle this way).
    void setRot(float angle);
    // Shows or hides the muzzle flashes.
    void showFire(bool on);
    // One tick: recoil and skill-animation timing.
    void updateCannon(float dt);

    int getKind() const { return m_kind; }
    int getSeat() const { return m_seat; }
    int getNumber() const { return m_number; }
    eng::Sprite* getBarrel() const { return m_barrel.get(); }
    eng::Sprite* getBase() const { return m_base.get(); }
    eng::Sprite* getPlate() const { return m_plate.get(); }
    eng::CharMapLabel* getNumberLabel() const { return m_label.get(); }
    const std::vector<eng::RefPtr<eng::Sprite>>& getFireSprites() const { return m_fire; }
    eng::Sprite* getSkillSprite() const { return m_skill.get(); }
    eng::Vec2 getRestPos() const { return m_restPos; }
    eng::Vec2 getRecoilPos() const { return m_recoilPos; }
    int getRecoilState() const { return m_recoilState; }
    bool isSkillAnimShown() const { return m_skillShown; }

protected:
    Cannon() = default;
    bool init(unsigned char kind, int number, char seat);

private:
    void addFlashes(int count);

    int m_kind = 0;
    int m_seat = 0;
    int m_number = 0;
    eng::RefPtr<eng::Sprite> m_barrel, m_base, m_plate, m_skill;
    eng::RefPtr<eng::CharMapLabel> m_label;
    std::vector<eng::RefPtr<eng::Sprite>> m_fire;
    const char* m_skillAnimation = nullptr;
    eng::Vec2 m_restPos, m_recoilPos;
    int m_recoilState = 0;  // 2 while recoiling
    float m_recoilTicks = 0;
    bool m_skillShown = false;
    int m_skillAnimTicks = 0;
};
