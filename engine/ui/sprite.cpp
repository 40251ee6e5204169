/*
 * Builds sprites and draws each as one textured quad. The create functions start from an empty
 * sprite with a centred anchor and then give it a frame. Files, textures, rectangles and names all
 * end in the setSpriteFrame overload that takes a frame, which sets the content size with it.
 * Drawing has two stages: the quad in node space is kept between draws, and the world transform
 * and the colour are applied to it anew each time.
 */
#include "engine/ui/sprite.h"

#include "engine/resource/sprite_frame_cache.h"
#include "engine/resource/texture_cache.h"
#include "engine/ui/frame_mapping.h"

namespace eng {

RefPtr<Sprite> Sprite::create() {
    RefPtr<Sprite> s(new Sprite());
    s->init();
    return s;
}

RefPtr<Sprite> Sprite::create(const std::string& file) {
    RefPtr<Sprite> s = create();
    s->setTexture(file);
    return s;
}

// A file that cannot be loaded leaves the sprite empty, so the caller still gets a node.
RefPtr<Sprite> Sprite::create(const std::string& file, const Rect& rect) {
    RefPtr<Sprite> s = create();
    if (RefPtr<Texture> t = TextureCache::instance().addImage(file)) {
        s->setSpriteFrame(SpriteFrame::createWithTexture(t, rect));
    }
    return s;
}

RefPtr<Sprite> Sprite::createFromFrame(const std::string& frameName) {
    RefPtr<Sprite> s = create();
    s->setSpriteFrame(frameName);
    return s;
}

RefPtr<Sprite> Sprite::createWithSpriteFrame(Ptr<SpriteFrame> frame) {
    RefPtr<Sprite> s = create();
    s->setSpriteFrame(frame);
    return s;
}

RefPtr<Sprite> Sprite::createWithTexture(Ptr<Texture> texture) {
    RefPtr<Sprite> s = create();
    s->setTexture(texture);
    return s;
}

RefPtr<Sprite> Sprite::createWithTexture(Ptr<Texture> texture, const Rect& rect, bool rotated) {
    RefPtr<Sprite> s = create();
    if (texture) s->setSpriteFrame(SpriteFrame::createWithTexture(RefPtr<Texture>(texture), rect, rotated));
    return s;
}

bool Sprite::init() {
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

// Clears the name too, since a frame given directly has none.
void Sprite::setSpriteFrame(Ptr<SpriteFrame> frame) {
    m_frame.reset(frame);
    m_frameName.clear();
    setContentSize(frame ? frame->originalSize() : Size());
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    setSpriteFrame(SpriteFrameCache::instance().getFrame(frameName));  // records a missing name
    // Must follow the call above, which clears the name; the name is kept even when no frame was
    // found.
    m_frameName = frameName;
}

void Sprite::setTexture(const std::string& file) {
    RefPtr<Texture> t = TextureCache::instance().addImage(file);  // records a missing name
    setTexture(t.get());
}

void Sprite::setTexture(Ptr<Texture> texture) {
    // The new frame's temporary reference lasts to the end of the statement, long enough for
    // m_frame to take its own.
    setSpriteFrame(texture ? SpriteFrame::createWithTexture(RefPtr<Texture>(texture)).get() : nullptr);
}

Texture* Sprite::getTexture() const { return m_frame ? m_frame->texture() : nullptr; }

void Sprite::setTextureRect(const Rect& rect, bool rotated, Size untrimmed) {
    Texture* t = getTexture();
    if (!t) return;
    setSpriteFrame(SpriteFrame::createWithTexture(RefPtr<Texture>(t), rect, rotated, {}, untrimmed).get());
}

Rect Sprite::getTextureRect() const { return m_frame ? m_frame->rect() : Rect(); }

Rgba8 Sprite::vertexColor() const {
    Rgb c = displayedColor();
    return {c.r, c.g, c.b, displayedOpacity()};
}

// Each flip maps the content rectangle onto itself: x becomes width - x, so in a width of 100 the
// point 30 lands at 70.
AffineTransform Sprite::flippedWorld(const AffineTransform& world) const {
    if (!isFlippedX() && !isFlippedY()) return world;
    const Size s = getContentSize();
    AffineTransform flip{isFlippedX() ? -1.0f : 1.0f, 0, 0, isFlippedY() ? -1.0f : 1.0f,
                         isFlippedX() ? s.width : 0, isFlippedY() ? s.height : 0};
    return world.concat(flip);
}

// Needs a frame; draw makes sure of one through getTexture. The corners are built with the
// identity transform, so moving or turning the node does not make them stale. The content size is
// compared because a flip shifts by it.
const Sprite::LocalQuad& Sprite::localQuad(const Texture& texture) {
    LocalQuad& q = m_local;
    const Size content = getContentSize();
    if (q.frame == m_frame.get() && q.flipX == isFlippedX() && q.flipY == isFlippedY() &&
        q.content.width == content.width && q.content.height == content.height &&
        q.textureWidth == texture.width() && q.textureHeight == texture.height()) {
        return q;
    }
    const FrameMapping map(*m_frame, texture);
    const Quad local = map.quad(flippedWorld(AffineTransform::identity()), map.trimmedRect(), {});
    for (int i = 0; i < 4; ++i) {
        q.position[i] = local.corner[i].position;
        q.uv[i] = local.corner[i].uv;
    }
    q.frame = m_frame.get();
    q.flipX = isFlippedX();
    q.flipY = isFlippedY();
    q.content = content;
    q.textureWidth = texture.width();
    q.textureHeight = texture.height();
    return q;
}

void Sprite::draw(RenderContext& ctx, const AffineTransform& world) {
    Texture* t = getTexture();
    if (!t || displayedOpacity() == 0) return;
    const LocalQuad& local = localQuad(*t);
    const Rgba8 color = vertexColor();
    Quad q;
    for (int i = 0; i < 4; ++i) q.corner[i] = {world.apply(local.position[i]), color, local.uv[i]};
    ctx.drawQuad(t, q, m_blend);
}

}  // namespace eng
