#pragma once
// Where the pixels of a sprite frame sit in a node's content rectangle, and which texture
// coordinates a point of that rectangle has. The content rectangle is the frame's untrimmed
// size; the trimmed pixels sit inside it at the frame's offset. Handles frames stored turned
// a quarter in their sheet. Sprites, nine-slice sprites, sliders and progress timers all draw
// frames through it.

#include "engine/base/types.h"
#include "engine/render/render_context.h"

namespace eng {

class SpriteFrame;
class Texture;

class FrameMapping {
public:
    FrameMapping() = default;
    // `texture` is the frame's texture (its size gives the coordinates).
    FrameMapping(const SpriteFrame& frame, const Texture& texture);

    // The untrimmed size: the content size of a sprite showing the frame.
    Size contentSize() const { return m_content; }
    // The trimmed pixels in content space (y up).
    Rect trimmedRect() const { return m_trimmed; }
    // Texture coordinates of a point in content space (meaningful inside trimmedRect).
    Vec2 uvAt(Vec2 content) const;
    // The quad of a part of the trimmed rectangle (content space), textured with the same
    // part of the picture.
    Quad quad(const AffineTransform& world, const Rect& part, Rgba8 color) const;

private:
    Size m_content;
    Rect m_trimmed;
    Rect m_stored;  // the frame's rectangle in the texture, pixels, y down
    bool m_rotated = false;
    float m_texW = 1, m_texH = 1;
};

}  // namespace eng
