/*
 * Draws the swim cycle of a FishLook with cairo and returns equal-sized frames with matching
 * collision circles. drawFish runs drawLocal once per phase, which picks a painter by body:
 * drawSpined for Fish and Eel, drawRay for Ray and Manta, drawTurtle for Turtle. They work in one
 * local space, centred on the origin with the nose at +x and y down; drawFish then adds the glow,
 * crops the frames to a common box and turns them nose up. Layers rely on paint order, as later
 * shapes hide the roots of earlier ones. localCircles repeats the painters' proportions, so a
 * change of shape there must be carried over.
 */
#include "families/fish_model.h"

#include "toolkit/draw.h"
#include "toolkit/sheet.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace art {

namespace {

// Serves both as a position and as a direction in local space, in pixels with y growing downwards.
struct P {
  double x = 0, y = 0;
};

P operator+(P a, P b) { return {a.x + b.x, a.y + b.y}; }
P operator-(P a, P b) { return {a.x - b.x, a.y - b.y}; }
P operator*(P a, double k) { return {a.x * k, a.y * k}; }

// The angle is in radians; because y points down, a positive one turns clockwise on screen.
P rotate(P v, double a) { return {v.x * std::cos(a) - v.y * std::sin(a), v.x * std::sin(a) + v.y * std::cos(a)}; }

void moveTo(cairo_t* cr, P p) { cairo_move_to(cr, p.x, p.y); }
void lineTo(cairo_t* cr, P p) { cairo_line_to(cr, p.x, p.y); }
void curveTo(cairo_t* cr, P a, P b, P c) { cairo_curve_to(cr, a.x, a.y, b.x, b.y, c.x, c.y); }

// A smooth closed or open path through points (Catmull-Rom turned into Bezier segments).
void smoothPath(cairo_t* cr, const std::vector<P>& pts, bool closed) {
  // Adds to the current path without clearing it, so callers start a new path first. Fewer than
  // two points add nothing.
  size_t n = pts.size();
  if (n < 2) return;
  // Supplies neighbours past the ends. A closed path wraps, so index -1 of 5 points gives point 4;
  // the extra + n is needed because % keeps the minus sign. An open path repeats its end points.
  auto at = [&](long i) -> P {
    if (closed) return pts[static_cast<size_t>((i % static_cast<long>(n) + static_cast<long>(n)) % static_cast<long>(n))];
    return pts[static_cast<size_t>(std::clamp(i, 0L, static_cast<long>(n) - 1))];
  };
  moveTo(cr, pts[0]);
  // A closed path needs one more segment, from the last point back to the first.
  long segs = closed ? static_cast<long>(n) : static_cast<long>(n) - 1;
  for (long i = 0; i < segs; ++i) {
    // The curve runs through p1 and p2, and its direction at each is set by the points on either
    // side. The factor 1/6 is half the neighbour distance, divided by 3 for a Bezier handle.
    P p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
    curveTo(cr, p1 + (p2 - p0) * (1.0 / 6), p2 - (p3 - p1) * (1.0 / 6), p2);
  }
  if (closed) cairo_close_path(cr);
}

// The body of a Fish or Eel: a bent spine with half-heights above and below it.
class Spine {
 public:
  // Places the body within the length and splits its height about the spine. With length 100,
  // tailLen 0.2 and no bill it runs from -30 to 50; depth 0.3 makes it 24 high, and a bellyRatio
  // of 1.4 splits that into 10 above and 14 below. The look is held by reference, so it must
  // outlive the Spine.
  Spine(const FishLook& look, double phase) : m_look(look), m_phase(phase) {
    double L = look.length;
    bool eel = look.body == Body::Eel;
    // An Eel has no separate tail fin, as drawTail skips it, so its body reaches almost to the
    // rear end.
    m_x0 = -L / 2 + L * (eel ? 0.04 : look.tailLen);
    m_x1 = L / 2 - L * look.bill;
    double bl = m_x1 - m_x0;
    double height = look.depth * bl;
    m_up = height / (1 + look.bellyRatio);
    m_down = m_up * look.bellyRatio;
    // A blunter nose gets a smaller exponent, from 0.95 down to 0.25, so the height stays full
    // until close to the nose.
    double b = 0.95 - 0.7 * std::clamp(look.bluntness, 0.0, 1.0);
    // Kept away from 0 and 1 because the next step divides by 1 - peak.
    double peak = std::clamp(look.peak, 0.15, 0.85);
    m_b = b;
    // The curve t^a * (1 - t)^b is highest at a / (a + b), so this puts the widest point at peak:
    // b 0.74 and peak 0.55 give a of about 0.90. When the floor of 0.8 applies, the widest point
    // moves forward instead.
    m_a = std::max(0.8, b * peak / (1 - peak));  // at least a straight taper towards the tail
    // The curve's value at peak, so that dividing by it in profile gives 1 there.
    m_norm = std::pow(peak, m_a) * std::pow(1 - peak, m_b);
    m_ped = eel ? 0.55 : 0.16;
  }

  double x0() const { return m_x0; }
  double bodyLength() const { return m_x1 - m_x0; }
  double up() const { return m_up; }
  double down() const { return m_down; }

  // Share of the greatest half-height at t (0 tail base .. 1 nose).
  double profile(double t) const {
    // Callers may ask for points slightly beyond the ends; without the clamp pow would get a
    // negative base and return NaN.
    t = std::clamp(t, 0.0, 1.0);
    double f = std::pow(t, m_a) * std::pow(1 - t, m_b) / m_norm;
    // Boosting and capping the curve gives an eel a long stretch of even thickness.
    if (m_look.body == Body::Eel) f = std::min(1.0, f * 1.6);
    // The first term keeps some height at the tail base, 0.16 for a fish and 0.55 for an eel, and
    // fades towards the nose. Both terms are 0 at t = 1, so the body closes in a point.
    return m_ped * (1 - t) * (1 - t) + (1 - m_ped) * f;
  }

  double sway(double t) const {
    // Sideways offset of the spine, scaled by swim times length. Phase enters only inside sines
    // and without a factor, so a full turn returns the same pose.
    double L = m_look.length, A = m_look.swim * L;
    if (m_look.body == Body::Eel) {
      // Steadies the head: the factor is 0.15 at the nose and reaches 1 a little behind it, at t =
      // 0.83.
      double head = std::min(1.0, (1 - t) * 5 + 0.15);
      return A * head * (0.35 + 0.65 * (1 - t)) * std::sin(m_phase + 2 * kPi * 1.1 * (1 - t));
    }
    double u = 1 - t;
    // The swing grows with the square of the distance from the nose and lags towards the tail. The
    // second term moves the nose slightly the other way: with length 100, swim 0.05 and phase a
    // quarter turn, the nose sits at -0.6.
    return A * u * u * std::sin(m_phase - 2.2 * u) - A * 0.12 * t * t * std::sin(m_phase);
  }

  P centre(double t) const { return {m_x0 + t * bodyLength(), sway(t)}; }

  // Unit normal pointing to the back (up, -y) at t.
  P upNormal(double t) const {
    // Takes the direction from two close points on the spine, then turns it a quarter. It needs a
    // body length above 0, or the division by len fails. A straight spine gives (0, -1).
    double e = 0.002;
    P a = centre(t - e), b = centre(t + e);
    double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
    return {dy / len, -dx / len};
  }

  double angle(double t) const {
    double e = 0.002;
    P a = centre(t - e), b = centre(t + e);
    return std::atan2(b.y - a.y, b.x - a.x);
  }

