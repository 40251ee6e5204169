#pragma once
// Sprite: a node that shows one sprite frame (a rectangle of a texture), tinted and faded by
// its displayed colour and opacity. Its content size is the frame's untrimmed size and its
// anchor starts at the centre. Flip x/y mirror the picture, not the children.
//
// A picture or frame that cannot be found gives a sprite that draws nothing: the name is
// logged once and recorded in MissingNames, and the game goes on.

#include <string>

#include "engine/action/animate.h"
#include "engine/render/render_context.h"
#include "engine/resource/sprite_frame.h"
#include "engine/scene/node.h"

namespace eng {

class Sprite : public Node, public FrameDisplay {
public:
    // An empty sprite; shows nothing until it is given a frame.
    static RefPtr<Sprite> create();
    // The whole picture of a file (resources directory, writable directory or absolute).
    static RefPtr<Sprite> create(const std::string& file);
    // A rectangle (pixels, y down from the top-left) of a picture file.
    static RefPtr<Sprite> create(const std::string& file, const Rect& rect);
    static RefPtr<Sprite> createFromFrame(const std::string& frameName);
    static RefPtr<Sprite> createWithSpriteFrame(Ptr<SpriteFrame> frame);
    static RefPtr<Sprite> createWithTexture(Ptr<Texture> texture);
    static RefPtr<Sprite> createWithTexture(Ptr<Texture> texture, const Rect& rect, bool rotated = false);

    bool init() override;

    // Shows `frame` (null: nothing); the content size becomes the frame's untrimmed size.
    void setSpriteFrame(Ptr<SpriteFrame> frame);
    // The frame of that name from the SpriteFrameCache; a missing name shows nothing.
    // (Animations show their frames through this call too.)
    void setSpriteFrame(const std::string& frameName) override;
    SpriteFrame* getSpriteFrame() const { return m_frame.get(); }
    bool isFrameDisplayed(const SpriteFrame* frame) const { return m_frame.get() == frame; }
    std::string getSpriteFrameName() const override { return m_frameName; }

    // The whole of a picture file or texture.
    void setTexture(const std::string& file);
    void setTexture(Ptr<Texture> texture);
    // The texture of the frame shown (decoded now if needed); null when none.
    Texture* getTexture() const;
    // Shows another rectangle of the current texture (pixels, y down). `untrimmed` zero
    // means the rectangle's size.
    void setTextureRect(const Rect& rect, bool rotated = false, Size untrimmed = {});
    Rect getTextureRect() const;

    void setBlendMode(BlendMode mode) { m_blend = mode; }
    BlendMode getBlendMode() const { return m_blend; }

    void draw(RenderContext& ctx, const AffineTransform& world) override;

protected:
    Sprite() = default;
    // The frame's colour for this draw: displayed colour and opacity.
    Rgba8 vertexColor() const;
    // `world` with the flips applied to the content rectangle.
    AffineTransform flippedWorld(const AffineTransform& world) const;

private:
    // The frame's corners in node space (flips applied) and their texture coordinates, kept
    // while the frame, the flips, the content size and the texture's size stay as they were.
    struct LocalQuad {
        Vec2 position[4];
        Vec2 uv[4];
        const SpriteFrame* frame = nullptr;
        bool flipX = false, flipY = false;
        Size content;
        int textureWidth = 0, textureHeight = 0;
    };
    const LocalQuad& localQuad(const Texture& texture);

    RefPtr<SpriteFrame> m_frame;
    std::string m_frameName;
    BlendMode m_blend = BlendMode::Alpha;
    LocalQuad m_local;
};

}  // namespace eng
