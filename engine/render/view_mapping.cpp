/*
 * Computes the scale and centring that fit the visible design area into a pixel frame, and
 * converts world rectangles to whole pixels.
 */
#include "engine/render/view_mapping.h"

#include <algorithm>
#include <cmath>

namespace eng {

ViewMapping::ViewMapping(Size visibleDesign, int pixelWidth, int pixelHeight)
    : m_visible(visibleDesign), m_pixelWidth(pixelWidth), m_pixelHeight(pixelHeight) {
    // Without a usable size, scale 1 avoids dividing by zero here and in toWorld.
    if (m_visible.width <= 0 || m_visible.height <= 0 || pixelWidth <= 0 || pixelHeight <= 0) {
        m_scale = 1;
        m_picture = {0, 0, std::max(pixelWidth, 0), std::max(pixelHeight, 0)};
        return;
    }
    // The tighter axis decides: 1224 x 768 pixels for 1024 x 768 units gives 1, not 1.195.
    m_scale = std::min(pixelWidth / m_visible.width, pixelHeight / m_visible.height);
    // Whole-pixel bars keep a 1024 x 768 frame free of any sub-pixel shift.
    int pictureW = static_cast<int>(std::lround(m_visible.width * m_scale));
    int pictureH = static_cast<int>(std::lround(m_visible.height * m_scale));
    pictureW = std::min(pictureW, pixelWidth);
    pictureH = std::min(pictureH, pixelHeight);
    // Integer division gives an odd spare pixel to the right or bottom bar.
    m_offsetX = static_cast<float>((pixelWidth - pictureW) / 2);
    m_offsetY = static_cast<float>((pixelHeight - pictureH) / 2);
    m_picture = {static_cast<int>(m_offsetX), static_cast<int>(m_offsetY), pictureW, pictureH};
}

PixelRect ViewMapping::toPixels(const Rect& world) const {
    Vec2 a = toPixels(Vec2(world.minX(), world.maxY()));  // top-left in pixels
    Vec2 b = toPixels(Vec2(world.maxX(), world.minY()));  // bottom-right
    // Rounding edges rather than sizes lets adjoining rectangles meet without gaps.
    int x0 = static_cast<int>(std::lround(a.x));
    int y0 = static_cast<int>(std::lround(a.y));
    int x1 = static_cast<int>(std::lround(b.x));
    int y1 = static_cast<int>(std::lround(b.y));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

}  // namespace eng
