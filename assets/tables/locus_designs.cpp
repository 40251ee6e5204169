#include "locus_designs.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "draw.h"
#include "locus_shapes.h"

namespace tables {
namespace {

constexpr double W = kFieldWidth;
constexpr double H = kFieldHeight;

// How a family swims: its speed, how far off the field its paths start and end (formation
// and welfare fish ride beside the path, so they need room to come in unseen), and the band
// of heights its paths keep to.
struct Style {
    double speed;
    double margin;
    double yLo, yHi;
};

double clampY(const Style& s, double y) { return std::clamp(y, s.yLo, s.yHi); }

using Template = std::function<std::vector<Point>(Draw&, const Style&)>;

// Across the field with a gentle bend.
std::vector<Point> crossing(Draw& d, const Style& s) {
    const double y0 = d.between(s.yLo, s.yHi), y1 = d.between(s.yLo, s.yHi);
    const double bend = d.between(-110, 110);
    return {{-s.margin, y0},
            {W * 0.3, clampY(s, y0 + (y1 - y0) * 0.3 + bend * 0.6)},
            {W * 0.5, clampY(s, (y0 + y1) / 2 + bend)},
            {W * 0.7, clampY(s, y0 + (y1 - y0) * 0.7 + bend * 0.6)},
            {W + s.margin, y1}};
}

// A long S-shaped wave.
std::vector<Point> wave(Draw& d, const Style& s) {
    const double yc = (s.yLo + s.yHi) / 2 + d.between(-40, 40);
    const double amp = std::min(d.between(60, 120), (s.yHi - s.yLo) / 2);
    const double phase = d.between(0, 6.28);
    const double periods = d.chance(50) ? 1.0 : 1.5;
    std::vector<Point> p{{-s.margin, clampY(s, yc + amp * std::sin(phase))}};
    for (int i = 1; i <= 7; ++i) {
        const double f = i / 8.0;
        p.push_back({W * f, clampY(s, yc + amp * std::sin(phase + f * periods * 6.283))});
    }
    p.push_back({W + s.margin, clampY(s, yc + amp * std::sin(phase + periods * 6.283))});
    return p;
}

// In from the top, a dive and back out of the top further along.
std::vector<Point> dive(Draw& d, const Style& s) {
    // Both ends clear of the middle of the edge, so that the flipped path (up from the
    // bottom) never crosses the cannon.
    const double x0 = d.between(60, 330), x1 = d.between(630, 900);
    const double bottom = d.between(s.yLo, std::min(s.yLo + 160, s.yHi));
    const double xm = (x0 + x1) / 2 + d.between(-60, 60);
    return {{x0, H + s.margin},
            {x0 + 20, H * 0.62},
            {xm, bottom},
            {x1 - 20, H * 0.62},
            {x1, H + s.margin}};
}

// Up from a bottom corner (never the middle of the bottom edge, where the cannon stands),
// curving out of the far side.
std::vector<Point> rise(Draw& d, const Style& s) {
    const double x0 = d.between(40, 260), y1 = d.between(std::max(s.yLo, 300.0), s.yHi);
    return {{x0, -s.margin}, {x0 + 60, 180}, {W * 0.5, clampY(s, y1 - 60)}, {W * 0.75, y1}, {W + s.margin, y1}};
}

// Across the field with a full loop in the middle.
std::vector<Point> loop(Draw& d, const Style& s) {
    const double r = d.between(80, 115);
    const double y0 = d.between(s.yLo, std::max(s.yLo, s.yHi - 2 * r));
    const double cx = W * d.between(0.42, 0.58);
    std::vector<Point> p{{-s.margin, y0}, {cx - 180, y0}};
    for (auto q : arcPoints({cx, y0 + r}, r, -90, 360)) p.push_back(q);
    p.push_back({cx + 180, y0});
    p.push_back({W + s.margin, y0});
    return p;
}

// Corner to corner through the middle.
std::vector<Point> diagonal(Draw& d, const Style& s) {
    const double lo = s.yLo + d.between(0, 40), hi = s.yHi - d.between(0, 40);
    return {{-s.margin, lo},
            {W * 0.33, clampY(s, lo + (hi - lo) * 0.28 + d.between(-50, 50))},
            {W * 0.66, clampY(s, lo + (hi - lo) * 0.72 + d.between(-50, 50))},
            {W + s.margin, hi}};
}

// In from the left, half way round the middle of the field and back out to the left.
std::vector<Point> uTurn(Draw& d, const Style& s) {
    const double r = std::min(d.between(150, 210), (s.yHi - s.yLo) / 2);
    const double cy = (s.yLo + s.yHi) / 2, cx = W * d.between(0.5, 0.62);
    std::vector<Point> p{{-s.margin, cy - r}, {cx - 200, cy - r}};
    for (auto q : arcPoints({cx, cy}, r, -90, 180)) p.push_back(q);
    p.push_back({cx - 200, cy + r});
    p.push_back({-s.margin, cy + r});
    return p;
}

// A zigzag across.
std::vector<Point> zigzag(Draw& d, const Style& s) {
    const double yc = (s.yLo + s.yHi) / 2, amp = std::min(d.between(50, 80), (s.yHi - s.yLo) / 2);
    std::vector<Point> p{{-s.margin, yc}};
    for (int i = 1; i <= 4; ++i) p.push_back({W * i / 5.0, clampY(s, yc + (i % 2 ? amp : -amp))});
    p.push_back({W + s.margin, yc});
    return p;
}

// Up through the middle of the bottom edge: crosses the single player's cannon, so single
// play bars these paths; matches use them.
std::vector<Point> riseCentre(Draw& d, const Style& s) {
    const double y1 = d.between(std::max(s.yLo, 320.0), s.yHi);
    return {{W * 0.5 + d.between(-30, 30), -s.margin}, {W * 0.5, 160}, {W * 0.68, y1}, {W + s.margin, y1}};
}

// A path of `tmpl`, turned round at random so that the family swims every way.
Locus make(Draw& d, const Template& tmpl, const Style& s, std::vector<int> kinds, int minCount,
           int maxCount, double interval, bool mayFlipY = true) {
    auto points = tmpl(d, s);
    if (d.chance(50)) points = mirrored(points, mirrorX);
    if (mayFlipY && d.chance(50)) {
        // Flip about the middle of the family's band so the path keeps to it.
        for (auto& p : points) p.y = s.yLo + s.yHi - p.y;
    }
    Locus path;
    path.samples = swimThrough(points, s.speed * d.between(0.92, 1.08));
    path.kinds = std::move(kinds);
    path.minCount = minCount;
    path.maxCount = maxCount;
    path.interval = interval;
    return path;
}

std::vector<int> window(int first, int count) {
    std::vector<int> k;
    for (int i = 0; i < count; ++i) k.push_back(first + i);
    return k;
}

const std::vector<Template>& everyShape() {
    static const std::vector<Template> shapes{crossing, wave, dive, rise, loop, diagonal, uTurn, zigzag};
    return shapes;
}

// One path for each list of kinds, drawn with the template of the same index.
std::vector<Locus> pathsOf(Draw& d, const std::vector<Template>& shapes, const Style& style,
                           const std::vector<std::vector<int>>& kinds, int minCount, int maxCount, double interval) {
    std::vector<Locus> paths;
    for (size_t i = 0; i < kinds.size(); ++i)
        paths.push_back(make(d, shapes[i], style, kinds[i], minCount, maxCount, interval));
    return paths;
}

// How the paths of one family are split into files.
struct FamilyPlan {
    std::string series1;  // entry prefix of series 1, e.g. "small/small"
    std::string series2;  // entry prefix of series 2 (the same paths swum backwards)
    size_t pathsPerFile = 4;
};

std::vector<Locus> smallFilePaths() {
    Draw d(101);
    const Style small{88, 125, 70, 570}, medium{70, 150, 90, 550}, large{60, 190, 120, 520};
    const auto& shapes = everyShape();
    std::vector<Locus> paths;
    // Interleaved small, medium and large paths; the game sorts them into three maps by kind.
    for (int i = 0; i < 12; ++i) {
        const bool centre = i == 5;  // one path per map rises through the cannon's strip
        paths.push_back(make(d, centre ? Template(riseCentre) : shapes[i % shapes.size()], small,
                             window(static_cast<int>(d.below(5)), 3 + static_cast<int>(d.below(2))), 3, 5,
                             1.1, !centre));
        paths.push_back(make(d, centre ? Template(riseCentre) : shapes[(i + 3) % shapes.size()], medium,
                             window(8 + static_cast<int>(d.below(4)), 3 + static_cast<int>(d.below(2))), 2,
                             4, 1.6, !centre));
        if (i < 10)
            paths.push_back(make(d, shapes[(i + 5) % shapes.size()], large,
                                 window(15 + static_cast<int>(d.below(3)), 2 + static_cast<int>(d.below(2))),
                                 1, 3, 2.6));
    }
    return paths;
}

std::vector<Locus> bigPaths() {
    Draw d(202);
    const Style big{50, 240, 130, 510};
    const std::vector<std::vector<int>> kinds{{20, 21}, {20, 22}, {21, 22, 23}, {20, 23},
                                              {20, 21, 22}, {22, 23}, {20}, {21, 23}};
    const std::vector<Template> shapes{crossing, wave, loop, diagonal, crossing, uTurn, wave, crossing};
    return pathsOf(d, shapes, big, kinds, 1, 2, 2.0);
}

std::vector<Locus> bossPaths() {
    Draw d(303);
    const Style boss{38, 300, 170, 470};
    const std::vector<std::vector<int>> kinds{{24}, {25}, {24, 25}, {24}, {25}, {24, 25}};
    const std::vector<Template> shapes{crossing, wave, crossing, diagonal, uTurn, wave};
    return pathsOf(d, shapes, boss, kinds, 1, 1, 1.0);
}

std::vector<Locus> specialPaths() {
    Draw d(404);
    const Style special{64, 200, 170, 470};
    const std::vector<std::vector<int>> kinds{{6, 7, 8},   {8, 9, 10},  {10, 11, 12}, {12, 13, 14},
                                              {7, 9, 11},  {9, 10},     {13, 14},     {11, 12, 13}};
    const std::vector<Template> shapes{crossing, wave, diagonal, zigzag, crossing, uTurn, wave, loop};
    return pathsOf(d, shapes, special, kinds, 3, 5, 1.5);
}

std::vector<Locus> doublePaths() {
    Draw d(505);
    const Style style{72, 120, 80, 560};
    std::vector<Locus> paths;
    for (int i = 0; i < 6; ++i)
        paths.push_back(make(d, everyShape()[(i * 3) % everyShape().size()], style,
                             window(static_cast<int>(d.below(9)), 3), 4, 8, 1.0));
    return paths;
}

std::vector<Locus> changePaths() {
    Draw d(606);
    const Style train{96, 120, 70, 570};
    const std::vector<std::vector<int>> kinds{{0, 1, 2}, {1, 2, 3}, {2, 3, 4}, {3, 4, 5},
                                              {4, 5, 6}, {5, 6, 7}, {0, 2, 4}, {1, 3, 5}};
    const std::vector<Template> shapes{wave, loop, uTurn, zigzag, dive, wave, loop, rise};
    return pathsOf(d, shapes, train, kinds, 6, 10, 0.8);
}

std::vector<Locus> welfarePaths() {
    Draw d(707);
    // The group rides 150 units to each side of the path: keep to the middle band.
    const Style welfare{55, 230, 240, 400};
    const std::vector<std::vector<int>> kinds{{4, 5, 6}, {6, 7, 8}, {8, 9, 10}, {10, 11, 12}, {5, 7, 9}, {9, 11, 13}};
    const std::vector<Template> shapes{crossing, wave, crossing, diagonal, wave, crossing};
    return pathsOf(d, shapes, welfare, kinds, 3, 5, 1.5);
}

std::vector<Locus> tidePaths() {
    // One tide of about a minute, in waves that start together and come in one after the
    // other: the later waves wait off the field first. Paths 2k-1 and 2k are mirror images
    // and carry the same kind (the game reuses the kind within a pair).
    auto path = [](std::vector<LocusSample> samples, std::vector<int> kinds, int count, double interval) {
        Locus p;
        p.samples = std::move(samples);
        p.kinds = std::move(kinds);
        p.minCount = count;
        p.maxCount = count;
        p.interval = interval;
        return p;
    };
    auto pair = [&](const std::vector<Point>& points, Point (*mirror)(Point), double speed, double hold,
                    std::vector<int> kinds, int count, double interval) {
        return std::vector<Locus>{
            path(holdFirst(swimThrough(points, speed), hold), kinds, count, interval),
            path(holdFirst(swimThrough(mirrored(points, mirror), speed), hold), kinds, count, interval)};
    };

    std::vector<Locus> tide;
    // 0: a parade of large fish along the middle.
    tide.push_back(path(swimThrough({{-220, 320}, {W * 0.5, 330}, {W + 220, 320}}, 70), {16, 17, 18, 19}, 5, 3.5));
    // 1, 2: two dense lanes of small fish, right to left, from the first second.
    for (auto& p : pair({{W + 120, 500}, {W * 0.5, 470}, {-120, 500}}, mirrorY, 110, 0, {0, 1, 2, 3}, 24, 0.45))
        tide.push_back(std::move(p));
    // 3, 4: arcs of medium fish bowing in towards the parade.
    for (auto& p : pair({{-150, 590}, {W * 0.5, 420}, {W + 150, 590}}, mirrorY, 90, 12, {8, 9, 10, 11, 12}, 14, 0.8))
        tide.push_back(std::move(p));
    // 5, 6: two streams that circle the middle in opposite directions.
    std::vector<Point> swirl{{-120, 100}, {W * 0.5 - 160, 100}};
    for (auto q : arcPoints({W * 0.5, 320}, 220, -90, 360)) swirl.push_back(q);
    swirl.push_back({W * 0.5 + 160, 100});
    swirl.push_back({W + 120, 100});
    for (auto& p : pair(swirl, mirrorX, 120, 24, {4, 5, 6, 7}, 18, 0.5)) tide.push_back(std::move(p));
    // 7, 8: big fish to close the tide.
    for (auto& p : pair({{-220, 470}, {W * 0.5, 440}, {W + 220, 470}}, mirrorY, 60, 30, {20, 21, 22, 23}, 2, 6.0))
        tide.push_back(std::move(p));
    return tide;
}

}  // namespace

std::vector<LocusFile> designAllLocusFiles() {
    std::vector<LocusFile> files;
    auto addFamily = [&](const FamilyPlan& plan, const std::vector<Locus>& paths) {
        for (int series = 1; series <= 2; ++series) {
            for (size_t first = 0, n = 0; first < paths.size(); first += plan.pathsPerFile, ++n) {
                LocusFile file;
                file.name = (series == 1 ? plan.series1 : plan.series2) + std::to_string(n) + ".txt";
                for (size_t i = first; i < std::min(paths.size(), first + plan.pathsPerFile); ++i)
                    file.paths.push_back(series == 1 ? paths[i] : reversed(paths[i]));
                files.push_back(std::move(file));
            }
        }
    };
    addFamily({"small/small", "small/resmall", 4}, smallFilePaths());
    addFamily({"big/big", "big/rebig", 4}, bigPaths());
    addFamily({"boss/boss", "boss/reboss", 3}, bossPaths());
    addFamily({"special/special", "special/respecial", 4}, specialPaths());
    addFamily({"double/double", "double/redouble", 3}, doublePaths());
    addFamily({"change/change", "change/rechange", 4}, changePaths());
    addFamily({"welfare/welfare", "welfare/rewelfare", 3}, welfarePaths());

    // The tide's files: ids run on over the files, so a pair never spans two of them.
    const auto tide = tidePaths();
    const std::vector<std::pair<size_t, size_t>> split{{0, 3}, {3, 7}, {7, tide.size()}};
    for (size_t f = 0; f < split.size(); ++f) {
        LocusFile file;
        file.name = "group/group0-" + std::to_string(f) + ".txt";
        file.paths.assign(tide.begin() + static_cast<long>(split[f].first), tide.begin() + static_cast<long>(split[f].second));
        files.push_back(std::move(file));
    }
    return files;
}

}  // namespace tables
