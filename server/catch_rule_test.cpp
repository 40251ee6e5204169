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

// The count of catching thresholds agrees with the rule itself, threshold by threshold.
TEST(CatchRule, CaughtThresholdsCountTheCatchingEntries) {
    for (int water : {0, 1000, 3000, 5000, 99999, 100000}) {
        for (int value : {2, 3, 6, 7, 48, 120, 250, 333, 500}) {
            int n = 0;
            for (int t = 0; t < kThresholdSpan; ++t) n += caught(t, water, value);
            EXPECT_EQ(caughtThresholds(water, value), n) << water << " " << value;
            if (n > 0) {
                EXPECT_TRUE(caught(n - 1, water, value));
            }
        }
    }
    EXPECT_EQ(caughtThresholds(0, 2), 5000);
}

TEST(CatchRule, ValueClasses) {
    EXPECT_EQ(valueClass(2), 0);
    EXPECT_EQ(valueClass(120), kValueClasses - 2);
    EXPECT_EQ(valueClass(250), kValueClasses - 1);
    EXPECT_EQ(valueClass(500), kValueClasses - 1);
    for (int v : {0, 1, 11, 520, 525, 501}) EXPECT_EQ(valueClass(v), -1) << v;
    // Every payable value has a class of its own or the bosses'.
    for (int v = 0; v <= 600; ++v) EXPECT_EQ(valueClass(v) >= 0, isPayableValue(v)) << v;
}

}  // namespace
}  // namespace server
