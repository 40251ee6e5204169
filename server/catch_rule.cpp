#include "server/catch_rule.h"

#include <algorithm>
#include <array>

namespace server {
namespace {

// The value of each fish kind 0..32; 525 and 520 mark the bosses, whose values are drawn.
constexpr std::array<int, 33> kKindValues = {2,  2,  2,  2,  3,   3,   4,   4,  5, 5, 6,  6,  7,  7,  8,  8, 9,
                                             10, 20, 30, 35, 40,  80,  120, 525, 520, 5, 4, 27, 30, 18, 48, 75};
// The values of kKindValues below the bosses, in order: value class i is kClassValues[i].
constexpr std::array<int, kValueClasses - 1> kClassValues = {2,  3,  4,  5,  6,  7,  8,  9,  10, 18,
                                                             20, 27, 30, 35, 40, 48, 75, 80, 120};

}  // namespace

bool isPayableValue(int value) {
    if (isBossValue(value)) return true;
    if (value == 520 || value == 525) return false;
    return std::find(kKindValues.begin(), kKindValues.end(), value) != kKindValues.end();
}

int valueClass(int value) {
    if (isBossValue(value)) return kValueClasses - 1;
    const auto it = std::find(kClassValues.begin(), kClassValues.end(), value);
    return it == kClassValues.end() ? -1 : int(it - kClassValues.begin());
}

int caughtThresholds(int water, int value) {
    // caught() holds for every threshold below some bound and for none above it.
    int lo = 0, hi = kThresholdSpan;  // caught(lo - 1) and !caught(hi), where defined
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (caught(mid, water, value)) lo = mid + 1;
        else hi = mid;
    }
    return lo;
}

bool caught(int threshold, int water, int value) {
    if (value <= 0) return false;
    const double th = threshold * 0.0001;
    const double o = water * 0.00001;
    const double t = (1 - o) / value;
    return th < t;
}

}  // namespace server