  // A point on the body: s = -1 on the back contour, 0 on the spine, +1 on the belly contour.
  P at(double t, double s) const {
    // The back and belly heights differ, so the sign of s picks the one to scale. Values beyond 1
    // in size lie outside the body; patterns use them to run past the contour and be cut by the
    // clip.
    double h = profile(t) * (s < 0 ? m_up : m_down);
    return centre(t) - upNormal(t) * (s * h);
  }

  void bodyPath(cairo_t* cr) const {
    // Goes along the back from nose to tail, then along the belly to the nose. The belly run
    // leaves out both ends: the nose point would be a duplicate, and the tail base is bridged by
    // the curve.
    std::vector<P> pts;
    const int n = 36;
    for (int i = n; i >= 0; --i) pts.push_back(at(static_cast<double>(i) / n, -1));
    for (int i = 1; i < n; ++i) pts.push_back(at(static_cast<double>(i) / n, 1));
    smoothPath(cr, pts, true);
  }

 private:
  const FishLook& m_look;
  double m_phase;
  double m_x0, m_x1, m_up, m_down, m_a, m_b, m_norm, m_ped;
};

struct Style {
  double line;  // outline width
};

// Thin darker rays fanning from a root over a fin, clipped to the current fin path.
void finRays(cairo_t* cr, const FishLook& look, const std::vector<std::pair<P, P>>& rays, const Style& st) {
  cairo_save(cr);
  setColor(cr, look.fin.shade(-0.35).withAlpha(0.45));
  cairo_set_line_width(cr, std::max(0.6, st.line * 0.45));
  // All rays go into one path and one stroke, so where these translucent lines cross they do not
  // get darker.
  for (auto [a, b] : rays) {
    moveTo(cr, a);
    lineTo(cr, b);
  }
  cairo_stroke(cr);
  cairo_restore(cr);
}

// Fills the current path with the current source, draws the fin's rays inside it and outlines
// it; clears the path.
void finWithRays(cairo_t* cr, const FishLook& look, const std::vector<std::pair<P, P>>& rays, const Style& st) {
  // Clipping uses up the path, so a copy is kept for the outline. The caller sets the fill source
  // beforehand, since the outline colour replaces it here.
  cairo_path_t* path = cairo_copy_path(cr);
  cairo_fill_preserve(cr);
  cairo_clip(cr);
  finRays(cr, look, rays, st);
  // Drops the whole clip, an outer one included, so that the outline shows at full width. Callers
  // wrap this function in cairo_save and cairo_restore to get their own clip back.
  cairo_reset_clip(cr);
  cairo_new_path(cr);
  cairo_append_path(cr, path);
  setColor(cr, look.outline.withAlpha(0.85));
  cairo_set_line_width(cr, st.line * 0.8);
  cairo_stroke(cr);
  cairo_path_destroy(path);
}

void drawTail(cairo_t* cr, const FishLook& look, const Spine& sp, double phase, const Style& st) {
  if (look.body == Body::Eel) return;
  P root = sp.centre(0);
  // The half turn makes the fin's own axis point backwards. The wag lags the body by 3 radians, so
  // the fin trails the tail base.
  double a = sp.angle(0) + kPi + 0.35 * std::sin(phase - 3.0);
  double Lt = look.length * look.tailLen * 1.05;
  // Half the fin's span, in units of the mean half-height: 10 above and 14 below with a spread of
  // 1.9 give 22.8.
  double Ht = look.tailSpread * (sp.up() + sp.down()) / 2;
  double r0 = sp.profile(0) * (sp.up() + sp.down()) / 2 * 0.9;
  // Maps fin coordinates to local space: u runs from the root to the fin's end, v across it. The
  // outlines start at u = -1, slightly inside the body that is painted over them later.
  auto T = [&](double u, double v) { return root + rotate({u, v}, a); };
  cairo_new_path(cr);
  std::vector<std::pair<P, P>> rays;
  switch (look.tail) {
    case Tail::Fork:
      moveTo(cr, T(-1, -r0));
      curveTo(cr, T(Lt * 0.4, -r0 - Ht * 0.3), T(Lt * 0.8, -Ht * 0.8), T(Lt, -Ht));
      curveTo(cr, T(Lt * 0.8, -Ht * 0.45), T(Lt * 0.55, -Ht * 0.1), T(Lt * 0.52, 0));
      curveTo(cr, T(Lt * 0.55, Ht * 0.1), T(Lt * 0.8, Ht * 0.45), T(Lt * 0.98, Ht * 0.95));
      curveTo(cr, T(Lt * 0.8, Ht * 0.8), T(Lt * 0.4, r0 + Ht * 0.3), T(-1, r0));
      break;
    case Tail::Lunate:
      moveTo(cr, T(-1, -r0 * 0.6));
      curveTo(cr, T(Lt * 0.4, -Ht * 0.4), T(Lt * 0.7, -Ht * 0.9), T(Lt, -Ht * 1.1));
      curveTo(cr, T(Lt * 0.6, -Ht * 0.5), T(Lt * 0.42, -Ht * 0.1), T(Lt * 0.4, 0));
      curveTo(cr, T(Lt * 0.42, Ht * 0.1), T(Lt * 0.6, Ht * 0.5), T(Lt, Ht * 1.1));
      curveTo(cr, T(Lt * 0.7, Ht * 0.9), T(Lt * 0.4, Ht * 0.4), T(-1, r0 * 0.6));
      break;
    case Tail::Fan:
      moveTo(cr, T(-1, -r0));
      curveTo(cr, T(Lt * 0.5, -Ht * 0.7), T(Lt * 0.9, -Ht * 1.05), T(Lt * 1.02, -Ht * 0.55));
      curveTo(cr, T(Lt * 1.1, -Ht * 0.2), T(Lt * 0.85, -Ht * 0.05), T(Lt * 0.95, 0));
      curveTo(cr, T(Lt * 0.85, Ht * 0.05), T(Lt * 1.1, Ht * 0.2), T(Lt * 1.02, Ht * 0.55));
      curveTo(cr, T(Lt * 0.9, Ht * 1.05), T(Lt * 0.5, Ht * 0.7), T(-1, r0));
      break;
    case Tail::Round:
      moveTo(cr, T(-1, -r0));
      curveTo(cr, T(Lt * 0.4, -Ht * 0.9), T(Lt * 1.05, -Ht * 0.8), T(Lt * 1.05, 0));
      curveTo(cr, T(Lt * 1.05, Ht * 0.8), T(Lt * 0.4, Ht * 0.9), T(-1, r0));
      break;
    case Tail::Point:
      moveTo(cr, T(-1, -r0));
      curveTo(cr, T(Lt * 0.5, -r0 - Ht * 0.25), T(Lt * 0.8, -Ht * 0.12), T(Lt, 0));
      curveTo(cr, T(Lt * 0.8, Ht * 0.12), T(Lt * 0.5, r0 + Ht * 0.25), T(-1, r0));
      break;
  }
  cairo_close_path(cr);
  // Seven rays spread evenly from -0.85 to 0.85 of Ht, starting close together at the root.
  for (int i = 0; i < 7; ++i) {
    double v = (i / 3.0 - 1) * Ht * 0.85;
    rays.push_back({T(0, v * 0.2), T(Lt * 0.85, v)});
  }
  cairo_save(cr);
  setLinear(cr, root.x, root.y, T(Lt, 0).x, T(Lt, 0).y, {{0, look.fin.shade(-0.1)}, {1, look.fin.shade(0.25)}});
  finWithRays(cr, look, rays, st);
  cairo_restore(cr);
}

// A fin standing on one contour of the body between t0 and t1 (side -1 back, +1 belly).
void drawContourFin(cairo_t* cr, const FishLook& look, const Spine& sp, double t0, double t1, double height, int side,
                    const std::function<double(double)>& shape, double sweep, const Style& st, bool spiky) {
  // Skips fins too low to see, which also covers a height of 0. The fin outline is built from tips
  // raised off the contour, with shape giving the relative height from 0 at t0, the rear, to 1 at
  // t1, the front.
  if (height <= 0.5) return;
  std::vector<P> pts;
  std::vector<std::pair<P, P>> rays;
  const int n = spiky ? 24 : 14;
  std::vector<P> tips;
  for (int i = 0; i <= n; ++i) {
    double t = t0 + (t1 - t0) * i / n;
    double k = shape(static_cast<double>(i) / n);
    // Odd points are pulled down to make notches. Rays are added at even points, so on a spiky fin
    // each one ends at a full tip.
    if (spiky && i % 2 == 1) k *= 0.55;
    P base = sp.at(t, side * 0.85);
    P nrm = sp.upNormal(t) * (side < 0 ? 1.0 : -1.0);
    P back = {-std::cos(sp.angle(t)), -std::sin(sp.angle(t))};
    // Sweep leans the tip towards the tail in proportion to its height: height 10, shape 1 and
    // sweep 0.5 give a tip 10 out and 5 back.
    P tip = base + nrm * (height * k) + back * (sweep * height * k);
    tips.push_back(tip);
    if (i % 2 == 0) rays.push_back({base, tip});
  }
  cairo_new_path(cr);
  moveTo(cr, sp.at(t1, side * 0.7));
  for (auto it = tips.rbegin(); it != tips.rend(); ++it) lineTo(cr, *it);
  lineTo(cr, sp.at(t0, side * 0.7));
  // The lower edge follows the spine's bend inside the body. A straight line from end to end could
  // show as a gap on a curved back.
  for (int i = 1; i < 8; ++i) lineTo(cr, sp.at(t0 + (t1 - t0) * i / 8, side * 0.7));
  cairo_close_path(cr);
  cairo_save(cr);
  setColor(cr, look.fin);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);  // the rays are single strokes: only the outline has joins
  finWithRays(cr, look, rays, st);
  cairo_restore(cr);
}

