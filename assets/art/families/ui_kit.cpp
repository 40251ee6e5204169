/*
 * Draws the shared pieces from which interface pictures are put together: text style, button
 * states, plates, soft light, icons and reef scenery. Functions that return an Image make their
 * own canvas, while those that take a cairo_t paint into the caller's picture at a given place and
 * size, so they can be nested, as the chest does with coins, diamonds and a crown. The usual round
 * is to build a path, set its paint, then fill and outline it, and the next shape counts on
 * finding no path left over. Later shapes cover earlier ones, so the order of the blocks is part
 * of each drawing. The y axis points down, which makes negative angles turn anticlockwise and
 * sines of angles between pi and 2 pi point up.
 */
#include "families/ui_kit.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace art::ui {

namespace {

// Channel-wise change of every pixel (premultiplied ARGB32).
template <typename F>
void eachPixel(Image& img, F f) {
  // Cairo may still hold drawing that has not reached memory, so it must be flushed before the
  // pixels are read directly.
  img.flush();
  for (int y = 0; y < img.height(); ++y) {
    // Each row is looked up afresh, because an image row in memory can be longer than its width in
    // pixels.
    uint32_t* row = img.row(y);
    for (int x = 0; x < img.width(); ++x) row[x] = f(row[x]);
  }
  // Tells cairo that the pixels were changed behind its back; without it, later drawing from this
  // image could use stale content.
  img.markDirty();
}

}  // namespace

// ---- text ----------------------------------------------------------------------------

TextStyle goldStyle(double size) {
  TextStyle s;
  s.size = size;
  s.top = Rgba::hex(0xfffbd0);
  s.bottom = Rgba::hex(0xffb21e);
  s.outline = Rgba::hex(0x5a2a04);
  // The outline is a tenth of the text size but never thinner than 1.5, so small text keeps a
  // visible edge: size 30 gets 3, while sizes below 15 get the minimum. The shadow offset works
  // alike, with its minimum taking over below 12.5.
  s.outlineWidth = std::max(1.5, size * 0.1);
  s.shadow = Rgba{0, 0, 0, 0.5};
  s.shadowDy = std::max(1.0, size * 0.08);
  return s;
}

// ---- buttons -------------------------------------------------------------------------

Image pressedOf(const Image& src) {
  // Makes the pressed look from a finished picture: the same size, moved down 2 pixels and
  // darkened. The top two rows become empty and the source's lowest two are cut off, so a picture
  // should not carry anything important there.
  Image out(src.width(), src.height());
  {
    // The inner block ends the canvas before the pixels are edited directly.
    Canvas c(out);
    paste(c, src, 0, 2);
  }
  eachPixel(out, [](uint32_t px) {
    uint32_t a = px >> 24;
    // Scales a colour channel to 72 percent with whole numbers, so 200 becomes 144 and 255 becomes
    // 183. Alpha is kept, and since the channels are premultiplied and only shrink, none can
    // exceed it.
    auto ch = [&](int shift) { return ((px >> shift) & 0xff) * 72 / 100; };
    return (a << 24) | (ch(16) << 16) | (ch(8) << 8) | ch(0);
  });
  return out;
}

// Makes a grey, darker copy; working on a clone leaves the source unchanged for the caller.
Image disabledOf(const Image& src) {
  Image out = src.clone();
  eachPixel(out, [](uint32_t px) {
    uint32_t a = px >> 24;
    uint32_t r = (px >> 16) & 0xff, g = (px >> 8) & 0xff, b = px & 0xff;
    // The weights add up to 100, so the result is an average that cannot exceed the largest
    // channel, nor therefore the alpha, as premultiplied pixels require. For example 200, 100, 50
    // gives 124, and the dimming below makes that 99.
    uint32_t l = (r * 30 + g * 59 + b * 11) / 100;
    l = l * 80 / 100;
    return (a << 24) | (l << 16) | (l << 8) | l;
  });
  return out;
}

// Puts the pressed mark before the extension: "helpme.png" becomes "helpme_d.png". A name without
// ".png" is kept whole and still gets the "_d.png" ending.
std::string pressedName(const std::string& frameName) {
  std::string stem = frameName;
  if (stem.ends_with(".png")) stem.resize(stem.size() - 4);
  return stem + "_d.png";
}

void addButton(Workshop& ws, const SheetRef& sheet, const std::string& frameName, Image image) {
  // The pressed copy has to be made first, because the next line moves the image away.
  ws.addFrame(sheet, pressedName(frameName), pressedOf(image));
  ws.addFrame(sheet, frameName, std::move(image));
}

// ---- panels --------------------------------------------------------------------------

void drawInset(cairo_t* cr, double x, double y, double w, double h, double r, const Rgba& fill, const Rgba& rim) {
  roundedRect(cr, x, y, w, h, r);
  // The shade is darkest at the top and reaches the plain fill 30 percent down, which makes the
  // box look sunk into its surroundings.
  setLinear(cr, 0, y, 0, y + h, {{0, fill.shade(-0.4)}, {0.3, fill}, {1, fill.shade(0.08)}});
  cairo_fill_preserve(cr);
  setColor(cr, rim);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  // A faint sheen on the lower half, brightening downwards. It is set in by 1.5 on the sides and
  // at the bottom to stay off the rim.
  roundedRect(cr, x + 1.5, y + h * 0.5, w - 3, h * 0.5 - 1.5, r * 0.8);
  setLinear(cr, 0, y + h * 0.5, 0, y + h, {{0, Rgba{1, 1, 1, 0}}, {1, Rgba{1, 1, 1, 0.08}}});
  cairo_fill(cr);
}

Image ribbon(const std::string& text, int w, int h, const Palette& p) {
  return render(w, h, [&](cairo_t* cr) {
    // For a ribbon of 200 by 56 the band is 39.2 high, starts at y = 5.6 and leaves a tail of 26
    // on either side. The band sits slightly above the middle because the folded ends hang 15
    // percent of the height lower; they end at 53.2, still inside the picture.
    double bandH = h * 0.7, top = (h - bandH) / 2 - h * 0.05, tail = w * 0.13;
    // Folded ends behind the band.
    for (int side = 0; side < 2; ++side) {
      // `dir` mirrors the end: the left one grows rightwards from x = 2, the right one leftwards
      // from w - 2.
      double x0 = side == 0 ? 2 : w - 2, dir = side == 0 ? 1 : -1;
      cairo_move_to(cr, x0, top + h * 0.15);
      // The end reaches one and a half tails inwards, well past the place where the band begins,
      // so that no gap shows between the two.
      cairo_line_to(cr, x0 + dir * tail * 1.5, top + h * 0.15);
      cairo_line_to(cr, x0 + dir * tail * 1.5, top + h * 0.15 + bandH);
      cairo_line_to(cr, x0, top + h * 0.15 + bandH);
      // This point lies inwards of the outer corners and cuts the swallowtail notch.
      cairo_line_to(cr, x0 + dir * tail * 0.55, top + h * 0.15 + bandH / 2);
      cairo_close_path(cr);
      setColor(cr, p.bottom.shade(-0.25));
      fillOutline(cr, p.rim, 2);
      // The small dark triangle joins the band's lower edge to the lower-lying end, and reads as
      // the shaded back of the fold.
      cairo_move_to(cr, x0 + dir * tail, top + bandH);
      cairo_line_to(cr, x0 + dir * tail * 1.5, top + h * 0.15 + bandH);
      cairo_line_to(cr, x0 + dir * tail * 1.5, top + bandH);
      cairo_close_path(cr);
      setColor(cr, p.rim.shade(-0.2));
      cairo_fill(cr);
    }
    // Band with a gentle arch.
    double bx0 = tail, bx1 = w - tail, sag = h * 0.06;
    cairo_move_to(cr, bx0, top + sag);
    // The ends lie one `sag` below `top` and the control points one above, which lifts the middle
    // of the curve by half a `sag`. The lower edge is the same curve moved down by bandH, so the
    // band keeps an even thickness.
    cairo_curve_to(cr, bx0 + (bx1 - bx0) * 0.3, top - sag, bx0 + (bx1 - bx0) * 0.7, top - sag, bx1, top + sag);
    cairo_line_to(cr, bx1, top + sag + bandH);
    cairo_curve_to(cr, bx0 + (bx1 - bx0) * 0.7, top - sag + bandH, bx0 + (bx1 - bx0) * 0.3, top - sag + bandH, bx0,
                   top + sag + bandH);
    cairo_close_path(cr);
    setLinear(cr, 0, top, 0, top + bandH, {{0, p.top}, {0.5, mix(p.top, p.bottom, 0.5)}, {1, p.bottom}});
    fillOutline(cr, p.rim, 2.5);
    TextStyle st = captionStyle(bandH * 0.6, p.rim);
    drawFitted(cr, text, w / 2.0, top + bandH / 2, (bx1 - bx0) * 0.9, bandH * 0.8, st);
  });
}

