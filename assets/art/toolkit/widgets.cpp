#include "toolkit/widgets.h"

#include <algorithm>
#include <cmath>

namespace art {

Image captionImage(const std::string& text, double size, const Rgba& top, const Rgba& bottom, const Rgba& outline) {
  TextStyle st;
  st.size = size;
  st.top = top;
  st.bottom = bottom;
  st.outline = outline;
  st.outlineWidth = std::max(1.5, size * 0.09);
  st.shadow = Rgba{0, 0, 0, 0.45};
  st.shadowDy = std::max(1.0, size * 0.06);
  return textImage(text, st);
}

Image buttonImage(const std::string& caption, int w, int h, const Rgba& base) {
  Image img(w, h);
  Canvas c(img);
  double r = h * 0.45;
  glossyPanel(c, 2, 2, w - 4, h - 4, r, base.shade(0.35), base.shade(-0.25), base.shade(-0.6));
  TextStyle st;
  st.size = fitTextSize(caption, h * 0.5, w * 0.8, h * 0.55);
  st.top = Rgba{1, 1, 1};
  st.bottom = Rgba::hex(0xfff2a8);
  st.outline = base.shade(-0.7);
  st.outlineWidth = std::max(1.0, st.size * 0.1);
  st.shadowDy = 1;
  drawTextCentred(c, caption, w / 2.0, h / 2.0, st);
  return img;
}

Image roundButton(int diameter, const Rgba& base, const IconPainter& icon) {
  Image img(diameter, diameter);
  Canvas c(img);
  double cx = diameter / 2.0, r = diameter / 2.0 - 2;
  cairo_arc(c, cx, cx, r, 0, 2 * kPi);
  setRadial(c, cx, cx * 0.8, 0, r, {{0, base.shade(0.45)}, {0.7, base}, {1, base.shade(-0.4)}});
  fillOutline(c, base.shade(-0.65), std::max(1.5, diameter * 0.04));
  cairo_arc(c, cx, cx, r * 0.84, 0, 2 * kPi);
  setColor(c, Rgba{1, 1, 1, 0.35});
  cairo_set_line_width(c, std::max(1.0, diameter * 0.025));
  cairo_stroke(c);
  if (icon) icon(c, cx, cx, r * 0.62);
  ellipse(c, cx, cx - r * 0.45, r * 0.55, r * 0.3);
  setColor(c, Rgba{1, 1, 1, 0.22});
  cairo_fill(c);
  return img;
}

Image panelImage(int w, int h, double corner, const Rgba& fill, const Rgba& rim) {
  Image img(w, h);
  Canvas c(img);
  double lw = std::max(2.0, corner * 0.18);
  roundedRect(c, lw, lw, w - 2 * lw, h - 2 * lw, corner);
  setLinear(c, 0, 0, 0, h, {{0, fill.shade(0.15)}, {1, fill.shade(-0.15)}});
  fillOutline(c, rim, lw);
  roundedRect(c, lw * 2.5, lw * 2.5, w - 5 * lw, h - 5 * lw, corner * 0.7);
  setColor(c, rim.shade(0.5).withAlpha(0.6));
  cairo_set_line_width(c, std::max(1.0, lw * 0.4));
  cairo_stroke(c);
  return img;
}

void drawCoin(cairo_t* cr, double cx, double cy, double r, bool gold, double turn) {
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
    cairo_set_line_width(cr, r * (pass == 0 ? 0.24 : 0.13));
    for (int k = 0; k < 6; ++k) {
      double a = k * kPi / 3;
      double dx = std::cos(a), dy = std::sin(a);
      cairo_move_to(cr, 0, 0);
      cairo_line_to(cr, dx * r, dy * r);
      for (double u : {0.45, 0.72}) {
        double bx = dx * r * u, by = dy * r * u, l = r * 0.28;
        for (double s : {-1.0, 1.0}) {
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

void drawRays(cairo_t* cr, double cx, double cy, double r, int count, double rotation, const Rgba& color) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, rotation);
  for (int k = 0; k < count; ++k) {
    double a0 = 2 * kPi * k / count, a1 = a0 + kPi / count;
    cairo_move_to(cr, 0, 0);
    cairo_arc(cr, 0, 0, r, a0, a1);
    cairo_close_path(cr);
  }
  setRadial(cr, 0, 0, 0, r, {{0, color}, {0.5, color.withAlpha(color.a * 0.5)}, {1, color.withAlpha(0)}});
  cairo_fill(cr);
  cairo_restore(cr);
}

}  // namespace art
