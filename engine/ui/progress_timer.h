#pragma once
// ProgressTimer: shows part of a sprite's picture by a percentage (0 to 100).
//   Radial: the part swept clockwise from twelve o'clock around the midpoint (the
//     picture's centre unless moved); counter-clockwise when reversed. Cooldown overlays.
//   Bar: a strip that grows from the midpoint along the axes whose bar change rate is 1;
//     midpoint (0, 0.5) with rate (1, 0) fills from left to right.
// The sprite is the source of the picture and its tint; it is not a child. The content
// size is the sprite's; the anchor starts at the centre.

#include "engine/scene/node.h"
#include "engine/ui/sprite.h"

namespace eng {

enum class ProgressType { Radial, Bar };

class ProgressTimer : public Node {
public:
    static RefPtr<ProgressTimer> create(Ptr<Sprite> sprite);

    void setSprite(Ptr<Sprite> sprite);
    Sprite* getSprite() const { return m_sprite.get(); }
    void setType(ProgressType type) { m_type = type; }
    ProgressType getType() const { return m_type; }
    // Clamped to 0..100.
    void setPercentage(float percent);
    float getPercentage() const { return m_percent; }
    void setReverseDirection(bool reverse) { m_reverse = reverse; }
    bool isReverseDirection() const { return m_reverse; }
    // A fraction of the picture, 0..1 each way.
    void setMidpoint(Vec2 m);
    Vec2 getMidpoint() const { return m_midpoint; }
    void setBarChangeRate(Vec2 rate) { m_rate = rate; }
    Vec2 getBarChangeRate() const { return m_rate; }

    void draw(RenderContext& ctx, const AffineTransform& world) override;

protected:
    ProgressTimer() = default;

private:
    RefPtr<Sprite> m_sprite;
    ProgressType m_type = ProgressType::Radial;
    float m_percent = 0;
    bool m_reverse = false;
    Vec2 m_midpoint{0.5f, 0.5f};
    Vec2 m_rate{1, 1};
};

}  // namespace eng
