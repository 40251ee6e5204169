#pragma once
// SpriteFrame: a rectangle of a texture that a sprite shows, as written in a sprite sheet
// (see sprite_sheet_format.md).
//
// rect() is in texture pixels, origin at the top-left of the texture, y down; its width
// and height are the frame's own (unrotated) size. When rotated(), the frame is stored in
// the texture turned 90 degrees clockwise, so it covers rect().size.height pixels across
// and rect().size.width down from rect().origin. offset() is the centre of the trimmed
// rectangle relative to the centre of the untrimmed picture (y up); originalSize() is the
// untrimmed size.
//
// A frame knows its texture by file name and decodes it through the TextureCache the first
// time texture() is asked for, so a sheet can be added before its picture is decoded.

#include <string>

#include "engine/base/ref.h"
#include "engine/base/types.h"
#include "engine/resource/texture.h"

namespace eng {

class SpriteFrame : public Ref {
public:
    // `textureName` resolves as TextureCache::addImage does. `originalSize` zero means
    // the rectangle's size (an untrimmed frame).
    static RefPtr<SpriteFrame> create(std::string textureName, Rect rect, bool rotated = false,
                                      Vec2 offset = {}, Size originalSize = {});
    // A frame of a texture that is already at hand (pictures drawn at run time).
    static RefPtr<SpriteFrame> createWithTexture(RefPtr<Texture> texture, Rect rect,
                                                 bool rotated = false, Vec2 offset = {},
                                                 Size originalSize = {});
    // The whole of a texture.
    static RefPtr<SpriteFrame> createWithTexture(RefPtr<Texture> texture);

    const std::string& textureName() const { return m_textureName; }
    // Decodes on first use; null when the picture is missing or damaged (logged once by
    // the texture cache).
    Texture* texture() const;
    Rect rect() const { return m_rect; }
    bool rotated() const { return m_rotated; }
    Vec2 offset() const { return m_offset; }
    Size originalSize() const { return m_originalSize; }

private:
    SpriteFrame() = default;

    std::string m_textureName;
    mutable RefPtr<Texture> m_texture;
    mutable bool m_textureTried = false;
    Rect m_rect;
    bool m_rotated = false;
    Vec2 m_offset;
    Size m_originalSize;
};

}  // namespace eng
