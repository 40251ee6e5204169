/*
 * Converts between a frame's content space, where y goes up, and its texture, where y goes down.
 * The constructor captures the geometry once, and quad asks uvAt for the coordinates of each
 * corner. The y flip and the quarter turn are therefore handled in uvAt alone.
 */
#include "engine/ui/frame_mapping.h"

#include "engine/resource/sprite_frame.h"
#include "engine/resource/texture.h"

namespace eng {

FrameMapping::FrameMapping(const SpriteFrame& frame, const Texture& texture)
    : m_content(frame.originalSize()),
      m_stored(frame.rect()),
      m_rotated(frame.rotated()),
      m_texW(texture.width() > 0 ? static_cast<float>(texture.width()) : 1.0f),
      m_texH(texture.height() > 0 ? static_cast<float>(texture.height()) : 1.0f) {
    // The trimmed picture is centred, then shifted by the offset: content width 100, trimmed width
    // 60 and offset 5 give x = 20 + 5 = 25.
    const Size s = frame.rect().size;
    m_trimmed = Rect((m_content.width - s.width) / 2 + frame.offset().x,
                     (m_content.height - s.height) / 2 + frame.offset().y, s.width, s.height);
}

Vec2 FrameMapping::uvAt(Vec2 content) const {
    // Picture coordinates: from the trimmed picture's top-left, y down.
    const float px = content.x - m_trimmed.minX();
    const float py = m_trimmed.maxY() - content.y;
    float tx, ty;
    // The size is the upright one even for a turned frame: for a 30 by 10 picture, the top-left
    // corner maps to stored x + 10, y + 0.
    if (m_rotated) {
        // Stored turned a quarter clockwise: the picture's top-left is the stored top-right.
        tx = m_stored.origin.x + m_trimmed.size.height - py;
        ty = m_stored.origin.y + px;
    } else {
        tx = m_stored.origin.x + px;
        ty = m_stored.origin.y + py;
    }
    return {tx / m_texW, ty / m_texH};
}

Quad FrameMapping::quad(const AffineTransform& world, const Rect& part, Rgba8 color) const {
    const Vec2 corners[4] = {{part.minX(), part.minY()}, {part.maxX(), part.minY()},
                             {part.maxX(), part.maxY()}, {part.minX(), part.maxY()}};
    Quad q;
    for (int i = 0; i < 4; ++i) q.corner[i] = {world.apply(corners[i]), color, uvAt(corners[i])};
    return q;
}

}  // namespace eng
