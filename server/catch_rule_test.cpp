#include "server/catch_rule.h"

#include <gtest/gtest.h>

namespace server {
namespace {

TEST(CatchRule, ThresholdMustBeStrictlyBelowTheShare) {
    struct Case {
        int threshold, water, value;
        bool caught;
    };
    const Case cases[] = {
        {4999, 0, 2, true},      // 0.4999 < 0.5
        {5000, 0, 2, false},     // equal is not caught
        {0, 0, 500, true},       // the lowest threshold catches the biggest fish
        {10000, 0, 1, false},    // a threshold of 10000 never catches
        {0, 100000, 2, false},   // water 100000 stops all catches
        {1616, 3000, 6, true},   // (1 - 0.03) / 6 = 0.16166...
        {1617, 3000, 6, false},
        {0, 0, 0, false},        // no value, no catch
    };
    for (const auto& c : cases)
        EXPECT_EQ(caught(c.threshold, c.water, c.value), c.caught)
            << c.threshold << " " << c.water << " " << c.value;
}

TEST(CatchRule, PayableValuesAreThoseAFishCanHave) {
    for (int v : {2, 3, 10, 20, 27, 30, 35, 40, 80, 120, 18, 48, 75, 250, 375, 500}) EXPECT_TRUE(isPayableValue(v)) << v;
    for (int v : {0, 1, 11, 249, 501, 520, 525, -2, 1000}) EXPECT_FALSE(isPayableValue(v)) << v;
}

}  // namespace
}  // namespace server
