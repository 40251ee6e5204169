// Bullets (drawn pointing up, like the barrels), laser beams, nets and the hit sparks.
#include "families/registry.h"
#include "families/sheets.h"
#include "toolkit/names.h"
#include "toolkit/widgets.h"

#include <cmath>
#include <cstdio>

namespace art {

namespace {

// A shell with fins: body colours for the plain phase; `bright` draws the flashing head phase.
Image shellImage(int w, int h, const Rgba& color, bool bright) {
  // The bright phase needs a wider border for its glow. A 14 by 28 shell gives an image of 26 by
  // 40 when bright and 18 by 32 when plain; the border is equal on all sides, so the shell stays
  // centred in both.
  int pad = bright ? 6 : 2;
  Image img(w + 2 * pad, h + 2 * pad);
  Canvas c(img);
  // Moving the origin by the border lets all the shape code below work in plain w by h coordinates
  // for either phase.
  cairo_translate(c, pad, pad);
  double cx = w / 2.0;
  if (bright) glowSpot(c, cx, h * 0.4, w * 0.95, color.shade(0.3).withAlpha(0.85));
  // Fins.
  cairo_move_to(c, cx - w * 0.2, h * 0.62);
  // Both fins are one trapezoid. The body, painted later down to 0.86 of the height, hides its
  // middle and leaves the two sides and the tail visible.
  cairo_line_to(c, cx - w * 0.5, h * 0.98);
  cairo_line_to(c, cx + w * 0.5, h * 0.98);
  cairo_line_to(c, cx + w * 0.2, h * 0.62);
  cairo_close_path(c);
  setColor(c, color.shade(bright ? 0.2 : -0.3));
  fillOutline(c, color.shade(-0.7), 1.2);
  // Body.
  cairo_move_to(c, cx, 1);
  // The right side runs down from the nose and the second curve returns up the left with mirrored
  // offsets. A change to one curve needs the same change in the other to keep the shell
  // symmetrical.
  cairo_curve_to(c, cx + w * 0.42, h * 0.18, cx + w * 0.34, h * 0.6, cx + w * 0.26, h * 0.86);
  cairo_line_to(c, cx - w * 0.26, h * 0.86);
  cairo_curve_to(c, cx - w * 0.34, h * 0.6, cx - w * 0.42, h * 0.18, cx, 1);
  cairo_close_path(c);
  // The bright phase shades along the length, white at the nose. The plain phase shades across the
  // width with its light at 35%, which makes the body look round.
  if (bright) setLinear(c, 0, 0, 0, h, {{0, Rgba{1, 1, 1}}, {0.5, color.shade(0.6)}, {1, color.shade(0.2)}});
  else setLinear(c, cx - w / 2, 0, cx + w / 2, 0, {{0, color.shade(-0.4)}, {0.35, color.shade(0.45)}, {1, color.shade(-0.5)}});
  fillOutline(c, color.shade(-0.7), 1.2);
  cairo_arc(c, cx - w * 0.08, h * 0.28, w * 0.1, 0, 2 * kPi);
  setColor(c, Rgba{1, 1, 1, 0.7});
  cairo_fill(c);
  return img;
}

// The parts nest by radius: for size 44 the glow reaches 22, the ball 9.9 and the crosshair about
// 8.4, so the sight stays within the ball.
Image orbImage(int size, const Rgba& color) {
  Image img(size, size);
  Canvas c(img);
  double cx = size / 2.0;
  glowSpot(c, cx, cx, cx, color.withAlpha(0.8));
  cairo_arc(c, cx, cx, cx * 0.45, 0, 2 * kPi);
  // The gradient centre is moved up and left to place the highlight. The far rim of the ball then
  // lies outside the gradient circle, where cairo goes on with the last colour.
  setRadial(c, cx - cx * 0.12, cx - cx * 0.12, 0, cx * 0.45, {{0, Rgba{1, 1, 1}}, {0.6, color.shade(0.4)}, {1, color}});
  cairo_fill(c);
  drawCrosshair(c, cx, cx, cx * 0.38, Rgba{1, 1, 1, 0.8});
  return img;
}

// A beam pointing up, w x h, with a flicker that changes with `phase`.
Image beamImage(int w, int h, const Rgba& color, double phase, uint64_t seed) {
  Image img(w, h);
  Canvas c(img);
  // The seed and the order of the draws fix the arcs, so a beam comes out the same on each run. An
  // extra draw in the middle would change all the arcs after it.
  Rng rng(seed);
  double cx = w / 2.0;
  for (int layer = 0; layer < 3; ++layer) {
    // The three layers are a wide halo, a body and a white core, each swelling by up to 12% with
    // the sine of the phase. Adding the layer number keeps them out of step. At phase 1.6 the halo
    // of a 96 pixel beam is about 54 pixels to each side, so the image edge trims it.
    double k = (layer == 0 ? 0.5 : layer == 1 ? 0.3 : 0.12) * (1 + 0.12 * std::sin(phase + layer));
    roundedRect(c, cx - w * k, 0, 2 * w * k, h, w * k);
    Rgba col = layer == 0 ? color.withAlpha(0.35) : layer == 1 ? color.shade(0.3).withAlpha(0.8) : Rgba{1, 1, 1, 0.95};
    // The last fifth of the length fades out: on a 260 pixel beam the fade starts at y 208, and
    // the lower end has no visible edge.
    setLinear(c, 0, 0, 0, h, {{0, col}, {0.8, col}, {1, col.withAlpha(0)}});
    cairo_fill(c);
  }
  cairo_set_line_width(c, std::max(1.0, w * 0.04));
  cairo_set_line_cap(c, CAIRO_LINE_CAP_ROUND);
  for (int k = 0; k < 3; ++k) {
    double x = cx + rng.range(-w * 0.3, w * 0.3);
    cairo_move_to(c, x, 0);
    // Each arc takes a new sideways position every tenth of the height and stops before 0.85,
    // about where the beam itself fades.
    for (double y = 0; y < h * 0.85; y += h / 10.0) cairo_line_to(c, cx + rng.range(-w * 0.35, w * 0.35), y);
  }
  setColor(c, Rgba{1, 1, 1, 0.6});
  // The three arcs are stroked as one path, so their crossings do not become more opaque than the
  // rest.
  cairo_stroke(c);
  return img;
}

// A fishing net: a ring with a mesh inside, seen from above.
Image netImage(int size, const Rgba& rope, const Rgba& rim, uint64_t seed) {
  Image img(size, size);
  Canvas c(img);
  // The 4 pixel margin makes room for the rim and the knots on it. A knot has a radius of 0.035 of
  // the size, 3.92 for a 112 pixel net, so a net much larger than that needs a larger margin.
  double cx = size / 2.0, r = size / 2.0 - 4;
  Rng rng(seed);
  // The clip lets the mesh loops overshoot the circle freely. It has to be lifted again before the
  // rim is drawn, or the outer half of the rim would be cut away.
  cairo_save(c);
  cairo_arc(c, cx, cx, r, 0, 2 * kPi);
  cairo_clip(c);
  setRadial(c, cx, cx, 0, r, {{0, rope.withAlpha(0.05)}, {1, rope.withAlpha(0.25)}});
  cairo_paint(c);
  cairo_set_line_width(c, std::max(1.0, size * 0.012));
  setColor(c, rope.withAlpha(0.85));
  double step = size / 9.0;
  // For each d, one line falls to the right and one to the left, both through the point d to the
  // side of the centre. Together they form a diamond mesh with a ninth of the size between lines.
  for (double d = -size; d <= size; d += step) {
    cairo_move_to(c, cx + d - size, cx - size);
    cairo_line_to(c, cx + d + size, cx + size);
    cairo_move_to(c, cx + d + size, cx - size);
    cairo_line_to(c, cx + d - size, cx + size);
  }
  cairo_stroke(c);
  for (double d = -size; d <= size; d += step)
    for (double e = -size; e <= size; e += step) {
      // This is where a falling line, x - y = d, meets a rising one, x + y = e, measured from the
      // centre. With d = 0 and e = 20 the knot is at 10, 10.
      double x = cx + (d + e) / 2, y = cx + (e - d) / 2;
      cairo_arc(c, x, y, std::max(1.0, size * 0.012) * 1.2, 0, 2 * kPi);
      setColor(c, rim.withAlpha(0.9));
      cairo_fill(c);
    }
  cairo_restore(c);
  // The circle must be drawn again because cairo_clip used up the earlier path.
  cairo_arc(c, cx, cx, r, 0, 2 * kPi);
  strokeOutlined(c, rim.shade(-0.4), std::max(3.0, size * 0.06), rim, std::max(1.5, size * 0.03));
  for (int k = 0; k < 8; ++k) {
    // The knots sit 45 degrees apart with a random shift of up to 0.1 radian, so the net looks
    // less mechanical.
    double a = k * kPi / 4 + rng.range(-0.1, 0.1);
    cairo_arc(c, cx + std::cos(a) * r, cx + std::sin(a) * r, std::max(2.0, size * 0.035), 0, 2 * kPi);
    setRadial(c, cx + std::cos(a) * r, cx + std::sin(a) * r, 0, size * 0.035, {{0, Rgba{1, 1, 1}}, {1, rim}});
    cairo_fill(c);
  }
  return img;
}

// Frame i of n of a hit spark: an expanding ring, radiating sparks, then fading specks.
Image sparkFrame(int size, int i, int n, const Rgba& color, uint64_t seed) {
  Image img(size, size);
  Canvas c(img);
  // t runs from exactly 0 on the first frame to 1 on the last. n must be at least 2, since it is
  // divided by n - 1.
  double t = static_cast<double>(i) / (n - 1), cx = size / 2.0;
  double R = size * 0.46;
  // Everything stays at full strength until t = 0.6 and then fades evenly: at 0.8 half is left,
  // and at the last frame nothing.
  double fadeOut = t < 0.6 ? 1.0 : 1.0 - (t - 0.6) / 0.4;
  if (t < 0.35) glowSpot(c, cx, cx, R * (0.3 + t), color.shade(0.5).withAlpha(0.9 * (1 - t / 0.35)));
  // The square root makes the ring burst out quickly and then slow down: at a quarter of the time
  // it already has 0.6 of its full radius.
  double ringR = R * (0.2 + 0.8 * std::sqrt(t));
  cairo_arc(c, cx, cx, ringR, 0, 2 * kPi);
  setColor(c, color.shade(0.4).withAlpha(0.8 * fadeOut));
  cairo_set_line_width(c, std::max(1.0, size * 0.04 * (1 - t)));
  cairo_stroke(c);
  // The caller passes one seed for all frames of a set, so each spark keeps its angle and speed
  // and only t moves it. The number of draws must not depend on t, or the sparks would jump
  // between frames.
  Rng rng(seed);
  cairo_set_line_cap(c, CAIRO_LINE_CAP_ROUND);
  for (int k = 0; k < 14; ++k) {
    double a = rng.range(0, 2 * kPi), v = rng.range(0.55, 1.0), len = rng.range(0.08, 0.18);
    double d = R * v * std::sqrt(t);
    double x0 = cx + std::cos(a) * d, y0 = cx + std::sin(a) * d;
    // The limit at 0 stops a tail from crossing the centre and coming out on the other side while
    // the spark is still close to it.
    double x1 = cx + std::cos(a) * std::max(0.0, d - R * len), y1 = cx + std::sin(a) * std::max(0.0, d - R * len);
    cairo_move_to(c, x0, y0);
    cairo_line_to(c, x1, y1);
  }
  setColor(c, Rgba{1, 1, 0.9, 0.95 * fadeOut});
  cairo_set_line_width(c, std::max(1.2, size * 0.018));
  cairo_stroke(c);
  for (int k = 0; k < 10; ++k) {
    // The specks travel in step with t and not with its square root, so they trail behind the
    // sparks early on.
    double a = rng.range(0, 2 * kPi), d = R * rng.range(0.3, 0.95) * t;
    star(c, cx + std::cos(a) * d, cx + std::sin(a) * d, size * 0.03, size * 0.012, 4, a);
  }
  setColor(c, color.shade(0.7).withAlpha(fadeOut));
  cairo_fill(c);
  return img;
}

}  // namespace

void family_bullets(Workshop& ws) {
  auto add = [&](const std::string& n, Image img) { ws.addFrame(kGameScene1, n, std::move(img)); };
  // The head name is stored because it does not follow from the type number: 3 goes with 33kq, but
  // 33 with 333kq. Note that bullet_33.png is the plain shell of type 33, while bullet_33kq.png is
  // the bright one of type 3.
  struct Shell {
    int type;
    const char* head;
    int w, h;
    uint32_t color;
  };
  const Shell shells[] = {{1, "bullet_11kq.png", 14, 28, 0x9fb8d0}, {2, "bullet_22kq.png", 17, 32, 0x4f9fff},
                          {3, "bullet_33kq.png", 19, 36, 0x38d8b8}, {33, "bullet_333kq.png", 22, 40, 0xb46cff},
                          {34, "bullet_344kq.png", 24, 44, 0xffb020}, {35, "bullet_355kq.png", 26, 46, 0xff4f7a}};
  for (const Shell& s : shells) {
    add(numbered("bullet_%d.png", s.type), shellImage(s.w, s.h, Rgba::hex(s.color), false));
    add(s.head, shellImage(s.w, s.h, Rgba::hex(s.color), true));
  }
  add("bullet_4.png", orbImage(44, Rgba::hex(0x4fffa0)));
  add("bullet_5.png", orbImage(54, Rgba::hex(0x4fc8ff)));
  add("bullet_6.png", orbImage(70, Rgba::hex(0xd07bff)));
  add("bullet_7.png", beamImage(26, 180, Rgba::hex(0xff4a4a), 0, 7));
  // Both the phase and the seed change with i, so the layers pulse and the arcs take new paths
  // from frame to frame.
  for (int i = 1; i <= 4; ++i) add(numbered("JiGuangFrame%d.png", i), beamImage(96, 260, Rgba::hex(0x4fc8ff), i * 1.6, 80 + i));
  // The extra 1 in the name gives JiGuangFrame11 to 15, which do not collide with 1 to 4 above.
  for (int i = 1; i <= 5; ++i) add(numbered("JiGuangFrame1%d.png", i), beamImage(150, 320, Rgba::hex(0xd36bff), i * 1.3, 90 + i));

  add("net_1.png", netImage(92, Rgba::hex(0xeaf6ff), Rgba::hex(0x7fd8ff), 1));
  add("net2kq.png", netImage(100, Rgba::hex(0xfff0e0), Rgba::hex(0xff8a5a), 2));
  add("net_2.png", netImage(100, Rgba::hex(0xf6e8ff), Rgba::hex(0xc07bff), 3));
  add("net_3.png", netImage(110, Rgba::hex(0xfff8d0), Rgba::hex(0xffc02a), 4));
  add("net_vip.png", netImage(112, Rgba::hex(0xffe8f0), Rgba::hex(0xff4f8a), 5));
  {
    // The second scope grade's hit: a wide ring burst that fades and turns.
    Image img(280, 280);
    Canvas c(img);
    // The layers go from back to front: glow, rays, ring, then the crosshair in the middle.
    glowSpot(c, 140, 140, 138, Rgba::hex(0x4fc8ff).withAlpha(0.6));
    drawRays(c, 140, 140, 136, 16, 0, Rgba{1, 1, 1, 0.6});
    cairo_arc(c, 140, 140, 110, 0, 2 * kPi);
    setColor(c, Rgba::hex(0xbfefff));
    cairo_set_line_width(c, 6);
    cairo_stroke(c);
    drawCrosshair(c, 140, 140, 60, Rgba{1, 1, 1, 0.9});
    add("net_4.png", std::move(img));
  }

  // Hit sparks, one colour per cannon family group: "Comp 1" for the top family, "Comp 2"
  // up to code 4, "Comp 3" up to 8, "Comp 4" up to 13.
  const uint32_t colors[] = {0xffc02a, 0x5fdcff, 0x6dff8a, 0xc98bff};
  for (int set = 1; set <= 4; ++set) {
    int last = set == 4 ? 27 : 28;
    // Frame numbers start at 5, so the index is f - 5 and the count last - 4: 24 frames for sets 1
    // to 3 and 23 for set 4. Both follow last, which lets each set end exactly at t = 1.
    for (int f = 5; f <= last; ++f) {
      char buf[64];
      // The three zeros are fixed text and not padding: 5 gives 0005, but 28 gives 00028. Padding
      // to a set width would change the names.
      std::snprintf(buf, sizeof buf, "Comp %d_000%d.png", set, f);
      ws.addFrame(kBulletComp, buf, sparkFrame(150, f - 5, last - 4, Rgba::hex(colors[set - 1]), static_cast<uint64_t>(set * 100)));
    }
  }
}

}  // namespace art
