// Room backgrounds (1024 x 768): deep water, light from above, a floor and the props of each
// room's theme, kept calm in the middle so that the fish read well over them.
#include "families/fish_kinds.h"
#include "families/registry.h"
#include "toolkit/names.h"
#include "toolkit/scenery.h"
#include "toolkit/widgets.h"

#include <cmath>
#include <functional>
#include <vector>

namespace art {

namespace {

// Canvas size in pixels. Cairo's y grows downwards, so "up" is a smaller y or an angle of -kPi /
// 2. The positions in the scene code below are fixed for this size, such as a floor near y 680 and
// props at the far left and right, so changing these two numbers alone would misplace them.
constexpr int kW = 1024, kH = 768;

// Shafts of light that start near the top and lean to the right as they fall. A start as far left
// as -150 lets a slanted shaft still cross the left edge. The shaft is w wide at one end and 1.5 w
// at the other, so w = 100 spreads to 150, and its strength varies between half and all of the
// colour's alpha.
void lightRays(cairo_t* cr, Rng& rng, int count, const Rgba& color) {
  for (int i = 0; i < count; ++i) {
    double x = rng.range(-150, kW), w = rng.range(40, 130), slant = rng.range(120, 260);
    double strength = rng.range(0.5, 1.0);
    lightShaft(cr, x, x + w, x + w + slant, x + slant - w * 0.5, kH * 0.9, color.withAlpha(color.a * strength));
  }
}

// A wavy band from y0 (its top edge, with waves of the given height) to the bottom.
void ridge(cairo_t* cr, Rng& rng, double y0, double wave, int bumps, const Rgba& top, const Rgba& bottom) {
  cairo_move_to(cr, 0, kH);
  // The division must be in doubles: 1024 / 6 is 170.67, and a truncated step of 170 would stop
  // the last bump 4 pixels short of the right edge.
  double step = static_cast<double>(kW) / bumps;
  double y = y0 + rng.range(-wave, wave);
  cairo_line_to(cr, 0, y);
  for (int i = 1; i <= bumps; ++i) {
    double ny = y0 + rng.range(-wave, wave);
    // The control points lie 40% and 60% along the segment at the heights of its two ends. The
    // curve is therefore level where segments meet, and the bumps join without a kink.
    cairo_curve_to(cr, (i - 0.6) * step, y, (i - 0.4) * step, ny, i * step, ny);
    y = ny;
  }
  cairo_line_to(cr, kW, kH);
  cairo_close_path(cr);
  // The gradient starts at y0 - wave, the highest a crest can reach. For y0 = 560 and wave = 40
  // that is 520, so no part of the band lies above the first colour stop.
  setLinear(cr, 0, y0 - wave, 0, kH, {{0, top}, {1, bottom}});
  cairo_fill(cr);
}

void seaweed(cairo_t* cr, double x, double y, double h, double lean, const Rgba& color) {
  double w = h * 0.06;
  cairo_move_to(cr, x - w, y);
  cairo_curve_to(cr, x - w + lean * 0.3 - h * 0.08, y - h * 0.4, x + lean * 0.7 + h * 0.08, y - h * 0.7, x + lean, y - h);
  cairo_curve_to(cr, x + lean * 0.7 + h * 0.12, y - h * 0.7, x + lean * 0.3 - h * 0.02, y - h * 0.4, x + w, y);
  cairo_close_path(cr);
  setLinear(cr, 0, y - h, 0, y, {{0, color.shade(0.25)}, {1, color.shade(-0.35)}});
  fillOutline(cr, color.shade(-0.6).withAlpha(0.7), 1.5);
}

// Draws one segment, then two shorter ones from its end, until depth reaches 0. Depth 4 gives 1 +
// 2 + 4 + 8 + 16 = 31 segments and 16 round tips. The first subtree takes its random draws before
// the second starts, so a change in depth shifts everything drawn later from the same rng.
void branchCoral(cairo_t* cr, Rng& rng, double x, double y, double len, double angle, int depth, const Rgba& color) {
  double x1 = x + std::cos(angle) * len, y1 = y + std::sin(angle) * len;
  cairo_move_to(cr, x, y);
  cairo_line_to(cr, x1, y1);
  // The shade depends on the remaining depth: -0.4 at a trunk of depth 4, none at the tips. The
  // recursion passes on the unshaded colour, so the darkening does not add up from branch to
  // branch.
  setColor(cr, color.shade(-0.1 * depth));
  // The floor of 2 keeps fine twigs visible once the length has shrunk by 0.75 per level. A trunk
  // of 34 is 9.5 wide, and its last twigs, about 10.8 long, are 3 wide.
  cairo_set_line_width(cr, std::max(2.0, len * 0.28));
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
  if (depth <= 0) {
    cairo_arc(cr, x1, y1, std::max(2.5, len * 0.2), 0, 2 * kPi);
    setColor(cr, color.shade(0.35));
    cairo_fill(cr);
    return;
  }
  branchCoral(cr, rng, x1, y1, len * 0.75, angle - rng.range(0.25, 0.6), depth - 1, color);
  branchCoral(cr, rng, x1, y1, len * 0.75, angle + rng.range(0.25, 0.6), depth - 1, color);
}

void fanCoral(cairo_t* cr, double x, double y, double r, const Rgba& color) {
  cairo_move_to(cr, x, y);
  // The angles from 1.1 to 1.9 pi span 144 degrees centred on straight up. As the centre is
  // already the current point, cairo_arc joins it to the start of the arc, and closing the path
  // completes the wedge.
  cairo_arc(cr, x, y, r, kPi * 1.1, kPi * 1.9);
  cairo_close_path(cr);
  setRadial(cr, x, y, r * 0.2, r, {{0, color.shade(-0.3)}, {1, color.shade(0.2)}});
  fillOutline(cr, color.shade(-0.5), 2);
  // Nine ribs spread over the same angles as the wedge, with k = 4 pointing straight up at 1.5 pi.
  // They end at 95% of the radius to stay inside the rim, and are collected in one path for a
  // single stroke.
  for (int k = 0; k <= 8; ++k) {
    double a = kPi * (1.1 + 0.8 * k / 8);
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x + std::cos(a) * r * 0.95, y + std::sin(a) * r * 0.95);
  }
  setColor(cr, color.shade(-0.45).withAlpha(0.6));
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
}

// An irregular boulder: a lumpy outline, light from above, a few cracks.
void rock(cairo_t* cr, Rng& rng, double x, double y, double w, double h, const Rgba& color) {
  std::vector<std::pair<double, double>> pts;
  const int n = 9;
  for (int i = 0; i <= n; ++i) {
    double a = kPi + kPi * i / n;  // left, over the top, to the right
    // The two end points keep the full radius so that the base is exactly w wide. The points
    // between are pulled in by up to 22%, which makes the outline irregular.
    double k = i == 0 || i == n ? 1.0 : rng.range(0.78, 1.0);
    pts.emplace_back(x + std::cos(a) * w / 2 * k, y + std::sin(a) * h * k);
  }
  cairo_move_to(cr, pts[0].first, y + 2);
  for (size_t i = 0; i < pts.size(); ++i) {
    auto [px, py] = pts[i];
    if (i == 0) cairo_line_to(cr, px, py);
    else {
      auto [qx, qy] = pts[i - 1];
      // Both control points are raised by 6% of the height above the straight line between
      // neighbours, so each facet bulges upwards and the joins show as lumps.
      cairo_curve_to(cr, qx + (px - qx) * 0.3, qy - h * 0.06, px - (px - qx) * 0.3, py - h * 0.06, px, py);
    }
  }
  cairo_line_to(cr, pts.back().first, y + 2);
  cairo_close_path(cr);
  // The outline is needed three times, for the fill, the clip and the final stroke, but cairo_fill
  // and cairo_clip both clear the current path. This copy is put back each time and must be
  // released with cairo_path_destroy at the end.
  cairo_path_t* path = cairo_copy_path(cr);
  setLinear(cr, x - w * 0.3, y - h, x + w * 0.3, y, {{0, color.shade(0.25)}, {0.6, color}, {1, color.shade(-0.5)}});
  cairo_fill(cr);
  cairo_save(cr);
  cairo_append_path(cr, path);
  // Keeps the cracks and the highlight inside the boulder. With h = 40 a crack can start 8 above
  // the base and run 28 down, which would end 20 below it.
  cairo_clip(cr);
  setColor(cr, color.shade(-0.45).withAlpha(0.6));
  cairo_set_line_width(cr, 1.5);
  for (int k = 0; k < 3; ++k) {
    double cx = x + rng.range(-w * 0.3, w * 0.3), cy = y - rng.range(h * 0.2, h * 0.8);
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx + rng.range(-12, 12), cy + rng.range(6, 16));
    cairo_line_to(cr, cx + rng.range(-12, 12), cy + rng.range(16, 28));
  }
  cairo_stroke(cr);
  ellipse(cr, x - w * 0.12, y - h * 0.78, w * 0.22, h * 0.12);
  setColor(cr, Rgba{1, 1, 1, 0.12});
  cairo_fill(cr);
  // Lifts the clip before the outline is stroked. With the clip still set, the outer half of the
  // line would be cut away.
  cairo_restore(cr);
  cairo_append_path(cr, path);
  setColor(cr, color.shade(-0.7));
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  cairo_path_destroy(path);
}

