#include "engine/ui/nine_slice.h"

#include <algorithm>

#include "engine/render/render_context.h"
#include "engine/resource/sprite_frame_cache.h"
#include "engine/resource/texture_cache.h"
#include "engine/ui/frame_mapping.h"

namespace eng {
namespace {

// Three cut positions of one side: [0, a, b, total].
struct Cuts {
    float at[4];
};

// The borders of a side of length `length`: `start` before the centre, `centre` long.
Cuts sourceCuts(float length, float start, float centre) {
    return {{0, start, start + centre, length}};
}

// Insets that fit inside the picture; otherwise the middle third of each side.
Rect usableInsets(const Rect& insets, Size picture) {
    const bool fits = insets.minX() >= 0 && insets.minY() >= 0 && insets.size.width > 0 &&
                      insets.size.height > 0 && insets.maxX() <= picture.width &&
                      insets.maxY() <= picture.height;
    if (fits) return insets;
    return Rect(picture.width / 3, picture.height / 3, picture.width / 3, picture.height / 3);
}

// The same borders stretched to `length`; shrunk in proportion when they do not fit.
Cuts targetCuts(const Cuts& src, float length) {
    float lead = src.at[1], trail = src.at[3] - src.at[2];
    if (lead + trail > length && lead + trail > 0) {
        const float k = length / (lead + trail);
        lead *= k;
        trail *= k;
    }
    return {{0, lead, length - trail, length}};
}

}  // namespace

RefPtr<NineSlice> NineSlice::create(const std::string& file, const Rect& capInsets) {
    RefPtr<Texture> t = TextureCache::instance().addImage(file);  // records a missing name
    return createWithSpriteFrame(t ? SpriteFrame::createWithTexture(t).get() : nullptr, capInsets);
}

RefPtr<NineSlice> NineSlice::createFromFrame(const std::string& frameName,
                                                             const Rect& capInsets) {
    RefPtr<NineSlice> s = createWithSpriteFrame(SpriteFrameCache::instance().getFrame(frameName), capInsets);
    if (s) s->m_frameName = frameName;
    return s;
}

RefPtr<NineSlice> NineSlice::createWithSpriteFrame(Ptr<SpriteFrame> frame, const Rect& capInsets) {
    RefPtr<NineSlice> s(new NineSlice());
    if (!s->init()) return nullptr;
    s->m_insets = capInsets;
    s->setFrame(frame);
    return s;
}

bool NineSlice::init() {
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

void NineSlice::setFrame(Ptr<SpriteFrame> frame) {
    m_frame.reset(frame);
    setContentSize(getOriginalSize());
}

Size NineSlice::getOriginalSize() const { return m_frame ? m_frame->originalSize() : Size(); }

void NineSlice::draw(RenderContext& ctx, const AffineTransform& world) {
    Texture* t = m_frame ? m_frame->texture() : nullptr;
    const Size size = getContentSize();
    if (!t || displayedOpacity() == 0 || size.width <= 0 || size.height <= 0) return;
    const FrameMapping map(*m_frame, *t);
    const Rect pic = map.trimmedRect();  // the stored pixels, in the picture's space (y up)
    const Size orig = map.contentSize();

    // Insets are given from the top-left of the untrimmed picture; cut in y-up space.
    const Rect insets = usableInsets(m_insets, orig);
    const Cuts sx = sourceCuts(orig.width, insets.minX(), insets.size.width);
    const Cuts syDown = sourceCuts(orig.height, insets.minY(), insets.size.height);
    const Cuts sy{{0, orig.height - syDown.at[2], orig.height - syDown.at[1], orig.height}};
    const Cuts tx = targetCuts(sx, size.width);
    const Cuts ty = targetCuts(sy, size.height);

    const Rgb c3 = displayedColor();
    const Rgba8 color{c3.r, c3.g, c3.b, displayedOpacity()};
    const AffineTransform snapped = ctx.snapToPixels(world);
    Vertex vertices[9 * 4];
    int indices[9 * 6];
    int nv = 0, ni = 0;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // The piece of the picture, less what trimming removed.
            Rect src(sx.at[col], sy.at[row], sx.at[col + 1] - sx.at[col], sy.at[row + 1] - sy.at[row]);
            const float x0 = std::max(src.minX(), pic.minX()), x1 = std::min(src.maxX(), pic.maxX());
            const float y0 = std::max(src.minY(), pic.minY()), y1 = std::min(src.maxY(), pic.maxY());
            if (x1 <= x0 || y1 <= y0) continue;
            const Rect dst(tx.at[col], ty.at[row], tx.at[col + 1] - tx.at[col], ty.at[row + 1] - ty.at[row]);
            if (dst.size.width <= 0 || dst.size.height <= 0) continue;
            // Where the kept part lands inside the stretched piece.
            auto mapX = [&](float x) { return dst.minX() + (x - src.minX()) * dst.size.width / src.size.width; };
            auto mapY = [&](float y) { return dst.minY() + (y - src.minY()) * dst.size.height / src.size.height; };
            const Vec2 srcCorner[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
            for (int k = 0; k < 4; ++k) {
                const Vec2 p{mapX(srcCorner[k].x), mapY(srcCorner[k].y)};
                vertices[nv + k] = {snapped.apply(p), color, map.uvAt(srcCorner[k])};
            }
            for (int k : {0, 1, 2, 0, 2, 3}) indices[ni++] = nv + k;
            nv += 4;
        }
    }
    ctx.drawTriangles(t, std::span<const Vertex>(vertices, nv), std::span<const int>(indices, ni));
}

}  // namespace eng
