#pragma once
// CharMapLabel: a character-map label. The picture is a grid of equal cells, read left to
// right and top to bottom; cell i shows the character `startChar + i`. Characters outside
// the map leave an empty cell. The content size is (characters x cell width, cell height)
// and the anchor starts at the bottom-left corner. A missing picture keeps the size and
// draws nothing (the name is recorded).

#include <string>

#include <vector>

#include "engine/render/render_context.h"
#include "engine/resource/texture.h"
#include "engine/scene/node.h"

namespace eng {

class CharMapLabel : public Node {
public:
    // `charMapFile` is a picture file; cells of `itemWidth` x `itemHeight` pixels.
    static RefPtr<CharMapLabel> create(const std::string& text, const std::string& charMapFile,
                                     int itemWidth, int itemHeight, char startChar);
    static RefPtr<CharMapLabel> create(const std::string& text, Ptr<Texture> charMap, int itemWidth,
                                     int itemHeight, char startChar);

    void setString(const std::string& text);
    const std::string& getString() const { return m_text; }
    Texture* getTexture() const { return m_texture.get(); }

    void draw(RenderContext& ctx, const AffineTransform& world) override;

protected:
    CharMapLabel() = default;

private:
    void updateContentSize();

    RefPtr<Texture> m_texture;
    std::string m_text;
    int m_itemWidth = 0, m_itemHeight = 0;
    unsigned char m_startChar = '0';
    std::vector<Vertex> m_vertices;  // draw scratch
    std::vector<int> m_indices;
};

}  // namespace eng