// Low-contrast shapes of the far reef along the horizon, for depth.
void farReef(cairo_t* cr, Rng& rng, double y, const Rgba& color) {
  for (int i = 0; i < 9; ++i) {
    double x = rng.range(0, kW);
    if (i % 3 == 0) {
      seaweed(cr, x, y + 30, rng.range(90, 170), rng.range(-20, 20), color);
    } else {
      branchCoral(cr, rng, x, y + 20, rng.range(18, 28), -kPi / 2 + rng.range(-0.2, 0.2), 3, color);
    }
  }
}

void starfish(cairo_t* cr, double x, double y, double r, const Rgba& color) {
  star(cr, x, y, r, r * 0.42, 5, 0.3);
  setColor(cr, color);
  fillOutline(cr, color.shade(-0.5), 1.5);
}

// The shaft stands on y and is h tall. The capital adds another 0.3 w on top, so a pillar with h =
// 300 and w = 60 reaches 318 above its base. Both end blocks overhang the shaft by 0.15 w on
// either side.
void pillar(cairo_t* cr, double x, double y, double h, double w, bool broken, const Rgba& color) {
  cairo_rectangle(cr, x - w / 2, y - h, w, h);
  setLinear(cr, x - w / 2, 0, x + w / 2, 0, {{0, color.shade(-0.35)}, {0.35, color.shade(0.3)}, {1, color.shade(-0.5)}});
  fillOutline(cr, color.shade(-0.65), 2);
  for (int k = 1; k < 4; ++k) {
    cairo_move_to(cr, x - w / 2 + k * w / 4, y - h);
    cairo_line_to(cr, x - w / 2 + k * w / 4, y);
  }
  setColor(cr, color.shade(-0.5).withAlpha(0.5));
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  double capH = w * 0.3;
  // The capital and the foot go into one path, so a single fill and outline serve both.
  roundedRect(cr, x - w * 0.65, y - h - capH, w * 1.3, capH, 3);
  roundedRect(cr, x - w * 0.65, y - capH * 0.8, w * 1.3, capH * 0.8, 3);
  setColor(cr, color.shade(0.1));
  fillOutline(cr, color.shade(-0.65), 2);
  if (broken) {
    cairo_move_to(cr, x - w * 0.7, y - h - capH - 1);
    cairo_line_to(cr, x - w * 0.2, y - h - capH + w * 0.35);
    cairo_line_to(cr, x + w * 0.1, y - h - capH + w * 0.1);
    cairo_line_to(cr, x + w * 0.7, y - h - capH + w * 0.5);
    cairo_line_to(cr, x + w * 0.7, y - h - capH - 1);
    cairo_close_path(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  }
}

// The hull is laid out in local units around (x, y) and then turned by -0.12 radians, about 7
// degrees, which lifts its right end on screen. The save and restore pair keeps this shift and
// turn from reaching later drawing.
void wreck(cairo_t* cr, double x, double y, const Rgba& wood) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rotate(cr, -0.12);
  cairo_move_to(cr, -230, -60);
  cairo_line_to(cr, 200, -90);
  cairo_curve_to(cr, 190, -30, 150, 10, 60, 20);
  cairo_line_to(cr, -190, 20);
  cairo_curve_to(cr, -220, 0, -235, -30, -230, -60);
  cairo_close_path(cr);
  setLinear(cr, 0, -90, 0, 20, {{0, wood.shade(0.1)}, {1, wood.shade(-0.5)}});
  fillOutline(cr, wood.shade(-0.7), 3);
  for (int k = 0; k < 6; ++k) {
    cairo_move_to(cr, -220, -45 + k * 11);
    cairo_line_to(cr, 190, -75 + k * 14);
  }
  setColor(cr, wood.shade(-0.6).withAlpha(0.6));
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  for (int k = 0; k < 4; ++k) {
    // The portholes rise 6 for every 80 to the right, close to the slope of the deck line, which
    // rises 30 over 430.
    cairo_arc(cr, -150 + k * 80, -40 - k * 6, 9, 0, 2 * kPi);
    setColor(cr, Rgba{0.02, 0.04, 0.06, 0.9});
    cairo_fill(cr);
  }
  // Broken mast.
  cairo_move_to(cr, -30, -80);
  cairo_line_to(cr, -12, -82);
  cairo_line_to(cr, 10, -250);
  cairo_line_to(cr, -4, -262);
  cairo_line_to(cr, -6, -240);
  cairo_close_path(cr);
  setColor(cr, wood.shade(-0.2));
  fillOutline(cr, wood.shade(-0.7), 2);
  cairo_restore(cr);
}

