#include "server/catch_rule.h"

#include <algorithm>
#include <array>

namespace server {
namespace {

// The value of each fish kind 0..32; 525 and 520 mark the bosses, whose values are drawn.
constexpr std::array<int, 33> kKindValues = {2,  2,  2,  2,  3,   3,   4,   4,  5, 5, 6,  6,  7,  7,  8,  8, 9,
                                             10, 20, 30, 35, 40,  80,  120, 525, 520, 5, 4, 27, 30, 18, 48, 75};
constexpr int kBossLow = 250;
constexpr int kBossHigh = 500;

}  // namespace

bool isPayableValue(int value) {
    if (value >= kBossLow && value <= kBossHigh) return true;
    if (value == 520 || value == 525) return false;
    return std::find(kKindValues.begin(), kKindValues.end(), value) != kKindValues.end();
}

bool caught(int threshold, int water, int value) {
    if (value <= 0) return false;
    const double th = threshold * 0.0001;
    const double o = water * 0.00001;
    const double t = (1 - o) / value;
    return th < t;
}

}  // namespace server
