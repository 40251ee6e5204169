#pragma once
// FishShadow: a black copy of a fish body, drawn under it and a little down and to the
// left, as if the fish swam above the sea floor. It shows the body's current frame,
// rotation and scale, at the body's position less a quarter of the body's size, with the
// body's opacity less 130 (at least 20). The fish calls follow() once per frame.

#include "engine/scene/node.h"
#include "engine/ui/sprite.h"

class FishShadow : public eng::Node {
public:
    static constexpr int kPictureZ = 100;
    static constexpr float kStartScale = 0.75f;

    // `body` is borrowed: the shadow and the body are children of the same fish, which
    // drops both together.
    static eng::RefPtr<FishShadow> create(eng::Sprite* body);

    // Takes the body's frame, turn, scale, place and opacity.
    void follow();
    eng::Sprite* getPicture() const { return m_picture.get(); }

    static uint8_t shadowOpacity(uint8_t bodyOpacity);

protected:
    FishShadow() = default;
    using eng::Node::init;  // the plain init stays reachable, not hidden
    bool init(eng::Sprite* body);

private:
    void place();

    eng::Sprite* m_body = nullptr;
    eng::RefPtr<eng::Sprite> m_picture;
};