// x is the centre and y the bottom edge; the rest scales with w, apart from a few fixed details.
// Painting goes from back to front: box, lid, glow, coins along the rim, and the lock plate last
// so that the coins cannot cover it.
void chest(cairo_t* cr, double x, double y, double w) {
  double h = w * 0.6;
  roundedRect(cr, x - w / 2, y - h, w, h, 4);
  setLinear(cr, 0, y - h, 0, y, {{0, Rgba::hex(0xa0622a)}, {1, Rgba::hex(0x5a3010)}});
  fillOutline(cr, Rgba::hex(0x2a1404), 2.5);
  cairo_move_to(cr, x - w / 2, y - h);
  cairo_curve_to(cr, x - w / 2, y - h * 1.7, x + w / 2, y - h * 1.7, x + w / 2, y - h);
  cairo_close_path(cr);
  setLinear(cr, 0, y - h * 1.6, 0, y - h, {{0, Rgba::hex(0xc07a3a)}, {1, Rgba::hex(0x6a3a14)}});
  fillOutline(cr, Rgba::hex(0x2a1404), 2.5);
  glowSpot(cr, x, y - h * 1.05, w * 0.6, Rgba::hex(0xffe080, 0.6));
  // Seven coins 0.12 w apart, from -0.35 w to 0.37 w around the centre. Odd ones sit 5 higher, so
  // the row looks like a heap.
  for (int k = 0; k < 7; ++k) drawCoin(cr, x - w * 0.35 + k * w * 0.12, y - h * 1.05 - (k % 2) * 5, w * 0.09, true);
  cairo_rectangle(cr, x - w * 0.06, y - h * 0.75, w * 0.12, h * 0.3);
  setColor(cr, Rgba::hex(0xffd23a));
  fillOutline(cr, Rgba::hex(0x5a3000), 1.5);
}