Image titlePlate(const std::string& text, int w, int h, const Palette& p) {
  return render(w, h, [&](cairo_t* cr) {
    double r = h * 0.45;
    roundedRect(cr, 2, 2, w - 4, h - 4, r);
    setLinear(cr, 0, 0, 0, h, {{0, Rgba::hex(0xfff2a0)}, {0.5, Rgba::hex(0xd08a1a)}, {1, Rgba::hex(0xffe08a)}});
    fillOutline(cr, Rgba::hex(0x5a3204), 2);
    // The inner plate is 5 pixels inside the gold one and its corner radius is 5 smaller, which
    // keeps the frame equally wide round the corners. Both sides of the plate must be larger than
    // 14 for this inner shape to exist.
    roundedRect(cr, 7, 7, w - 14, h - 14, r - 5);
    setLinear(cr, 0, 7, 0, h - 7, {{0, p.top}, {1, p.bottom}});
    fillOutline(cr, p.rim, 1.5);
    gloss(cr, 14, 9, w - 28, (h - 18) * 0.42, (h - 18) * 0.2);
    // The text width below is chosen to clear these two. At 400 by 80 the left sparkle is centred
    // at 23.6 and reaches 36.4, while the text may use 324 pixels and so starts no earlier than
    // 38.
    for (double sx : {14.0 + h * 0.12, w - 14.0 - h * 0.12}) sparkle(cr, sx, h / 2.0, h * 0.16, Rgba::hex(0xfff6c0));
    drawFitted(cr, text, w / 2.0, h / 2.0, w - 28 - h * 0.6, (h - 14) * 0.8, goldStyle(h * 0.5));
  });
}

// ---- light ---------------------------------------------------------------------------

Image glow(int w, int h, const Rgba& color) {
  return render(w, h, [&](cairo_t* cr) {
    cairo_save(cr);
    cairo_translate(cr, w / 2.0, h / 2.0);
    // Scaling turns the unit circle into an ellipse that touches all four edges, so one round
    // gradient serves any proportions. Neither side may be zero, since cairo cannot use a scale of
    // zero.
    cairo_scale(cr, w / 2.0, h / 2.0);
    // The alphas are shares of the colour's own alpha: 0.9 falls to about 0.5, then 0.14, then 0.
    // Ending at 0 keeps the edge of the ellipse from showing.
    setRadial(cr, 0, 0, 0, 1, {{0, color}, {0.35, color.withAlpha(color.a * 0.55)}, {0.7, color.withAlpha(color.a * 0.15)},
                              {1, color.withAlpha(0)}});
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_restore(cr);
  });
}

Image rays(int d, int count, const Rgba& color, double spread) {
  return render(d, d, [&](cairo_t* cr) {
    double c = d / 2.0;
    // Turned back by half a ray, so that the first ray points straight right.
    drawRays(cr, c, c, c, count, -kPi / count * spread, color, spread);
    // The central glow is laid over the rays to soften the spot where they all meet.
    glowSpot(cr, c, c, c * 0.45, color.withAlpha(color.a * 0.6));
  });
}

// Draws a four-pointed star over a soft glow. Both control points of a side coincide close to the
// centre, which pulls the side inwards: halfway along, it passes about 0.21 r from the centre on
// each axis, and the points stay thin.
void sparkle(cairo_t* cr, double cx, double cy, double r, const Rgba& color) {
  glowSpot(cr, cx, cy, r * 0.9, color.withAlpha(color.a * 0.6));
  cairo_move_to(cr, cx, cy - r);
  cairo_curve_to(cr, cx + r * 0.12, cy - r * 0.12, cx + r * 0.12, cy - r * 0.12, cx + r, cy);
  cairo_curve_to(cr, cx + r * 0.12, cy + r * 0.12, cx + r * 0.12, cy + r * 0.12, cx, cy + r);
  cairo_curve_to(cr, cx - r * 0.12, cy + r * 0.12, cx - r * 0.12, cy + r * 0.12, cx - r, cy);
  cairo_curve_to(cr, cx - r * 0.12, cy - r * 0.12, cx - r * 0.12, cy - r * 0.12, cx, cy - r);
  setColor(cr, color);
  cairo_fill(cr);
}

// ---- icons ---------------------------------------------------------------------------

// Coins and diamonds are those of the shared icons, so that they match "yubi.png" and
// "diamond.png" beside them.
void coin(cairo_t* cr, double cx, double cy, double s) { drawCoin(cr, cx, cy, s * 0.46, true); }

void coinPile(cairo_t* cr, double cx, double cy, double s) {
  double c = s * 0.42;
  // The stack is painted from the bottom coin upwards, so each coin covers part of the one
  // beneath. The step of 0.09 s is less than a coin's height of about 0.2 s, so there are no gaps.
  // The two upright coins follow and lie in front.
  for (int i = 0; i < 4; ++i) {
    double y = cy + s * 0.28 - i * s * 0.09;
    ellipse(cr, cx - s * 0.12, y, c * 0.62, c * 0.24);
    setLinear(cr, 0, y - c * 0.24, 0, y + c * 0.24, {{0, Rgba::hex(0xffe066)}, {1, Rgba::hex(0xb06a08)}});
    fillOutline(cr, Rgba::hex(0x6a3804), 1.2);
  }
  coin(cr, cx + s * 0.18, cy + s * 0.02, c);
  coin(cr, cx - s * 0.06, cy - s * 0.16, c * 0.95);
}

void diamond(cairo_t* cr, double cx, double cy, double s) { drawDiamond(cr, cx, cy, s * 0.48); }

// The largest stone is drawn last, so it lies in front of the two at the sides.
void diamondPile(cairo_t* cr, double cx, double cy, double s) {
  diamond(cr, cx - s * 0.22, cy + s * 0.12, s * 0.55);
  diamond(cr, cx + s * 0.22, cy + s * 0.14, s * 0.5);
  diamond(cr, cx, cy - s * 0.08, s * 0.68);
}

