/*
 * Checks the bounds of both draws on the shared generator, seeding it where the outcome depends on
 * the numbers drawn.
 */
#include "fishing/rand_util.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/resource/resource_test_support.h"

namespace {

TEST(RandUtil, DrawsFromTheLowerBoundUpToButNotTheUpper) {
    eng::Random::instance().seed(99);
    struct Case {
        int a, b;
    } cases[] = {{0, 3}, {-2, 2}, {60, 240}, {5, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << ".." << c.b);
        std::set<int> seen;
        // Enough for the widest case: one of 180 values is missed by all 4000 draws with a chance
        // of about e^-22.
        for (int i = 0; i < 4000; ++i) {
            const int v = RandUtil::getRandNumber(c.a, c.b);
            ASSERT_GE(v, c.a);
            ASSERT_LT(v, c.b);
            seen.insert(v);
        }
        // The asserts above keep values in range, so a full count means that each one came up.
        EXPECT_EQ(static_cast<int>(seen.size()), c.b - c.a);
    }
}

TEST(RandUtil, EqualBoundsAndEmptyRanges) {
    eng::resetLogOnce();
    eng::LogCapture log;
    EXPECT_EQ(RandUtil::getRandNumber(7, 7), 7);
    EXPECT_EQ(log.lines().size(), 0u);
    EXPECT_EQ(RandUtil::getRandNumber(0, -1), 0);
    EXPECT_EQ(RandUtil::getRandNumber(9, 3), 9);
    // Both empty ranges log under one key, so the second adds no line.
    EXPECT_EQ(log.count("empty range"), 1u);
}

TEST(RandUtil, FractionNeverReachesOne) {
    eng::Random::instance().seed(3);
    float lo = 1, hi = 0;
    for (int i = 0; i < 20000; ++i) {
        const float u = RandUtil::getRandFraction();
        ASSERT_GE(u, 0.0f);
        ASSERT_LT(u, 1.0f);
        lo = std::min(lo, u);
        hi = std::max(hi, u);
    }
    EXPECT_LT(lo, 0.001f);
    EXPECT_GT(hi, 0.999f);
}

}  // namespace