void drawDorsal(cairo_t* cr, const FishLook& look, const Spine& sp, double phase, const Style& st) {
  // Fin height is relative to the back's half-height, so it grows with deeper bodies. Each case
  // below applies its own multiplier and stretch of the back.
  double h = look.dorsalHeight * sp.up();
  auto bump = [](double u) { return std::sin(kPi * u); };
  switch (look.dorsal) {
    case Dorsal::None: break;
    case Dorsal::Low: drawContourFin(cr, look, sp, 0.22, 0.68, h, -1, bump, 0.5, st, false); break;
    case Dorsal::Tall:
      // Rises evenly to full height at 60% of the way from rear to front, then falls to 0.1 at the
      // front edge.
      drawContourFin(cr, look, sp, 0.3, 0.66, h * 1.6, -1, [](double u) { return u < 0.6 ? u / 0.6 : (1 - u) / 0.4 * 0.9 + 0.1; }, 0.9,
                     st, false);
      break;
    case Dorsal::Sail:
      drawContourFin(cr, look, sp, 0.15, 0.82, h * 2.2, -1, [](double u) { return std::pow(std::sin(kPi * std::pow(u, 0.8)), 0.6); },
                     0.35, st, false);
      break;
    case Dorsal::Spiky: drawContourFin(cr, look, sp, 0.2, 0.78, h * 1.5, -1, bump, 0.45, st, true); break;
    case Dorsal::Mane: {
      double wave = 0.5 + 0.5 * std::sin(phase);
      drawContourFin(cr, look, sp, 0.05, 0.9, h * (1.1 + 0.15 * wave), -1,
                     [&](double u) { return (0.55 + 0.45 * std::sin(u * kPi * 6 + phase)) * std::sin(kPi * std::min(1.0, u * 1.2)); },
                     0.6, st, true);
      break;
    }
  }
  // An eel with any dorsal fin also gets a low one under the rear of its belly, in place of a tail
  // fin.
  if (look.body == Body::Eel && look.dorsal != Dorsal::None) {
    drawContourFin(cr, look, sp, 0.0, 0.3, sp.up() * 0.9, 1, bump, 0.3, st, false);
  }
}

void drawPectoral(cairo_t* cr, const FishLook& look, const Spine& sp, double phase, const Style& st) {
  if (look.pectoral <= 0) return;
  double size = look.pectoral * (sp.up() + sp.down()) * 0.5;
  P root = sp.at(0.68, 0.3);
  // Points backwards and a little down. The doubled phase makes it beat twice per body stroke and
  // still match up at the end of the cycle.
  double a = sp.angle(0.68) + kPi * 0.88 + 0.28 * std::sin(phase * 2);
  auto F = [&](double u, double v) { return root + rotate({u, v}, a); };
  cairo_new_path(cr);
  moveTo(cr, F(0, -size * 0.14));
  curveTo(cr, F(size * 0.45, -size * 0.32), F(size * 0.95, -size * 0.22), F(size * 1.1, 0.08 * size));
  curveTo(cr, F(size * 0.85, size * 0.22), F(size * 0.4, size * 0.2), F(0, size * 0.12));
  cairo_close_path(cr);
  setLinear(cr, root.x, root.y, F(size, 0).x, F(size, 0).y,
            {{0, look.fin.shade(-0.2).withAlpha(0.95)}, {1, look.fin.shade(0.05).withAlpha(0.8)}});
  cairo_fill_preserve(cr);
  setColor(cr, look.outline.withAlpha(0.8));
  cairo_set_line_width(cr, st.line * 0.7);
  cairo_stroke(cr);
  cairo_set_line_width(cr, std::max(0.5, st.line * 0.4));
  setColor(cr, look.fin.shade(-0.45).withAlpha(0.5));
  for (int k = 0; k < 3; ++k) {
    moveTo(cr, F(size * 0.1, 0));
    lineTo(cr, F(size * 0.9, size * (-0.15 + 0.12 * k)));
  }
  cairo_stroke(cr);
}