// Ice hanging down from the top edge of the picture, so h is a depth and not a height above a
// base.
void iceberg(cairo_t* cr, Rng& rng, double x, double w, double h, const Rgba& color) {
  cairo_move_to(cr, x - w / 2, 0);
  int n = 6;
  for (int i = 0; i <= n; ++i) {
    // The sine takes the depth from half of h at the sides to all of h in the middle, then a
    // random factor roughens it. With h = 160 the middle point falls between 112 and 160, and the
    // ends between 56 and 80.
    double px = x - w / 2 + w * i / n, py = h * (0.5 + 0.5 * std::sin(kPi * i / n)) * rng.range(0.7, 1.0);
    cairo_line_to(cr, px, py);
  }
  cairo_line_to(cr, x + w / 2, 0);
  cairo_close_path(cr);
  setLinear(cr, 0, 0, 0, h, {{0, color.shade(0.5).withAlpha(0.95)}, {1, color.withAlpha(0.6)}});
  fillOutline(cr, color.shade(-0.3).withAlpha(0.7), 2);
}

// A cone with base y and half width s, whose mouth is 1.6 s higher. The strong glow sits on the
// mouth, and a wider, fainter one 0.8 s above it suggests heat rising.
void vent(cairo_t* cr, double x, double y, double s) {
  cairo_move_to(cr, x - s, y);
  cairo_line_to(cr, x - s * 0.35, y - s * 1.6);
  cairo_line_to(cr, x + s * 0.35, y - s * 1.6);
  cairo_line_to(cr, x + s, y);
  cairo_close_path(cr);
  setLinear(cr, x - s, 0, x + s, 0, {{0, Rgba::hex(0x2a1a1a)}, {0.4, Rgba::hex(0x5a3a30)}, {1, Rgba::hex(0x1a0e0e)}});
  fillOutline(cr, Rgba::hex(0x0a0404), 2);
  glowSpot(cr, x, y - s * 1.6, s * 1.1, Rgba::hex(0xff6a1a, 0.85));
  glowSpot(cr, x, y - s * 2.4, s * 1.4, Rgba::hex(0xffa040, 0.25));
}

// The path runs up and over the outer edge, then back along the inner one, which leaves the
// gateway open down to the base. With w = 360 the opening is about 230 wide and each leg about 65
// thick.
void arch(cairo_t* cr, double cx, double base, double w, double h, const Rgba& stone, const Rgba& rune) {
  cairo_move_to(cr, cx - w / 2, base);
  cairo_line_to(cr, cx - w / 2, base - h * 0.6);
  cairo_curve_to(cr, cx - w / 2, base - h * 1.1, cx + w / 2, base - h * 1.1, cx + w / 2, base - h * 0.6);
  cairo_line_to(cr, cx + w / 2, base);
  cairo_line_to(cr, cx + w * 0.32, base);
  cairo_line_to(cr, cx + w * 0.32, base - h * 0.6);
  cairo_curve_to(cr, cx + w * 0.32, base - h * 0.88, cx - w * 0.32, base - h * 0.88, cx - w * 0.32, base - h * 0.6);
  cairo_line_to(cr, cx - w * 0.32, base);
  cairo_close_path(cr);
  setLinear(cr, cx - w / 2, 0, cx + w / 2, 0, {{0, stone.shade(-0.4)}, {0.4, stone.shade(0.15)}, {1, stone.shade(-0.5)}});
  fillOutline(cr, stone.shade(-0.7), 3);
  // Seven glowing marks on an ellipse around the crown, from 1.1 to 1.9 pi; k = 3 is the one at
  // the very top.
  for (int k = 0; k < 7; ++k) {
    double a = kPi * (1.1 + 0.8 * k / 6);
    double rx = w * 0.41, ry = h * 0.42;
    double x = cx + std::cos(a) * rx, y = base - h * 0.6 + std::sin(a) * ry;
    glowSpot(cr, x, y, 14, rune.withAlpha(0.8));
    star(cr, x, y, 6, 2.5, 4, 0);
    setColor(cr, rune.shade(0.6));
    cairo_fill(cr);
  }
}

