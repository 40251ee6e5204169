/*
 * Builds sampled swims from a few waypoints. swimThrough lays a dense polyline along a smooth
 * curve, measures its length and walks it in even steps, taking each heading from the neighbouring
 * samples; holdFirst can then lengthen the start. arcPoints and mirrored work earlier, on the
 * waypoints that swimThrough takes.
 */
#include "locus_shapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tables {
namespace {

Point lerp(Point a, Point b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }
double dist(Point a, Point b) { return std::hypot(b.x - a.x, b.y - a.y); }

// One segment p1 -> p2 of a centripetal Catmull-Rom curve (Barry and Goldman's form).
Point catmullRom(Point p0, Point p1, Point p2, Point p3, double u) {
    // Knots are spaced by the square root of the distance. The 1e-3 floor keeps them strictly
    // rising when two waypoints coincide, since mix divides by their differences.
    auto knot = [](Point a, Point b, double t) { return t + std::max(std::sqrt(dist(a, b)), 1e-3); };
    const double t0 = 0, t1 = knot(p0, p1, t0), t2 = knot(p1, p2, t1), t3 = knot(p2, p3, t2);
    const double t = t1 + (t2 - t1) * u;
    auto mix = [](Point a, Point b, double ta, double tb, double t) {
        return lerp(a, b, (t - ta) / (tb - ta));
    };
    const Point a1 = mix(p0, p1, t0, t1, t), a2 = mix(p1, p2, t1, t2, t), a3 = mix(p2, p3, t2, t3, t);
    const Point b1 = mix(a1, a2, t0, t2, t), b2 = mix(a2, a3, t1, t3, t);
    return mix(b1, b2, t1, t2, t);
}

double headingDegrees(Point from, Point to) {
    double a = std::atan2(to.y - from.y, to.x - from.x) * 180.0 / std::numbers::pi;
    // atan2 gives -180 to 180, so straight down, -90, becomes 270.
    if (a < 0) a += 360.0;
    return a;
}

}  // namespace

std::vector<LocusSample> swimThrough(const std::vector<Point>& w, double speed) {
    std::vector<LocusSample> samples;
    if (w.size() < 2 || speed <= 0) return samples;

    // A dense polyline along the curve, then even steps along its length.
    constexpr int kSteps = 96;
    std::vector<Point> dense{w.front()};
    for (size_t i = 0; i + 1 < w.size(); ++i) {
        // The end segments lack an outer neighbour, so one is reflected through the end point:
        // (0,0) followed by (10,5) gives (-10,-5).
        const Point p0 = i == 0 ? Point{2 * w[0].x - w[1].x, 2 * w[0].y - w[1].y} : w[i - 1];
        const Point p3 = i + 2 < w.size() ? w[i + 2]
                                          : Point{2 * w[i + 1].x - w[i].x, 2 * w[i + 1].y - w[i].y};
        for (int s = 1; s <= kSteps; ++s) dense.push_back(catmullRom(p0, w[i], w[i + 1], p3, double(s) / kSteps));
    }
    std::vector<double> along(dense.size(), 0.0);
    for (size_t i = 1; i < dense.size(); ++i) along[i] = along[i - 1] + dist(dense[i - 1], dense[i]);

    // At 40 samples a second, a speed of 88 gives steps of 2.2 units.
    const double step = speed / kSamplesPerSecond;
    std::vector<Point> even;
    // seg only moves forward, because d grows with every step; it settles on the first polyline
    // piece that ends at or beyond d.
    size_t seg = 1;
    for (double d = 0; d <= along.back(); d += step) {
        while (seg + 1 < dense.size() && along[seg] < d) ++seg;
        const double span = along[seg] - along[seg - 1];
        even.push_back(lerp(dense[seg - 1], dense[seg], span > 0 ? (d - along[seg - 1]) / span : 0));
    }
    // A curve shorter than one step yields a single sample; the end point is added so that there
    // is a pair to take a heading from.
    if (even.size() < 2) even.push_back(dense.back());

    for (size_t i = 0; i < even.size(); ++i) {
        const Point a = even[i == 0 ? 0 : i - 1], b = even[std::min(i + 1, even.size() - 1)];
        samples.push_back({even[i].x, even[i].y, headingDegrees(a, b)});
    }
    return samples;
}

std::vector<LocusSample> holdFirst(std::vector<LocusSample> samples, double seconds) {
    if (samples.empty()) return samples;
    const int n = static_cast<int>(std::lround(seconds * kSamplesPerSecond));
    samples.insert(samples.begin(), n, samples.front());
    return samples;
}

std::vector<Point> arcPoints(Point c, double r, double start, double turn) {
    // A turn of 180 gives 6 steps and 7 points; a full 360 gives 13, the last on top of the first.
    const int n = std::max(1, static_cast<int>(std::ceil(std::fabs(turn) / 30.0)));
    std::vector<Point> points;
    for (int i = 0; i <= n; ++i) {
        const double a = (start + turn * i / n) * std::numbers::pi / 180.0;
        points.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return points;
}

Point mirrorX(Point p) { return {kFieldWidth - p.x, p.y}; }
Point mirrorY(Point p) { return {p.x, kFieldHeight - p.y}; }

std::vector<Point> mirrored(const std::vector<Point>& points, Point (*mirror)(Point)) {
    std::vector<Point> out;
    for (auto p : points) out.push_back(mirror(p));
    return out;
}

}  // namespace tables
