#pragma once
// Fish paths as the game reads them from "alllocus.zip": densely sampled positions in a
// 960 x 640 field (y up, 0 at the bottom), one sample per 1/40 s of swimming.

#include <string>
#include <vector>

namespace tables {

inline constexpr double kFieldWidth = 960.0;
inline constexpr double kFieldHeight = 640.0;
inline constexpr double kSamplesPerSecond = 40.0;

struct Point {
    double x = 0, y = 0;
};

struct LocusSample {
    double x = 0, y = 0;
    double angle = 0;  // heading in degrees, counter-clockwise from +x, in [0, 360)
};

struct Locus {
    std::vector<LocusSample> samples;
    std::vector<int> kinds;  // fish kinds that may swim it
    int minCount = 1;
    int maxCount = 1;        // for tide paths: the number of fish sent
    double interval = 1.0;   // seconds between two fish, and before the first
};

// One archive entry ("small/small0.txt"): the paths it holds, in order.
struct LocusFile {
    std::string name;
    std::vector<Locus> paths;
};

// The same path swum the other way: samples reversed, headings turned round.
Locus reversed(const Locus& path);

// The file text: "(x,y)angle]" samples, "{min,max}", "kind|" list, interval and "N" between
// paths, "E" after the last. No white space anywhere (the game reads one word).
std::string formatLocusFile(const std::vector<Locus>& paths);

}  // namespace tables
