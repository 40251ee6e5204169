// The cannons of every family and grade, drawn pointing up (the barrel turns clockwise from
// straight up): barrels, bases, multiplier plates, muzzle flashes and the firing animations.
#include "families/registry.h"
#include "families/sheets.h"
#include "toolkit/names.h"
#include "toolkit/widgets.h"

#include <cmath>

namespace art {

namespace {

// The family function fills this by position, so the order of the fields matters and a new one
// belongs at the end. Fields left out take the defaults, which describe a plain gun without fins
// or jewel. The tube count is read only for the Gun kind.
struct BarrelStyle {
  int w, h;
  int tubes;           // 1 .. 3
  Rgba metal;          // main colour
  Rgba trim;           // rings and muzzle
  bool fins = false;   // side fins near the muzzle
  bool gem = false;    // a jewel on the breech
  enum Kind { Gun, Scope, Laser } kind = Gun;
};

// x is the centre line of the tube, and top and bottom are heights in the image. The shading runs
// across the width with its light at 30%, so the tube looks round.
void tube(cairo_t* cr, double x, double top, double w, double bottom, const BarrelStyle& s) {
  roundedRect(cr, x - w / 2, top, w, bottom - top, w * 0.25);
  setLinear(cr, x - w / 2, 0, x + w / 2, 0,
            {{0, s.metal.shade(-0.45)}, {0.3, s.metal.shade(0.35)}, {0.55, s.metal}, {1, s.metal.shade(-0.55)}});
  fillOutline(cr, s.metal.shade(-0.75), std::max(1.2, w * 0.07));
  // Muzzle ring and a band in the middle.
  for (double y : {top, top + (bottom - top) * 0.45}) {
    // Each ring is 1.24 times as wide as the tube and starts slightly above its line, so it stands
    // out on both sides. The same drawing serves the muzzle and the band 45% of the way down.
    roundedRect(cr, x - w * 0.62, y - w * 0.08, w * 1.24, w * 0.36, w * 0.12);
    setLinear(cr, x - w, 0, x + w, 0, {{0, s.trim.shade(-0.4)}, {0.4, s.trim.shade(0.45)}, {1, s.trim.shade(-0.5)}});
    fillOutline(cr, s.trim.shade(-0.75), std::max(1.0, w * 0.05));
  }
}

Image barrelImage(const BarrelStyle& s) {
  Image img(s.w, s.h);
  Canvas c(img);
  double W = s.w, H = s.h;
  // All measures are fractions of the image, so a larger style gives a larger barrel of the same
  // build. This height is the joint between the upper parts and the breech.
  double breechY = H * 0.62;
  if (s.kind == BarrelStyle::Gun) {
    // More tubes means thinner ones: 0.42 of the width for one, 0.3 each for two and 0.24 each for
    // three.
    double tw = W * (s.tubes == 1 ? 0.42 : s.tubes == 2 ? 0.3 : 0.24);
    double spread = W * 0.26;
    for (int i = 0; i < s.tubes; ++i) {
      // The offsets are balanced around the centre. Two tubes sit at -0.143 and 0.143 of the
      // width, three at -0.26, 0 and 0.26. With three, even the muzzle rings end at about 0.41,
      // inside the half width of 0.5.
      double off = s.tubes == 1 ? 0 : (i - (s.tubes - 1) / 2.0) * spread * (s.tubes == 2 ? 1.1 : 1.0);
      // With three tubes the outer two start lower, at 0.13 of the height against 0.05, so the
      // middle muzzle stands forward.
      double top = H * 0.05 + (s.tubes == 3 && i != 1 ? H * 0.08 : 0);
      // The tubes run a little below the top of the breech, which is painted later and covers
      // their lower ends.
      tube(c, W / 2 + off, top, tw, breechY + H * 0.05, s);
    }
  } else if (s.kind == BarrelStyle::Scope) {
    // A wide tube ending in a lens, with ribs.
    tube(c, W / 2, H * 0.12, W * 0.46, breechY, s);
    // The lens has a radius of 0.3 of the width, just over the 0.285 that the muzzle ring reaches
    // to each side, so it covers the ring across its full width.
    cairo_arc(c, W / 2, H * 0.12, W * 0.3, 0, 2 * kPi);
    setRadial(c, W / 2, H * 0.1, 0, W * 0.3, {{0, Rgba::hex(0xe8ffff)}, {0.5, palette::kCyan}, {1, s.trim.shade(-0.3)}});
    fillOutline(c, s.trim.shade(-0.7), 2);
    drawCrosshair(c, W / 2, H * 0.12, W * 0.2, Rgba{1, 1, 1, 0.9});
  } else {
    // Laser: a crystal prism held by two prongs.
    for (int side = -1; side <= 1; side += 2) {
      // side mirrors one outline to the left and right. The prong leaves the breech, bows outward,
      // and comes back along an inner curve that leaves room for the crystal.
      cairo_move_to(c, W / 2 + side * W * 0.12, breechY);
      cairo_curve_to(c, W / 2 + side * W * 0.42, H * 0.5, W / 2 + side * W * 0.38, H * 0.2, W / 2 + side * W * 0.2, H * 0.06);
      cairo_line_to(c, W / 2 + side * W * 0.12, H * 0.12);
      cairo_curve_to(c, W / 2 + side * W * 0.26, H * 0.25, W / 2 + side * W * 0.26, H * 0.45, W / 2 + side * W * 0.02, breechY);
      cairo_close_path(c);
      // The gradient is laid across the whole barrel and not across each prong, so both are dark
      // on the outside and lighter toward the middle.
      setLinear(c, W / 2 - W * 0.4, 0, W / 2 + W * 0.4, 0, {{0, s.metal.shade(-0.4)}, {0.5, s.metal.shade(0.4)}, {1, s.metal.shade(-0.4)}});
      fillOutline(c, s.metal.shade(-0.75), 1.5);
    }
    // The glow goes over the prongs but under the crystal, so the light falls on the metal while
    // the crystal keeps its sharp edges.
    glowSpot(c, W / 2, H * 0.3, W * 0.42, s.trim.withAlpha(0.8));
    // The crystal is a long diamond, widest at 0.3 of the height. It ends at 0.55, above the
    // breech at 0.62, and so seems to float between the prongs.
    cairo_move_to(c, W / 2, H * 0.06);
    cairo_line_to(c, W / 2 + W * 0.13, H * 0.3);
    cairo_line_to(c, W / 2, H * 0.55);
    cairo_line_to(c, W / 2 - W * 0.13, H * 0.3);
    cairo_close_path(c);
    setLinear(c, 0, H * 0.06, 0, H * 0.55, {{0, Rgba{1, 1, 1}}, {0.5, s.trim.shade(0.3)}, {1, s.trim}});
    fillOutline(c, s.trim.shade(-0.6), 1.5);
  }
  if (s.fins) {
    // Fins work with any kind of barrel. They are painted over the tubes but before the breech,
    // which hides their lower inner corners, and their tips reach the edges of the image.
    for (int side = -1; side <= 1; side += 2) {
      cairo_move_to(c, W / 2 + side * W * 0.2, H * 0.42);
      cairo_line_to(c, W / 2 + side * W * 0.5, H * 0.62);
      cairo_line_to(c, W / 2 + side * W * 0.48, H * 0.78);
      cairo_line_to(c, W / 2 + side * W * 0.2, H * 0.66);
      cairo_close_path(c);
      setLinear(c, 0, H * 0.42, 0, H * 0.78, {{0, s.trim.shade(0.4)}, {1, s.trim.shade(-0.3)}});
      fillOutline(c, s.trim.shade(-0.7), 1.5);
    }
  }
  // Breech: a rounded block at the pivot.
  double bw = W * 0.78, bh = H * 0.34;
  // The breech comes last because it hides the ends of whatever kind was drawn above it. It spans
  // from 0.62 to 0.96 of the height.
  roundedRect(c, W / 2 - bw / 2, breechY, bw, bh, bw * 0.3);
  setLinear(c, W / 2 - bw / 2, 0, W / 2 + bw / 2, 0, {{0, s.metal.shade(-0.5)}, {0.35, s.metal.shade(0.3)}, {1, s.metal.shade(-0.6)}});
  fillOutline(c, s.metal.shade(-0.8), std::max(1.5, W * 0.03));
  // The jewel and the plain round stud share one centre, a little above the middle of the breech,
  // so a style can switch between them without moving anything.
  if (s.gem) {
    drawDiamond(c, W / 2, breechY + bh * 0.45, bh * 0.32);
  } else {
    cairo_arc(c, W / 2, breechY + bh * 0.45, bh * 0.22, 0, 2 * kPi);
    setRadial(c, W / 2, breechY + bh * 0.4, 0, bh * 0.22, {{0, s.trim.shade(0.6)}, {1, s.trim.shade(-0.3)}});
    fillOutline(c, s.trim.shade(-0.7), 1.2);
  }
  return img;
}

// The base seen from above: a half-sunk ring platform the barrel stands on.
Image baseImage(int w, int h, const Rgba& metal, const Rgba& trim, int bolts) {
  Image img(w, h);
  Canvas c(img);
  // The centre is below the middle and the radii leave a small border for the outline. With a
  // height of 76 the platform reaches from about y 10 to y 74.
  double cx = w / 2.0, cy = h * 0.55, rx = w / 2.0 - 3, ry = h * 0.45 - 2;
  ellipse(c, cx, cy, rx, ry);
  setLinear(c, 0, cy - ry, 0, cy + ry, {{0, metal.shade(0.35)}, {0.5, metal}, {1, metal.shade(-0.55)}});
  fillOutline(c, metal.shade(-0.8), 2.5);
  ellipse(c, cx, cy - ry * 0.08, rx * 0.72, ry * 0.68);
  // The light is reversed here: the outer plate is bright at the top, this one at the bottom. That
  // makes the inner ring look sunk into the plate.
  setLinear(c, 0, cy - ry, 0, cy + ry, {{0, trim.shade(-0.3)}, {1, trim.shade(0.35)}});
  fillOutline(c, trim.shade(-0.7), 2);
  ellipse(c, cx, cy - ry * 0.1, rx * 0.5, ry * 0.46);
  // The dark well in the middle is where the barrel stands. It is filled without an outline so
  // that it melts into the ring around it.
  setRadial(c, cx, cy - ry * 0.2, 0, rx * 0.5, {{0, metal.shade(-0.2)}, {1, metal.shade(-0.7)}});
  cairo_fill(c);
  for (int i = 0; i < bolts; ++i) {
    // The angles lie between half a turn and a full turn, where the sine is negative, so all bolts
    // fall on the upper, far half of the ring. The added 0.5 keeps them off the two ends: four
    // bolts stand at 202.5, 247.5, 292.5 and 337.5 degrees. With no bolts the loop does not run,
    // so nothing is divided by zero.
    double a = kPi + kPi * (i + 0.5) / bolts;
    double bx = cx + std::cos(a) * rx * 0.86, by = cy - ry * 0.04 - std::sin(a) * -ry * 0.84;
    cairo_arc(c, bx, by, std::max(2.0, w * 0.025), 0, 2 * kPi);
    setRadial(c, bx - 1, by - 1, 0, w * 0.03, {{0, Rgba{1, 1, 1}}, {1, trim.shade(-0.3)}});
    fillOutline(c, trim.shade(-0.8), 1);
  }
  return img;
}

// All plates have one fixed size, and a single colour gives the light, dark and outline tones. The
// corner radius of 11 on a height of 24 makes the ends almost round.
Image plateImage(const Rgba& color) {
  Image img(78, 28);
  Canvas c(img);
  glossyPanel(c, 2, 2, 74, 24, 11, color.shade(0.3), color.shade(-0.35), color.shade(-0.7));
  return img;
}

Image flameImage(int w, int h, const Rgba& core, const Rgba& edge) {
  Image img(w, h);
  Canvas c(img);
  double cx = w / 2.0;
  for (int pass = 0; pass < 3; ++pass) {
    // Three flames are nested, at 1.0, 0.7 and 0.4 of the width. Their tips start lower each time,
    // at 0.02, 0.14 and 0.26 of the height, but all share one foot, so the hot core sits low in
    // the flame.
    double k = 1.0 - pass * 0.3;
    cairo_move_to(c, cx, h * (0.02 + pass * 0.12));
    cairo_curve_to(c, cx + w * 0.5 * k, h * 0.45, cx + w * 0.35 * k, h * 0.95, cx, h * 0.98);
    cairo_curve_to(c, cx - w * 0.35 * k, h * 0.95, cx - w * 0.5 * k, h * 0.45, cx, h * (0.02 + pass * 0.12));
    cairo_close_path(c);
    // The order runs from the outside in: a translucent edge colour, an even mix, and then the
    // core, each covering part of the one before.
    setColor(c, pass == 0 ? edge.withAlpha(0.75) : pass == 1 ? mix(edge, core, 0.5) : core);
    cairo_fill(c);
  }
  return img;
}

// A burst ring for firing and cannon-change animations: frame i of n.
Image burstFrame(int size, int i, int n, const Rgba& color, int spikes) {
  Image img(size, size);
  Canvas c(img);
  // t is taken at the middle of each frame, so it is never 0 or 1: three frames give about 0.17,
  // 0.5 and 0.83. A sequence of a single frame works as well.
  double t = (i + 0.5) / n, cx = size / 2.0;
  double r = size * (0.15 + 0.33 * t);
  // The burst brightens until t = 0.3 and then fades toward 0.15, not to zero. Over three frames
  // the strength is about 0.56, 0.76 and 0.35, so the last frame can still be seen.
  double alpha = t < 0.3 ? t / 0.3 : 1 - (t - 0.3) / 0.7 * 0.85;
  glowSpot(c, cx, cx, r * 1.2, color.withAlpha(0.55 * alpha));
  cairo_arc(c, cx, cx, r, 0, 2 * kPi);
  setColor(c, color.shade(0.5).withAlpha(alpha));
  cairo_set_line_width(c, size * 0.05 * (1 - t) + 1.5);
  cairo_stroke(c);
  if (spikes > 0) {
    for (int k = 0; k < spikes; ++k) {
      // The spikes are spread evenly and turn slowly as t grows, by 0.8 radian over the full
      // range.
      double a = 2 * kPi * k / spikes + t * 0.8;
      // Long and short spikes alternate, at 1.35 and 1.1 times the ring radius. An odd number of
      // spikes would put two short ones side by side where the circle closes.
      double r0 = r * 0.7, r1 = r * (1.1 + 0.25 * (k % 2));
      cairo_move_to(c, cx + std::cos(a) * r0, cx + std::sin(a) * r0);
      cairo_line_to(c, cx + std::cos(a) * r1, cx + std::sin(a) * r1);
    }
    setColor(c, Rgba{1, 1, 1, alpha * 0.9});
    cairo_set_line_width(c, std::max(1.5, size * 0.02));
    cairo_set_line_cap(c, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(c);
  }
  return img;
}

// A laser charging at the muzzle: a bright core with crackling arcs.
Image chargeFrame(int w, int h, int i, int n, const Rgba& color) {
  Image img(w, h);
  Canvas c(img);
  // The seed depends on the frame and the width, so the arcs differ from frame to frame and
  // crackle, yet each image comes out the same on every run.
  Rng rng(static_cast<uint64_t>(i * 31 + w));
  // The charge builds up to t = 1 on the last frame. At a width of 120 and three frames, the outer
  // glow has a radius of 40, 50 and then 60, half the image.
  double t = (i + 1.0) / n, cx = w / 2.0, cy = h * 0.45;
  glowSpot(c, cx, cy, w * (0.25 + 0.25 * t), color.withAlpha(0.8));
  glowSpot(c, cx, cy, w * 0.12 * (0.6 + t), Rgba{1, 1, 1, 0.95});
  cairo_set_line_width(c, 1.6);
  cairo_set_line_cap(c, CAIRO_LINE_CAP_ROUND);
  for (int k = 0; k < 5; ++k) {
    double a = rng.range(0, 2 * kPi), len = w * rng.range(0.25, 0.45);
    double x = cx, y = cy;
    cairo_move_to(c, x, y);
    for (int s = 0; s < 4; ++s) {
      // Each step goes a quarter of the length in the chosen direction, plus up to 3 pixels of
      // random shift on each axis. The arc is jagged but still leads away from the core.
      x += std::cos(a) * len / 4 + rng.range(-3, 3);
      y += std::sin(a) * len / 4 + rng.range(-3, 3);
      cairo_line_to(c, x, y);
    }
  }
  setColor(c, Rgba{1, 1, 1, 0.9});
  cairo_stroke(c);
  return img;
}

}  // namespace

void family_cannons(Workshop& ws) {
  const Rgba steel = Rgba::hex(0x7f9bb8), bronze = Rgba::hex(0xc58a3e), gold = Rgba::hex(0xf2c230);
  const Rgba blue = Rgba::hex(0x3a7fe0), red = Rgba::hex(0xd84535), purple = Rgba::hex(0x8c4fd8);
  const Rgba teal = Rgba::hex(0x2fbfb0), dark = Rgba::hex(0x3b4456);
  // The image is taken by value and moved on, so the drawing calls below can pass their results
  // straight in without a copy.
  auto add = [&](const std::string& n, Image img) { ws.addFrame(kGameScene1, n, std::move(img)); };

  // Ordinary families A .. F grow in size and ornament with the multiplier.
  add("paoone.png", barrelImage({54, 96, 1, steel, bronze}));
  add("paotwo.png", barrelImage({66, 100, 2, blue, Rgba::hex(0xc9d6e8)}));
  add("paothree.png", barrelImage({78, 104, 3, teal, gold}));
  // Fins appear from this style on, and the jewel from the next one, so rank shows in the shape as
  // well as in the size.
  add("paofour.png", barrelImage({84, 110, 3, red, gold, true}));
  add("paofive.png", barrelImage({90, 116, 3, purple, Rgba::hex(0xffd9ff), true, true}));
  add("paosix.png", barrelImage({96, 124, 3, gold, Rgba::hex(0xff5a3c), true, true}));
  // The tube count only fills its place here and in the laser styles, as those kinds draw their
  // own single shape.
  add("fanweipaoone.png", barrelImage({84, 112, 1, Rgba::hex(0x2e9d6a), Rgba::hex(0xb8ffd8), false, false, BarrelStyle::Scope}));
  add("fanweipaotwo.png", barrelImage({92, 118, 1, Rgba::hex(0x2a6fb8), Rgba::hex(0xbfe6ff), true, false, BarrelStyle::Scope}));
  add("fanweipaothree.png", barrelImage({100, 124, 1, Rgba::hex(0x8f3fd0), Rgba::hex(0xffd0ff), true, true, BarrelStyle::Scope}));
  add("jiguangone.png", barrelImage({84, 112, 1, dark, Rgba::hex(0xff4f4f), false, false, BarrelStyle::Laser}));
  add("jiguangtwo.png", barrelImage({92, 118, 1, dark, Rgba::hex(0x4fd0ff), true, false, BarrelStyle::Laser}));
  add("jiguangthree.png", barrelImage({100, 126, 1, Rgba::hex(0x4a3a6a), Rgba::hex(0xd36bff), true, true, BarrelStyle::Laser}));
  add("vippao.png", barrelImage({100, 126, 3, gold, Rgba::hex(0xff3a6a), true, true}));

  // There are nine bases for thirteen barrels, so the names do not pair up one to one. The size
  // and the number of bolts rise with the rank, from 4 to 8.
  add("paoonebg.png", baseImage(130, 76, steel.shade(-0.2), bronze, 4));
  add("paofourbg.png", baseImage(138, 80, red.shade(-0.3), gold, 6));
  add("paofivebg.png", baseImage(144, 82, purple.shade(-0.3), Rgba::hex(0xffd9ff), 6));
  add("paosixbg.png", baseImage(150, 86, gold.shade(-0.25), Rgba::hex(0xff5a3c), 8));
  add("fanweipaoonebg.png", baseImage(140, 80, Rgba::hex(0x1f6b49), Rgba::hex(0xb8ffd8), 6));
  add("jiguangonebg.png", baseImage(140, 80, dark, Rgba::hex(0xff4f4f), 6));
  add("jiguangtwobg.png", baseImage(144, 82, dark, Rgba::hex(0x4fd0ff), 6));
  add("jiguangthreebg.png", baseImage(150, 86, Rgba::hex(0x3a2a5a), Rgba::hex(0xd36bff), 8));
  add("vippaobg.png", baseImage(154, 88, gold.shade(-0.2), Rgba::hex(0xff3a6a), 8));

  add("paoongfenshu.png", plateImage(Rgba::hex(0x2a5f9e)));
  add("paofourfenshu.png", plateImage(Rgba::hex(0xa8322a)));
  add("paofivefenshu.png", plateImage(Rgba::hex(0x6a34a8)));
  add("paosixfenshu.png", plateImage(Rgba::hex(0xb8860b)));
  add("vippaonum.png", plateImage(Rgba::hex(0xd4a017)));

  add("fire1.png", flameImage(40, 56, Rgba{1, 1, 0.85}, Rgba::hex(0xff8a1a)));
  // File names count from 1 while burstFrame expects an index from 0, hence i - 1. The count
  // passed in must match the loop limit, or the burst would stop early or run past its end.
  for (int i = 1; i <= 7; ++i) add(numbered("paoframe%d.png", i), burstFrame(170, i - 1, 7, Rgba::hex(0x7fe8ff), 12));
  for (int i = 1; i <= 3; ++i) add(numbered("fanweipaoframe%d.png", i), burstFrame(130, i - 1, 3, Rgba::hex(0x7dffb0), 8));
  for (int i = 1; i <= 3; ++i) add(numbered("jiguangtwoframe%d.png", i), chargeFrame(120, 120, i - 1, 3, Rgba::hex(0x4fd0ff)));
  // The second laser has two sequences. The added 1 in this name gives 11 to 13, apart from the
  // charge frames 1 to 3.
  for (int i = 1; i <= 3; ++i) add(numbered("jiguangtwoframe1%d.png", i), burstFrame(130, i - 1, 3, Rgba::hex(0x4fd0ff), 10));
  // The top laser charges over four frames on a larger image, so its glow grows in finer steps
  // than that of the second laser.
  for (int i = 1; i <= 4; ++i) add(numbered("jiguangthreeframe%d.png", i), chargeFrame(140, 140, i - 1, 4, Rgba::hex(0xd36bff)));
}

}  // namespace art
