// Effects of the fishing scene: coins, explosions, glows, the water caustics, the ship, the
// skill-button shine, welfare rings, guide effects and the two figures (out of coins, mermaid).
#include "families/registry.h"
#include "families/sheets.h"
#include "toolkit/names.h"
#include "toolkit/widgets.h"

#include <cmath>
#include <vector>

namespace art {

namespace {

// Frame `i` counts from 0. Dividing by `n`, not `n - 1`, keeps the last frame from repeating the
// first when the cycle restarts. With n = 6, `turn` runs 0, 0.5, 0.87, 1, 0.87, 0.5 and then
// starts again at 0.
Image coinFrame(int size, bool gold, int i, int n) {
  Image img(size, size);
  Canvas c(img);
  // Half a turn over the cycle, face to face (the coin looks the same from both sides).
  double turn = std::fabs(std::sin(kPi * i / n));
  drawCoin(c, size / 2.0, size / 2.0, size / 2.0 - 3, gold, turn);
  // The glint belongs to frame 0 alone, where `turn` is 0, so it flashes once per cycle.
  if (i == 0) {
    star(c, size * 0.3, size * 0.28, size * 0.12, size * 0.03, 4, 0);
    setColor(c, Rgba{1, 1, 1, 0.9});
    cairo_fill(c);
  }
  return img;
}

// Tileable caustics: bright lines where three travelling waves cancel. Frame i of n loops.
Image causticFrame(int size, int i, int n) {
  Image img(size, size);
  // The loop below writes pixels straight into memory, past cairo. Cairo needs a flush before such
  // access and a dirty mark after it, so this call and `markDirty` belong together.
  img.flush();
  const double t = 2 * kPi * i / n;
  struct Wave {
    int mx, my, speed;
    double weight;
  };
  // `mx` and `my` must stay whole numbers: each wave then fits the tile a whole number of times
  // and opposite edges meet without a seam. `speed` must be whole too, so that every wave is back
  // at its starting phase after `n` frames. A negative speed reverses the travel.
  const Wave waves[] = {{3, 1, 1, 1.0}, {-1, 3, 2, 1.0}, {2, -3, -1, 0.8}, {4, 2, 1, 0.5}};
  for (int y = 0; y < size; ++y) {
    uint32_t* row = img.row(y);
    for (int x = 0; x < size; ++x) {
      double v = 0;
      for (const Wave& w : waves) v += w.weight * std::sin(2 * kPi * (w.mx * x + w.my * y) / size + w.speed * t);
      // Brightness peaks where the waves sum to 0 and is cut to 0 once |v| passes about 1.82,
      // because 1 - 1.82 * 0.55 is roughly 0.
      double k = std::max(0.0, 1.0 - std::fabs(v) * 0.55);
      // The fifth power thins the bright zones into lines. For |v| = 0.5, `k` is 0.725 but `a`
      // only about 0.19; at v = 0 the alpha is 0.95, stored as 242.
      double a = std::pow(k, 5) * 0.95;
      uint32_t A = static_cast<uint32_t>(std::lround(a * 255));
      // White at alpha A has A in all three colour channels once premultiplied, so the four bytes
      // are equal. A tinted version would have to scale each channel by the alpha itself.
      row[x] = (A << 24) | (A << 16) | (A << 8) | A;  // white, premultiplied
    }
  }
  img.markDirty();
  return img;
}

// All motion comes from sines of 2 * pi * i / n, so frame `n` would equal frame 0 and the cycle
// closes.
Image shipFrame(int i, int n) {
  Image img(150, 120);
  Canvas c(img);
  // The hull rocks by up to 0.06 radians, about 3.4 degrees, and bobs by up to 3 pixels. The extra
  // 1 radian in `bob` puts the two movements out of step.
  double rock = 0.06 * std::sin(2 * kPi * i / n), bob = 3 * std::sin(2 * kPi * i / n + 1);
  // Translate must come before rotate: the ship then rocks about its own origin, near the deck,
  // and not about the picture corner. Every coordinate below is relative to that point, so
  // negative y lies above it.
  cairo_translate(c, 75, 70 + bob);
  cairo_rotate(c, rock);
  // Hull.
  cairo_move_to(c, -62, 8);
  cairo_line_to(c, 66, 8);
  cairo_curve_to(c, 58, 30, 40, 40, 0, 40);
  cairo_curve_to(c, -40, 40, -56, 30, -62, 8);
  cairo_close_path(c);
  setLinear(c, 0, 8, 0, 40, {{0, Rgba::hex(0xb06a2c)}, {1, Rgba::hex(0x5a2e10)}});
  fillOutline(c, Rgba::hex(0x2a1404), 2);
  for (int k = 0; k < 4; ++k) {
    cairo_arc(c, -36 + k * 24, 20, 3.5, 0, 2 * kPi);
    setColor(c, Rgba::hex(0x2a1404));
    cairo_fill(c);
  }
  // Mast and sails.
  cairo_rectangle(c, -2, -60, 4, 70);
  setColor(c, Rgba::hex(0x5a2e10));
  cairo_fill(c);
  // The sails fill in step with the rocking, since both use the same sine.
  double billow = 4 * std::sin(2 * kPi * i / n);
  for (int k = 0; k < 2; ++k) {
    // Two sails of height 26 lie 32 apart, which leaves a gap of 6: the first spans -56 to -30,
    // the second -24 to 2.
    double top = -56 + k * 32, h = 26;
    cairo_move_to(c, -30 + k * 4, top);
    cairo_line_to(c, 30 - k * 4, top);
    // `billow` is added with the same sign on the right and left edges, so the whole sail leans
    // one way instead of growing wider.
    cairo_curve_to(c, 36 + billow, top + h / 2, 32, top + h, 28 - k * 4, top + h);
    cairo_line_to(c, -28 + k * 4, top + h);
    cairo_curve_to(c, -32, top + h, -36 + billow, top + h / 2, -30 + k * 4, top);
    cairo_close_path(c);
    setLinear(c, 0, top, 0, top + h, {{0, Rgba::hex(0xfffdf2)}, {1, Rgba::hex(0xe6d8b8)}});
    fillOutline(c, Rgba::hex(0x6b5a40), 1.5);
  }
  cairo_move_to(c, 2, -60);
  cairo_line_to(c, 22 + billow, -54);
  cairo_line_to(c, 2, -48);
  cairo_close_path(c);
  setColor(c, palette::kRed);
  cairo_fill(c);
  return img;
}

// The frame around a skill button; frames 1 .. 9 carry a light sweeping across it.
Image skillFrame(int i) {
  Image img(92, 92);
  Canvas c(img);
  double cx = 46, r = 42;
  cairo_arc(c, cx, cx, r, 0, 2 * kPi);
  // The inner circle runs the opposite way to the outer one. Under cairo's default winding rule
  // the two cancel inside, which leaves a hole for the button picture; a second `cairo_arc` in the
  // same direction would fill it.
  cairo_arc_negative(c, cx, cx, r - 7, 2 * kPi, 0);
  setLinear(c, 0, 4, 0, 88, {{0, Rgba::hex(0xfff1a8)}, {0.5, Rgba::hex(0xe0a020)}, {1, Rgba::hex(0x8a5200)}});
  fillOutline(c, Rgba::hex(0x4a2800), 1.5);
  // The caller passes 1 to 10, so frame 10 is the plain frame without light.
  if (i < 10) {
    cairo_save(c);
    cairo_arc(c, cx, cx, r, 0, 2 * kPi);
    // The clip is the full outer disc, not just the ring, so the light also crosses the open
    // middle. The save and restore around it keep the clip from outliving this block.
    cairo_clip(c);
    // The band moves 13 pixels per frame. Its bottom edge starts at x = -31 in frame 1 and at x =
    // 73 in frame 9, and its top edge is shifted 30 further right to give the slant.
    double x = -44 + i * 13.0;
    cairo_move_to(c, x, 92);
    cairo_line_to(c, x + 18, 92);
    cairo_line_to(c, x + 48, 0);
    cairo_line_to(c, x + 30, 0);
    cairo_close_path(c);
    setColor(c, Rgba{1, 1, 1, 0.55});
    cairo_fill(c);
    cairo_restore(c);
  }
  return img;
}

// Plays once instead of looping, so time divides by `n - 1` and the last frame lands exactly on t
// = 1. `n` must be at least 2, or the division is by zero.
Image explosionFrame(int size, int i, int n) {
  Image img(size, size);
  Canvas c(img);
  double t = static_cast<double>(i) / (n - 1), cx = size / 2.0, R = size * 0.47;
  // Full strength up to the halfway point, then a straight fall to 0: t = 0.75 gives 0.5.
  double fade = t < 0.5 ? 1.0 : 1.0 - (t - 0.5) / 0.5;
  glowSpot(c, cx, cx, R * (0.4 + 0.6 * t), Rgba::hex(0xffb020).withAlpha(0.8 * fade));
  // The hot core loses its alpha by t = 0.4, and the condition keeps that alpha from going
  // negative afterwards.
  if (t < 0.4) glowSpot(c, cx, cx, R * (0.3 + t), Rgba{1, 1, 0.85, 1 - t / 0.4});
  for (int ring = 0; ring < 2; ++ring) {
    // The second ring starts 0.15 later. The clamp holds it at its smallest size until then and
    // keeps the square root below from getting a negative number.
    double tr = std::max(0.0, t - ring * 0.15);
    // The square root makes the ring burst out fast and then slow down: at tr = 0.25 it already
    // has a radius of 0.575 R.
    cairo_arc(c, cx, cx, R * (0.15 + 0.85 * std::sqrt(tr)), 0, 2 * kPi);
    setColor(c, (ring ? Rgba::hex(0xff6a1a) : Rgba::hex(0xfff0a0)).withAlpha(0.9 * fade));
    cairo_set_line_width(c, std::max(1.0, size * 0.05 * (1 - tr)));
    cairo_stroke(c);
  }
  // The fixed seed gives each frame the same random sequence, so every spark keeps its direction
  // and its share of the distance while `t` carries it outwards. Changing the number or order of
  // the draws rearranges all sparks.
  Rng rng(1234);
  for (int k = 0; k < 12; ++k) {
    double a = rng.range(0, 2 * kPi), d = R * std::sqrt(t) * rng.range(0.5, 1.0);
    star(c, cx + std::cos(a) * d, cx + std::sin(a) * d, size * 0.04 * fade + 1, size * 0.012, 4, a);
  }
  // One fill paints all twelve stars gathered by the loop, so they share a colour and fade
  // together.
  setColor(c, Rgba{1, 1, 0.8, fade});
  cairo_fill(c);
  return img;
}

Image raysFrame(int size, int i, int n, const Rgba& color) {
  Image img(size, size);
  Canvas c(img);
  double cx = size / 2.0;
  // The pulse stays between 0.7 and 1, so the rays' radius never exceeds half the picture.
  double pulse = 0.85 + 0.15 * std::sin(2 * kPi * i / n);
  glowSpot(c, cx, cx, cx * 0.75 * pulse, color.withAlpha(0.7));
  // Over the whole cycle the rays turn by just one fourteenth of a circle, the spacing of the 14
  // rays, so the loop closes without a jump. The two 14s must change together.
  drawRays(c, cx, cx, cx * pulse, 14, 2 * kPi * i / n / 14, color.shade(0.4).withAlpha(0.8));
  return img;
}

// A rotating magic circle around welfare fish, marked with `marks` fish signs and a caption.
Image ringImage(int size, int marks, const std::string& caption, const Rgba& color) {
  Image img(size, size);
  Canvas c(img);
  // The margin of 6 pixels leaves room for the outer half of the ring's stroke.
  double cx = size / 2.0, r = size / 2.0 - 6;
  for (double k : {1.0, 0.86}) {
    cairo_arc(c, cx, cx, r * k, 0, 2 * kPi);
    setColor(c, color.withAlpha(0.9));
    cairo_set_line_width(c, std::max(2.0, size * (k == 1.0 ? 0.025 : 0.012)));
    cairo_stroke(c);
  }
  cairo_save(c);
  // The temporary vector lives until the end of this statement, which is enough because cairo
  // copies the dash lengths. The restore below ends the dashing, so the outlines of the marks come
  // out solid.
  cairo_set_dash(c, std::vector<double>{size * 0.03, size * 0.02}.data(), 2, 0);
  cairo_arc(c, cx, cx, r * 0.93, 0, 2 * kPi);
  setColor(c, color.shade(0.5).withAlpha(0.8));
  cairo_set_line_width(c, std::max(1.5, size * 0.02));
  cairo_stroke(c);
  cairo_restore(c);
  for (int m = 0; m < marks; ++m) {
    // Subtracting a quarter turn puts the first mark at the top; three marks then stand at -90, 30
    // and 150 degrees, clockwise because y points down.
    double a = 2 * kPi * m / marks - kPi / 2;
    double x = cx + std::cos(a) * r * 0.93, y = cx + std::sin(a) * r * 0.93;
    cairo_arc(c, x, y, size * 0.06, 0, 2 * kPi);
    setRadial(c, x, y, 0, size * 0.06, {{0, Rgba{1, 1, 1}}, {1, color}});
    fillOutline(c, color.shade(-0.6), 1.5);
  }
  TextStyle st;
  st.size = size * 0.09;
  st.top = Rgba{1, 1, 1};
  st.bottom = color.shade(0.5);
  st.outline = color.shade(-0.7);
  st.outlineWidth = std::max(1.5, st.size * 0.1);
  // The caption appears twice, half a turn apart, at the upper right and lower left. Each copy is
  // drawn above the centre in rotated coordinates, so the state has to be restored before the next
  // rotation.
  for (double a : {kPi * 0.25, kPi * 1.25}) {
    cairo_save(c);
    cairo_translate(c, cx, cx);
    cairo_rotate(c, a);
    drawTextCentred(c, caption, 0, -r * 0.78, st);
    cairo_restore(c);
  }
  return img;
}

Image handFrame(int i) {
  Image img(72, 84);
  Canvas c(img);
  // Frame 1 is the pressed pose: the same hand 6 pixels lower, with an arc at the fingertip.
  double press = i == 1 ? 6 : 0;
  cairo_translate(c, 0, press);
  // A pointing hand: finger up-left, palm below.
  cairo_move_to(c, 20, 6);
  cairo_curve_to(c, 26, 0, 34, 4, 33, 12);
  cairo_line_to(c, 33, 38);
  cairo_curve_to(c, 40, 32, 48, 34, 50, 40);
  cairo_curve_to(c, 56, 36, 63, 40, 63, 47);
  cairo_curve_to(c, 68, 46, 70, 52, 69, 58);
  cairo_curve_to(c, 69, 70, 60, 78, 46, 78);
  cairo_line_to(c, 30, 78);
  cairo_curve_to(c, 20, 76, 12, 66, 8, 54);
  cairo_curve_to(c, 5, 46, 12, 42, 19, 50);
  cairo_line_to(c, 19, 14);
  cairo_curve_to(c, 18, 10, 18, 8, 20, 6);
  cairo_close_path(c);
  setLinear(c, 0, 0, 0, 78, {{0, Rgba::hex(0xffffff)}, {1, Rgba::hex(0xffd9b8)}});
  fillOutline(c, Rgba::hex(0x4a2a10), 2.5);
  if (i == 1) {
    // Subtracting `press` cancels the translation above, so the arc is centred at y = 6 of the
    // picture and does not move down with the hand.
    cairo_arc(c, 26, 6 - press, 12, kPi * 1.1, kPi * 1.9);
    setColor(c, Rgba{1, 1, 1, 0.9});
    cairo_set_line_width(c, 2.5);
    cairo_stroke(c);
  }
  return img;
}

Image guideRing(int size, const Rgba& color, bool dashed) {
  Image img(size, size);
  Canvas c(img);
  double cx = size / 2.0;
  glowSpot(c, cx, cx, cx, color.withAlpha(0.35));
  // Dashes scale with the ring, and cairo copies them before the temporary vector is gone.
  if (dashed) cairo_set_dash(c, std::vector<double>{size * 0.06, size * 0.04}.data(), 2, 0);
  cairo_arc(c, cx, cx, cx * 0.8, 0, 2 * kPi);
  setColor(c, color.shade(0.5));
  cairo_set_line_width(c, std::max(2.0, size * 0.04));
  cairo_stroke(c);
  cairo_set_dash(c, nullptr, 0, 0);
  for (int k = 0; k < 6; ++k) {
    double a = k * kPi / 3;
    // Six stars sit on the ring's own radius, 60 degrees apart, each turned by its own angle so
    // that they point outwards alike.
    star(c, cx + std::cos(a) * cx * 0.8, cx + std::sin(a) * cx * 0.8, size * 0.07, size * 0.02, 4, a);
  }
  setColor(c, Rgba{1, 1, 1, 0.95});
  cairo_fill(c);
  return img;
}

// A round sad fish with empty pockets: shown when the player is out of coins.
Image brokeFrame(int i) {
  Image img(220, 200);
  Canvas c(img);
  double cx = 110, cy = 104;
  // Tail and fins.
  cairo_move_to(c, cx - 70, cy);
  cairo_line_to(c, cx - 104, cy - 34);
  cairo_line_to(c, cx - 100, cy + 38);
  cairo_close_path(c);
  setColor(c, Rgba::hex(0x7fb6ff));
  fillOutline(c, Rgba::hex(0x14306a), 3);
  // Drawn after the tail, whose tip at `cx - 70` lies inside the body's half width of 78, so the
  // joint is hidden.
  ellipse(c, cx, cy, 78, 70);
  setRadial(c, cx - 20, cy - 25, 0, 90, {{0, Rgba::hex(0xd8ecff)}, {0.6, Rgba::hex(0x8cc2ff)}, {1, Rgba::hex(0x4f86d8)}});
  fillOutline(c, Rgba::hex(0x14306a), 3.5);
  // Eyes (sad), tears and a wobbly mouth.
  for (int s = -1; s <= 1; s += 2) {
    double ex = cx + 10 + s * 24, ey = cy - 16;
    ellipse(c, ex, ey, 13, 15);
    setColor(c, Rgba{1, 1, 1});
    fillOutline(c, Rgba::hex(0x14306a), 2.5);
    cairo_arc(c, ex + 2, ey + 4, 6, 0, 2 * kPi);
    setColor(c, Rgba::hex(0x101020));
    cairo_fill(c);
    // The sign of `s` mirrors the slope: each brow is 8 pixels higher at its inner end, towards
    // the other eye, which makes the look sad.
    cairo_move_to(c, ex - 12, ey - 20 - s * 4);
    cairo_line_to(c, ex + 10, ey - 20 + s * 4);
    setColor(c, Rgba::hex(0x14306a));
    cairo_set_line_width(c, 3);
    cairo_stroke(c);
    // The tears are the sole difference between the two frames; they slide down 16 pixels.
    double drop = i == 0 ? 0 : 16;
    cairo_move_to(c, ex, ey + 14 + drop);
    cairo_curve_to(c, ex + 6, ey + 24 + drop, ex + 4, ey + 30 + drop, ex, ey + 30 + drop);
    cairo_curve_to(c, ex - 4, ey + 30 + drop, ex - 6, ey + 24 + drop, ex, ey + 14 + drop);
    setColor(c, Rgba::hex(0x5fd8ff));
    cairo_fill(c);
  }
  cairo_move_to(c, cx - 14, cy + 34);
  // The control points lie above the ends, as y points down, so the mouth curves into a frown.
  cairo_curve_to(c, cx, cy + 22, cx + 20, cy + 22, cx + 34, cy + 34);
  setColor(c, Rgba::hex(0x14306a));
  cairo_set_line_width(c, 3.5);
  cairo_stroke(c);
  // Empty pockets turned out.
  for (int s = -1; s <= 1; s += 2) {
    double px = cx + s * 52, py = cy + 44;
    cairo_move_to(c, px - 12, py);
    cairo_line_to(c, px + 12, py);
    cairo_curve_to(c, px + 14, py + 22, px - 14, py + 22, px - 12, py);
    setColor(c, Rgba{1, 1, 1});
    fillOutline(c, Rgba::hex(0x14306a), 2);
  }
  return img;
}

// A mermaid waving: the figure of the end of a match.
Image mermaidFrame(int i) {
  Image img(200, 260);
  Canvas c(img);
  // Moves nothing but the raised hand, from (150, 40) to (156, 28); the rest of the figure is the
  // same in both frames.
  double wave = i == 0 ? 0 : 1;
  // Tail.
  cairo_move_to(c, 86, 130);
  cairo_curve_to(c, 70, 180, 90, 215, 118, 232);
  cairo_line_to(c, 96, 256);
  cairo_line_to(c, 150, 246);
  cairo_line_to(c, 132, 226);
  cairo_curve_to(c, 124, 190, 134, 160, 124, 130);
  cairo_close_path(c);
  setLinear(c, 70, 130, 150, 250, {{0, Rgba::hex(0x4fe0c0)}, {1, Rgba::hex(0x1f7fb0)}});
  fillOutline(c, Rgba::hex(0x0c3050), 3);
  for (int k = 0; k < 5; ++k) {
    // Odd rows shift 10 pixels to the right to stagger the scales. Angles 0 to pi give the lower
    // half of a circle, as y points down.
    cairo_arc(c, 100 + (k % 2) * 10, 150 + k * 16, 7, 0, kPi);
    setColor(c, Rgba{1, 1, 1, 0.35});
    cairo_set_line_width(c, 1.5);
    cairo_stroke(c);
  }
  // Body and arms.
  cairo_move_to(c, 88, 132);
  cairo_curve_to(c, 84, 110, 86, 88, 96, 76);
  cairo_line_to(c, 116, 76);
  cairo_curve_to(c, 126, 90, 126, 112, 122, 132);
  cairo_close_path(c);
  setColor(c, Rgba::hex(0xffd8b8));
  fillOutline(c, Rgba::hex(0x5a2a10), 2.5);
  double ax = 150 + wave * 6, ay = 40 - wave * 12;
  cairo_move_to(c, 118, 84);
  cairo_curve_to(c, 132, 76, 140, 60, ax, ay);
  // The round cap stays in the drawing state, so it also applies to the second arm and, later, to
  // the smile.
  cairo_set_line_cap(c, CAIRO_LINE_CAP_ROUND);
  strokeOutlined(c, Rgba::hex(0x5a2a10), 10, Rgba::hex(0xffd8b8), 6.5);
  cairo_move_to(c, 92, 86);
  cairo_curve_to(c, 80, 100, 74, 112, 80, 124);
  strokeOutlined(c, Rgba::hex(0x5a2a10), 10, Rgba::hex(0xffd8b8), 6.5);
  // Shells.
  for (int s = -1; s <= 1; s += 2) {
    ellipse(c, 106 + s * 9, 96, 8, 7);
    setColor(c, Rgba::hex(0xff7fa8));
    fillOutline(c, Rgba::hex(0x7a1f40), 1.5);
  }
  // Head and hair.
  cairo_move_to(c, 78, 40);
  cairo_curve_to(c, 70, 80, 74, 120, 64, 140);
  cairo_curve_to(c, 90, 120, 92, 90, 100, 60);
  cairo_close_path(c);
  setColor(c, Rgba::hex(0xe84a5f));
  fillOutline(c, Rgba::hex(0x6a1020), 2);
  // The order makes the layers: the long hair is already down, the face covers its upper part, and
  // the fringe that follows covers the top of the face.
  cairo_arc(c, 106, 50, 24, 0, 2 * kPi);
  setColor(c, Rgba::hex(0xffdcc0));
  fillOutline(c, Rgba::hex(0x5a2a10), 2.5);
  cairo_move_to(c, 80, 52);
  cairo_curve_to(c, 80, 20, 130, 14, 132, 44);
  cairo_curve_to(c, 118, 34, 100, 32, 80, 52);
  setColor(c, Rgba::hex(0xe84a5f));
  fillOutline(c, Rgba::hex(0x6a1020), 2);
  for (int s = -1; s <= 1; s += 2) {
    cairo_arc(c, 106 + s * 9, 52, 3, 0, 2 * kPi);
    setColor(c, Rgba::hex(0x202040));
    cairo_fill(c);
  }
  cairo_arc(c, 106, 58, 8, 0.2 * kPi, 0.8 * kPi);
  setColor(c, Rgba::hex(0xa02040));
  cairo_set_line_width(c, 2);
  cairo_stroke(c);
  return img;
}

}  // namespace

// File names mostly count from 1 while the drawing functions count from 0, hence `i - 1`. The
// frame total passed along must match the loop bound, or the cycle jumps or stops short.
void family_effects(Workshop& ws) {
  for (int i = 1; i <= 6; ++i) ws.addFrame(kCommons0, numbered("coin_%d.png", i), coinFrame(64, true, i - 1, 6));
  for (int i = 1; i <= 9; ++i) ws.addFrame(kCommons0, numbered("jb_%d.png", i), coinFrame(44, true, i - 1, 9));
  for (int i = 1; i <= 9; ++i) ws.addFrame(kCommons0, numbered("yb_%d.png", i), coinFrame(44, false, i - 1, 9));
  for (int i = 1; i <= 2; ++i) ws.addFrame(kCommons0, numbered("hand%d.png", i), handFrame(i - 1));

  for (int i = 1; i <= 32; ++i) ws.addFrame(kGameScene2, numbered("wave_frame_%d.png", i), causticFrame(256, i - 1, 32));
  for (int i = 1; i <= 8; ++i) ws.addFrame(kGameScene2, numbered("ship%d.png", i), shipFrame(i - 1, 8));
  ws.addFrame(kGameScene2, "smallthree.png", ringImage(210, 3, "3 IN 1", Rgba::hex(0x5fe8ff)));
  ws.addFrame(kGameScene2, "bigfour.png", ringImage(380, 4, "4 IN 1", Rgba::hex(0xffc83a)));
  ws.addFrame(kGameScene2, "allcatch.png", ringImage(260, 5, "ALL CATCH", Rgba::hex(0xff5fa8)));

  // `skillFrame` takes the number from the file name unchanged, since its light position and its
  // plain tenth frame are set for 1 to 10.
  for (int i = 1; i <= 10; ++i) ws.addFrame(kGameScene1, numbered("jineng_%d.png", i), skillFrame(i));
  {
    Image cd(84, 84);
    Canvas c(cd);
    cairo_arc(c, 42, 42, 40, 0, 2 * kPi);
    setColor(c, Rgba{0, 0, 0, 0.6});
    cairo_fill(c);
    ws.addFrame(kGameScene1, "cd.png", std::move(cd));
  }

  // These names start at 0, so `i` goes in directly; i = 19 of 20 gives t = 1, the fully faded
  // end.
  for (int i = 0; i <= 19; ++i) ws.addFrame(kGameScene3, numbered("quan%d.png", i), explosionFrame(220, i, 20));
  for (int i = 1; i <= 10; ++i) ws.addFrame(kGameScene3, numbered("panziguang%d.png", i), raysFrame(280, i - 1, 10, Rgba::hex(0xffd24a)));
  {
    Image plate(260, 260);
    Canvas c(plate);
    drawRays(c, 130, 130, 128, 18, 0, Rgba::hex(0xffe27a).withAlpha(0.75));
    cairo_arc(c, 130, 130, 78, 0, 2 * kPi);
    // The gradient's centre is 20 pixels up and left of the disc's, which makes the plate look lit
    // from that side.
    setRadial(c, 110, 110, 0, 90, {{0, Rgba::hex(0xfff6c0)}, {0.6, Rgba::hex(0xffc22a)}, {1, Rgba::hex(0xb06a00)}});
    fillOutline(c, Rgba::hex(0x5a3000), 4);
    cairo_arc(c, 130, 130, 64, 0, 2 * kPi);
    setColor(c, Rgba::hex(0x8a4f00).withAlpha(0.7));
    cairo_set_line_width(c, 3);
    cairo_stroke(c);
    ws.addFrame(kGameScene3, "bfishbgguang.png", std::move(plate));
  }
  {
    Image glow(360, 360);
    Canvas c(glow);
    glowSpot(c, 180, 180, 178, Rgba::hex(0xfff0a0).withAlpha(0.85));
    drawRays(c, 180, 180, 176, 24, 0.1, Rgba{1, 1, 1, 0.35});
    ws.addFrame(kGameScene3, "bfisguang.png", std::move(glow));
  }
  {
    Image st(150, 150);
    Canvas c(st);
    glowSpot(c, 75, 75, 74, Rgba::hex(0xfff0a0).withAlpha(0.6));
    star(c, 75, 75, 62, 26, 5, 0);
    // The gradient spans the star's own reach, 75 - 62 = 13 to 75 + 62 = 137, so changing its
    // radius means changing these ends too.
    setLinear(c, 0, 13, 0, 137, {{0, Rgba::hex(0xfffbe0)}, {0.5, Rgba::hex(0xffd030)}, {1, Rgba::hex(0xe08a00)}});
    fillOutline(c, Rgba::hex(0x6a3a00), 3.5);
    ws.addFrame(kGameScene3, "bfishstar.png", std::move(st));
  }
  ws.addFrame(kGameScene3, "yindaoquan.png", guideRing(150, Rgba::hex(0x7fffb0), true));
  ws.addFrame(kGameScene3, "fanweitexiaoone.png", guideRing(170, Rgba::hex(0x4fffa0), false));
  // A still picture: frame 0 of 1 gives no rotation and a pulse of 0.85.
  ws.addFrame(kGameScene3, "fanweitexiaotwo.png", raysFrame(190, 0, 1, Rgba::hex(0x7dffc0)));
  ws.addFrame(kGameScene3, "jiguangtexiaoone.png", guideRing(170, Rgba::hex(0xff6a6a), false));
  ws.addFrame(kGameScene3, "jiguangtexiaotwo.png", raysFrame(190, 0, 1, Rgba::hex(0xff9a7a)));

  for (int i = 1; i <= 2; ++i) ws.addFrame(kNoYaSuo, numbered("qiongshen%d.png", i), brokeFrame(i - 1));
  for (int i = 1; i <= 2; ++i) ws.addFrame(kNoYaSuo, numbered("bs_meirenyu%d.png", i), mermaidFrame(i - 1));
}

}  // namespace art
