/*
 * Turns paths into the archive's text and can swim one backwards. Each sample is written as
 * (x,y)angle], then come {min,max}, each kind followed by a bar, the interval, and N before
 * another path or E after the last.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "locus.h"

namespace tables {
namespace {

void appendNumber(std::string& out, double v, const char* format) {
    char buf[32];
    // Avoid "-0.0": the game's parser would read it right, but it reads oddly.
    if (std::fabs(v) < 0.05) v = 0.0;
    std::snprintf(buf, sizeof buf, format, v);
    out += buf;
}

}  // namespace

Locus reversed(const Locus& path) {
    Locus back = path;
    std::reverse(back.samples.begin(), back.samples.end());
    // Swum backwards, the heading turns half round; fmod wraps it, so 270 becomes 90.
    for (auto& s : back.samples) s.angle = std::fmod(s.angle + 180.0, 360.0);
    return back;
}

std::string formatLocusFile(const std::vector<Locus>& paths) {
    std::string out;
    for (size_t p = 0; p < paths.size(); ++p) {
        const auto& path = paths[p];
        for (const auto& s : path.samples) {
            out += '(';
            appendNumber(out, s.x, "%.1f");
            out += ',';
            appendNumber(out, s.y, "%.1f");
            out += ')';
            // Rounding comes before the wrap, so 359.7 becomes 360 and then 0.
            appendNumber(out, std::fmod(std::round(s.angle), 360.0), "%.0f");
            out += ']';
        }
        out += '{' + std::to_string(path.minCount) + ',' + std::to_string(path.maxCount) + '}';
        for (int k : path.kinds) out += std::to_string(k) + '|';
        appendNumber(out, path.interval, "%.2f");
        out += p + 1 == paths.size() ? 'E' : 'N';
    }
    return out;
}

}  // namespace tables
