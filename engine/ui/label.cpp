/*
 * Renders a label's text into a white texture and places that texture inside the label's content
 * box. Setters that change a value go through rebuild, which fetches the font from the shared
 * cache, renders the glyphs and works out both the content size and the text rectangle. Drawing
 * only tints and places the finished texture, so a change of colour or opacity needs no new
 * rendering.
 */
#include "engine/ui/label.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/render/render_context.h"
#include "engine/ui/font_cache.h"

namespace eng {
namespace {

int wrappedAlign(TextHAlignment a) {
    switch (a) {
        case TextHAlignment::Center: return TTF_WRAPPED_ALIGN_CENTER;
        case TextHAlignment::Right: return TTF_WRAPPED_ALIGN_RIGHT;
        case TextHAlignment::Left: break;
    }
    return TTF_WRAPPED_ALIGN_LEFT;
}

// White glyphs of `text` as an RGBA texture; null for an empty text or a font failure.
RefPtr<Texture> renderText(TTF_Font* font, const std::string& text, int wrapWidth, TextHAlignment a) {
    if (!font || text.empty()) return nullptr;
    // The alignment is stored in the font, which the cache shares between labels of the same file
    // and size, so it has to be set before each rendering.
    TTF_SetFontWrappedAlign(font, wrappedAlign(a));
    // White glyphs take on the tint colour exactly when drawn. A wrap width of 0 breaks lines at
    // '\n' only.
    SDL_Surface* glyphs = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255},
                                                         static_cast<Uint32>(std::max(wrapWidth, 0)));
    if (!glyphs) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(glyphs);
    if (!rgba) return nullptr;
    // The pixel buffer is packed without gaps, while a surface row may be padded (pitch larger
    // than width times 4), so the rows are copied one by one.
    std::vector<uint8_t> px(static_cast<size_t>(rgba->w) * rgba->h * 4);
    for (int y = 0; y < rgba->h; ++y) {
        std::memcpy(&px[static_cast<size_t>(y) * rgba->w * 4],
                    static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch,
                    static_cast<size_t>(rgba->w) * 4);
    }
    RefPtr<Texture> t = Texture::createFromPixels(rgba->w, rgba->h, std::move(px), "label");
    SDL_FreeSurface(rgba);
    return t;
}

}  // namespace

RefPtr<Label> Label::createWithFont(const std::string& text, const std::string& font, float size,
                                   Size dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    RefPtr<Label> l(new Label());
    l->init();
    l->m_text = text;
    l->m_font = font;
    l->m_size = size;
    l->m_dimensions = dimensions;
    l->m_hAlign = hAlign;
    l->m_vAlign = vAlign;
    // The fields are filled in directly and rendered once here; going through the setters could
    // render the text several times.
    l->rebuild();
    return l;
}

bool Label::init() {
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

void Label::setString(const std::string& text) {
    // An unchanged value returns early, because a rebuild renders a new texture.
    if (text == m_text) return;
    m_text = text;
    rebuild();
}

void Label::setFontName(const std::string& font) {
    if (font == m_font) return;
    m_font = font;
    rebuild();
}

void Label::setFontSize(float size) {
    if (size == m_size) return;
    m_size = size;
    rebuild();
}

void Label::setDimensions(Size dimensions) {
    if (dimensions == m_dimensions) return;
    m_dimensions = dimensions;
    rebuild();
}

void Label::setHorizontalAlignment(TextHAlignment a) {
    if (a == m_hAlign) return;
    m_hAlign = a;
    rebuild();
}

void Label::setVerticalAlignment(TextVAlignment a) {
    if (a == m_vAlign) return;
    m_vAlign = a;
    rebuild();
}

void Label::rebuild() {
    TTF_Font* font = FontCache::instance().font(m_font, static_cast<int>(std::lround(m_size)));
    const int wrap = m_dimensions.width > 0 ? static_cast<int>(m_dimensions.width) : 0;
    m_texture = renderText(font, m_text, wrap, m_hAlign);
    // An empty text measures 0 by 0. A text that has a font but gave no texture keeps the font's
    // height with no width.
    const Size text = m_texture ? m_texture->size() : Size(0, font && !m_text.empty() ? TTF_FontHeight(font) : 0);
    // Width and height fall back to the text's own size independently, so a label can have a fixed
    // width and grow in height.
    const Size box(m_dimensions.width > 0 ? m_dimensions.width : text.width,
                   m_dimensions.height > 0 ? m_dimensions.height : text.height);
    float x = 0;
    if (m_dimensions.width > 0) {
        // The glyph block is as wide as its widest line; place it in the box.
        if (m_hAlign == TextHAlignment::Center) x = (box.width - text.width) / 2;
        if (m_hAlign == TextHAlignment::Right) x = box.width - text.width;
    }
    // y goes up, so the top position is the largest: a box 60 high with text 20 high gives 40 for
    // top, 20 for centre and 0 for bottom. Text taller than the box gets a negative y here and
    // hangs over the lower edge.
    float y = box.height - text.height;  // top
    if (m_vAlign == TextVAlignment::Center) y = (box.height - text.height) / 2;
    if (m_vAlign == TextVAlignment::Bottom) y = 0;
    // Halving can leave a fraction, such as (200 - 85) / 2 = 57.5, which is rounded to 58 so the
    // glyph texture starts on a whole unit.
    m_textRect = Rect(std::round(x), std::round(y), text.width, text.height);
    setContentSize(box);
}

void Label::draw(RenderContext& ctx, const AffineTransform& world) {
    if (!m_texture || displayedOpacity() == 0) return;
    Rgb c = displayedColor();
    ctx.drawQuad(m_texture, makeQuad(ctx.snapToPixels(world), m_textRect, UvRect{}, {c.r, c.g, c.b, displayedOpacity()}));
}

}  // namespace eng
