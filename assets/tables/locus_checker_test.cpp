// The test reader follows the game's rules: these are the cases the game's own reading must
// get right, so a checker that passed a broken archive would fail here first.
#include "locus_checker.h"

#include <gtest/gtest.h>

namespace {

TEST(LocusCheckerTest, ScalesSamplesToTheScreen) {
    const auto r = locuscheck::parseLocusText("(480,320)90]{1,2}3|9|9|1.5E", 1024.f / 960, 768.f / 640);
    ASSERT_EQ(r.paths.size(), 1u);
    const auto& p = r.paths[0];
    ASSERT_EQ(p.points.size(), 1u);
    EXPECT_FLOAT_EQ(p.points[0].x, 512);
    EXPECT_FLOAT_EQ(p.points[0].y, 384);
    EXPECT_FLOAT_EQ(p.points[0].angle, 90);
    EXPECT_EQ(p.minCount, 1);
    EXPECT_EQ(p.maxCount, 2);
    EXPECT_FLOAT_EQ(p.interval, 1.5f);
    EXPECT_TRUE(r.endedWithE);
}

TEST(LocusCheckerTest, SortsSmallFilePathsByTheirKinds) {
    struct Case {
        std::vector<int> kinds;
        std::optional<int> map;
    };
    const Case cases[] = {
        {{3, 9, 9}, 1},           // medium reaches two first
        {{3, 9}, std::nullopt},   // one each: dropped
        {{0, 1, 15}, 0},          // the scan stops at the second small kind
        {{16, 17}, 2},
        {{-1, 2}, 0},             // negative kinds count as small
        {{21, 22}, std::nullopt}, // kinds above 19 count for nothing: a tie at zero
        {{12}, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(locuscheck::classifySmall(c.kinds), c.map) << ::testing::PrintToString(c.kinds);
}

TEST(LocusCheckerTest, StopsAtWhiteSpaceAndDropsUnclosedPaths) {
    struct Case {
        const char* text;
        size_t paths;
        bool dropped;
    };
    const Case cases[] = {
        {"  (1,1)0]{1,1}1|1.0N(2,2)0]{1,1}1|1.0E", 2, false},  // leading blanks are skipped
        {"(1,1)0]{1,1}1|1.0N\n(2,2)0]{1,1}1|1.0E", 1, false},  // a line break ends the file
        {"(1,1)0]{1,1}1|1.0N(2,2)0]{1,1}1|", 1, true},         // the last path never closed
        {"(1,1)0]{1,1}1|1.0E(2,2)0]{1,1}1|1.0E", 1, false},    // nothing after E is read
    };
    for (const auto& c : cases) {
        const auto r = locuscheck::parseLocusText(c.text);
        EXPECT_EQ(r.paths.size(), c.paths) << c.text;
        EXPECT_EQ(r.unclosedPathDropped, c.dropped) << c.text;
    }
}

}  // namespace
