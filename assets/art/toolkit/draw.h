// Drawing helpers shared by the picture families: paths, gradients, outlines, glows.
#pragma once

#include "toolkit/image.h"

#include <functional>
#include <initializer_list>
#include <utility>

namespace art {

constexpr double kPi = 3.14159265358979323846;

struct Stop {
  double at;
  Rgba color;
};

// Sources for the current path. The returned pattern is owned by the context after set.
void setLinear(cairo_t* cr, double x0, double y0, double x1, double y1, std::initializer_list<Stop> stops);
void setRadial(cairo_t* cr, double cx, double cy, double r0, double r1, std::initializer_list<Stop> stops);

// Fills the current path, then strokes it with an outline, and clears the path.
void fillOutline(cairo_t* cr, const Rgba& outline, double width);
// Strokes the current path wide in `edge`, then narrower in `color` on top, and clears the
// path: a line with a dark rim. Line cap and join stay as they are.
void strokeOutlined(cairo_t* cr, const Rgba& edge, double edgeWidth, const Rgba& color, double width);

// Path builders (they append to the current path).
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void star(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rotation);
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);
// A circle as a sub-path of its own (no line from the current point).
void circle(cairo_t* cr, double cx, double cy, double r);

// A soft radial light: colour at the centre fading to nothing at radius r.
void glowSpot(cairo_t* cr, double cx, double cy, double r, const Rgba& color);

// The gloss band of a rounded shape: a white fade from the top of x, y, w, h down.
void gloss(cairo_t* cr, double x, double y, double w, double h, double r);
// A rounded panel with a vertical gradient, a darker rim and a gloss band on top.
void glossyPanel(cairo_t* cr, double x, double y, double w, double h, double r, const Rgba& top, const Rgba& bottom,
                 const Rgba& rim);

// Paints the picture with its top left corner at (x, y).
void paste(cairo_t* cr, const Image& img, double x, double y);
// A picture of w x h drawn by `paint` on a transparent canvas set to round joins and caps.
Image render(int w, int h, const std::function<void(cairo_t*)>& paint);
// Blurs the alpha of an image into a coloured halo (box blur, three passes).
Image glowOf(const Image& src, int radius, const Rgba& color);
// The image drawn over its own halo, on a canvas grown by the halo radius on each side.
Image withGlow(const Image& src, int radius, const Rgba& color);
// A copy turned by a multiple of 90 degrees counter-clockwise (quarter turns 1..3).
Image rotatedQuarter(const Image& src, int quarterTurns);
// A copy scaled to the given size with bilinear filtering.
Image scaled(const Image& src, int width, int height);
// Multiplies every pixel's alpha by `factor` (0..1).
void fade(Image& img, double factor);

// Deterministic pseudo-random numbers for procedural detail (no global state).
class Rng {
 public:
  explicit Rng(uint64_t seed) : m_state(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
  uint32_t next();
  double uniform() { return next() / 4294967296.0; }                     // [0, 1)
  double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }  // [lo, hi)
  int below(int n) { return n <= 0 ? 0 : static_cast<int>(next() % static_cast<uint32_t>(n)); }

 private:
  uint64_t m_state;
};

}  // namespace art
