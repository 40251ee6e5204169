/*
 * Checks clipping by drawing fills larger than the clip and sampling half a pixel to either side
 * of its edges, so a shift of one pixel shows up. It covers a single clip, switching it off, and
 * nested clips under scale. The last test checks how a colour layer blends with the background.
 */
#include "engine/ui/clip_rect.h"

#include <gtest/gtest.h>

#include "engine/render/render_test_support.h"
#include "engine/ui/color_layer.h"
#include "engine/ui/sprite.h"

namespace eng {
namespace {

using namespace test_support;

// As large as the 64 x 48 frame, so the visible edges come from the clip and not from the fill.
RefPtr<ColorLayer> fill(Rgba8 c) { return ColorLayer::create(c, 64, 48); }

TEST(ClipRectTest, ChildrenShowOnlyInsideTheRegion) {
    auto renderer = SoftwareRenderer::create(64, 48);
    auto root = Node::create();
    auto clip = ClipRect::create(Rect(0, 0, 20, 10));
    clip->setPosition(10, 5);  // world (10,5)-(30,15)
    auto red = fill(kRed);
    red->setPosition(-10, -5);  // covers the whole frame in world space
    clip->addChild(red);
    root->addChild(clip);
    auto after = Sprite::createWithTexture(solidTexture(4, 4, kBlue));  // drawn after: not clipped
    after->setPosition(50, 40);
    root->addChild(after);

    Image img = renderNode(*renderer, *root);
    EXPECT_TRUE(near(atDesign(img, 10.5f, 5.5f), kRed));
    // The far corner of the clip is (30, 15); this sample is just inside it, and the black ones
    // below are just outside three of its sides.
    EXPECT_TRUE(near(atDesign(img, 29.5f, 14.5f), kRed));
    EXPECT_TRUE(near(atDesign(img, 9.5f, 5.5f), kBlack));
    EXPECT_TRUE(near(atDesign(img, 30.5f, 10), kBlack));
    EXPECT_TRUE(near(atDesign(img, 20, 15.5f), kBlack));
    EXPECT_TRUE(near(atDesign(img, 50, 40), kBlue));

    clip->setClippingEnabled(false);
    img = renderNode(*renderer, *root);
    // This point was outside the clip, so red here shows that switching it off takes effect on the
    // next render.
    EXPECT_TRUE(near(atDesign(img, 40, 30), kRed));
}

TEST(ClipRectTest, NestedClipsIntersectAndFollowScale) {
    auto renderer = SoftwareRenderer::create(64, 48);
    auto outer = ClipRect::create(Rect(0, 0, 30, 30));
    outer->setScale(2);  // world (0,0)-(60,60)
    // The outer clip ends at x = 60, so the two together leave (40,10)-(60,20).
    auto inner = ClipRect::create(Rect(20, 5, 20, 5));  // world (40,10)-(80,20)
    outer->addChild(inner);
    // Scaled by 2 it spans 128 x 96, well past both clips.
    auto green = fill(kGreen);
    inner->addChild(green);
    Image img = renderNode(*renderer, *outer);
    EXPECT_TRUE(near(atDesign(img, 40.5f, 10.5f), kGreen));
    EXPECT_TRUE(near(atDesign(img, 59.5f, 19.5f), kGreen));
    EXPECT_TRUE(near(atDesign(img, 60.5f, 15), kBlack));  // outside the outer clip
    EXPECT_TRUE(near(atDesign(img, 39.5f, 15), kBlack));
    EXPECT_TRUE(near(atDesign(img, 50, 20.5f), kBlack));
}

TEST(ColorLayerTest, FillsWithItsColourAndOpacity) {
    auto renderer = SoftwareRenderer::create(64, 48);
    auto dim = ColorLayer::create({0, 0, 255, 128}, 32, 48);
    Image img = renderNode(*renderer, *dim, kWhite);
    // Blue at opacity 128 over white keeps 127/255 of the white's red and green, while blue stays
    // full.
    EXPECT_TRUE(near(atDesign(img, 10, 10), {127, 127, 255, 255}));
    EXPECT_TRUE(near(atDesign(img, 40, 10), kWhite));
}

}  // namespace
}  // namespace eng
