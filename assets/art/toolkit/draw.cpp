/*
 * Builds cairo paths, sets gradient sources, and makes whole pictures by blurring, turning,
 * scaling or fading others. The path builders only append, and the fill and stroke helpers use up
 * the path, so a caller builds the path, sets a source and then fills. Both gradient setters go
 * through addStops, and a halo runs from withGlow through glowOf to boxBlur. Most picture
 * functions draw through a Canvas on a fresh image, while glowOf touches pixels directly and so
 * needs flush and markDirty around that access.
 */
#include "toolkit/draw.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace art {

namespace {

void addStops(cairo_pattern_t* p, std::initializer_list<Stop> stops) {
  for (const Stop& s : stops) cairo_pattern_add_color_stop_rgba(p, s.at, s.color.r, s.color.g, s.color.b, s.color.a);
}

// One horizontal and one vertical box-blur pass over an alpha plane.
void boxBlur(std::vector<float>& a, int w, int h, int r) {
  std::vector<float> tmp(a.size());
  // Each output is the mean of 2r + 1 samples; r = 2 gives five samples weighing 0.2 each.
  float norm = 1.0f / static_cast<float>(2 * r + 1);
  for (int y = 0; y < h; ++y) {
    const float* in = &a[static_cast<size_t>(y) * w];
    float* out = &tmp[static_cast<size_t>(y) * w];
    float sum = 0;
    // Fills the window for x = 0. Reads outside the row repeat the edge pixel, so with r = 2 the
    // first pixel counts three times and the borders do not darken.
    for (int x = -r; x <= r; ++x) sum += in[std::clamp(x, 0, w - 1)];
    for (int x = 0; x < w; ++x) {
      out[x] = sum * norm;
      // Slides the window by adding the sample that enters and dropping the one that leaves, so
      // the cost per pixel does not grow with r.
      sum += in[std::min(x + r + 1, w - 1)] - in[std::max(x - r, 0)];
    }
  }
  // The vertical pass reads tmp and writes into a; working in place would overwrite samples the
  // window still has to subtract.
  for (int x = 0; x < w; ++x) {
    float sum = 0;
    for (int y = -r; y <= r; ++y) sum += tmp[static_cast<size_t>(std::clamp(y, 0, h - 1)) * w + x];
    for (int y = 0; y < h; ++y) {
      a[static_cast<size_t>(y) * w + x] = sum * norm;
      sum += tmp[static_cast<size_t>(std::min(y + r + 1, h - 1)) * w + x] -
             tmp[static_cast<size_t>(std::max(y - r, 0)) * w + x];
    }
  }
}

}  // namespace

void setLinear(cairo_t* cr, double x0, double y0, double x1, double y1, std::initializer_list<Stop> stops) {
  cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
  addStops(p, stops);
  cairo_set_source(cr, p);
  // The context holds its own reference to the pattern, so this releases only the one from
  // creation.
  cairo_pattern_destroy(p);
}

void setRadial(cairo_t* cr, double cx, double cy, double r0, double r1, std::initializer_list<Stop> stops) {
  cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, r0, cx, cy, r1);
  addStops(p, stops);
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
}

void fillOutline(cairo_t* cr, const Rgba& outline, double width) {
  // The fill uses the source the caller has set, so that must come first. The path is kept for the
  // stroke, which lies half inside and half outside it.
  cairo_fill_preserve(cr);
  setColor(cr, outline);
  cairo_set_line_width(cr, width);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}

void strokeOutlined(cairo_t* cr, const Rgba& edge, double edgeWidth, const Rgba& color, double width) {
  // The rim left visible on each side is (edgeWidth - width) / 2: widths 6 and 4 leave 1.
  setColor(cr, edge);
  cairo_set_line_width(cr, edgeWidth);
  cairo_stroke_preserve(cr);
  setColor(cr, color);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  // Keeps opposite corners from overlapping: a 20 x 10 box with r = 8 gets r = 5, which makes its
  // short ends half circles.
  r = std::min({r, w / 2, h / 2});
  // Prevents a line from the current point to the first arc. Between the arcs cairo adds the
  // joining lines itself, and those are the straight sides.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
  cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
  cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
  cairo_close_path(cr);
}