// The points stop at 85% of the height, about y 653, so they float in the water and stay off the
// floor. The given alpha is an upper limit: a point gets between 30% and 100% of it.
void specks(cairo_t* cr, Rng& rng, int count, const Rgba& color) {
  for (int i = 0; i < count; ++i) {
    double x = rng.range(0, kW), y = rng.range(0, kH * 0.85), r = rng.range(0.8, 2.6);
    cairo_arc(cr, x, y, r, 0, 2 * kPi);
    setColor(cr, color.withAlpha(color.a * rng.range(0.3, 1.0)));
    cairo_fill(cr);
  }
}

void floorCaustics(cairo_t* cr, double y0, const Rgba& color) {
  cairo_save(cr);
  cairo_rectangle(cr, 0, y0, kW, kH - y0);
  cairo_clip(cr);
  cairo_set_line_width(cr, 2);
  for (int k = 0; k < 22; ++k) {
    // The two sines add up to at most 7, so starting 8 below y0 keeps even the first line under
    // the top of the band. The lines fade with k, and the last few fall at or beyond the bottom
    // edge.
    double y = y0 + 8 + k * 5.0;
    cairo_move_to(cr, 0, y);
    for (int x = 0; x <= kW; x += 32) cairo_line_to(cr, x, y + 4 * std::sin(x * 0.03 + k * 1.7) + 3 * std::sin(x * 0.071 + k));
    setColor(cr, color.withAlpha(color.a * (1 - k / 22.0)));
    cairo_stroke(cr);
  }
  cairo_restore(cr);
}

void vignette(cairo_t* cr) {
  // Nothing is darkened within 269 of the centre, where the play takes place. From there the alpha
  // grows towards 0.55 at a radius of 768; a lower corner, 664 away, gets about 0.44.
  cairo_pattern_t* p = cairo_pattern_create_radial(kW / 2.0, kH * 0.45, kH * 0.35, kW / 2.0, kH * 0.45, kW * 0.75);
  cairo_pattern_add_color_stop_rgba(p, 0, 0, 0, 0, 0);
  cairo_pattern_add_color_stop_rgba(p, 1, 0, 0.02, 0.06, 0.55);
  cairo_set_source(cr, p);
  cairo_paint(cr);
  // The context holds its own reference to the pattern, so this releases just the one from the
  // create call.
  cairo_pattern_destroy(p);
}

// ---- distant life: far behind the play, faint enough that the fish read over it ----------

// A school of small silhouettes heading one way, bunched around (cx, cy).
void distantSchool(cairo_t* cr, Rng& rng, double cx, double cy, int count, double heading, double size, const Rgba& color) {
  for (int i = 0; i < count; ++i) {
    double x = cx + rng.range(-90, 90), y = cy + rng.range(-40, 40), s = size * rng.range(0.7, 1.2);
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, heading + rng.range(-0.15, 0.15));
    cairo_save(cr);
    // The squash applies to the body alone. Cairo transforms points as they are added to a path,
    // so after the inner restore the ellipse keeps its shape and the tail is added unsquashed.
    cairo_scale(cr, 1, 0.4);
    cairo_arc(cr, 0, 0, s, 0, 2 * kPi);
    cairo_restore(cr);
    // The tail lies on the negative x side, so heading 0 swims to the right and kPi to the left.
    cairo_move_to(cr, -s * 0.8, 0);
    cairo_line_to(cr, -s * 1.5, -s * 0.45);
    cairo_line_to(cr, -s * 1.5, s * 0.45);
    cairo_close_path(cr);
    setColor(cr, color.withAlpha(color.a * rng.range(0.7, 1.0)));
    cairo_fill(cr);
    cairo_restore(cr);
  }
}

// A jellyfish: a glowing bell with trailing threads.
void jellyfish(cairo_t* cr, Rng& rng, double x, double y, double r, const Rgba& color) {
  // Halo first, then the threads, then the bell, which covers the upper ends of the threads. The
  // alpha of each part is a share of the colour's own, so callers fade the whole animal with one
  // value.
  glowSpot(cr, x, y, r * 2.2, color.withAlpha(color.a * 0.35));
  cairo_set_line_width(cr, 1.5);
  for (int k = -3; k <= 3; ++k) {
    double tx = x + k * r * 0.22;
    cairo_move_to(cr, tx, y + r * 0.2);
    cairo_curve_to(cr, tx + rng.range(-8, 8), y + r * 1.2, tx + rng.range(-10, 10), y + r * 1.8, tx + rng.range(-6, 6), y + r * 2.6);
    setColor(cr, color.withAlpha(color.a * 0.6));
    cairo_stroke(cr);
  }
  cairo_new_path(cr);
  cairo_arc(cr, x, y + r * 0.2, r, kPi, 2 * kPi);
  cairo_close_path(cr);
  setRadial(cr, x, y - r * 0.3, 1, r * 1.1, {{0, color.shade(0.6)}, {1, color.withAlpha(color.a * 0.4)}});
  cairo_fill(cr);
}

