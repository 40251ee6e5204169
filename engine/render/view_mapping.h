#pragma once
// How design units land on pixels. The world is laid out in design units, y up, with the
// full 1024-unit width visible; a frame of pixels shows the visible design rectangle
// (0, 0) - (visible width, visible height), y down. When the pixel frame has another aspect
// than the visible rectangle (a resized window), the picture keeps its proportions and is
// centred: bars above and below, or left and right.

#include "engine/base/types.h"

namespace eng {

inline constexpr float kDesignWidth = 1024.0f;

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
    bool operator==(const PixelRect&) const = default;
};

class ViewMapping {
public:
    ViewMapping() = default;
    // Fits the visible design rectangle into a frame of `pixelWidth` x `pixelHeight`.
    ViewMapping(Size visibleDesign, int pixelWidth, int pixelHeight);

    // Pixels per design unit (frame width / 1024 when the aspects agree).
    float scale() const { return m_scale; }
    Vec2 toPixels(Vec2 world) const {
        return {m_offsetX + world.x * m_scale, m_offsetY + (m_visible.height - world.y) * m_scale};
    }
    Vec2 toWorld(Vec2 pixel) const {
        return {(pixel.x - m_offsetX) / m_scale, m_visible.height - (pixel.y - m_offsetY) / m_scale};
    }
    // The pixels covered by the world rectangle (rounded to whole pixels).
    PixelRect toPixels(const Rect& world) const;
    // Where the picture sits in the frame (all of it unless bars are shown).
    PixelRect pictureArea() const { return m_picture; }
    Size visibleDesign() const { return m_visible; }
    int pixelWidth() const { return m_pixelWidth; }
    int pixelHeight() const { return m_pixelHeight; }

private:
    Size m_visible{kDesignWidth, 768};
    int m_pixelWidth = 1024, m_pixelHeight = 768;
    float m_scale = 1;
    float m_offsetX = 0, m_offsetY = 0;
    PixelRect m_picture{0, 0, 1024, 768};
};

}  // namespace eng