void star(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rotation) {
  cairo_new_sub_path(cr);
  for (int i = 0; i < points * 2; ++i) {
    double r = (i % 2 == 0) ? outer : inner;
    // Corners alternate between the two radii, kPi / points apart, and the first points straight
    // up. Five points give ten corners at 36 degree steps.
    double a = rotation - kPi / 2 + i * kPi / points;
    double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
    if (i == 0) cairo_move_to(cr, x, y); else cairo_line_to(cr, x, y);
  }
  cairo_close_path(cr);
}

void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
  // A zero scale would put the context into an error state, and later drawing on it would do
  // nothing.
  if (rx <= 0 || ry <= 0) return;
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
  // The path was transformed as it was built, so it stays an ellipse after the restore, and a
  // later stroke gets an even width instead of a stretched one.
  cairo_restore(cr);
}

void circle(cairo_t* cr, double cx, double cy, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
}

void glowSpot(cairo_t* cr, double cx, double cy, double r, const Rgba& color) {
  // The middle stop makes the light fall off faster than a straight fade: for an opaque colour,
  // alpha at 0.45 r is 0.45 instead of 0.55.
  setRadial(cr, cx, cy, 0, r, {{0, color}, {0.45, color.withAlpha(color.a * 0.45)}, {1, color.withAlpha(0)}});
  cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
  cairo_fill(cr);
}

void glossyPanel(cairo_t* cr, double x, double y, double w, double h, double r, const Rgba& top, const Rgba& bottom,
                 const Rgba& rim) {
  roundedRect(cr, x, y, w, h, r);
  setLinear(cr, 0, y, 0, y + h, {{0, top}, {1, bottom}});
  // The rim follows the shorter side: 100 x 40 gives 2.4, and sides under 25 stay at 1.5.
  fillOutline(cr, rim, std::max(1.5, std::min(w, h) * 0.06));
  // The band starts at 7% of the height and is 38% high, so it ends at 45%, just where its
  // gradient ends.
  roundedRect(cr, x + w * 0.06, y + h * 0.07, w * 0.88, h * 0.38, r * 0.7);
  setLinear(cr, 0, y, 0, y + h * 0.45, {{0, Rgba{1, 1, 1, 0.55}}, {1, Rgba{1, 1, 1, 0.05}}});
  cairo_fill(cr);
}

void gloss(cairo_t* cr, double x, double y, double w, double h, double r) {
  roundedRect(cr, x, y, w, h, r);
  setLinear(cr, 0, y, 0, y + h, {{0, Rgba{1, 1, 1, 0.6}}, {1, Rgba{1, 1, 1, 0.04}}});
  cairo_fill(cr);
}

void paste(cairo_t* cr, const Image& img, double x, double y) {
  // This replaces the context's source, so a caller must set its colour again before drawing on.
  cairo_set_source_surface(cr, img.surface(), x, y);
  cairo_paint(cr);
}

