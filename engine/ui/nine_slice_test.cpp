/*
 * Draws nine-slice sprites with the software renderer and probes single points of the resulting
 * image. One synthetic picture gives the corners, the edges and the centre different colours, so a
 * probe tells which slice landed there. Picture rows count down from the top, while probe
 * positions count up from the bottom, so the picture's top row is found at the highest y.
 */
#include "engine/ui/nine_slice.h"

#include <gtest/gtest.h>

#include "engine/render/render_test_support.h"

namespace eng {
namespace {

using namespace test_support;

constexpr Rgba8 kYellow{255, 255, 0, 255}, kMagenta{255, 0, 255, 255};

// 30 x 30 with 10-pixel borders: coloured corners, yellow edges, a magenta centre.
RefPtr<Texture> panel() {
    // Red, green, blue and white mark the corners, tested before the edges because a corner pixel
    // also satisfies an edge condition.
    return makeTexture(30, 30, [](int x, int y) {
        const bool left = x < 10, right = x >= 20, top = y < 10, bottom = y >= 20;
        if (top && left) return kRed;
        if (top && right) return kGreen;
        if (bottom && left) return kBlue;
        if (bottom && right) return kWhite;
        if (left || right || top || bottom) return kYellow;
        return kMagenta;
    });
}

// Placing the lower-left corner at (2,2) leaves a margin around the sprite, so drawing outside its
// bounds would show.
RefPtr<NineSlice> stretched(Size size, Rect insets = Rect(10, 10, 10, 10)) {
    auto s = NineSlice::createWithSpriteFrame(SpriteFrame::createWithTexture(panel()), insets);
    s->setAnchorPoint({0, 0});
    s->setPosition(2, 2);
    s->setContentSize(size);
    return s;
}

TEST(NineSliceTest, StretchingKeepsTheCorners) {
    auto renderer = SoftwareRenderer::create(80, 60);
    auto s = stretched(Size(60, 40));  // world (2,2)-(62,42)
    Image img = renderNode(*renderer, *s);
    // Probes sit at pixel centres on both sides of a cut: the left corner spans x 2 to 12, so 11.5
    // is its last column and 12.5 the first of the edge.
    struct Probe {
        float x, y;
        Rgba8 want;
    } probes[] = {
        {2.5f, 41.5f, kRed},    {11.5f, 41.5f, kRed},     {12.5f, 41.5f, kYellow},  // top-left corner ends at 10
        {61.5f, 41.5f, kGreen}, {52.5f, 41.5f, kGreen},   {51.5f, 41.5f, kYellow},
        {2.5f, 2.5f, kBlue},    {2.5f, 11.5f, kBlue},     {2.5f, 12.5f, kYellow},
        {61.5f, 2.5f, kWhite},  {52.5f, 11.5f, kWhite},
        {32, 22, kMagenta},     {12.5f, 12.5f, kMagenta}, {51.5f, 31.5f, kMagenta},
        {32, 41.5f, kYellow},   {1.5f, 20, kBlack},       {62.5f, 20, kBlack},
    };
    for (const Probe& p : probes) EXPECT_TRUE(near(atDesign(img, p.x, p.y), p.want)) << p.x << "," << p.y;
}

TEST(NineSliceTest, CornersShrinkWhenTheyDoNotFit) {
    auto renderer = SoftwareRenderer::create(40, 40);
    // Borders of 10 + 10 in 10 units scale by 0.5, so the cuts meet at 7 and probes at 3 and 10
    // fall on either side.
    auto s = stretched(Size(10, 10));  // two 10-unit corners in 10 units: 5 each, no centre
    Image img = renderNode(*renderer, *s);
    EXPECT_TRUE(near(atDesign(img, 3, 10), kRed));
    EXPECT_TRUE(near(atDesign(img, 10, 10), kGreen));
    EXPECT_TRUE(near(atDesign(img, 3, 3), kBlue));
    EXPECT_TRUE(near(atDesign(img, 10, 3), kWhite));
}

TEST(NineSliceTest, ImpossibleInsetsUseTheMiddleThird) {
    auto renderer = SoftwareRenderer::create(80, 60);
    // These fail in turn for an empty size, a far edge at 35 in a 30-pixel picture, and a negative
    // origin. The middle third is (10,10,10,10), which matches the panel's real borders.
    for (Rect insets : {Rect(), Rect(25, 25, 10, 10), Rect(-1, 5, 5, 5)}) {
        Image img = renderNode(*renderer, *stretched(Size(60, 40), insets));
        EXPECT_TRUE(near(atDesign(img, 11.5f, 41.5f), kRed));
        EXPECT_TRUE(near(atDesign(img, 32, 22), kMagenta));
    }
}

TEST(NineSliceTest, StartsAtThePicturesSize) {
    auto s = NineSlice::createWithSpriteFrame(SpriteFrame::createWithTexture(panel()), Rect(10, 10, 10, 10));
    EXPECT_EQ(s->getContentSize(), Size(30, 30));
    EXPECT_EQ(s->getOriginalSize(), Size(30, 30));
    // An unknown frame name still yields a node, with no picture and a zero size, so callers get
    // an object they can place.
    auto none = NineSlice::createFromFrame("test_no_panel.png");
    ASSERT_TRUE(none);
    EXPECT_EQ(none->getContentSize(), Size(0, 0));
}

}  // namespace
}  // namespace eng