void padlock(cairo_t* cr, double cx, double cy, double s, bool open) {
  double bw = s * 0.7, bh = s * 0.5, by = cy - s * 0.02;
  // Shackle.
  double sr = bw * 0.32, sx = cx + (open ? bw * 0.3 : 0), sy = by - (open ? s * 0.1 : 0);
  // The arc from pi to 2 pi is the upper half of a circle, and the two legs are separate lines
  // down to just inside the body, which is painted later and overlaps what it meets. When open,
  // the shackle moves right and up: at s = 100 its right leg stands at 43.4 from the centre, clear
  // of the body's edge at 35.
  cairo_new_path(cr);
  cairo_arc(cr, sx, sy, sr, kPi, 2 * kPi);
  cairo_move_to(cr, sx - sr, sy);
  cairo_line_to(cr, sx - sr, by + s * 0.02);
  cairo_move_to(cr, sx + sr, sy);
  cairo_line_to(cr, sx + sr, by + s * 0.02);
  cairo_set_line_width(cr, s * 0.13);
  setColor(cr, Rgba::hex(0x3a4450));
  // The same path is stroked twice, first wide and dark, then narrower and bright. The difference
  // leaves a dark edge of 0.025 s on either side.
  cairo_stroke_preserve(cr);
  cairo_set_line_width(cr, s * 0.08);
  setLinear(cr, sx - sr, 0, sx + sr, 0, {{0, Rgba::hex(0xf0f4f8)}, {0.5, Rgba::hex(0x9aa6b2)}, {1, Rgba::hex(0xdde4ea)}});
  cairo_stroke(cr);
  // Body.
  roundedRect(cr, cx - bw / 2, by, bw, bh, s * 0.09);
  setLinear(cr, 0, by, 0, by + bh, {{0, Rgba::hex(0xffe27a)}, {0.5, Rgba::hex(0xe0a020)}, {1, Rgba::hex(0xa86a0a)}});
  fillOutline(cr, Rgba::hex(0x5a3204), std::max(1.0, s * 0.04));
  roundedRect(cr, cx - bw / 2 + s * 0.05, by + s * 0.04, bw - s * 0.1, bh * 0.32, s * 0.05);
  setColor(cr, Rgba{1, 1, 1, 0.35});
  cairo_fill(cr);
  // Keyhole.
  circle(cr, cx, by + bh * 0.45, s * 0.065);
  cairo_move_to(cr, cx - s * 0.04, by + bh * 0.5);
  cairo_line_to(cr, cx + s * 0.04, by + bh * 0.5);
  cairo_line_to(cr, cx + s * 0.025, by + bh * 0.8);
  cairo_line_to(cr, cx - s * 0.025, by + bh * 0.8);
  cairo_close_path(cr);
  setColor(cr, Rgba::hex(0x3a2002));
  cairo_fill(cr);
}

void giftBox(cairo_t* cr, double cx, double cy, double s, const Rgba& box) {
  double w = s * 0.76, h = s * 0.5, x = cx - w / 2, y = cy - s * 0.08;
  roundedRect(cr, x, y, w, h, s * 0.04);
  setLinear(cr, 0, y, 0, y + h, {{0, box.shade(0.2)}, {1, box.shade(-0.35)}});
  fillOutline(cr, box.shade(-0.7), std::max(1.0, s * 0.03));
  // The lid is a little wider than the box and overlaps it by a fifth of its own height, so no gap
  // can open between them.
  double lw = s * 0.86, lh = s * 0.16, ly = y - lh * 0.8;
  roundedRect(cr, cx - lw / 2, ly, lw, lh, s * 0.04);
  setLinear(cr, 0, ly, 0, ly + lh, {{0, box.shade(0.35)}, {1, box.shade(-0.2)}});
  fillOutline(cr, box.shade(-0.7), std::max(1.0, s * 0.03));
  Rgba gold = Rgba::hex(0xffd84a);
  // The vertical band runs from the top of the lid to the bottom of the box. At s = 100 that is
  // 62.8 high, and it has to follow both shapes to lie over them.
  cairo_rectangle(cr, cx - s * 0.07, ly, s * 0.14, y + h - ly);
  setLinear(cr, cx - s * 0.07, 0, cx + s * 0.07, 0, {{0, gold.shade(0.3)}, {1, gold.shade(-0.3)}});
  fillOutline(cr, Rgba::hex(0x7a4a04), std::max(1.0, s * 0.02));
  // Bow.
  for (int side = -1; side <= 1; side += 2) {
    // One loop of the bow, mirrored by `side`. The curve ends beside its start, and filling closes
    // the short gap; the knot drawn afterwards covers the place where both loops meet.
    cairo_move_to(cr, cx, ly);
    cairo_curve_to(cr, cx + side * s * 0.12, ly - s * 0.32, cx + side * s * 0.42, ly - s * 0.2, cx + side * s * 0.05, ly);
    setColor(cr, gold);
    fillOutline(cr, Rgba::hex(0x7a4a04), std::max(1.0, s * 0.025));
  }
  circle(cr, cx, ly - s * 0.01, s * 0.06);
  setColor(cr, gold.shade(-0.15));
  fillOutline(cr, Rgba::hex(0x7a4a04), std::max(1.0, s * 0.02));
}

void envelope(cairo_t* cr, double cx, double cy, double s) {
  double w = s * 0.84, h = s * 0.58, x = cx - w / 2, y = cy - h / 2;
  roundedRect(cr, x, y, w, h, s * 0.05);
  setLinear(cr, 0, y, 0, y + h, {{0, Rgba::hex(0xfffdf4)}, {1, Rgba::hex(0xd8dce8)}});
  fillOutline(cr, Rgba::hex(0x34406a), std::max(1.0, s * 0.035));
  // The flap and the two lower folds are separate lines in one path, so a single stroke paints
  // them evenly. The seal comes afterwards because it has to cover the tip of the flap.
  cairo_move_to(cr, x + s * 0.02, y + s * 0.03);
  cairo_line_to(cr, cx, y + h * 0.58);
  cairo_line_to(cr, x + w - s * 0.02, y + s * 0.03);
  cairo_move_to(cr, x + s * 0.02, y + h - s * 0.02);
  cairo_line_to(cr, cx - w * 0.18, y + h * 0.46);
  cairo_move_to(cr, x + w - s * 0.02, y + h - s * 0.02);
  cairo_line_to(cr, cx + w * 0.18, y + h * 0.46);
  setColor(cr, Rgba::hex(0x6a76a0));
  cairo_set_line_width(cr, std::max(1.0, s * 0.03));
  cairo_stroke(cr);
  circle(cr, cx, y + h * 0.56, s * 0.09);
  setRadial(cr, cx - s * 0.03, y + h * 0.53, 0, s * 0.1, {{0, Rgba::hex(0xff7a6a)}, {1, Rgba::hex(0xb01418)}});
  fillOutline(cr, Rgba::hex(0x5a0608), std::max(1.0, s * 0.02));
}

void trophy(cairo_t* cr, double cx, double cy, double s, const Palette& metal) {
  double cw = s * 0.56, top = cy - s * 0.4, cupH = s * 0.42;
  // The sheen is stretched over the given span, so cup, stem and base each show the full run from
  // dark to light and back instead of a slice of one shared gradient.
  auto metalFill = [&](double x0, double x1) {
    setLinear(cr, x0, 0, x1, 0, {{0, metal.bottom}, {0.3, metal.top}, {0.6, metal.bottom}, {1, metal.rim.shade(0.2)}});
  };
  // Handles.
  cairo_new_path(cr);
  // The handles are rings centred on the cup's sides. They are stroked before the cup, which then
  // hides their inner halves.
  for (int side = -1; side <= 1; side += 2) circle(cr, cx + side * cw * 0.5, top + cupH * 0.32, s * 0.13);
  strokeOutlined(cr, metal.rim, s * 0.06, metal.bottom, s * 0.035);
  // Cup.
  cairo_move_to(cr, cx - cw / 2, top);
  cairo_line_to(cr, cx + cw / 2, top);
  cairo_curve_to(cr, cx + cw / 2, top + cupH * 0.8, cx + cw * 0.2, top + cupH, cx, top + cupH);
  cairo_curve_to(cr, cx - cw * 0.2, top + cupH, cx - cw / 2, top + cupH * 0.8, cx - cw / 2, top);
  cairo_close_path(cr);
  metalFill(cx - cw / 2, cx + cw / 2);
  fillOutline(cr, metal.rim, std::max(1.0, s * 0.03));
  // Stem and base.
  cairo_rectangle(cr, cx - s * 0.05, top + cupH, s * 0.1, s * 0.16);
  metalFill(cx - s * 0.05, cx + s * 0.05);
  fillOutline(cr, metal.rim, std::max(1.0, s * 0.025));
  // The base begins 0.01 s above the end of the stem, so the two always touch.
  roundedRect(cr, cx - s * 0.24, top + cupH + s * 0.15, s * 0.48, s * 0.14, s * 0.03);
  metalFill(cx - s * 0.24, cx + s * 0.24);
  fillOutline(cr, metal.rim, std::max(1.0, s * 0.03));
  starIcon(cr, cx, top + cupH * 0.42, s * 0.24, Palette{Rgba{1, 1, 1, 0.95}, metal.top, metal.rim});
}

