/*
 * Draws the shared widgets as layered cairo paths, working from the back layer to the front. The
 * functions returning an Image paint inside a callback given to render, or through a Canvas, while
 * the draw functions paint into a context the caller owns, so panel and coinImage are thin
 * wrappers around drawPanel and drawCoin. Measurements mostly scale with the height, diameter or
 * radius passed in, with lower limits that keep thin strokes visible at small sizes. The icon
 * functions move the origin to their centre between cairo_save and cairo_restore, so that their
 * coordinates and line settings don't leak into the caller's later drawing.
 */
#include "toolkit/widgets.h"

#include <algorithm>
#include <cmath>

namespace art {

TextStyle captionStyle(double size, const Rgba& outline, const Rgba& top, const Rgba& bottom) {
  TextStyle s;
  s.size = size;
  s.top = top;
  s.bottom = bottom;
  s.outline = outline;
  // The floor takes over below a size of about 16.7; at size 40 the outline is 3.6 and the shadow
  // offset further down is 2.8.
  s.outlineWidth = std::max(1.5, size * 0.09);
  s.shadow = Rgba{0, 0, 0, 0.45};
  s.shadowDy = std::max(1.0, size * 0.07);
  return s;
}

Image button(int w, int h, const std::string& caption, const Palette& p, const IconFn& icon) {
  return render(w, h, [&](cairo_t* cr) {
    double r = h * 0.42;
    double m = 2;  // room for the rim stroke
    // Under-shadow giving the button thickness.
    roundedRect(cr, m, m + h * 0.08, w - 2 * m, h - 2 * m - h * 0.08, r);
    setColor(cr, p.rim.shade(-0.35));
    cairo_fill(cr);
    // The face ends higher than the under-shadow, which leaves a dark lip. With h = 100 the shadow
    // covers y 10 to 98 and the face y 2 to 88, so 10 units show below it.
    double bh = h - 2 * m - h * 0.1;
    roundedRect(cr, m, m, w - 2 * m, bh, r);
    setLinear(cr, 0, m, 0, m + bh, {{0, p.top}, {0.55, mix(p.top, p.bottom, 0.6)}, {1, p.bottom}});
    fillOutline(cr, p.rim, 2.5);
    // Inner light line and gloss.
    roundedRect(cr, m + 3, m + 3, w - 2 * m - 6, bh - 6, r - 3);
    setColor(cr, Rgba{1, 1, 1, 0.28});
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    gloss(cr, m + bh * 0.22, m + bh * 0.08, w - 2 * m - bh * 0.44, bh * 0.4, bh * 0.2);
    double textLeft = m + r * 0.5, textRight = w - m - r * 0.5;
    // An empty IconFn tests false; calling one would throw std::bad_function_call.
    if (icon) {
      double is = bh * 0.78;
      double icx = caption.empty() ? w / 2.0 : m + r * 0.35 + is / 2;
      icon(cr, icx, m + bh / 2, is);
      // The caption is centred in the space right of the icon, not in the whole button. For a 300
      // x 100 button the icon is 67 wide around x = 50, so the text area runs from about 84 to
      // 277.
      textLeft = icx + is / 2;
    }
    if (!caption.empty()) {
      // This size is only an upper limit, because drawFitted shrinks longer captions to the space
      // left.
      TextStyle st = captionStyle(bh * 0.56, p.rim);
      drawFitted(cr, caption, (textLeft + textRight) / 2, m + bh * 0.5, textRight - textLeft, bh * 0.7, st);
    }
  });
}

Image roundButton(int d, const Palette& p, const IconFn& icon) {
  return render(d, d, [&](cairo_t* cr) {
    double c = d / 2.0, r = d / 2.0 - 2;
    circle(cr, c, c + d * 0.03, r);
    setColor(cr, p.rim.shade(-0.35));
    cairo_fill(cr);
    // The face is smaller than the disc behind it and sits slightly higher, so the dark disc shows
    // mainly at the bottom. With d = 100 the face has radius 45 around y = 49.
    circle(cr, c, c - d * 0.01, r - d * 0.03);
    setRadial(cr, c - r * 0.3, c - r * 0.4, 0, r * 1.5, {{0, p.top}, {0.6, mix(p.top, p.bottom, 0.7)}, {1, p.bottom}});
    fillOutline(cr, p.rim, std::max(2.0, d * 0.04));
    ellipse(cr, c, c - r * 0.45, r * 0.62, r * 0.32);
    setLinear(cr, 0, c - r * 0.8, 0, c - r * 0.1, {{0, Rgba{1, 1, 1, 0.6}}, {1, Rgba{1, 1, 1, 0.02}}});
    cairo_fill(cr);
    if (icon) icon(cr, c, c - d * 0.01, d * 0.62);
  });
}

void drawPanel(cairo_t* cr, double x, double y, double w, double h, const PanelLook& look) {
  double r = look.radius, rim = look.rim;
  // Rim: metal gradient.
  roundedRect(cr, x, y, w, h, r);
  setLinear(cr, x, y, x + w * 0.3, y + h, {{0, look.rimLight}, {0.5, look.rimDark}, {0.75, look.rimLight}, {1, look.rimDark}});
  cairo_fill(cr);
  // The path is inset by half the line width, so the stroke's outer edge lands on the panel's
  // bounds. A panel that fills its whole picture would otherwise have this line clipped.
  roundedRect(cr, x + 0.75, y + 0.75, w - 1.5, h - 1.5, r);
  setColor(cr, look.rimDark.shade(-0.45));
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  // Interior.
  double ix = x + rim, iy = y + rim, iw = w - 2 * rim, ih = h - 2 * rim, ir = std::max(4.0, r - rim * 0.7);
  roundedRect(cr, ix, iy, iw, ih, ir);
  // The gradient spans at most 180 units, so a taller interior reaches look.bottom at that depth
  // instead of spreading the change over its full height.
  setLinear(cr, 0, iy, 0, iy + std::min(ih, 180.0), {{0, look.top}, {1, look.bottom}});
  cairo_fill(cr);
  roundedRect(cr, ix, iy, iw, ih, ir);
  setColor(cr, look.rimDark.shade(-0.5).withAlpha(0.8));
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  // Thin light line inside the rim.
  double li = rim + 5;
  // Corner radii shrink by 0.7 of the inset to follow the outer curve. With radius 26 and rim 9
  // the interior gets 19.7 and this line, inset by 14, gets 16.2.
  roundedRect(cr, x + li, y + li, w - 2 * li, h - 2 * li, std::max(3.0, r - li * 0.7));
  setColor(cr, look.line);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  // Small panels go without studs even when the look asks for them; both sides must exceed 80.
  if (look.pearls && w > 80 && h > 80) {
    double o = rim * 0.5 + r * 0.3;
    for (auto [px, py] : {std::pair{x + o, y + o}, {x + w - o, y + o}, {x + o, y + h - o}, {x + w - o, y + h - o}}) {
      circle(cr, px, py, rim * 0.75);
      setRadial(cr, px - rim * 0.25, py - rim * 0.25, 0, rim, {{0, Rgba{1, 1, 1}}, {0.5, Rgba::hex(0xf4e8ff)}, {1, Rgba::hex(0x9a8aa8)}});
      cairo_fill(cr);
    }
  }
}

Image panel(int w, int h, const PanelLook& look) {
  return render(w, h, [&](cairo_t* cr) { drawPanel(cr, 0, 0, w, h, look); });
}

void drawCoin(cairo_t* cr, double cx, double cy, double r, bool gold, double turn) {
  // The width follows the cosine of the turn: 1 at turn 0, about 0.71 at 0.5. The floor keeps an
  // edge-on coin visible as a sliver and the horizontal scale above zero.
  double sx = std::max(0.08, std::cos(turn * kPi / 2));
  Rgba face = gold ? Rgba::hex(0xffd23a) : Rgba::hex(0xdde6f0);
  Rgba rim = gold ? Rgba::hex(0xc07a00) : Rgba::hex(0x7f8fa6);
  Rgba ink = gold ? Rgba::hex(0x6b3a00) : Rgba::hex(0x3d4a5c);
  // Edge (thickness shows as the coin turns).
  double edge = r * 0.18 * std::sin(turn * kPi / 2);
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  ellipse(cr, edge, 0, r * sx, r);
  setColor(cr, rim.shade(-0.2));
  cairo_fill(cr);
  ellipse(cr, 0, 0, r * sx, r);
  setRadial(cr, -r * 0.3 * sx, -r * 0.35, 0, r * 1.2, {{0, face.shade(0.6)}, {0.55, face}, {1, rim}});
  fillOutline(cr, ink, std::max(1.0, r * 0.08));
  ellipse(cr, 0, 0, r * 0.72 * sx, r * 0.72);
  setColor(cr, rim.withAlpha(0.8));
  cairo_set_line_width(cr, std::max(0.8, r * 0.07));
  cairo_stroke(cr);
  // The fish is left out once the face is narrower than 0.3 of its full width, at a turn of about
  // 0.81. Body and tail overlap but wind the same way and share one fill, so cairo's default
  // winding rule joins them without a hole or a darker patch.
  if (sx > 0.3) {
    // A small fish embossed on the face.
    cairo_scale(cr, sx, 1);
    cairo_move_to(cr, r * 0.38, 0);
    cairo_curve_to(cr, r * 0.2, -r * 0.3, -r * 0.2, -r * 0.28, -r * 0.28, 0);
    cairo_curve_to(cr, -r * 0.2, r * 0.28, r * 0.2, r * 0.3, r * 0.38, 0);
    cairo_close_path(cr);
    cairo_move_to(cr, -r * 0.25, 0);
    cairo_line_to(cr, -r * 0.45, -r * 0.2);
    cairo_line_to(cr, -r * 0.45, r * 0.2);
    cairo_close_path(cr);
    setColor(cr, ink.withAlpha(0.75));
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

Image coinImage(int size) {
  Image img(size, size);
  Canvas c(img);
  drawCoin(c, size / 2.0, size / 2.0, size / 2.0 - 2, true);
  return img;
}

void drawDiamond(cairo_t* cr, double cx, double cy, double r) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  double top = -r * 0.55, mid = -r * 0.15, w = r * 0.95;
  cairo_move_to(cr, -w * 0.55, top);
  cairo_line_to(cr, w * 0.55, top);
  cairo_line_to(cr, w, mid);
  cairo_line_to(cr, 0, r * 0.9);
  cairo_line_to(cr, -w, mid);
  cairo_close_path(cr);
  setLinear(cr, 0, top, 0, r, {{0, Rgba::hex(0xc8f6ff)}, {0.4, Rgba::hex(0x3fc3ff)}, {1, Rgba::hex(0x1a4fd0)}});
  fillOutline(cr, Rgba::hex(0x0b2470), std::max(1.0, r * 0.08));
  // The facet lines are gathered into one path and stroked once, so the translucent white does not
  // build up where they meet.
  cairo_move_to(cr, -w, mid);
  cairo_line_to(cr, w, mid);
  cairo_move_to(cr, -w * 0.55, top);
  cairo_line_to(cr, -w * 0.3, mid);
  cairo_line_to(cr, 0, r * 0.9);
  cairo_line_to(cr, w * 0.3, mid);
  cairo_line_to(cr, w * 0.55, top);
  cairo_move_to(cr, 0, top);
  cairo_line_to(cr, -w * 0.3, mid);
  cairo_move_to(cr, 0, top);
  cairo_line_to(cr, w * 0.3, mid);
  setColor(cr, Rgba{1, 1, 1, 0.55});
  cairo_set_line_width(cr, std::max(0.6, r * 0.04));
  cairo_stroke(cr);
  cairo_restore(cr);
}

void drawSnowflake(cairo_t* cr, double cx, double cy, double r, const Rgba& color) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (int pass = 0; pass < 2; ++pass) {
    setColor(cr, pass == 0 ? Rgba{0.05, 0.2, 0.45, 0.9} : color);
    // The first pass lays a wider dark line under the coloured one. At r = 50 the widths are 12
    // and 6.5, leaving 2.75 of dark border on each side. The round caps carry the arm tips 0.12 r
    // beyond r.
    cairo_set_line_width(cr, r * (pass == 0 ? 0.24 : 0.13));
    for (int k = 0; k < 6; ++k) {
      double a = k * kPi / 3;
      double dx = std::cos(a), dy = std::sin(a);
      cairo_move_to(cr, 0, 0);
      cairo_line_to(cr, dx * r, dy * r);
      for (double u : {0.45, 0.72}) {
        double bx = dx * r * u, by = dy * r * u, l = r * 0.28;
        for (double s : {-1.0, 1.0}) {
          // Each arm carries two pairs of side branches, angled 45 degrees to either side of its
          // outward direction.
          double ba = a + s * kPi / 4;
          cairo_move_to(cr, bx, by);
          cairo_line_to(cr, bx + std::cos(ba) * l, by + std::sin(ba) * l);
        }
      }
    }
    cairo_stroke(cr);
  }
  cairo_restore(cr);
}

void drawLightning(cairo_t* cr, double cx, double cy, double r, const Rgba& color) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_move_to(cr, r * 0.2, -r);
  cairo_line_to(cr, -r * 0.5, r * 0.12);
  cairo_line_to(cr, -r * 0.02, r * 0.12);
  cairo_line_to(cr, -r * 0.25, r);
  cairo_line_to(cr, r * 0.55, -r * 0.2);
  cairo_line_to(cr, r * 0.05, -r * 0.2);
  cairo_close_path(cr);
  setLinear(cr, 0, -r, 0, r, {{0, color.shade(0.6)}, {1, color}});
  fillOutline(cr, Rgba{0.25, 0.12, 0, 0.9}, std::max(1.0, r * 0.1));
  cairo_restore(cr);
}