// Must run inside the body clip, as several markings overshoot the contour on purpose. Positions
// are given as t and s on the Spine, so markings bend with the body.
void drawPattern(cairo_t* cr, const FishLook& look, const Spine& sp, Rng& rng) {
  int n = std::max(1, look.patternCount);
  double bodyH = sp.up() + sp.down();
  switch (look.pattern) {
    case Pattern::None: break;
    case Pattern::Bands:
      for (int i = 0; i < n; ++i) {
        // Spreads the bands from 0.23 to 0.85 of the body; a single one goes to 0.54. The n == 1
        // test avoids dividing by zero, here and in the cases below.
        double tc = 0.18 + 0.62 * (n == 1 ? 0.5 : static_cast<double>(i) / (n - 1)) + 0.05;
        // Bands get narrower towards the head. The factor stays above 0 for up to seven bands.
        double w = look.patternSize * (1.0 - 0.15 * i);
        std::vector<P> pts;
        for (int k = 0; k <= 8; ++k) pts.push_back(sp.at(tc + w * 0.5 * std::sin(k * kPi / 16) - w * 0.1, -1.3 + 2.6 * k / 8));
        for (int k = 8; k >= 0; --k) pts.push_back(sp.at(tc - w * 0.5 - w * 0.1 * std::sin(k * kPi / 8), -1.3 + 2.6 * k / 8));
        cairo_new_path(cr);
        moveTo(cr, pts[0]);
        for (const P& p : pts) lineTo(cr, p);
        cairo_close_path(cr);
        setColor(cr, look.patternColor);
        cairo_fill_preserve(cr);
        setColor(cr, look.outline.withAlpha(0.7));
        cairo_set_line_width(cr, std::max(0.8, bodyH * 0.03));
        cairo_stroke(cr);
      }
      break;
    case Pattern::Stripes:
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      for (int i = 0; i < n; ++i) {
        // Five stripes lie at -0.6, -0.3, 0, 0.3 and 0.6 between back and belly, and stop at t =
        // 0.82, just short of the eye.
        double s = -0.6 + 1.2 * (n == 1 ? 0.5 : static_cast<double>(i) / (n - 1));
        std::vector<P> pts;
        for (int k = 0; k <= 12; ++k) pts.push_back(sp.at(0.02 + 0.8 * k / 12, s));
        cairo_new_path(cr);
        smoothPath(cr, pts, false);
        setColor(cr, look.patternColor);
        cairo_set_line_width(cr, std::max(1.0, bodyH * look.patternSize));
        cairo_stroke(cr);
      }
      break;
    case Pattern::Spots:
      for (int i = 0; i < n; ++i) {
        // The order and number of random draws decide where every spot lands. Adding a draw would
        // move all the spots that follow.
        double t = rng.range(0.12, 0.78), s = rng.range(-0.8, 0.5);
        P c = sp.at(t, s);
        double r = bodyH * look.patternSize * rng.range(0.6, 1.2);
        cairo_new_path(cr);
        ellipse(cr, c.x, c.y, r * 1.1, r);
        setColor(cr, look.patternColor);
        cairo_fill(cr);
      }
      break;
    case Pattern::Scales: {
      setColor(cr, look.patternColor);
      cairo_set_line_width(cr, std::max(0.6, bodyH * 0.02));
      // The floor keeps both loops moving forward even when patternSize is 0.
      double step = std::max(0.04, look.patternSize);
      int row = 0;
      for (double s = -0.9; s <= 0.9; s += step * 3.0, ++row) {
        // Every other row is shifted by half a step, so the scales interlock. Each is a half
        // circle bulging towards the tail, turned with the spine.
        for (double t = 0.08 + (row % 2) * step * 0.5; t < 0.78; t += step) {
          P c = sp.at(t, s);
          double r = bodyH * step * 0.9;
          double a = sp.angle(t);
          cairo_new_path(cr);
          cairo_arc(cr, c.x, c.y, r, a + kPi * 0.5, a + kPi * 1.5);
          cairo_stroke(cr);
        }
      }
      break;
    }
    case Pattern::Chevrons:
      setColor(cr, look.patternColor);
      cairo_set_line_width(cr, std::max(1.0, bodyH * look.patternSize));
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      for (int i = 0; i < n; ++i) {
        double t = 0.15 + 0.55 * (n == 1 ? 0.5 : static_cast<double>(i) / (n - 1));
        cairo_new_path(cr);
        // The middle point lies ahead of both ends, so the chevron points to the nose; its ends at
        // 1.1 are cut by the body clip.
        moveTo(cr, sp.at(t - 0.05, -1.1));
        lineTo(cr, sp.at(t + 0.03, 0));
        lineTo(cr, sp.at(t - 0.05, 1.1));
        cairo_stroke(cr);
      }
      break;
    case Pattern::EyePatch: {
      // A pale patch behind the eye and a pale flank, as on an orca.
      P c = sp.at(0.78, -0.35);
      cairo_new_path(cr);
      ellipse(cr, c.x, c.y, sp.bodyLength() * 0.07, sp.up() * 0.22);
      setColor(cr, look.patternColor);
      cairo_fill(cr);
      std::vector<P> flank;
      for (int k = 0; k <= 8; ++k) flank.push_back(sp.at(0.25 + 0.35 * k / 8, 0.1 - 0.35 * std::sin(kPi * k / 8)));
      // The lower edge lies outside the belly contour, so the patch runs right down to the body's
      // edge.
      for (int k = 8; k >= 0; --k) flank.push_back(sp.at(0.25 + 0.35 * k / 8, 1.2));
      cairo_new_path(cr);
      smoothPath(cr, flank, true);
      cairo_fill(cr);
      break;
    }
    case Pattern::Dots:
      for (int i = 0; i < n; ++i) {
        double t = 0.12 + 0.66 * (n == 1 ? 0.5 : static_cast<double>(i) / (n - 1));
        P c = sp.at(t, 0.35);
        double r = bodyH * look.patternSize;
        glowSpot(cr, c.x, c.y, r * 2.2, look.patternColor.withAlpha(0.6));
        cairo_new_path(cr);
        cairo_arc(cr, c.x, c.y, r * 0.6, 0, 2 * kPi);
        setColor(cr, look.patternColor.shade(0.5));
        cairo_fill(cr);
      }
      break;
  }
}

// Nested circles, all shifted a little forward so that the fish looks ahead. The offsets keep each
// circle inside the one before: the iris reaches 0.12 + 0.68 = 0.8 of the radius.
void drawEye(cairo_t* cr, const FishLook& look, P c, double r, const Style& st, bool angry) {
  cairo_new_path(cr);
  cairo_arc(cr, c.x, c.y, r, 0, 2 * kPi);
  setColor(cr, Rgba{1, 1, 1});
  fillOutline(cr, look.outline, std::max(0.7, st.line * 0.7));
  cairo_arc(cr, c.x + r * 0.12, c.y, r * 0.68, 0, 2 * kPi);
  setRadial(cr, c.x + r * 0.12, c.y, 0, r * 0.68, {{0, look.eye.shade(0.3)}, {1, look.eye.shade(-0.3)}});
  cairo_fill(cr);
  cairo_arc(cr, c.x + r * 0.2, c.y, r * 0.36, 0, 2 * kPi);
  setColor(cr, Rgba{0.02, 0.02, 0.05});
  cairo_fill(cr);
  cairo_arc(cr, c.x + r * 0.32, c.y - r * 0.3, r * 0.18, 0, 2 * kPi);
  setColor(cr, Rgba{1, 1, 1, 0.95});
  cairo_fill(cr);
  if (angry) {
    cairo_new_path(cr);
    // The brow slopes down towards the nose. It follows the local axes, not the bend of the body.
    moveTo(cr, {c.x - r * 1.1, c.y - r * 1.35});
    lineTo(cr, {c.x + r * 1.2, c.y - r * 0.75});
    setColor(cr, look.outline);
    cairo_set_line_width(cr, std::max(1.0, r * 0.35));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
  }
}