void gear(cairo_t* cr, double cx, double cy, double s) {
  int teeth = 8;
  double ro = s * 0.44, ri = s * 0.33;
  cairo_new_path(cr);
  // Each tooth takes four of the 32 points, 11.25 degrees apart: points 1 and 2 lie on the outer
  // radius, 0 and 3 on the inner one. The lines from 0 to 1 and from 2 to 3 become the sloping
  // flanks.
  for (int i = 0; i < teeth * 4; ++i) {
    double a = 2 * kPi * i / (teeth * 4);
    double r = (i % 4 == 1 || i % 4 == 2) ? ro : ri;
    double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
    if (i == 0) cairo_move_to(cr, x, y); else cairo_line_to(cr, x, y);
  }
  cairo_close_path(cr);
  cairo_new_sub_path(cr);
  // The hole runs against the direction of the teeth, so cairo's default winding rule leaves it
  // unfilled. The new sub-path before it prevents a line from the outline to the hole.
  cairo_arc_negative(cr, cx, cy, s * 0.13, 2 * kPi, 0);
  setLinear(cr, cx - ro, cy - ro, cx + ro, cy + ro, {{0, Rgba::hex(0xffffff)}, {0.5, Rgba::hex(0xc0ccd8)}, {1, Rgba::hex(0x6a7888)}});
  fillOutline(cr, Rgba::hex(0x2a3440), std::max(1.0, s * 0.04));
}

void speaker(cairo_t* cr, double cx, double cy, double s, bool on) {
  // This is the left edge of the speaker, from which the other horizontal positions are measured.
  double x = cx - s * 0.32;
  cairo_move_to(cr, x, cy - s * 0.12);
  cairo_line_to(cr, x + s * 0.14, cy - s * 0.12);
  cairo_line_to(cr, x + s * 0.34, cy - s * 0.3);
  cairo_line_to(cr, x + s * 0.34, cy + s * 0.3);
  cairo_line_to(cr, x + s * 0.14, cy + s * 0.12);
  cairo_line_to(cr, x, cy + s * 0.12);
  cairo_close_path(cr);
  setLinear(cr, 0, cy - s * 0.3, 0, cy + s * 0.3, {{0, Rgba{1, 1, 1}}, {1, Rgba::hex(0xc8d4e0)}});
  fillOutline(cr, Rgba::hex(0x1a2a40), std::max(1.0, s * 0.04));
  cairo_set_line_width(cr, s * 0.07);
  if (on) {
    for (int i = 1; i <= 2; ++i) {
      cairo_new_path(cr);
      // Two sound waves of radius 0.14 s and 0.28 s, open by about 56 degrees above and below the
      // axis. The fresh path keeps cairo from joining an arc to an earlier point.
      cairo_arc(cr, x + s * 0.36, cy, s * 0.14 * i, -kPi / 3.2, kPi / 3.2);
      strokeOutlined(cr, Rgba::hex(0x1a2a40), s * 0.11, Rgba{1, 1, 1}, s * 0.06);
    }
  } else {
    double mx = x + s * 0.55;
    cross(cr, mx, cy, s * 0.32, Rgba::hex(0xff4a4a));
  }
}

void lifebuoy(cairo_t* cr, double cx, double cy, double s) {
  double ro = s * 0.44, ri = s * 0.22;
  for (int i = 0; i < 8; ++i) {
    // Eight sectors of 45 degrees, turned back by half a sector, so that the even, red ones are
    // centred on right, bottom, left and top.
    double a0 = kPi / 4 * i - kPi / 8, a1 = a0 + kPi / 4;
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, ro, a0, a1);
    // The inner arc runs backwards from the end of the outer one; cairo joins them with a straight
    // line, and closing the path completes the ring segment.
    cairo_arc_negative(cr, cx, cy, ri, a1, a0);
    cairo_close_path(cr);
    setColor(cr, i % 2 == 0 ? Rgba::hex(0xf23a2a) : Rgba::hex(0xfafafa));
    cairo_fill(cr);
  }
  circle(cr, cx, cy, ro);
  circle(cr, cx, cy, ri);
  setColor(cr, Rgba::hex(0x4a1010));
  cairo_set_line_width(cr, std::max(1.0, s * 0.035));
  cairo_stroke(cr);
  ellipse(cr, cx - ro * 0.35, cy - ro * 0.6, ro * 0.3, ro * 0.12);
  setColor(cr, Rgba{1, 1, 1, 0.55});
  cairo_fill(cr);
  TextStyle q = captionStyle(s * 0.36, Rgba::hex(0x0a3a6a));
  drawTextCentred(cr, "?", cx, cy, q);
}

void exitDoor(cairo_t* cr, double cx, double cy, double s) {
  double w = s * 0.42, h = s * 0.7, x = cx - s * 0.3, y = cy - h / 2;
  roundedRect(cr, x, y, w, h, s * 0.05);
  setLinear(cr, x, 0, x + w, 0, {{0, Rgba::hex(0xb06a2a)}, {1, Rgba::hex(0x6a3a10)}});
  fillOutline(cr, Rgba::hex(0x2a1404), std::max(1.0, s * 0.035));
  circle(cr, x + w * 0.78, cy, s * 0.035);
  setColor(cr, Rgba::hex(0xffd84a));
  cairo_fill(cr);
  // Arrow out of the door.
  double ax = cx + s * 0.02;
  cairo_move_to(cr, ax, cy - s * 0.07);
  cairo_line_to(cr, ax + s * 0.2, cy - s * 0.07);
  cairo_line_to(cr, ax + s * 0.2, cy - s * 0.18);
  cairo_line_to(cr, ax + s * 0.42, cy);
  cairo_line_to(cr, ax + s * 0.2, cy + s * 0.18);
  cairo_line_to(cr, ax + s * 0.2, cy + s * 0.07);
  cairo_line_to(cr, ax, cy + s * 0.07);
  cairo_close_path(cr);
  setLinear(cr, 0, cy - s * 0.18, 0, cy + s * 0.18, {{0, Rgba::hex(0xb0ff7a)}, {1, Rgba::hex(0x2a9a1a)}});
  fillOutline(cr, Rgba::hex(0x0a3a08), std::max(1.0, s * 0.03));
}

void crown(cairo_t* cr, double cx, double cy, double s) {
  double w = s * 0.8, base = cy + s * 0.24, top = cy - s * 0.3;
  cairo_move_to(cr, cx - w / 2, base);
  cairo_line_to(cr, cx - w / 2, cy - s * 0.1);
  cairo_line_to(cr, cx - w * 0.25, cy + s * 0.02);
  cairo_line_to(cr, cx, top);
  cairo_line_to(cr, cx + w * 0.25, cy + s * 0.02);
  cairo_line_to(cr, cx + w / 2, cy - s * 0.1);
  cairo_line_to(cr, cx + w / 2, base);
  cairo_close_path(cr);
  setLinear(cr, 0, top, 0, base, {{0, Rgba::hex(0xfff6a0)}, {0.6, Rgba::hex(0xf0b020)}, {1, Rgba::hex(0xa86406)}});
  fillOutline(cr, Rgba::hex(0x5a3004), std::max(1.0, s * 0.04));
  roundedRect(cr, cx - w / 2, base - s * 0.1, w, s * 0.12, s * 0.03);
  setLinear(cr, 0, base - s * 0.1, 0, base, {{0, Rgba::hex(0xffe070)}, {1, Rgba::hex(0xb87008)}});
  fillOutline(cr, Rgba::hex(0x5a3004), std::max(1.0, s * 0.03));
  // The jewels sit at the left, middle and right points. The first entry is spelled out as a tuple
  // to fix the element type for the two braced entries after it.
  for (auto [x, y, c] : {std::tuple{cx - w / 2, cy - s * 0.12, 0xff3a5a}, {cx, top, 0x3ad0ff}, {cx + w / 2, cy - s * 0.12, 0x5aff7a}}) {
    circle(cr, x, y, s * 0.065);
    setColor(cr, Rgba::hex(static_cast<uint32_t>(c)));
    fillOutline(cr, Rgba::hex(0x5a3004), std::max(1.0, s * 0.02));
  }
  circle(cr, cx, base - s * 0.04, s * 0.05);
  setColor(cr, Rgba::hex(0xff3a5a));
  cairo_fill(cr);
}