Image render(int w, int h, const std::function<void(cairo_t*)>& paint) {
  Image img(w, h);
  Canvas c(img);
  cairo_set_line_join(c, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(c, CAIRO_LINE_CAP_ROUND);
  paint(c);
  return img;
}

Image glowOf(const Image& src, int radius, const Rgba& color) {
  int w = src.width(), h = src.height();
  Image out(w, h);
  if (src.empty() || radius <= 0) return out;
  src.flush();
  std::vector<float> a(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    const uint32_t* row = src.row(y);
    for (int x = 0; x < w; ++x) a[static_cast<size_t>(y) * w + x] = static_cast<float>(row[x] >> 24) / 255.0f;
  }
  // Three passes of radius / 3 together reach about radius pixels: 12 gives three passes of 4.
  // Radii 1 and 2 still blur by one pixel a pass.
  int r = std::max(1, radius / 3);
  for (int pass = 0; pass < 3; ++pass) boxBlur(a, w, h, r);
  out.flush();
  for (int y = 0; y < h; ++y) {
    uint32_t* row = out.row(y);
    for (int x = 0; x < w; ++x) {
      // Blurring thins the alpha, so it is boosted before the colour's own alpha applies: 0.5
      // becomes 0.8, and 0.625 or more becomes full.
      double alpha = std::min(1.0, a[static_cast<size_t>(y) * w + x] * 1.6) * color.a;
      auto ch = [&](double c) { return static_cast<uint32_t>(std::lround(c * alpha * 255.0)); };
      // Cairo expects premultiplied channels, hence the factor alpha in ch. Colour components must
      // lie in 0..1, or a channel would spill into its neighbour's bits.
      row[x] = (static_cast<uint32_t>(std::lround(alpha * 255.0)) << 24) | (ch(color.r) << 16) | (ch(color.g) << 8) |
               ch(color.b);
    }
  }
  out.markDirty();
  return out;
}

Image withGlow(const Image& src, int radius, const Rgba& color) {
  // The margin gives the blur room to spread: radius 6 turns 40 x 20 into 52 x 32.
  Image grown(src.width() + 2 * radius, src.height() + 2 * radius);
  {
    Canvas c(grown);
    paste(c, src, radius, radius);
  }
  Image halo = glowOf(grown, radius, color);
  {
    Canvas c(halo);
    paste(c, src, radius, radius);
  }
  return halo;
}

Image rotatedQuarter(const Image& src, int quarterTurns) {
  // Brings any count into 0..3, negative ones too: -1 becomes 3 and 5 becomes 1.
  quarterTurns = ((quarterTurns % 4) + 4) % 4;
  bool swap = quarterTurns % 2 == 1;
  Image out(swap ? src.height() : src.width(), swap ? src.width() : src.height());
  Canvas c(out);
  cairo_translate(c, out.width() / 2.0, out.height() / 2.0);
  cairo_rotate(c, -quarterTurns * kPi / 2);  // counter-clockwise on screen
  // Transforms act on the source in reverse order: its centre moves to the origin, is turned
  // there, then moves to the centre of the output.
  cairo_translate(c, -src.width() / 2.0, -src.height() / 2.0);
  paste(c, src, 0, 0);
  return out;
}

Image scaled(const Image& src, int width, int height) {
  Image out(width, height);
  Canvas c(out);
  // The source must not be empty, as its size is the divisor. The scale has to be set before the
  // source, which is fixed to the matrix in force at that moment.
  cairo_scale(c, static_cast<double>(width) / src.width(), static_cast<double>(height) / src.height());
  cairo_set_source_surface(c, src.surface(), 0, 0);
  // The filter belongs to the source pattern, so it can only be set once the source is in place.
  cairo_pattern_set_filter(cairo_get_source(c), CAIRO_FILTER_BILINEAR);
  cairo_paint(c);
  return out;
}

void fade(Image& img, double factor) {
  Image copy = img.clone();
  Image out(img.width(), img.height());
  {
    Canvas c(out);
    cairo_set_source_surface(c, copy.surface(), 0, 0);
    cairo_paint_with_alpha(c, std::clamp(factor, 0.0, 1.0));
  }
  // img now holds a new surface; a context opened on the old one no longer draws into it.
  img = std::move(out);
}

// The state advances by an odd constant, so it passes through all 2^64 values before repeating,
// and equal seeds give equal sequences.
uint32_t Rng::next() {
  // SplitMix64: small, fast and good enough for procedural detail.
  uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return static_cast<uint32_t>((z ^ (z >> 31)) >> 32);
}

}  // namespace art