// The base point is the middle of the crown's lower edge and the tips rise from it. Painters that
// show the animal from above pass a quarter turn, so the tips point to the nose. Its colours are
// fixed and do not follow the room.
void drawCrown(cairo_t* cr, P base, double size, double angle) {
  cairo_save(cr);
  cairo_translate(cr, base.x, base.y);
  cairo_rotate(cr, angle);
  cairo_new_path(cr);
  double w = size, h = size * 0.8;
  cairo_move_to(cr, -w / 2, 0);
  cairo_line_to(cr, -w / 2, -h * 0.55);
  cairo_line_to(cr, -w / 4, -h * 0.25);
  cairo_line_to(cr, 0, -h);
  cairo_line_to(cr, w / 4, -h * 0.25);
  cairo_line_to(cr, w / 2, -h * 0.55);
  cairo_line_to(cr, w / 2, 0);
  cairo_close_path(cr);
  setLinear(cr, 0, -h, 0, 0, {{0, Rgba::hex(0xfff3a0)}, {0.5, Rgba::hex(0xffc41a)}, {1, Rgba::hex(0xb86e00)}});
  fillOutline(cr, Rgba::hex(0x5a3000), std::max(1.0, size * 0.06));
  for (double x : {-w / 2, 0.0, w / 2}) {
    cairo_arc(cr, x, x == 0 ? -h : -h * 0.55, size * 0.08, 0, 2 * kPi);
    setColor(cr, Rgba::hex(0xff3050));
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

// A small phone-credit card: a ticket with a handset on it.
void drawVoucher(cairo_t* cr, P c, double size, double angle) {
  cairo_save(cr);
  cairo_translate(cr, c.x, c.y);
  cairo_rotate(cr, angle);
  double w = size * 1.5, h = size;
  roundedRect(cr, -w / 2, -h / 2, w, h, h * 0.18);
  setLinear(cr, 0, -h / 2, 0, h / 2, {{0, Rgba::hex(0xfff6c8)}, {1, Rgba::hex(0xffb020)}});
  fillOutline(cr, Rgba::hex(0x7a3b00), std::max(1.0, size * 0.08));
  cairo_new_path(cr);
  roundedRect(cr, -w * 0.16, -h * 0.36, w * 0.32, h * 0.72, w * 0.06);
  setColor(cr, Rgba::hex(0x2060c0));
  cairo_fill(cr);
  cairo_new_path(cr);
  cairo_rectangle(cr, -w * 0.11, -h * 0.26, w * 0.22, h * 0.42);
  setColor(cr, Rgba::hex(0xbfe8ff));
  cairo_fill(cr);
  cairo_restore(cr);
}

// Fish and Eel bodies.
// Ends a body that was filled and then drawn into under its own clip: strokes its outline over
// everything inside and frees the path.
void outlineBody(cairo_t* cr, cairo_path_t* body, const FishLook& look, const Style& st) {
  // Must be called after the body's clip has been lifted, or just the inner half of the line would
  // show. The path must not be used afterwards.
  cairo_new_path(cr);
  cairo_append_path(cr, body);
  setColor(cr, look.outline);
  cairo_set_line_width(cr, st.line);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
  cairo_path_destroy(body);
}

// Paints from back to front: tail and contour fins first so that the body hides their roots, then
// the body with its markings under a clip, then the outline, and last the parts that sit on top.
void drawSpined(cairo_t* cr, const FishLook& look, double phase, const Style& st) {
  Spine sp(look, phase);
  // Started afresh from the same seed for each frame, so random spots stay in place while the fish
  // swims.
  Rng rng(look.seed);
  drawTail(cr, look, sp, phase, st);
  drawDorsal(cr, look, sp, phase, st);
  if (look.analFin > 0)
    drawContourFin(cr, look, sp, 0.12, 0.42, look.analFin * sp.down(), 1, [](double u) { return std::sin(kPi * u); }, 0.6, st,
                   false);
  // Body.
  cairo_new_path(cr);
  sp.bodyPath(cr);
  // The path is needed three times, for the fill, the clip and the outline. outlineBody frees it,
  // so nothing may return between here and there.
  cairo_path_t* body = cairo_copy_path(cr);
  double top = -sp.up(), bottom = sp.down();
  // The gradient is fixed to local space between the greatest back and belly heights; it does not
  // follow the sway.
  setLinear(cr, 0, top, 0, bottom,
            {{0, look.back}, {0.38, look.side}, {0.62, mix(look.side, look.belly, 0.5)}, {1, look.belly}});
  cairo_fill(cr);
  cairo_save(cr);
  cairo_append_path(cr, body);
  cairo_clip(cr);
  drawPattern(cr, look, sp, rng);
  if (look.armour) {
    Rgba plate = look.back.shade(-0.25);
    for (double t = 0.12; t < 0.8; t += 0.085) {
      P c = sp.at(t, -0.85);
      cairo_new_path(cr);
      ellipse(cr, c.x, c.y, sp.bodyLength() * 0.06, sp.up() * 0.42);
      setLinear(cr, c.x, c.y - sp.up() * 0.4, c.x, c.y + sp.up() * 0.4, {{0, plate.shade(0.45)}, {1, plate}});
      fillOutline(cr, look.outline.withAlpha(0.6), st.line * 0.6);
    }
  }
  // Gloss on the back and a darker shade under the belly give the body volume.
  std::vector<P> gloss;
  for (int i = 0; i <= 10; ++i) gloss.push_back(sp.at(0.15 + 0.7 * i / 10, -0.78));
  for (int i = 10; i >= 0; --i) gloss.push_back(sp.at(0.15 + 0.7 * i / 10, -0.35 - 0.15 * std::sin(kPi * i / 10)));
  cairo_new_path(cr);
  smoothPath(cr, gloss, true);
  setColor(cr, Rgba{1, 1, 1, 0.22});
  cairo_fill(cr);
  if (look.glowDots) {
    for (int i = 0; i < 7; ++i) {
      P c = sp.at(0.12 + 0.1 * i, 0.45);
      // Without a glow of its own the fish gets pale cyan dots.
      glowSpot(cr, c.x, c.y, sp.down() * 0.35, look.glow.a > 0 ? look.glow : Rgba{0.5, 1, 1, 0.9});
    }
  }
  // Gill.
  cairo_new_path(cr);
  std::vector<P> gill;
  for (int k = 0; k <= 6; ++k) gill.push_back(sp.at(0.73 - 0.04 * std::sin(kPi * k / 6), -0.7 + 1.4 * k / 6));
  smoothPath(cr, gill, false);
  setColor(cr, look.outline.withAlpha(0.35));
  cairo_set_line_width(cr, st.line * 0.8);
  cairo_stroke(cr);
  // Ends the body clip. What follows may reach outside the contour.
  cairo_restore(cr);
  outlineBody(cr, body, look, st);

  if (look.backSpikes) {
    for (double t = 0.18; t < 0.8; t += 0.09) {
      // The spike's feet lie just inside the contour, so it covers the body outline there. Its tip
      // stands out by half the back height and leans towards the tail.
      P b = sp.at(t, -0.95), n = sp.upNormal(t);
      P tip = b + n * (sp.up() * 0.5) + P{-std::cos(sp.angle(t)), -std::sin(sp.angle(t))} * (sp.up() * 0.25);
      cairo_new_path(cr);
      moveTo(cr, sp.at(t - 0.03, -0.9));
      lineTo(cr, tip);
      lineTo(cr, sp.at(t + 0.03, -0.9));
      cairo_close_path(cr);
      setColor(cr, look.back.shade(0.35));
      fillOutline(cr, look.outline, st.line * 0.6);
    }
  }
  drawPectoral(cr, look, sp, phase, st);

  // Head details.
  double tEye = 0.86 - 0.04 * look.bluntness;
  // The limits apply before eyeSize, so a fish with large eyes can go past 16: a factor of 1.6
  // allows up to 25.6.
  double eyeR = look.eyeSize * std::clamp(0.17 * sp.profile(tEye) * (sp.up() + sp.down()), 1.6, 16.0);
  P eye = sp.at(tEye, -0.28);
  P nose = sp.at(1.0, 0);
  P mouthA = sp.at(0.955, 0.05), mouthB = sp.at(0.9, 0.22);
  cairo_new_path(cr);
  moveTo(cr, nose);
  curveTo(cr, mouthA, mouthA, mouthB);
  setColor(cr, look.outline.withAlpha(0.8));
  cairo_set_line_width(cr, st.line * 0.8);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
  if (look.teeth) {
    cairo_new_path(cr);
    for (int i = 0; i < 5; ++i) {
      // Five teeth march back from the nose, each starting where the last one ended along the jaw,
      // from t = 0.985 to 0.875.
      double t = 0.985 - i * 0.022;
      P a = sp.at(t, 0.02 + i * 0.04), b = sp.at(t - 0.011, 0.25 + i * 0.04), c = sp.at(t - 0.022, 0.04 + (i + 1) * 0.04);
      moveTo(cr, a);
      lineTo(cr, b);
      lineTo(cr, c);
    }
    setColor(cr, Rgba{1, 1, 1});
    cairo_fill_preserve(cr);
    setColor(cr, look.outline.withAlpha(0.8));
    cairo_set_line_width(cr, st.line * 0.4);
    cairo_stroke(cr);
  }
  if (look.bill > 0) {
    double a = sp.angle(1.0);
    P d{std::cos(a), std::sin(a)}, n{-d.y, d.x};
    // Spine shortened the body by this same share, so the bill fills the space left in front and
    // ends about at the full length.
    double len = look.bill * look.length * 1.02, w = std::max(1.5, sp.up() * 0.18);
    cairo_new_path(cr);
    moveTo(cr, nose - n * w + d * (-len * 0.05));
    lineTo(cr, nose + d * len);
    lineTo(cr, nose + n * w * 0.7 + d * (-len * 0.05));
    cairo_close_path(cr);
    setColor(cr, look.back.shade(0.2));
    fillOutline(cr, look.outline, st.line * 0.7);
  }
  if (look.whiskers) {
    double a = sp.angle(1.0);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int side = 0; side < 2; ++side) {
      P root = sp.at(0.97, 0.1 + side * 0.15);
      std::vector<P> pts{root};
      for (int k = 1; k <= 6; ++k) {
        double u = k / 6.0;
        P back{-std::cos(a), -std::sin(a)};
        // The offset grows with u, so the root stays fixed on the snout while the tip waves. The
        // second whisker hangs lower than the first.
        P off = back * (look.length * 0.28 * u) +
                P{0, (side ? 1 : 0.4) * look.length * 0.05 * u + std::sin(phase + u * 4 + side) * look.length * 0.03 * u};
        pts.push_back(root + off);
      }
      cairo_new_path(cr);
      smoothPath(cr, pts, false);
      setColor(cr, look.fin.shade(0.2).withAlpha(1));
      cairo_set_line_width(cr, std::max(1.0, look.length * 0.008));
      cairo_stroke(cr);
    }
  }
  if (look.lure) {
    P base = sp.at(0.92, -0.95);
    double a = sp.angle(0.92);
    P d{std::cos(a), std::sin(a)}, up = sp.upNormal(0.92);
    double len = look.length * 0.18;
    // With length 100 the stalk measure is 18: the light hangs 12.6 above and 10.8 ahead of its
    // base, and swings 1.44 either way.
    P tip = base + up * (len * 0.7) + d * (len * 0.6 + std::sin(phase) * len * 0.08);
    cairo_new_path(cr);
    moveTo(cr, base);
    curveTo(cr, base + up * (len * 1.1), tip + up * (len * 0.3), tip);
    setColor(cr, look.outline);
    cairo_set_line_width(cr, std::max(1.6, look.length * 0.014));
    cairo_stroke(cr);
    glowSpot(cr, tip.x, tip.y, look.length * 0.09, Rgba{1, 1, 0.6, 0.9});
    cairo_arc(cr, tip.x, tip.y, look.length * 0.025, 0, 2 * kPi);
    setColor(cr, Rgba{1, 1, 0.85});
    cairo_fill(cr);
  }
  if (look.horns) {
    for (int k = 0; k < 2; ++k) {
      double t = 0.84 - k * 0.06;
      P b = sp.at(t, -0.9), up = sp.upNormal(t);
      double a = sp.angle(t);
      P back{-std::cos(a), -std::sin(a)};
      // The floor gives slim bodies visible horns. The second horn, further back, is a quarter
      // shorter.
      double len = std::max(sp.up(), look.length * 0.06) * (1.0 - 0.25 * k);
      cairo_new_path(cr);
      moveTo(cr, b + back * (len * 0.15));
      curveTo(cr, b + up * (len * 0.6), b + up * len + back * (len * 0.3), b + up * (len * 1.1) + back * (len * 0.8));
      curveTo(cr, b + up * (len * 0.7) + back * (len * 0.3), b + up * (len * 0.3), b - back * (len * 0.15));
      cairo_close_path(cr);
      setLinear(cr, b.x, b.y, (b + up * len).x, (b + up * len).y, {{0, Rgba::hex(0xf0e0c0)}, {1, Rgba::hex(0xfffbe8)}});
      fillOutline(cr, look.outline, st.line * 0.6);
    }
  }
  if (look.voucher) drawVoucher(cr, sp.at(0.45, 0.05), sp.up() * 1.1, sp.angle(0.45));
  // Painted after the horns and the voucher so that nothing but the crown can cover the eye. Teeth
  // or horns also bring the angry brow.
  drawEye(cr, look, eye, eyeR, st, look.teeth || look.horns);
  if (look.crown) drawCrown(cr, sp.at(0.8, -1.0), sp.up() * 1.1, sp.angle(0.8));
}

// Rays and mantas, seen from above: wide flapping wings, a whip tail.
void drawRay(cairo_t* cr, const FishLook& look, double phase, const Style& st) {
  double L = look.length;
  bool manta = look.body == Body::Manta;
  double x0 = -L / 2 + L * look.tailLen, x1 = L / 2;
  double bl = x1 - x0;
  double flap = std::sin(phase);
  // The wings look narrower in mid-beat: full span at phase 0, 88% of it half a cycle later.
  double W = look.depth * L / 2 * (1 - 0.12 * (1 - std::cos(phase)) / 2);
  double tipX = x0 + bl * (manta ? 0.38 : 0.45) + flap * bl * 0.06;
  Rng rng(look.seed);
  // Tail whip.
  std::vector<P> tail;
  for (int k = 0; k <= 10; ++k) {
    double u = k / 10.0;
    // Starts inside the disc, which hides the joint, and ends at -L / 2. The sway grows from 0 at
    // the root to 4% of the length at the tip.
    tail.push_back({x0 + bl * 0.08 - u * (L * look.tailLen + bl * 0.08), std::sin(phase - u * 4) * L * 0.04 * u});
  }
  cairo_new_path(cr);
  smoothPath(cr, tail, false);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  strokeOutlined(cr, look.outline, std::max(1.5, L * 0.022), look.back, std::max(0.8, L * 0.012));
  // Wings.
  std::vector<P> pts;
  // Added on one side and subtracted on the other, so both wing tips move in and out together.
  double curl = flap * W * 0.15;
  pts.push_back({x1, 0});
  pts.push_back({x1 - bl * 0.12, -W * 0.35});
  pts.push_back({tipX + bl * 0.12, -W * 0.85});
  pts.push_back({tipX, -W + curl});
  pts.push_back({tipX - bl * (manta ? 0.22 : 0.16), -W * 0.55});
  pts.push_back({x0 + bl * 0.05, -W * 0.12});
  pts.push_back({x0, 0});
  pts.push_back({x0 + bl * 0.05, W * 0.12});
  pts.push_back({tipX - bl * (manta ? 0.22 : 0.16), W * 0.55});
  pts.push_back({tipX, W - curl});
  pts.push_back({tipX + bl * 0.12, W * 0.85});
  pts.push_back({x1 - bl * 0.12, W * 0.35});
  if (manta) {
    // Pulls the first point, the nose, back to flatten the head between the two head fins.
    pts.front() = {x1 - bl * 0.05, 0};
  }
  cairo_new_path(cr);
  smoothPath(cr, pts, true);
  cairo_path_t* body = cairo_copy_path(cr);
  setRadial(cr, (x0 + x1) / 2, 0, 0, W, {{0, look.side}, {0.6, look.back}, {1, look.back.shade(-0.25)}});
  cairo_fill(cr);
  cairo_save(cr);
  cairo_append_path(cr, body);
  cairo_clip(cr);
  // A raised spine ridge and the pattern on the back.
  cairo_new_path(cr);
  ellipse(cr, x0 + bl * 0.55, 0, bl * 0.4, W * 0.22);
  setColor(cr, look.side.shade(0.15).withAlpha(0.6));
  cairo_fill(cr);
  // Other pattern types are not drawn on rays. Positions are drawn again from the same seed in
  // each frame, with ranges that follow the current wing width.
  if (look.pattern == Pattern::Spots || look.pattern == Pattern::Dots) {
    for (int i = 0; i < look.patternCount; ++i) {
      double x = rng.range(x0 + bl * 0.15, x1 - bl * 0.15), y = rng.range(-W * 0.8, W * 0.8);
      double r = W * look.patternSize * rng.range(0.6, 1.3);
      if (look.pattern == Pattern::Dots) glowSpot(cr, x, y, r * 2, look.patternColor.withAlpha(0.7));
      cairo_new_path(cr);
      cairo_arc(cr, x, y, r, 0, 2 * kPi);
      setColor(cr, look.patternColor);
      cairo_fill(cr);
    }
  }
  if (manta) {
    for (int s = -1; s <= 1; s += 2) {
      std::vector<P> patch{{tipX + bl * 0.22, s * W * 0.3}, {tipX + bl * 0.05, s * W * 0.62},
                           {tipX - bl * 0.02, s * W * 0.5}, {tipX + bl * 0.12, s * W * 0.28}};
      cairo_new_path(cr);
      smoothPath(cr, patch, true);
      setColor(cr, look.belly.withAlpha(0.55));
      cairo_fill(cr);
    }
  }
  cairo_restore(cr);
  outlineBody(cr, body, look, st);
  if (manta) {
    for (int s = -1; s <= 1; s += 2) {
      cairo_new_path(cr);
      // Head fins: narrow lobes reaching forward and curling inwards.
      moveTo(cr, {x1 - bl * 0.1, s * W * 0.2});
      curveTo(cr, P{x1 + bl * 0.02, s * W * 0.24}, P{x1 + bl * 0.1, s * W * 0.2}, P{x1 + bl * 0.12 + flap * bl * 0.01, s * W * 0.1});
      curveTo(cr, P{x1 + bl * 0.06, s * W * 0.13}, P{x1 - bl * 0.02, s * W * 0.13}, P{x1 - bl * 0.1, s * W * 0.12});
      cairo_close_path(cr);
      setColor(cr, look.back.shade(-0.1));
      fillOutline(cr, look.outline, st.line * 0.8);
    }
  }
  double eyeR = look.eyeSize * std::clamp(W * 0.07, 1.6, 10.0);
  for (int s = -1; s <= 1; s += 2) drawEye(cr, look, {x1 - bl * 0.2, s * W * 0.22}, eyeR, st, look.horns);
  if (look.crown) drawCrown(cr, {x1 - bl * 0.32, 0}, W * 0.5, kPi / 2);
}

// Sea turtles, seen from above: a plated shell, a head and four paddling flippers.
void drawTurtle(cairo_t* cr, const FishLook& look, double phase, const Style& st) {
  double L = look.length;
  double rx = L * 0.33, ry = look.depth * L / 2;
  // The shell sits behind the centre to leave room for the head: it spans -0.38 to 0.28 of the
  // length, and the head ends near 0.48.
  double cx = -L * 0.05;
  auto flipper = [&](P root, double angle, double len, double width) {
    auto F = [&](double u, double v) { return root + rotate({u, v}, angle); };
    cairo_new_path(cr);
    moveTo(cr, F(0, -width * 0.5));
    curveTo(cr, F(len * 0.4, -width * 0.8), F(len * 0.9, -width * 0.4), F(len, 0));
    curveTo(cr, F(len * 0.8, width * 0.3), F(len * 0.3, width * 0.5), F(0, width * 0.5));
    cairo_close_path(cr);
    setColor(cr, look.side);
    fillOutline(cr, look.outline, st.line * 0.8);
  };
  double s = std::sin(phase);
  for (int side = -1; side <= 1; side += 2) {
    // Multiplying by side mirrors position and angle. The front pair swings 0.45 radians either
    // way, and the rear pair moves less and in the opposite sense. Flippers and head come before
    // the shell, which covers their roots.
    flipper({cx + rx * 0.45, side * ry * 0.7}, side * (kPi * 0.32 + 0.45 * s), L * 0.38, L * 0.12);
    flipper({cx - rx * 0.75, side * ry * 0.6}, side * (kPi * 0.78 - 0.2 * s), L * 0.16, L * 0.08);
  }
  // Head.
  double hx = cx + rx + L * 0.08 + s * L * 0.01;
  cairo_new_path(cr);
  ellipse(cr, hx, 0, L * 0.12, L * 0.09);
  setColor(cr, look.side);
  fillOutline(cr, look.outline, st.line);
  for (int side = -1; side <= 1; side += 2) drawEye(cr, look, {hx + L * 0.04, side * L * 0.05}, look.eyeSize * L * 0.022, st, false);
  // Shell.
  cairo_new_path(cr);
  ellipse(cr, cx, 0, rx, ry);
  cairo_path_t* shell = cairo_copy_path(cr);
  setRadial(cr, cx + rx * 0.1, -ry * 0.1, 0, rx * 1.05, {{0, look.back.shade(0.25)}, {0.7, look.back}, {1, look.back.shade(-0.3)}});
  cairo_fill(cr);
  cairo_save(cr);
  cairo_append_path(cr, shell);
  cairo_clip(cr);
  setColor(cr, look.patternColor);
  cairo_set_line_width(cr, std::max(1.0, L * 0.012));
  auto hex = [&](double x, double y, double r) {
    cairo_new_path(cr);
    for (int k = 0; k < 6; ++k) {
      // Starting at 30 degrees stands each hexagon on a corner, 1.73 r wide, so the spacing of
      // 1.75 leaves neighbours just apart. The outer rows are shifted by half a step.
      double a = kPi / 6 + k * kPi / 3;
      if (k == 0) cairo_move_to(cr, x + r * std::cos(a), y + r * std::sin(a));
      else cairo_line_to(cr, x + r * std::cos(a), y + r * std::sin(a));
    }
    cairo_close_path(cr);
    cairo_stroke(cr);
  };
  double hr = ry * 0.36;
  for (int k = -1; k <= 1; ++k) hex(cx + k * hr * 1.75, 0, hr);
  for (int k = -1; k <= 0; ++k) {
    hex(cx + (k + 0.5) * hr * 1.75, -hr * 1.55, hr * 0.9);
    hex(cx + (k + 0.5) * hr * 1.75, hr * 1.55, hr * 0.9);
  }
  cairo_restore(cr);
  cairo_new_path(cr);
  cairo_append_path(cr, shell);
  setColor(cr, look.outline);
  cairo_set_line_width(cr, st.line * 1.2);
  cairo_stroke(cr);
  cairo_path_destroy(shell);
  cairo_new_path(cr);
  ellipse(cr, cx + rx * 0.25, -ry * 0.35, rx * 0.45, ry * 0.2);
  setColor(cr, Rgba{1, 1, 1, 0.18});
  cairo_fill(cr);
  if (look.crown) drawCrown(cr, {cx, 0}, ry * 0.8, kPi / 2);
}

void drawLocal(cairo_t* cr, const FishLook& look, double phase) {
  // Line width follows the length within limits: 100 gives 1.3 and 306 gives just under 4.
  Style st{std::clamp(look.length * 0.013, 1.0, 4.0)};
  switch (look.body) {
    case Body::Fish:
    case Body::Eel: drawSpined(cr, look, phase, st); break;
    case Body::Ray:
    case Body::Manta: drawRay(cr, look, phase, st); break;
    case Body::Turtle: drawTurtle(cr, look, phase, st); break;
  }
}

// Collision circles in local space (nose at +x, y down), from the rest pose.
std::vector<Circle> localCircles(const FishLook& look) {
  std::vector<Circle> out;
  double L = look.length;
  switch (look.body) {
    case Body::Fish:
    case Body::Eel: {
      // Stops the sway, so that one set of circles serves all frames. The copy has to live as long
      // as the Spine that refers to it.
      FishLook rest = look;
      rest.swim = 0;
      Spine sp(rest, 0);
      double height = sp.up() + sp.down();
      double bl = sp.bodyLength();
      // Longer, slimmer bodies get more circles, from 1 to 6: body length 80 and height 24 give 80
      // / 21.6, rounded to 4.
      int n = std::clamp(static_cast<int>(std::lround(bl / std::max(1.0, height * 0.9))), 1, 6);
      for (int i = 0; i < n; ++i) {
        double t = 0.2 + 0.65 * (n == 1 ? 0.6 : static_cast<double>(i) / (n - 1));
        double h = sp.profile(t) * height;
        P c = sp.centre(t);  // the middle between the two contours lies below the spine by:
        // Limited by the local body height and by the spacing, but never below 3, so a thin end
        // can still be hit.
        double r = std::max(3.0, std::min(h * 0.5, bl / n * 0.75));
        out.push_back({c.x, c.y + (sp.down() - sp.up()) * sp.profile(t) / 2, r});
      }
      break;
    }
    case Body::Ray:
    case Body::Manta: {
      double x0 = -L / 2 + L * look.tailLen, bl = L / 2 - x0, W = look.depth * L / 2;
      double cx = x0 + bl * 0.5;
      // One circle for the disc and one for each wing, taken at full span. The tail whip has none.
      out.push_back({cx, 0, std::min(bl * 0.42, W * 0.55)});
      out.push_back({x0 + bl * 0.45, -W * 0.62, W * 0.3});
      out.push_back({x0 + bl * 0.45, W * 0.62, W * 0.3});
      break;
    }
    case Body::Turtle: {
      double ry = look.depth * L / 2;
      // The circle must fit the shorter half-axis of the shell. The second one covers the head;
      // the flippers have none.
      out.push_back({-L * 0.05, 0, std::min(L * 0.33, ry) * 0.95});
      out.push_back({L * 0.33, 0, L * 0.1});
      break;
    }
  }
  return out;
}

}  // namespace