void redPacket(cairo_t* cr, double cx, double cy, double s) {
  double w = s * 0.62, h = s * 0.84, x = cx - w / 2, y = cy - h / 2;
  roundedRect(cr, x, y, w, h, s * 0.06);
  setLinear(cr, 0, y, 0, y + h, {{0, Rgba::hex(0xff5a4a)}, {1, Rgba::hex(0xb8101c)}});
  fillOutline(cr, Rgba::hex(0x5a0608), std::max(1.0, s * 0.035));
  // The flap's straight edge lies 0.06 s below the top, exactly where the rounded corners end, so
  // its square corners do not stick out of the packet.
  cairo_move_to(cr, x, y + h * 0.22);
  cairo_curve_to(cr, x + w * 0.3, y + h * 0.42, x + w * 0.7, y + h * 0.42, x + w, y + h * 0.22);
  cairo_line_to(cr, x + w, y + s * 0.06);
  cairo_line_to(cr, x, y + s * 0.06);
  cairo_close_path(cr);
  setColor(cr, Rgba::hex(0xe02a2a));
  cairo_fill_preserve(cr);
  setColor(cr, Rgba::hex(0x8a0a10));
  cairo_set_line_width(cr, std::max(1.0, s * 0.02));
  cairo_stroke(cr);
  // The seal sits over the lowest part of the flap: the curve's middle is at 0.37 of the height
  // and the seal's centre at 0.38.
  circle(cr, cx, y + h * 0.38, s * 0.12);
  setRadial(cr, cx - s * 0.03, y + h * 0.35, 0, s * 0.13, {{0, Rgba::hex(0xfff6b0)}, {1, Rgba::hex(0xe0a020)}});
  fillOutline(cr, Rgba::hex(0x7a4a04), std::max(1.0, s * 0.025));
  coin(cr, cx, y + h * 0.38, s * 0.16);
}

// Paints from back to front: lid, treasure, then the box, whose front hides the lower part of the
// heap. `richness` picks the metal of the fittings, the height and glow of the heap and the number
// of coins; levels 2 and 3 add jewels. Levels below 2 share the plainest metal and those above 3
// the gold.
void chest(cairo_t* cr, double cx, double cy, double s, int richness) {
  double w = s * 0.84, h = s * 0.4, x = cx - w / 2, y = cy;
  Rgba wood = Rgba::hex(0x9a5a24);
  Rgba band = richness >= 3 ? Rgba::hex(0xffd84a) : richness == 2 ? Rgba::hex(0xd8e2ee) : Rgba::hex(0xc88a4a);
  double lw = std::max(1.0, s * 0.03);
  // The open lid, tilted back: its dark inside faces us.
  cairo_move_to(cr, x + w * 0.02, y);
  cairo_line_to(cr, x + w * 0.1, y - s * 0.34);
  cairo_line_to(cr, x + w * 0.9, y - s * 0.34);
  cairo_line_to(cr, x + w * 0.98, y);
  cairo_close_path(cr);
  setLinear(cr, 0, y - s * 0.34, 0, y, {{0, wood.shade(-0.1)}, {1, wood.shade(-0.6)}});
  fillOutline(cr, Rgba::hex(0x3a1a04), lw);
  cairo_move_to(cr, x + w * 0.1, y - s * 0.34);
  cairo_line_to(cr, x + w * 0.9, y - s * 0.34);
  setColor(cr, band);
  cairo_set_line_width(cr, s * 0.05);
  cairo_stroke(cr);
  // Treasure heaped over the rim.
  double heap = s * (0.05 + 0.05 * richness);
  // The heap's height grows from 0.1 s at level 1 to 0.2 s at level 3. Its ends lie slightly below
  // the rim, so the box covers them.
  cairo_move_to(cr, x + w * 0.05, y + s * 0.04);
  cairo_curve_to(cr, x + w * 0.2, y - heap, x + w * 0.8, y - heap, x + w * 0.95, y + s * 0.04);
  cairo_close_path(cr);
  setLinear(cr, 0, y - heap, 0, y, {{0, Rgba::hex(0xfff6b0)}, {1, Rgba::hex(0xe09a18)}});
  cairo_fill(cr);
  glowSpot(cr, cx, y - heap * 0.5, w * 0.45, Rgba::hex(0xfff2a0, 0.35 + 0.15 * richness));
  int coins = 3 + richness * 2;
  for (int i = 0; i < coins; ++i) {
    // Places each coin in the middle of its equal share of the width. With the five coins of level
    // 1, t is 0.1, 0.3, 0.5, 0.7 and 0.9, and the sine lifts the middle coin highest to follow the
    // heap.
    double t = (i + 0.5) / coins;
    coin(cr, x + w * (0.14 + 0.72 * t), y - heap * 0.55 * std::sin(t * kPi) - s * 0.01, s * 0.15);
  }
  if (richness >= 2) diamond(cr, cx + w * 0.16, y - heap * 0.9, s * 0.2);
  if (richness >= 3) {
    diamond(cr, cx - w * 0.2, y - heap * 0.75, s * 0.18);
    crown(cr, cx, y - heap * 1.1, s * 0.22);
  }
  // The box.
  roundedRect(cr, x, y, w, h, s * 0.05);
  setLinear(cr, 0, y, 0, y + h, {{0, wood.shade(0.1)}, {1, wood.shade(-0.45)}});
  fillOutline(cr, Rgba::hex(0x3a1a04), lw * 1.2);
  for (int plank = 1; plank <= 2; ++plank) {
    cairo_move_to(cr, x + s * 0.02, y + h * plank / 3.0);
    cairo_line_to(cr, x + w - s * 0.02, y + h * plank / 3.0);
  }
  setColor(cr, wood.shade(-0.55).withAlpha(0.6));
  cairo_set_line_width(cr, lw * 0.8);
  cairo_stroke(cr);
  // The right strap subtracts its own width of 0.08 s, so both straps stand equally far from the
  // sides.
  for (double bx : {x + w * 0.16, x + w * 0.84 - s * 0.08}) {
    cairo_rectangle(cr, bx, y, s * 0.08, h);
    setLinear(cr, bx, 0, bx + s * 0.08, 0, {{0, band.shade(0.3)}, {1, band.shade(-0.3)}});
    fillOutline(cr, band.shade(-0.6), lw * 0.7);
  }
  roundedRect(cr, cx - s * 0.08, y + s * 0.05, s * 0.16, s * 0.17, s * 0.03);
  setLinear(cr, 0, y + s * 0.05, 0, y + s * 0.22, {{0, band.shade(0.3)}, {1, band.shade(-0.3)}});
  fillOutline(cr, band.shade(-0.6), lw * 0.7);
  circle(cr, cx, y + s * 0.12, s * 0.025);
  setColor(cr, Rgba::hex(0x2a1404));
  cairo_fill(cr);
}