void drawCrosshair(cairo_t* cr, double cx, double cy, double r, const Rgba& color) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  for (int pass = 0; pass < 2; ++pass) {
    setColor(cr, pass == 0 ? Rgba{0, 0, 0, 0.6} : color);
    cairo_set_line_width(cr, r * (pass == 0 ? 0.22 : 0.12));
    cairo_arc(cr, 0, 0, r * 0.68, 0, 2 * kPi);
    // Stroking here also clears the path; otherwise the first tick would be added to the ring's
    // path and the ring stroked twice.
    cairo_stroke(cr);
    for (int k = 0; k < 4; ++k) {
      double a = k * kPi / 2;
      cairo_move_to(cr, std::cos(a) * r * 0.35, std::sin(a) * r * 0.35);
      cairo_line_to(cr, std::cos(a) * r, std::sin(a) * r);
    }
    cairo_stroke(cr);
  }
  cairo_arc(cr, 0, 0, r * 0.12, 0, 2 * kPi);
  setColor(cr, color);
  cairo_fill(cr);
  cairo_restore(cr);
}

void drawRays(cairo_t* cr, double cx, double cy, double r, int count, double rotation, const Rgba& color, double spread) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, rotation);
  for (int k = 0; k < count; ++k) {
    // With count = 8 and spread = 0.5, each share is 45 degrees and each ray covers 22.5 of them.
    // A count of zero or less skips the loop, so the division is never reached with zero.
    double a0 = 2 * kPi * k / count, a1 = a0 + 2 * kPi / count * spread;
    cairo_move_to(cr, 0, 0);
    cairo_arc(cr, 0, 0, r, a0, a1);
    cairo_close_path(cr);
  }
  // One gradient around the shared centre colours all the wedges in a single fill, scaling with
  // the colour's own alpha: 0.8 at the centre becomes 0.4 halfway out and 0 at r.
  setRadial(cr, 0, 0, 0, r, {{0, color}, {0.5, color.withAlpha(color.a * 0.5)}, {1, color.withAlpha(0)}});
  cairo_fill(cr);
  cairo_restore(cr);
}

}  // namespace art
