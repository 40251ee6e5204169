/*
 * Draws a string as a row of equal cells cut from a single texture, one cell per byte of text.
 * Both factories end in the texture overload, which fixes the cell size and the first character.
 * Changing the string updates only the content size; the geometry is rebuilt from the text on each
 * draw, in buffers the label keeps, and goes out as one batch.
 */
#include "engine/ui/char_map_label.h"

#include <algorithm>
#include <vector>

#include "engine/render/render_context.h"
#include "engine/resource/texture_cache.h"

namespace eng {

RefPtr<CharMapLabel> CharMapLabel::create(const std::string& text, const std::string& charMapFile,
                                      int itemWidth, int itemHeight, char startChar) {
    RefPtr<Texture> t = TextureCache::instance().addImage(charMapFile);  // records a missing name
    return create(text, t.get(), itemWidth, itemHeight, startChar);
}

RefPtr<CharMapLabel> CharMapLabel::create(const std::string& text, Ptr<Texture> charMap, int itemWidth,
                                      int itemHeight, char startChar) {
    RefPtr<CharMapLabel> l(new CharMapLabel());
    if (!l->init()) return nullptr;
    l->m_texture.reset(charMap);
    // Negative sizes become 0, which keeps the content size from going negative; draw then returns
    // early for them.
    l->m_itemWidth = std::max(itemWidth, 0);
    l->m_itemHeight = std::max(itemHeight, 0);
    // The code is kept unsigned, as draw does with the text, so that bytes above 127 do not turn
    // negative where char is signed.
    l->m_startChar = static_cast<unsigned char>(startChar);
    l->m_text = text;
    l->updateContentSize();
    return l;
}

void CharMapLabel::setString(const std::string& text) {
    if (text == m_text) return;
    m_text = text;
    updateContentSize();
}

void CharMapLabel::updateContentSize() {
    setContentSize(Size(static_cast<float>(m_itemWidth) * static_cast<float>(m_text.size()),
                        static_cast<float>(m_itemHeight)));
}

void CharMapLabel::draw(RenderContext& ctx, const AffineTransform& world) {
    // The size checks also guard the two divisions that follow.
    if (!m_texture || m_itemWidth <= 0 || m_itemHeight <= 0 || m_text.empty() ||
        displayedOpacity() == 0) {
        return;
    }
    // Integer division ignores partial cells at the edges: a 16 x 18 picture with 4 x 6 cells
    // gives 4 columns and 12 cells.
    const int columns = m_texture->width() / m_itemWidth;
    const int cells = columns * (m_texture->height() / m_itemHeight);
    // Past this point columns is at least 1, so the modulo and division by it are valid.
    if (cells <= 0) return;
    const float tw = static_cast<float>(m_texture->width()), th = static_cast<float>(m_texture->height());
    const Rgb c3 = displayedColor();
    const Rgba8 color{c3.r, c3.g, c3.b, displayedOpacity()};

    std::vector<Vertex>& vertices = m_vertices;
    std::vector<int>& indices = m_indices;
    vertices.clear();
    indices.clear();
    const float w = static_cast<float>(m_itemWidth), h = static_cast<float>(m_itemHeight);
    const AffineTransform snapped = ctx.snapToPixels(world);
    for (size_t i = 0; i < m_text.size(); ++i) {
        const int cell = static_cast<int>(static_cast<unsigned char>(m_text[i])) - m_startChar;
        // A skipped character still uses up its index i, so the ones after it keep their places.
        if (cell < 0 || cell >= cells) continue;
        // With 4 columns and a start of '0', '9' is cell 9: column 1, row 2, so u is 4 and v is 12
        // for 4 x 6 cells.
        const float u = static_cast<float>((cell % columns) * m_itemWidth);
        const float v = static_cast<float>((cell / columns) * m_itemHeight);
        Quad q = makeQuad(snapped, Rect(w * static_cast<float>(i), 0, w, h),
                          UvRect{u / tw, v / th, (u + w) / tw, (v + h) / th}, color);
        // Taken before the corners are added, so the indices point at this quad: the second quad
        // drawn uses 4, 5, 6 and 4, 6, 7.
        const int base = static_cast<int>(vertices.size());
        for (const Vertex& vx : q.corner) vertices.push_back(vx);
        for (int k : {0, 1, 2, 0, 2, 3}) indices.push_back(base + k);
    }
    ctx.drawTriangles(m_texture, vertices, indices);
}

}  // namespace eng