void dice(cairo_t* cr, double cx, double cy, double s) {
  double w = s * 0.7;
  cairo_save(cr);
  // With the origin at the centre, the whole die turns as one, and the pips can be given as shares
  // of its width. The restore at the end undoes both for the caller.
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, -0.2);
  roundedRect(cr, -w / 2, -w / 2, w, w, w * 0.2);
  setLinear(cr, 0, -w / 2, 0, w / 2, {{0, Rgba{1, 1, 1}}, {1, Rgba::hex(0xc8d0dc)}});
  fillOutline(cr, Rgba::hex(0x2a3440), std::max(1.0, s * 0.04));
  for (auto [px, py] : {std::pair{-0.25, -0.25}, {0.25, -0.25}, {0.0, 0.0}, {-0.25, 0.25}, {0.25, 0.25}}) {
    circle(cr, px * w, py * w, w * 0.09);
    // Comparing with exact zero works because the positions come unchanged from the list; this
    // picks out the middle pip for red.
    setColor(cr, (px == 0 && py == 0) ? Rgba::hex(0xe02a2a) : Rgba::hex(0x1a2430));
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

void starIcon(cairo_t* cr, double cx, double cy, double s, const Palette& p) {
  // The outer points reach 0.48 s, so the star nearly fills a square of side s. The light spot is
  // set towards the upper left.
  star(cr, cx, cy, s * 0.48, s * 0.2, 5, 0);
  setRadial(cr, cx - s * 0.1, cy - s * 0.12, 0, s * 0.5, {{0, p.top}, {1, p.bottom}});
  fillOutline(cr, p.rim, std::max(1.0, s * 0.05));
}

void cross(cairo_t* cr, double cx, double cy, double s, const Rgba& color) {
  double d = s * 0.32;
  cairo_new_path(cr);
  cairo_move_to(cr, cx - d, cy - d);
  cairo_line_to(cr, cx + d, cy + d);
  cairo_move_to(cr, cx + d, cy - d);
  cairo_line_to(cr, cx - d, cy + d);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  // The dark stroke is wider by 0.055 s on each side and serves as an edge for the coloured one.
  // Arms of 0.32 s plus half that stroke reach 0.45 s, so the round ends stay inside the icon's
  // square.
  strokeOutlined(cr, Rgba{0, 0, 0, 0.45}, s * 0.26, color, s * 0.15);
}

void checkMark(cairo_t* cr, double cx, double cy, double s, const Rgba& color) {
  cairo_new_path(cr);
  // The short and the long arm form one continuous line, so the corner is a join rather than two
  // overlapping ends.
  cairo_move_to(cr, cx - s * 0.32, cy);
  cairo_line_to(cr, cx - s * 0.08, cy + s * 0.24);
  cairo_line_to(cr, cx + s * 0.34, cy - s * 0.26);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  strokeOutlined(cr, Rgba{0, 0, 0, 0.45}, s * 0.24, color, s * 0.14);
}

// Draws an arrow pointing left. For other directions, callers turn the context about the arrow's
// centre first: a quarter turn clockwise makes it point up, anticlockwise down. The colours turn
// with it, so the light side then lies elsewhere.
void arrowLeft(cairo_t* cr, double cx, double cy, double s, const Palette& p) {
  cairo_move_to(cr, cx - s * 0.42, cy);
  cairo_line_to(cr, cx + s * 0.05, cy - s * 0.4);
  cairo_line_to(cr, cx + s * 0.05, cy - s * 0.17);
  cairo_line_to(cr, cx + s * 0.42, cy - s * 0.17);
  cairo_line_to(cr, cx + s * 0.42, cy + s * 0.17);
  cairo_line_to(cr, cx + s * 0.05, cy + s * 0.17);
  cairo_line_to(cr, cx + s * 0.05, cy + s * 0.4);
  cairo_close_path(cr);
  setLinear(cr, 0, cy - s * 0.4, 0, cy + s * 0.4, {{0, p.top}, {1, p.bottom}});
  fillOutline(cr, p.rim, std::max(1.5, s * 0.05));
  // The pale patch follows the inside of the upper half and stays away from the outline; if the
  // arrow's proportions change, these points have to change too.
  cairo_move_to(cr, cx - s * 0.3, cy - s * 0.02);
  cairo_line_to(cr, cx + s * 0.02, cy - s * 0.3);
  cairo_line_to(cr, cx + s * 0.02, cy - s * 0.1);
  cairo_line_to(cr, cx + s * 0.36, cy - s * 0.1);
  cairo_line_to(cr, cx + s * 0.36, cy - s * 0.02);
  cairo_close_path(cr);
  setColor(cr, Rgba{1, 1, 1, 0.35});
  cairo_fill(cr);
}

void shell(cairo_t* cr, double cx, double cy, double s, const Rgba& color) {
  double r = s * 0.44, by = cy + s * 0.3;
  cairo_move_to(cr, cx - s * 0.12, by);
  for (int i = 0; i <= 12; ++i) {
    double a = kPi + kPi * i / 12.0;
    // Odd points lie at 1.06 r and even ones at 0.94 r, which makes the scalloped rim. The count
    // of 12 steps is even, so both ends lie on the smaller radius and the shell stays symmetrical.
    double rr = r * (1.0 + 0.06 * ((i % 2) ? 1 : -1));
    cairo_line_to(cr, cx + rr * std::cos(a), by - s * 0.1 + rr * std::sin(a));
  }
  cairo_line_to(cr, cx + s * 0.12, by);
  cairo_close_path(cr);
  setRadial(cr, cx, by, 0, r * 1.2, {{0, color.shade(0.5)}, {1, color.shade(-0.2)}});
  fillOutline(cr, color.shade(-0.6), std::max(1.0, s * 0.03));
  // The loop leaves out 0 and 6, which would lie along the sides; the five ribs between are 30
  // degrees apart and meet at the foot.
  for (int i = 1; i < 6; ++i) {
    double a = kPi + kPi * i / 6.0;
    cairo_move_to(cr, cx, by);
    cairo_line_to(cr, cx + r * 0.95 * std::cos(a), by - s * 0.1 + r * 0.95 * std::sin(a));
  }
  setColor(cr, color.shade(-0.45));
  cairo_set_line_width(cr, std::max(1.0, s * 0.025));
  cairo_stroke(cr);
}

void swords(cairo_t* cr, double cx, double cy, double s) {
  for (int side = -1; side <= 1; side += 2) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // Each sword is drawn upright and leaned by 45 degrees, first to the left and then to the
    // right, so the second lies on top where they cross. Saving and restoring inside the loop
    // keeps the second turn from adding to the first.
    cairo_rotate(cr, side * kPi / 4);
    cairo_move_to(cr, -s * 0.05, s * 0.22);
    cairo_line_to(cr, -s * 0.05, -s * 0.36);
    cairo_line_to(cr, 0, -s * 0.46);
    cairo_line_to(cr, s * 0.05, -s * 0.36);
    cairo_line_to(cr, s * 0.05, s * 0.22);
    cairo_close_path(cr);
    setLinear(cr, -s * 0.05, 0, s * 0.05, 0, {{0, Rgba{1, 1, 1}}, {1, Rgba::hex(0x8a98a8)}});
    fillOutline(cr, Rgba::hex(0x202a36), std::max(1.0, s * 0.025));
    roundedRect(cr, -s * 0.16, s * 0.2, s * 0.32, s * 0.06, s * 0.02);
    setColor(cr, Rgba::hex(0xffc83a));
    fillOutline(cr, Rgba::hex(0x5a3204), std::max(1.0, s * 0.02));
    roundedRect(cr, -s * 0.035, s * 0.26, s * 0.07, s * 0.18, s * 0.02);
    setColor(cr, Rgba::hex(0x7a3a14));
    fillOutline(cr, Rgba::hex(0x2a1404), std::max(1.0, s * 0.02));
    cairo_restore(cr);
  }
}

