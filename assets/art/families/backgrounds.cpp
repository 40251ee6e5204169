// Room backgrounds (1024 x 768): deep water, light from above, a floor and the props of each
// room's theme, kept calm in the middle so that the fish read well over them.
#include "families/fish_kinds.h"
#include "families/registry.h"
#include "toolkit/widgets.h"

#include <cmath>
#include <cstdio>

namespace art {

namespace {

constexpr int kW = 1024, kH = 768;

void lightRays(cairo_t* cr, Rng& rng, int count, const Rgba& color) {
  for (int i = 0; i < count; ++i) {
    double x = rng.range(-100, kW), w = rng.range(40, 120), slant = rng.range(120, 260);
    cairo_move_to(c_unused(cr), x, 0);
    cairo_line_to(cr, x + w, 0);
    cairo_line_to(cr, x + w + slant, kH * 0.85);
    cairo_line_to(cr, x + slant - w * 0.5, kH * 0.85);
    cairo_close_path(cr);
    setLinear(cr, 0, 0, 0, kH * 0.85, {{0, color.withAlpha(color.a * rng.range(0.6, 1.0))}, {1, color.withAlpha(0)}});
    cairo_fill(cr);
  }
}

}  // namespace
}  // namespace art
