// The game's look for interface pictures: captions, buttons, panels, icons. Families use these
// so that every screen shares one style.
#pragma once

#include "toolkit/draw.h"
#include "toolkit/text.h"

#include <functional>
#include <string>

namespace art {

namespace palette {
inline const Rgba kGoldTop = Rgba::hex(0xfff7b0);
inline const Rgba kGoldBottom = Rgba::hex(0xffb300);
inline const Rgba kInk = Rgba::hex(0x3a1c00);
inline const Rgba kSea = Rgba::hex(0x1b74b8);
inline const Rgba kSeaDark = Rgba::hex(0x0b2d57);
inline const Rgba kCyan = Rgba::hex(0x5ff2ff);
inline const Rgba kRed = Rgba::hex(0xe8312a);
inline const Rgba kGreen = Rgba::hex(0x37c14a);
inline const Rgba kPurple = Rgba::hex(0x9a4de0);
}  // namespace palette

// Big display text: a gold gradient with a dark outline (or other colours).
Image captionImage(const std::string& text, double size, const Rgba& top = palette::kGoldTop,
                   const Rgba& bottom = palette::kGoldBottom, const Rgba& outline = palette::kInk);
// A glossy pill button with a readable caption, w x h pixels.
Image buttonImage(const std::string& caption, int w, int h, const Rgba& base);
// A round glossy button with an icon drawn by `icon` in a circle of radius r around (cx, cy).
using IconPainter = std::function<void(cairo_t*, double cx, double cy, double r)>;
Image roundButton(int diameter, const Rgba& base, const IconPainter& icon);
// A framed panel suitable for nine-slice stretching (corners of radius `corner`).
Image panelImage(int w, int h, double corner, const Rgba& fill, const Rgba& rim);

// Icons drawn into a context.
void drawCoin(cairo_t* cr, double cx, double cy, double r, bool gold, double turn = 0);  // turn: 0 face-on .. 1 edge-on
void drawDiamond(cairo_t* cr, double cx, double cy, double r);
void drawSnowflake(cairo_t* cr, double cx, double cy, double r, const Rgba& color);
void drawLightning(cairo_t* cr, double cx, double cy, double r, const Rgba& color);
void drawCrosshair(cairo_t* cr, double cx, double cy, double r, const Rgba& color);
// Light rays from a centre (count rays, alternating with gaps), fading outwards.
void drawRays(cairo_t* cr, double cx, double cy, double r, int count, double rotation, const Rgba& color);

}  // namespace art