void cannonIcon(cairo_t* cr, double cx, double cy, double s, const Palette& p) {
  double lw = std::max(1.0, s * 0.03);
  // The gradient spans just the part being painted, so barrel and muzzle each look round by
  // themselves.
  auto metal = [&](double x0, double x1) {
    setLinear(cr, x0, 0, x1, 0, {{0, p.bottom.shade(-0.2)}, {0.35, p.top}, {0.7, p.bottom}, {1, p.rim}});
  };
  // Barrel: wide at the breech, a ring at the muzzle, two bands.
  cairo_move_to(cr, cx - s * 0.2, cy + s * 0.1);
  cairo_line_to(cr, cx - s * 0.13, cy - s * 0.36);
  cairo_line_to(cr, cx + s * 0.13, cy - s * 0.36);
  cairo_line_to(cr, cx + s * 0.2, cy + s * 0.1);
  cairo_close_path(cr);
  metal(cx - s * 0.2, cx + s * 0.2);
  fillOutline(cr, p.rim.shade(-0.5), lw);
  for (double y : {cy - s * 0.2, cy - s * 0.04}) {
    // Follows the barrel's slope from the muzzle down to the breech, staying 0.02 s outside it.
    // The upper band gets about 0.174 s and the lower about 0.199 s as half width. The constants
    // repeat the barrel's corners and must change with them.
    double hw = s * (0.15 + (y - (cy - s * 0.36)) / (s * 0.46) * 0.07);
    roundedRect(cr, cx - hw - s * 0.02, y - s * 0.03, 2 * hw + s * 0.04, s * 0.06, s * 0.02);
    setColor(cr, Rgba::hex(0xffd84a));
    fillOutline(cr, Rgba::hex(0x6a3e06), lw * 0.7);
  }
  // The ring reaches 0.02 s below the barrel's upper edge and is painted over it, which hides that
  // edge; the dark bore then goes on the ring.
  roundedRect(cr, cx - s * 0.18, cy - s * 0.46, s * 0.36, s * 0.12, s * 0.05);
  metal(cx - s * 0.18, cx + s * 0.18);
  fillOutline(cr, p.rim.shade(-0.5), lw);
  ellipse(cr, cx, cy - s * 0.44, s * 0.11, s * 0.035);
  setColor(cr, Rgba::hex(0x10141a));
  cairo_fill(cr);
  // Turret dome.
  cairo_move_to(cr, cx - s * 0.4, cy + s * 0.42);
  cairo_curve_to(cr, cx - s * 0.4, cy + s * 0.02, cx + s * 0.4, cy + s * 0.02, cx + s * 0.4, cy + s * 0.42);
  cairo_close_path(cr);
  setRadial(cr, cx - s * 0.1, cy + s * 0.12, 0, s * 0.45, {{0, Rgba::hex(0xfff0a0)}, {0.6, Rgba::hex(0xe0a020)}, {1, Rgba::hex(0x8a5206)}});
  fillOutline(cr, Rgba::hex(0x4a2a04), lw);
  circle(cr, cx, cy + s * 0.28, s * 0.07);
  setColor(cr, Rgba::hex(0x3ad0ff));
  fillOutline(cr, Rgba::hex(0x0a2a60), lw * 0.7);
}

void clockIcon(cairo_t* cr, double cx, double cy, double s) {
  circle(cr, cx, cy, s * 0.42);
  setRadial(cr, cx - s * 0.1, cy - s * 0.1, 0, s * 0.5, {{0, Rgba{1, 1, 1}}, {1, Rgba::hex(0xc8d8e8)}});
  fillOutline(cr, Rgba::hex(0x1a3a6a), std::max(1.5, s * 0.07));
  cairo_new_path(cr);
  // Both hands start at the centre as separate lines in one path, so one stroke paints them in the
  // same width and colour.
  cairo_move_to(cr, cx, cy);
  cairo_line_to(cr, cx, cy - s * 0.28);
  cairo_move_to(cr, cx, cy);
  cairo_line_to(cr, cx + s * 0.2, cy + s * 0.08);
  setColor(cr, Rgba::hex(0x1a2a40));
  cairo_set_line_width(cr, std::max(1.0, s * 0.06));
  cairo_stroke(cr);
}

// ---- reef scenery ----------------------------------------------------------------------

namespace {

// Draws one branch, then calls itself for the branches growing from its end, with `depth` counting
// the levels left. The random numbers come from the caller's generator in the order of this walk,
// so an added or removed draw changes the rest of the coral and whatever uses the generator next.
void coralBranch(cairo_t* cr, Rng& rng, double x, double y, double ang, double len, double width, const Rgba& color, int depth) {
  double ex = x + std::cos(ang) * len, ey = y + std::sin(ang) * len;
  // The middle of the branch is pushed sideways by up to 15 percent of its length. Using that one
  // point for both controls gives a slight bend.
  double mx = (x + ex) / 2 + rng.range(-len, len) * 0.15, my = (y + ey) / 2;
  cairo_move_to(cr, x, y);
  cairo_curve_to(cr, mx, my, mx, my, ex, ey);
  // The shade depends on the levels left, so the trunk is the darkest and the tips are the
  // lightest.
  strokeOutlined(cr, color.shade(-0.55), width + 3, color.shade(-0.08 * depth), width);
  // The last level gets a pale knob and ends the recursion.
  if (depth <= 1) {
    circle(cr, ex, ey, width * 0.62);
    setColor(cr, color.shade(0.45));
    cairo_fill(cr);
    return;
  }
  int kids = 2 + rng.below(2);
  for (int k = 0; k < kids; ++k) {
    // Spreads the branches evenly about the parent's direction: two go to -0.275 and +0.275
    // radians, three to -0.55, 0 and +0.55, and a small random turn is added to each.
    double a = ang + (k - (kids - 1) / 2.0) * 0.55 + rng.range(-0.15, 0.15);
    coralBranch(cr, rng, ex, ey, a, len * rng.range(0.62, 0.8), width * 0.72, color, depth - 1);
  }
}

}  // namespace