// A great animal far off: a long dark shape with a fluked tail (a whale, or a manta's wings).
void distantGiant(cairo_t* cr, double x, double y, double len, bool manta, const Rgba& color) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  // Both shapes face right and are len long from nose to tail. The manta is seen from above, with
  // its lower half mirroring the upper; the other is a side view and is not symmetric.
  if (manta) {
    cairo_move_to(cr, len * 0.5, 0);
    cairo_curve_to(cr, len * 0.2, -len * 0.1, -len * 0.1, -len * 0.55, -len * 0.3, -len * 0.5);
    cairo_curve_to(cr, -len * 0.15, -len * 0.2, -len * 0.2, 0, -len * 0.5, 0);
    cairo_curve_to(cr, -len * 0.2, 0, -len * 0.15, len * 0.2, -len * 0.3, len * 0.5);
    cairo_curve_to(cr, -len * 0.1, len * 0.55, len * 0.2, len * 0.1, len * 0.5, 0);
  } else {
    cairo_move_to(cr, len * 0.5, 0);
    cairo_curve_to(cr, len * 0.5, -len * 0.14, 0, -len * 0.13, -len * 0.35, -len * 0.03);
    cairo_line_to(cr, -len * 0.5, -len * 0.12);
    cairo_line_to(cr, -len * 0.44, 0);
    cairo_line_to(cr, -len * 0.5, len * 0.1);
    cairo_line_to(cr, -len * 0.35, len * 0.03);
    cairo_curve_to(cr, 0, len * 0.1, len * 0.45, len * 0.1, len * 0.5, 0);
  }
  cairo_close_path(cr);
  setColor(cr, color);
  cairo_fill(cr);
  cairo_restore(cr);
}

// Glints of light drifting in the water (gold in the treasure rooms).
void sparkles(cairo_t* cr, Rng& rng, int count, const Rgba& color) {
  for (int i = 0; i < count; ++i) {
    double x = rng.range(0, kW), y = rng.range(40, kH * 0.8), r = rng.range(2, 5);
    glowSpot(cr, x, y, r * 3, color.withAlpha(color.a * 0.5));
    cairo_set_line_width(cr, 1.2);
    cairo_move_to(cr, x - r, y);
    cairo_line_to(cr, x + r, y);
    cairo_move_to(cr, x, y - r);
    cairo_line_to(cr, x, y + r);
    setColor(cr, color);
    cairo_stroke(cr);
  }
}

// Each room's own distant life, between the far ridge and the floor's props.
void distantLife(cairo_t* cr, Rng& rng, int room, const RoomTheme& t) {
  // The common silhouette colour, taken from the room's own water so that the shapes seem to
  // dissolve in it. Several cases lower its alpha for the giants, whose large areas would
  // otherwise stand out.
  Rgba shade = mix(t.deep, t.water, 0.35).withAlpha(0.45);
  switch (t.habitat) {
    case Habitat::Lagoon:
      distantGiant(cr, 300, 230, 260, false, shade.withAlpha(0.3));
      distantSchool(cr, rng, 760, 170, 18, kPi, 7, shade);
      break;
    case Habitat::Coral:
      distantSchool(cr, rng, 250, 160, 22, 0.1, 6, Rgba::hsv(t.hue + 20, 0.5, 0.9, 0.35));
      distantSchool(cr, rng, 800, 300, 16, kPi - 0.1, 6, Rgba::hsv(t.hue + 200, 0.5, 0.9, 0.3));
      break;
    case Habitat::Kelp:
      distantSchool(cr, rng, 520, 200, 26, kPi + 0.2, 5, shade);
      distantGiant(cr, 780, 330, 150, false, shade.withAlpha(0.25));
      break;
    case Habitat::Wreck:
      distantGiant(cr, 260, 260, 230, true, shade.withAlpha(0.3));
      distantSchool(cr, rng, 700, 180, 14, kPi, 8, shade);
      break;
    case Habitat::Deep:
    case Habitat::Abyss:
      // Two habitats share this case and the room number tells them apart: room 5 gets six
      // jellyfish around hue 185, any other room four around hue 285.
      for (int k = 0; k < (room == 5 ? 6 : 4); ++k)
        jellyfish(cr, rng, rng.range(80, 944), rng.range(80, 420), rng.range(14, 26),
                  Rgba::hsv(room == 5 ? 185 + rng.range(-20, 20) : 285 + rng.range(-25, 25), 0.6, 1.0, 0.45));
      break;
    case Habitat::Vents:
      // The smoke columns use the same x values as the two vents that roomBackground places for
      // room 6. Move them together, or the smoke will rise beside its vent.
      for (double x : {170.0, 860.0})
        for (int k = 0; k < 24; ++k) {
          // Puffs rise, grow and fade with k: the first is at y 690 with radius 2, the last
          // between y 0 and 230 with radius 15.8. The sideways swing also widens with k.
          double y = 690 - k * rng.range(20, 30), r = 2 + k * 0.6;
          cairo_arc(cr, x + std::sin(k * 0.7) * k * 2.5, y, r, 0, 2 * kPi);
          setColor(cr, Rgba{0.2, 0.15, 0.15, 0.18 * (1 - k / 24.0)});
          cairo_fill(cr);
        }
      distantSchool(cr, rng, 520, 150, 10, 0, 8, shade);
      break;
    case Habitat::Ice:
      distantGiant(cr, 640, 250, 300, false, Rgba::hex(0x1d4f77, 0.25));
      distantSchool(cr, rng, 260, 330, 14, 0.2, 6, Rgba::hex(0xe8fbff, 0.3));
      break;
    case Habitat::Palace:
    case Habitat::Treasury:
      sparkles(cr, rng, room == 12 ? 26 : 18, Rgba::hex(0xfff0a0, 0.6));
      distantSchool(cr, rng, 520, 180, 16, kPi, 7, shade);
      break;
    case Habitat::Moon:
      for (int k = 0; k < 5; ++k)
        jellyfish(cr, rng, rng.range(100, 924), rng.range(100, 400), rng.range(16, 24), Rgba::hex(0xe8e0ff, 0.4));
      distantGiant(cr, 260, 180, 220, false, shade.withAlpha(0.3));
      break;
    case Habitat::Jade:
      distantSchool(cr, rng, 300, 220, 20, 0.15, 6, Rgba::hex(0x9fffd0, 0.3));
      distantGiant(cr, 760, 300, 170, true, shade.withAlpha(0.3));
      break;
  }
}

