/*
 * Maps 31-bit draws from the shared generator to integers in a range and to fractions below 1.
 */
#include "fishing/rand_util.h"

#include <cstdint>

#include "engine/base/log.h"
#include "engine/base/random.h"

int RandUtil::getRandNumber(int a, int b) {
    if (a == b) return a;
    if (b < a) {
        eng::logOnce("rand-empty-range", "random draw asked for the empty range %d to %d; gave %d", a, b, a);
        return a;
    }
    // 64-bit, since b - a can overflow int: -2000000000 to 2000000000 spans 4000000000.
    const int64_t span = static_cast<int64_t>(b) - a;
    return static_cast<int>(a + static_cast<int64_t>(eng::Random::instance().next31()) % span);
}

float RandUtil::getRandFraction() {
    // In double: a float would round the largest numbers up to exactly 1.
    const double u = eng::Random::instance().next31() / 2147483648.0;
    // The cast can still round: draw 2147483647 becomes 1.0f here, and the next line lowers it.
    const float f = static_cast<float>(u);
    return f < 1.0f ? f : 0.99999994f;
}