void branchCoral(cairo_t* cr, Rng& rng, double x, double y, double size, const Rgba& color) {
  // The saved state keeps the round line ends from leaking into the caller's later drawing.
  cairo_save(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  // Starts nearly straight up. Over the four levels the lengths add up to between 0.9 and 1.18 of
  // `size`, so a coral can grow somewhat taller than the size asked for.
  coralBranch(cr, rng, x, y, -kPi / 2 + rng.range(-0.2, 0.2), size * 0.4, size * 0.13, color, 4);
  cairo_restore(cr);
}

void seaFan(cairo_t* cr, Rng& rng, double x, double y, double size, const Rgba& color) {
  cairo_save(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  // The fan's outline, filled faintly, then its ribs and a few cross links.
  cairo_move_to(cr, x, y);
  // The foot is already the current point, so cairo joins it to the start of the arc; closing the
  // path then gives a wedge.
  cairo_arc(cr, x, y - size * 0.1, size * 0.9, kPi * 1.12, kPi * 1.88);
  cairo_close_path(cr);
  setRadial(cr, x, y, size * 0.2, size, {{0, color.withAlpha(0.15)}, {1, color.withAlpha(0.45)}});
  cairo_fill(cr);
  for (int i = 0; i <= 10; ++i) {
    // The ribs cover 1.14 pi to 1.86 pi, a little less than the outline. The random turn of 0.03
    // is smaller than that margin of about 0.06 radians, so they do not leave the fan sideways.
    double a = kPi * (1.14 + 0.72 * i / 10.0) + rng.range(-0.03, 0.03);
    double len = size * rng.range(0.78, 0.92);
    cairo_move_to(cr, x, y);
    cairo_curve_to(cr, x + std::cos(a) * len * 0.3, y - size * 0.25, x + std::cos(a) * len * 0.7, y - size * 0.1 + std::sin(a) * len * 0.7,
                   x + std::cos(a) * len, y - size * 0.1 + std::sin(a) * len);
  }
  for (double k : {0.45, 0.7}) {
    // Without a new sub-path, a stray line would run from the last rib to the start of the link.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, y - size * 0.1, size * k, kPi * 1.16, kPi * 1.84);
  }
  // Ribs and links are stroked as one path, so their dark edges do not cut across each other where
  // they cross.
  strokeOutlined(cr, color.shade(-0.5), std::max(1.5, size * 0.035), color, std::max(1.0, size * 0.02));
  cairo_restore(cr);
}

void anemone(cairo_t* cr, double x, double y, double size, const Rgba& color) {
  int n = 11;
  for (int i = 0; i < n; ++i) {
    // Spreads the tentacles evenly from 1.1 pi to 1.9 pi, a fan open at the top. Dividing by n - 1
    // puts the first and last exactly on those ends, so n must be at least 2.
    double a = kPi * (1.1 + 0.8 * i / (n - 1));
    double tx = x + std::cos(a) * size * 0.55, ty = y - size * 0.35 + std::sin(a) * size * 0.55;
    cairo_move_to(cr, x + std::cos(a) * size * 0.15, y - size * 0.3);
    cairo_curve_to(cr, x + std::cos(a) * size * 0.3, y - size * 0.6, tx - std::cos(a) * size * 0.1, ty, tx, ty);
    strokeOutlined(cr, color.shade(-0.5), size * 0.11, color, size * 0.07);
    circle(cr, tx, ty, size * 0.045);
    setColor(cr, color.shade(0.6));
    cairo_fill(cr);
  }
  // The body is painted after the tentacles so that it overlaps their roots.
  cairo_move_to(cr, x - size * 0.2, y);
  cairo_curve_to(cr, x - size * 0.22, y - size * 0.2, x - size * 0.18, y - size * 0.32, x, y - size * 0.32);
  cairo_curve_to(cr, x + size * 0.18, y - size * 0.32, x + size * 0.22, y - size * 0.2, x + size * 0.2, y);
  cairo_close_path(cr);
  setLinear(cr, 0, y - size * 0.32, 0, y, {{0, color.shade(-0.1)}, {1, color.shade(-0.5)}});
  fillOutline(cr, color.shade(-0.65), std::max(1.0, size * 0.025));
}

void kelp(cairo_t* cr, double x, double y, double height, double sway, const Rgba& color) {
  std::vector<std::pair<double, double>> mid;
  for (int i = 0; i <= 16; ++i) {
    double t = i / 16.0;
    // The factor t keeps the root in place. The swing is in pixels and does not grow with the
    // height: with a sway of 1 it is 15 pixels halfway up and nearly back at the root's line at
    // the top.
    mid.emplace_back(x + sway * std::sin(t * 3.2) * t * 30, y - t * height);
  }
  // This is half the width: at a height of 200 it shrinks from 11 at the root to 4.4 at the tip,
  // and it never falls below 1.
  auto widthAt = [&](double t) { return std::max(1.0, height * 0.055 * (1 - 0.6 * t)); };
  cairo_new_path(cr);
  // Goes up the left side; with an empty path, the first line_to merely sets the starting point.
  for (size_t i = 0; i < mid.size(); ++i) cairo_line_to(cr, mid[i].first - widthAt(i / 16.0), mid[i].second);
  // Comes back down the right side. Testing before the decrement lets the unsigned index reach 0
  // without wrapping round.
  for (size_t i = mid.size(); i-- > 0;) cairo_line_to(cr, mid[i].first + widthAt(i / 16.0), mid[i].second);
  cairo_close_path(cr);
  setLinear(cr, x - height * 0.05, 0, x + height * 0.05, 0, {{0, color.shade(0.2)}, {1, color.shade(-0.3)}});
  fillOutline(cr, color.shade(-0.6), 1.5);
  for (int i = 3; i < 16; i += 3) {
    // The leaves at points 3, 6, 9, 12 and 15 alternate, beginning on the right.
    double side = (i / 3) % 2 ? 1 : -1;
    auto [px, py] = mid[static_cast<size_t>(i)];
    ellipse(cr, px + side * height * 0.07, py, height * 0.07, height * 0.028);
    setColor(cr, color.shade(0.1));
    fillOutline(cr, color.shade(-0.6), 1.2);
  }
}

void brainCoral(cairo_t* cr, double x, double y, double size, const Rgba& color) {
  cairo_move_to(cr, x - size * 0.5, y);
  cairo_curve_to(cr, x - size * 0.5, y - size * 0.55, x + size * 0.5, y - size * 0.55, x + size * 0.5, y);
  cairo_close_path(cr);
  setRadial(cr, x - size * 0.15, y - size * 0.35, size * 0.05, size * 0.6, {{0, color.shade(0.35)}, {1, color.shade(-0.35)}});
  fillOutline(cr, color.shade(-0.65), std::max(1.0, size * 0.03));
  for (int i = 1; i <= 3; ++i) {
    double k = i / 4.0;
    cairo_move_to(cr, x - size * 0.5 * (1 - k * 0.3), y - size * 0.04);
    for (int j = 0; j <= 12; ++j) {
      double t = j / 12.0;
      double px = x - size * 0.45 + size * 0.9 * t;
      // Each groove is a flatter copy of the dome with a small ripple. The highest reaches at most
      // about 0.345 of `size`, below the dome's top at about 0.41, so the middle of the grooves
      // stays on the coral.
      double py = y - size * 0.42 * k * std::sin(t * kPi) - size * 0.03 * std::sin(j * 2.1);
      cairo_line_to(cr, px, py);
    }
  }
  setColor(cr, color.shade(-0.5).withAlpha(0.7));
  cairo_set_line_width(cr, std::max(1.0, size * 0.025));
  cairo_stroke(cr);
}

void starfish(cairo_t* cr, double x, double y, double size, double turn, const Rgba& color) {
  star(cr, x, y, size * 0.5, size * 0.2, 5, turn);
  setRadial(cr, x - size * 0.1, y - size * 0.1, 0, size * 0.5, {{0, color.shade(0.4)}, {1, color.shade(-0.2)}});
  fillOutline(cr, color.shade(-0.6), std::max(1.0, size * 0.05));
  for (int i = 0; i < 5; ++i) {
    // Follows the five arms, 72 degrees apart with the first pointing up when `turn` is 0. This
    // has to agree with the way star places its points, or the dots would fall between the arms.
    double a = turn - kPi / 2 + i * 2 * kPi / 5;
    for (double k : {0.18, 0.3}) {
      circle(cr, x + std::cos(a) * size * k, y + std::sin(a) * size * k, size * 0.03);
      setColor(cr, color.shade(0.6));
      cairo_fill(cr);
    }
  }
}

void rock(cairo_t* cr, Rng& rng, double x, double y, double rx, double ry, const Rgba& color) {
  // The rock stands on y, reaches rx to either side and rises ry above it. The two halves are
  // slightly uneven so that it does not look like a plain dome.
  cairo_move_to(cr, x - rx, y);
  cairo_curve_to(cr, x - rx * 1.02, y - ry * 0.7, x - rx * 0.5, y - ry, x - rx * 0.05, y - ry);
  cairo_curve_to(cr, x + rx * 0.55, y - ry * 1.02, x + rx, y - ry * 0.5, x + rx, y);
  cairo_close_path(cr);
  // The gradient runs from the upper left to the lower right, which puts the light on the same
  // side as the pale edge line below.
  setLinear(cr, x - rx * 0.6, y - ry, x + rx * 0.6, y, {{0, color.shade(0.35)}, {0.55, color.shade(-0.2)}, {1, color.shade(-0.6)}});
  fillOutline(cr, color.shade(-0.8), 2.5);
  // Lit top edge and a few pits.
  cairo_move_to(cr, x - rx * 0.8, y - ry * 0.62);
  cairo_curve_to(cr, x - rx * 0.5, y - ry * 0.95, x + rx * 0.1, y - ry * 0.98, x + rx * 0.45, y - ry * 0.85);
  setColor(cr, Rgba{1, 1, 1, 0.18});
  cairo_set_line_width(cr, std::max(2.0, ry * 0.06));
  cairo_stroke(cr);
  for (int i = 0; i < 5; ++i) {
    // Pits keep to the middle 60 percent of the width and between 0.15 and 0.7 of the height, away
    // from the base and the lit edge. Their positions come from the caller's generator, so rocks
    // differ from one another.
    double px = x + rng.range(-rx * 0.6, rx * 0.6), py = y - ry * rng.range(0.15, 0.7);
    ellipse(cr, px, py, rx * rng.range(0.04, 0.09), ry * rng.range(0.03, 0.06));
    setColor(cr, color.shade(-0.55).withAlpha(0.6));
    cairo_fill(cr);
  }
}

}  // namespace art::ui
