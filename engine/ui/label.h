#pragma once
// Label: text drawn with a TrueType font. The glyphs are drawn white once per change of text
// or style into a texture, and tinted by the node's displayed colour and opacity, so
// setColor gives the text its colour. The anchor starts at the centre.
//
// Without dimensions the content size is the text's own size (lines split at '\n' only);
// with a width the text wraps at it, and with a height the block is placed in that box by
// the vertical alignment. Fonts resolve as FontCache says (a missing font falls back to the
// default one).

#include <string>

#include "engine/base/types.h"
#include "engine/resource/texture.h"
#include "engine/scene/node.h"

namespace eng {

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

class Label : public Node {
public:
    // `font` is a font file ("minijianling.ttf") or empty / a system font name for the
    // default font; `size` in design units.
    static RefPtr<Label> createWithFont(const std::string& text, const std::string& font,
                                       float size, Size dimensions = {},
                                       TextHAlignment hAlign = TextHAlignment::Left,
                                       TextVAlignment vAlign = TextVAlignment::Top);
    static RefPtr<Label> createWithSystemFont(const std::string& text, const std::string& font,
                                              float size, Size dimensions = {},
                                              TextHAlignment hAlign = TextHAlignment::Left,
                                              TextVAlignment vAlign = TextVAlignment::Top) {
        return createWithFont(text, font, size, dimensions, hAlign, vAlign);
    }

    bool init() override;

    void setString(const std::string& text);
    const std::string& getString() const { return m_text; }
    void setFontName(const std::string& font);
    const std::string& getFontName() const { return m_font; }
    void setFontSize(float size);
    float getFontSize() const { return m_size; }
    void setDimensions(Size dimensions);
    Size getDimensions() const { return m_dimensions; }
    void setHorizontalAlignment(TextHAlignment a);
    TextHAlignment getHorizontalAlignment() const { return m_hAlign; }
    void setVerticalAlignment(TextVAlignment a);
    TextVAlignment getVerticalAlignment() const { return m_vAlign; }

    // The glyphs as drawn (null for an empty text).
    Texture* getTexture() const { return m_texture.get(); }

    void draw(RenderContext& ctx, const AffineTransform& world) override;

protected:
    Label() = default;

private:
    void rebuild();

    std::string m_text;
    std::string m_font;
    float m_size = 12;
    Size m_dimensions;
    TextHAlignment m_hAlign = TextHAlignment::Left;
    TextVAlignment m_vAlign = TextVAlignment::Top;
    RefPtr<Texture> m_texture;
    Rect m_textRect;  // where the texture sits in the content rectangle
};

}  // namespace eng