// Paints one room from back to front, so the order of the calls decides what covers what. The seed
// depends on the room alone, and nearly all the scene shares this one sequence: adding or removing
// a draw moves whatever is drawn later in that room, but leaves the other rooms as they were.
Image roomBackground(int room) {
  const RoomTheme& t = roomTheme(room);
  Image img(kW, kH);
  Canvas c(img);
  Rng rng(static_cast<uint64_t>(room) * 977 + 5);
  setLinear(c, 0, 0, 0, kH, {{0, t.water.shade(0.3)}, {0.45, t.water}, {1, t.deep}});
  cairo_paint(c);
  // Rooms treated as dark get three faint light shafts instead of seven, and weaker ripples of
  // light on the floor.
  bool dark = room == 5 || room == 9 || room == 11 || room == 6;
  lightRays(c, rng, dark ? 3 : 7, Rgba{1, 1, 0.95, dark ? 0.06 : 0.11});
  // The centre lies 40 above the picture, so only the lower part of the glow shows, as if its
  // source were over the water.
  if (room == 9) glowSpot(c, 780, -40, 260, Rgba{0.9, 0.9, 1.0, 0.35});
  if (room == 7) {
    for (int k = 0; k < 4; ++k) iceberg(c, rng, 120 + k * 270, rng.range(180, 300), rng.range(80, 160), Rgba::hex(0xdff6ff));
  }
  // Far ridge and floor.
  Rgba far = mix(t.deep, t.water, 0.45).withAlpha(0.9);
  farReef(c, rng, 560, mix(t.deep, t.water, 0.6).withAlpha(0.55));
  ridge(c, rng, 560, 40, 6, far, t.deep);
  {
    Rng life(static_cast<uint64_t>(room) * 131 + 17);  // its own draws, so the props stay put
    distantLife(c, life, room, t);
  }
  // Rooms 1 to 4 keep this colour, and the chain below replaces it for the others. A quarter of
  // the water colour is then mixed in so that the floor belongs to the scene.
  Rgba sand = Rgba::hex(0xd8c08a);
  if (room == 5 || room == 11) sand = mix(t.deep, Rgba::hex(0x404060), 0.5);
  else if (room == 6) sand = Rgba::hex(0x4a2a22);
  else if (room == 7) sand = Rgba::hex(0xe8f6ff);
  else if (room == 8 || room == 12) sand = Rgba::hex(0xe0b860);
  else if (room == 10) sand = Rgba::hex(0x6ab89a);
  else if (room == 9) sand = Rgba::hex(0x6a6aa8);
  Rgba sandTinted = mix(sand, t.water, 0.25);
  // The floor's top edge varies between y 666 and 694, and the feet of the props fall between 690
  // and 740. Changing either range means checking the other, or props will float.
  ridge(c, rng, 680, 14, 9, sandTinted, sandTinted.shade(-0.45));
  floorCaustics(c, 672, Rgba{1, 1, 1, dark ? 0.06 : 0.14});

  // Props, mostly at the sides so that the middle stays clear.
  auto sides = [&](int count, const std::function<void(double x, double y, int i)>& place) {
    for (int i = 0; i < count; ++i) {
      bool left = i % 2 == 0;
      double x = left ? rng.range(10, 280) : rng.range(744, 1014);
      place(x, rng.range(690, 740), i);
    }
  };
  Rgba weed = Rgba::hsv(120 + t.hue * 0.3, 0.55, 0.55);
  switch (room) {
    case 1:
    case 2:
    default: {
      sides(room == 2 ? 10 : 6, [&](double x, double y, int i) {
        // Adding 340 before the wrap starts the colours 20 degrees below the room's hue without
        // going negative. With a hue of 200 the first is 540 - 360 = 180 and the second 217.
        Rgba col = Rgba::hsv(std::fmod(t.hue + 340 + i * 37.0, 360.0), 0.65, 0.95);
        if (i % 3 == 0) fanCoral(c, x, y, rng.range(50, 90), col);
        else branchCoral(c, rng, x, y, rng.range(22, 34), -kPi / 2 + rng.range(-0.2, 0.2), 4, col);
      });
      sides(8, [&](double x, double y, int) { seaweed(c, x, y, rng.range(80, 160), rng.range(-30, 30), weed); });
      for (int k = 0; k < 4; ++k) starfish(c, rng.range(80, 944), rng.range(715, 750), rng.range(10, 16), Rgba::hex(0xff7a4a));
      break;
    }
    case 3:
      for (int k = 0; k < 16; ++k) {
        double x = k < 8 ? rng.range(0, 300) : rng.range(724, 1024);
        // The roots are 10 below the bottom edge, so the blades grow in from outside the picture.
        // The tallest, 700, ends at y 78. Eight blades stand on each side, which leaves the middle
        // open.
        seaweed(c, x, kH + 10, rng.range(380, 700), rng.range(-60, 60), Rgba::hsv(100 + rng.range(-15, 15), 0.6, rng.range(0.4, 0.65)));
      }
      break;
    case 4:
      wreck(c, 760, 700, Rgba::hex(0x7a5a3a));
      sides(5, [&](double x, double y, int) { rock(c, rng, x, y, rng.range(70, 130), rng.range(40, 80), mix(t.deep, sand, 0.4)); });
      break;
    case 5:
    case 11:
      sides(7, [&](double x, double y, int) { rock(c, rng, x, y, rng.range(90, 170), rng.range(60, 140), mix(t.deep, Rgba::hex(0x303850), 0.6)); });
      specks(c, rng, 70, Rgba{0.5, 1.0, 1.0, 0.7});
      // Room 11 shares the rocks and specks of room 5 and adds the one large prop in the middle,
      // 360 wide around x 512.
      if (room == 11) arch(c, 512, 705, 360, 300, Rgba::hex(0x4a4660), Rgba::hex(0xb06aff));
      break;
    case 6:
      sides(6, [&](double x, double y, int) { rock(c, rng, x, y, rng.range(80, 150), rng.range(50, 110), Rgba::hex(0x3a2622)); });
      vent(c, 170, 715, 40);
      vent(c, 860, 710, 52);
      break;
    case 7:
      sides(6, [&](double x, double y, int) { crystal(c, x, y, rng.range(50, 110), rng.range(-0.3, 0.3), Rgba::hex(0xbfefff)); });
      break;
    case 8:
      pillar(c, 110, 720, 300, 60, false, Rgba::hex(0xd8c8a0));
      pillar(c, 930, 725, 220, 56, true, Rgba::hex(0xd8c8a0));
      for (int k = 0; k < 10; ++k) drawCoin(c, rng.range(200, 824), rng.range(720, 752), 9, true);
      break;
    case 9:
      sides(8, [&](double x, double y, int i) {
        branchCoral(c, rng, x, y, rng.range(22, 32), -kPi / 2, 4, Rgba::hsv(280 + i * 12, 0.6, 0.85));
      });
      specks(c, rng, 40, Rgba{1, 0.9, 1.0, 0.6});
      break;
    case 10:
      sides(10, [&](double x, double y, int) { crystal(c, x, y, rng.range(60, 140), rng.range(-0.35, 0.35), Rgba::hex(0x4fe0a0)); });
      break;
    case 12:
      chest(c, 150, 725, 130);
      chest(c, 880, 730, 110);
      pillar(c, 40, 720, 360, 54, false, Rgba::hex(0xc0a0e0));
      pillar(c, 990, 720, 360, 54, false, Rgba::hex(0xc0a0e0));
      for (int k = 0; k < 14; ++k) drawCoin(c, rng.range(240, 784), rng.range(722, 755), 9, true);
      break;
  }
  specks(c, rng, 60, Rgba{1, 1, 1, 0.35});
  // Comes last so that it darkens the props and the specks along with the water.
  vignette(c);
  return img;
}

}  // namespace

// Queues one task for each of the 12 rooms. A task paints its own image from its own seeds, so its
// picture does not depend on which room is painted first.
void family_backgrounds(Workshop& ws) {
  for (int room = 1; room <= 12; ++room) {
    // The room is captured by value because the loop variable changes, and then ends, while a task
    // may still be waiting to run.
    ws.spawn("background " + std::to_string(room), [room](Workshop& w) {
      Image bg = roomBackground(room);
      // Rooms 1 to 3 go to the resources under scene/, the others into their own package without
      // that folder: room 3 becomes scene/scene3BG.jpg, room 4 becomes scene4BG.jpg in package 4.
      // The name and the place must change together.
      if (room <= 3) w.addPicture(Place::resources(), numbered("scene/scene%dBG.jpg", room), bg);
      else w.addPicture(Place::package(room), numbered("scene%dBG.jpg", room), bg);
      // The hall's backdrop (also a match room's background) is the lagoon.
      if (room == 1) w.addPicture(Place::resources(), "hall_BG.png", bg);
    });
  }
}

}  // namespace art
