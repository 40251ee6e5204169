/*
 * Renders a red square timer in software and samples pixels to see which part is drawn. The timer
 * covers 12 to 52 on both axes, so each expected edge can be worked out from the percentage.
 */
#include "engine/ui/progress_timer.h"

#include <gtest/gtest.h>

#include "engine/render/render_test_support.h"

namespace eng {
namespace {

using namespace test_support;

// Which quadrants of the 40 x 40 timer centred at (32, 32) are drawn: NE, SE, SW, NW.
std::array<bool, 4> quadrants(const Image& img) {
    // The picture is solid red, so the red channel alone tells drawn from empty; the samples lie
    // 10 units from the centre, well away from the edges.
    auto lit = [&](float x, float y) { return atDesign(img, x, y).r > 128; };
    return {lit(42, 42), lit(42, 22), lit(22, 22), lit(22, 42)};
}

TEST(ProgressTimerTest, RadialSweepsClockwiseFromTwelve) {
    auto renderer = SoftwareRenderer::create(64, 64);
    struct Case {
        float percent;
        bool reverse;
        std::array<bool, 4> want;  // NE, SE, SW, NW
    } cases[] = {
        {0, false, {false, false, false, false}},
        {25, false, {true, false, false, false}},
        {50, false, {true, true, false, false}},
        {75, false, {true, true, true, false}},
        {100, false, {true, true, true, true}},
        {25, true, {false, false, false, true}},
        {50, true, {false, false, true, true}},
        {150, false, {true, true, true, true}},  // clamped
    };
    for (const Case& c : cases) {
        // The traces name the failing row, since every case runs through the same assertion.
        SCOPED_TRACE(c.percent);
        SCOPED_TRACE(c.reverse);
        auto p = ProgressTimer::create(Sprite::createWithTexture(solidTexture(40, 40, kRed)));
        p->setPosition(32, 32);
        p->setReverseDirection(c.reverse);
        p->setPercentage(c.percent);
        EXPECT_EQ(quadrants(renderNode(*renderer, *p)), c.want);
    }
}

TEST(ProgressTimerTest, RadialEdgeFollowsTheAngle) {
    auto renderer = SoftwareRenderer::create(64, 64);
    auto p = ProgressTimer::create(Sprite::createWithTexture(solidTexture(40, 40, kRed)));
    p->setPosition(32, 32);
    p->setPercentage(12.5f);  // 45 degrees: the triangle above the diagonal of the NE quadrant
    Image img = renderNode(*renderer, *p);
    // From the centre this sample is at (4, 16), about 14 degrees from twelve o'clock and inside
    // the 45 degree sweep; the next, at (16, 4), is at about 76 degrees.
    EXPECT_GT(atDesign(img, 36, 48).r, 128);
    EXPECT_LT(atDesign(img, 48, 36).r, 128);
}

TEST(ProgressTimerTest, BarGrowsFromItsMidpoint) {
    auto renderer = SoftwareRenderer::create(64, 64);
    auto p = ProgressTimer::create(Sprite::createWithTexture(solidTexture(40, 40, kRed)));
    p->setType(ProgressType::Bar);
    p->setPosition(32, 32);
    p->setMidpoint({0, 0.5f});
    p->setBarChangeRate({1, 0});
    p->setPercentage(50);
    Image img = renderNode(*renderer, *p);
    // Half of 40 units fills x from 12 to 32, so 13 and 31 are lit and 33 is not; the sample at y
    // = 50 shows that the height stays full.
    EXPECT_GT(atDesign(img, 13, 32).r, 128);
    EXPECT_GT(atDesign(img, 31, 50).r, 128);
    EXPECT_LT(atDesign(img, 33, 32).r, 128);

    p->setMidpoint({0.5f, 1});
    p->setBarChangeRate({0, 1});
    p->setPercentage(25);  // the top quarter
    img = renderNode(*renderer, *p);
    // A quarter of the height hanging from the top edge covers y from 42 to 52.
    EXPECT_GT(atDesign(img, 32, 50).r, 128);
    EXPECT_LT(atDesign(img, 32, 40).r, 128);
}

}  // namespace
}  // namespace eng