FishFrames drawFish(const FishLook& look, int count) {
  count = std::max(1, count);
  double margin = 4 + look.glowRadius;
  // Leaves an eighth of the length free beyond nose and tail for parts that stick out, plus the
  // glow. Length 100 with glowRadius 8 gives 125 + 24 = 149.
  int side = static_cast<int>(std::ceil(look.length * 1.25 + 2 * margin));
  std::vector<Image> local;
  // Starts at the far corner, so the first frame's bounds replace it.
  Rect box{side, side, 0, 0};
  int maxX = 0, maxY = 0;
  for (int i = 0; i < count; ++i) {
    Image img(side, side);
    {
      Canvas c(img);
      cairo_translate(c, side / 2.0, side / 2.0);
      // The last frame stops one step short of a full turn, so the loop does not repeat its first
      // pose. Painters must use the phase only in ways that repeat after a full turn, or the loop
      // would jump.
      drawLocal(c, look, 2 * kPi * i / count);
    }
    if (look.glow.a > 0 && look.glowRadius > 0) {
      // The glow is made from the finished frame, which is then pasted over it. This must come
      // before the bounds are taken, or the crop would cut the glow off.
      Image halo = glowOf(img, static_cast<int>(look.glowRadius), look.glow);
      {
        Canvas c(halo);
        paste(c, img, 0, 0);
      }
      img = std::move(halo);
    }
    Rect b = opaqueBounds(img);
    box.x = std::min(box.x, b.x);
    box.y = std::min(box.y, b.y);
    maxX = std::max(maxX, b.x + b.w);
    maxY = std::max(maxY, b.y + b.h);
    local.push_back(std::move(img));
  }
  // One frame size for the whole cycle: the union of what every frame drew, plus a pixel.
  box.x = std::max(0, box.x - 1);
  box.y = std::max(0, box.y - 1);
  // One box for all frames keeps the fish from jittering between them. A left edge of 20 and right
  // edge of 130 give x 19 and width 112.
  box.w = std::min(side, maxX + 1) - box.x;
  box.h = std::min(side, maxY + 1) - box.y;

  FishFrames out;
  for (Image& img : local) {
    Image crop(box.w, box.h);
    {
      Canvas c(crop);
      paste(c, img, -box.x, -box.y);
    }
    out.frames.push_back(rotatedQuarter(crop, 1));
  }
  // The quarter turn swaps width and height.
  out.width = box.h;
  out.height = box.w;
  // Local (x, y down) -> cropped (px, py) -> turned up: frame x = py, frame y (up) = px.
  for (const Circle& c : localCircles(look)) {
    // The circles go through the same shift and turn as the pixels. With side 149 and box corner
    // (19, 40), a circle at (10, 2) becomes px 65.5 and py 36.5, stored as (37, 66).
    double px = c.x + side / 2.0 - box.x, py = c.y + side / 2.0 - box.y;
    out.circles.push_back({std::round(py), std::round(px), std::round(c.r)});
  }
  out.bodyW = box.h;
  out.bodyH = box.w;
  return out;
}

// Sets five related colours from a few numbers and leaves the eye, pattern and glow alone. Callers
// that want a different side or belly must set it afterwards. The back is the side darkened to
// 62%, and the belly is pale: bellyLight 0.95 is capped at 1.
void paintFish(FishLook& f, double hue, double sat, double val, double finHue, double bellyLight) {
  f.back = Rgba::hsv(hue, sat, val * 0.62);
  f.side = Rgba::hsv(hue + 6, sat * 0.85, val);
  f.belly = Rgba::hsv(hue + 12, sat * 0.25, std::min(1.0, bellyLight + 0.15));
  f.fin = Rgba::hsv(finHue, sat * 0.8, std::min(1.0, val * 1.05), 0.88);
  f.outline = Rgba::hsv(hue, std::min(1.0, sat + 0.2), 0.16);
}

}  // namespace art
