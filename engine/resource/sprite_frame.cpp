/*
 * A frame is built by one of two routes. The first keeps only a texture name and leaves the lookup
 * to the first texture() call; the second starts from a texture already held and marks the lookup
 * as done, so the cache is not asked for it.
 */
#include "engine/resource/sprite_frame.h"

#include "engine/resource/texture_cache.h"

namespace eng {

RefPtr<SpriteFrame> SpriteFrame::create(std::string textureName, Rect rect, bool rotated,
                                        Vec2 offset, Size originalSize) {
    RefPtr<SpriteFrame> f(new SpriteFrame());
    f->m_textureName = std::move(textureName);
    f->m_rect = rect;
    f->m_rotated = rotated;
    f->m_offset = offset;
    // A size with either side zero or negative counts as not given: 64 x 0 with a 60 x 20
    // rectangle yields 60 x 20.
    f->m_originalSize = (originalSize.width > 0 && originalSize.height > 0) ? originalSize : rect.size;
    return f;
}

RefPtr<SpriteFrame> SpriteFrame::createWithTexture(RefPtr<Texture> texture, Rect rect,
                                                   bool rotated, Vec2 offset, Size originalSize) {
    if (!texture) return nullptr;
    // The name has to be read here, before the pointer is moved into the frame.
    RefPtr<SpriteFrame> f = create(texture->name(), rect, rotated, offset, originalSize);
    f->m_texture = std::move(texture);
    f->m_textureTried = true;
    return f;
}

RefPtr<SpriteFrame> SpriteFrame::createWithTexture(RefPtr<Texture> texture) {
    if (!texture) return nullptr;
    Rect whole(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height()));
    return createWithTexture(std::move(texture), whole);
}

Texture* SpriteFrame::texture() const {
    // One attempt only: a missing picture is reported once, not once per frame drawn.
    if (!m_textureTried) {
        m_textureTried = true;
        m_texture = TextureCache::instance().addImage(m_textureName);
    }
    return m_texture.get();
}

}  // namespace eng
