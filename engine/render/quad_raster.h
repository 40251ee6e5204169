#pragma once
// The software path for turned pictures: one pass over the pixels a picture covers, each
// sampling it with bilinear filtering (soft outlines instead of stair steps), tinted, faded
// and blended straight into a 32-bit frame. SDL's software triangles cannot filter, and its
// turned copy filters only through two temporary pictures and three passes per draw, which
// is where a frame full of turning sprites spent its time.
//
// Integer arithmetic throughout the pixel loop, so the same draws give the same bytes.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/base/types.h"
#include "engine/render/render_context.h"
#include "engine/render/view_mapping.h"

namespace eng {

// A picture as this path reads it: 0xAARRGGBB with the colour already multiplied by the
// alpha, rows top to bottom, `width` pixels a row.
struct RasterPicture {
    const uint32_t* pixels = nullptr;
    int width = 0, height = 0;
};

// A frame of 0x--RRGGBB pixels (the top byte is left as it is), `pitch` pixels a row.
struct RasterFrame {
    uint32_t* pixels = nullptr;
    int width = 0, height = 0, pitch = 0;
};

// A parallelogram in pixels (y down): `corner[i]` shows the picture's point `texel[i]`
// (texel units from the picture's top-left). Corners 0, 1 and 3 fix the mapping; the part of
// the picture shown is the rectangle of whole texels bounding the four texel points.
struct RasterQuad {
    Vec2 corner[4];
    Vec2 texel[4];
};

// RGBA bytes (straight alpha) as a premultiplied picture: `out` gets one entry per pixel.
void premultiply(std::span<const uint8_t> rgba, std::vector<uint32_t>& out);

// Draws `quad` into `frame`, within `clip` and the frame. A pixel is drawn when its centre
// falls within half a texel of the part shown; texels outside that part count as
// transparent, so the outline fades over one texel and a neighbour in a sheet never bleeds
// in. `color` multiplies the picture (its alpha fades it); Additive adds instead of covering.
// A degenerate quad, or one with a coordinate that is not a number, draws nothing.
void rasterQuad(const RasterFrame& frame, const PixelRect& clip, const RasterPicture& picture,
                const RasterQuad& quad, Rgba8 color, BlendMode blend);

}  // namespace eng
