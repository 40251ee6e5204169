// The music renderer's loops are truly periodic: every tail that crosses the end of the loop
// (ringing notes, echoes, reverb) comes back at its start.
#include "music.h"

#include <gtest/gtest.h>

#include <cmath>

namespace sound {
namespace {

TrackSpec shortLoop() {
    // Four quick bars with long tails: bells, pads, an echoing melody and a crash at the top.
    TrackSpec t;
    t.name = "test";
    t.seed = 5;
    t.bpm = 150;
    t.bars = 4;
    t.root = 60;
    t.progA = {0, 4};
    t.progB = {5, 3};
    t.melody = Voice::Bell;
    t.arp = Voice::Pluck;
    t.drums = DrumStyle::Pop;
    return t;
}

TEST(LoopRenderTest, ALoopIsItsOwnSteadyState) {
    const Stereo two = renderPeriods(shortLoop(), 2), three = renderPeriods(shortLoop(), 3);
    ASSERT_EQ(two.size(), three.size());
    ASSERT_EQ(two.size(), samplesOf(16 * 60.0 / 150));
    float worst = 0;
    for (size_t i = 0; i < two.size(); ++i)
        worst = std::max({worst, std::fabs(two.left[i] - three.left[i]), std::fabs(two.right[i] - three.right[i])});
    EXPECT_LT(worst, 1e-3f) << "a tail from the pass before is missing";
}

TEST(LoopRenderTest, TheFirstPassAloneWouldBreakTheLoop) {
    // The same check fails for a single pass: its start lacks the wrapped tails. This keeps the
    // test above honest about what it measures.
    const Stereo one = renderPeriods(shortLoop(), 1), two = renderPeriods(shortLoop(), 2);
    float worst = 0;
    for (size_t i = 0; i < samplesOf(0.5); ++i) worst = std::max(worst, std::fabs(one.left[i] - two.left[i]));
    EXPECT_GT(worst, 1e-2f);
}

TEST(LoopRenderTest, LoopsAreNormalisedBelowFullScale) {
    const Stereo s = renderLoop(shortLoop());
    EXPECT_NEAR(peakOf(s), 0.8f, 1e-3f);
    EXPECT_GT(rmsOf(s.left), 0.05);
}

}  // namespace
}  // namespace sound
