#include "server/random_draw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace server {
namespace {

TEST(RandomDrawTest, DrawsCoverTheRangeEvenlyAndStayBelowTheBound) {
    struct Case {
        uint32_t bound;
        int draws;
    };
    for (const Case c : {Case{10000, 400000}, Case{7, 70000}, Case{1, 100}, Case{65536, 200000}}) {
        RandomDraw draw(c.bound);
        std::vector<int> buckets(10, 0);
        for (int i = 0; i < c.draws; ++i) {
            const uint32_t v = draw();
            ASSERT_LT(v, c.bound);
            ++buckets[uint64_t(v) * buckets.size() / c.bound];
        }
        if (c.bound < buckets.size()) continue;
        // Each tenth of the range gets a tenth of the draws, within five standard deviations.
        const double expected = c.draws / 10.0;
        for (int n : buckets) EXPECT_NEAR(n, expected, 5 * std::sqrt(expected)) << "bound " << c.bound;
    }
}

}  // namespace
}  // namespace server
