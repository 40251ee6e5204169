/*
 * Checks what sprites look like by drawing them in software and reading single pixels back. Each
 * test builds a small node tree from generated textures, renders it and compares colours at design
 * points, where y grows upwards. Points are taken a little inside or outside an expected edge, so
 * that a shift, a wrong turn or a wrong size shows up. The record of missing names is shared by
 * the whole process, so the fixture clears it around each test.
 */
#include "engine/ui/sprite.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/render/render_test_support.h"
#include "engine/resource/missing_names.h"
#include "engine/resource/sprite_frame_cache.h"
#include "engine/resource/resource_test_support.h"

namespace eng {
namespace {

using namespace test_support;

// Gives each test its own 64 x 48 renderer. If that cannot be created, the fatal assertion in
// SetUp keeps the test body from running with a null pointer.
class SpriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        renderer = SoftwareRenderer::create(64, 48);
        ASSERT_TRUE(renderer);
        MissingNames::clear();
    }
    void TearDown() override { MissingNames::clear(); }
    Image draw(Node& n) { return renderNode(*renderer, n); }

    std::unique_ptr<SoftwareRenderer> renderer;
};

struct Corners {
    Rgba8 nw, ne, sw, se;
};

// The four corners of the 32 x 32 square centred at (32, 24).
void expectCorners(const Image& img, const Corners& want) {
    // The square spans x 16 to 48 and y 8 to 40. Each sample lies 2.5 inside two edges, such as
    // (16 + 2.5, 40 - 2.5) for the north-west.
    EXPECT_TRUE(near(atDesign(img, 18.5f, 37.5f), want.nw)) << "north-west";
    EXPECT_TRUE(near(atDesign(img, 45.5f, 37.5f), want.ne)) << "north-east";
    EXPECT_TRUE(near(atDesign(img, 18.5f, 10.5f), want.sw)) << "south-west";
    EXPECT_TRUE(near(atDesign(img, 45.5f, 10.5f), want.se)) << "south-east";
}

// Four different quadrant colours make each turn and flip tell itself apart. A clockwise quarter
// turn carries the south-west colour to the north-west, so blue comes first in that case. The last
// case fixes the order: the flip comes before the turn. The other way round, red would be in the
// north-west instead of white.
TEST_F(SpriteTest, LandsWhereItsTransformSays) {
    auto tex = quadrantTexture(16);
    struct Case {
        const char* name;
        float rotation;
        bool flipX, flipY;
        Corners want;
    } cases[] = {
        {"upright", 0, false, false, {kRed, kGreen, kBlue, kWhite}},
        {"turned 90 clockwise", 90, false, false, {kBlue, kRed, kWhite, kGreen}},
        {"turned 180", 180, false, false, {kWhite, kBlue, kGreen, kRed}},
        {"turned -90", -90, false, false, {kGreen, kWhite, kRed, kBlue}},
        {"flipped x", 0, true, false, {kGreen, kRed, kWhite, kBlue}},
        {"flipped y", 0, false, true, {kBlue, kWhite, kRed, kGreen}},
        {"flipped x and turned 90", 90, true, false, {kWhite, kGreen, kBlue, kRed}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = Sprite::createWithTexture(tex);
        s->setPosition(32, 24);
        // Doubles the 16 x 16 picture to the 32 x 32 square that expectCorners samples.
        s->setScale(2);
        s->setRotation(c.rotation);
        s->setFlippedX(c.flipX);
        s->setFlippedY(c.flipY);
        Image img = draw(*s);
        expectCorners(img, c.want);
        // Outside the square, clear of the half texel (a pixel here) over which a turned
        // picture's filtered outline fades.
        EXPECT_TRUE(near(atDesign(img, 14.5f, 24), kBlack));
        EXPECT_TRUE(near(atDesign(img, 32, 41.5f), kBlack));
    }
}

// The parent covers 16 to 32 both ways, so the child starts at (32, 16) and reaches (36, 20). Were
// the child mirrored too, it would lie left of the parent, at x 12 to 16, and the second sample
// would miss it.
TEST_F(SpriteTest, FlipMirrorsThePictureNotTheChildren) {
    auto parent = Sprite::createWithTexture(quadrantTexture(16));
    parent->setPosition(24, 24);
    auto child = Sprite::createWithTexture(solidTexture(4, 4, kGreen));
    child->setAnchorPoint({0, 0});
    child->setPosition(16, 0);  // the parent's bottom-right corner, in the parent's space
    parent->addChild(child);
    parent->setFlippedX(true);
    Image img = draw(*parent);
    EXPECT_TRUE(near(atDesign(img, 18, 28), kGreen));  // north-west: green once mirrored
    EXPECT_TRUE(near(atDesign(img, 34, 17), kGreen));  // the child still right of the parent
}

// World transforms are kept between frames: whatever changed since the last one (the node,
// its parent, a grandparent), the next frame shows it, also after something else asked the
// node for its own transform in between.
TEST_F(SpriteTest, FollowsChangesOfItselfAndItsAncestorsFromFrameToFrame) {
    auto grandparent = Node::create();
    auto parent = Node::create();
    auto s = Sprite::createWithTexture(solidTexture(4, 4, kGreen));
    s->setAnchorPoint({0, 0});
    grandparent->addChild(parent);
    parent->addChild(s);
    // The steps build on each other, so their order matters. After the sprite moves, its left edge
    // is at 20 + 30 = 50 and the point 2 further in is 52. Halving the grandparent's scale then
    // gives 20 + 32 / 2 = 36 across and 12 / 2 = 6 up.
    struct Step {
        const char* name;
        std::function<void()> change;
        Vec2 green;  // a design point inside the sprite after the change
    } steps[] = {
        {"first frame", [] {}, {2, 2}},
        {"the grandparent moves", [&] { grandparent->setPosition(20, 0); }, {22, 2}},
        {"the parent moves", [&] { parent->setPosition(0, 10); }, {22, 12}},
        {"the sprite moves, then is asked for its box", [&] {
             s->setPosition(30, 0);
             (void)s->getBoundingBox();
         }, {52, 12}},
        {"the grandparent scales", [&] { grandparent->setScale(0.5f); }, {36, 6}},
        {"nothing changes", [] {}, {36, 6}},
    };
    // A negative x means that there is no earlier point to check yet.
    Vec2 before{-100, -100};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        Image img = draw(*grandparent);
        EXPECT_TRUE(near(atDesign(img, step.green.x, step.green.y), kGreen));
        // A step that leaves the point where it was must skip this check, because the sprite still
        // covers it.
        if (before.x >= 0 && (before.x != step.green.x || before.y != step.green.y)) {
            EXPECT_TRUE(near(atDesign(img, before.x, before.y), kBlack));  // gone from where it was
        }
        before = step.green;
    }
}

// The colours multiply channel by channel: yellow under a red parent leaves pure red. Opacity 128
// of 255 over the black background then brings 255 down to 128.
TEST_F(SpriteTest, TintAndOpacityCascadeFromParents) {
    auto parent = Node::create();
    parent->setColor({255, 0, 0});
    parent->setOpacity(128);
    auto s = Sprite::createWithTexture(solidTexture(8, 8, kWhite));
    s->setPosition(32, 24);
    s->setScale(4);
    s->setColor({255, 255, 0});
    parent->addChild(s);
    Image img = draw(*parent);
    EXPECT_TRUE(near(atDesign(img, 32, 24), {128, 0, 0, 255}));
}

// A frame stored turned a quarter clockwise in its sheet is shown upright.
TEST_F(SpriteTest, RotatedSheetFrameShowsUpright) {
    auto upright = quadrantTexture(16);
    // The four black columns before the frame would show in the result if the rectangle's x were
    // ignored.
    auto stored = makeTexture(16 + 4, 16, [&](int x, int y) {
        if (x < 4) return kBlack;  // the frame starts 4 pixels in
        int X = x - 4;
        const std::vector<uint8_t>& p = upright->pixels();
        // Finds the upright pixel for a stored one, at 4 bytes a pixel. Stored X 15, y 0 takes the
        // picture's (0, 0), so its top-left corner ends at the top right, as a clockwise quarter
        // turn does.
        size_t i = (static_cast<size_t>(15 - X) * 16 + y) * 4;  // picture (px=y, py=15-X)
        return Rgba8{p[i], p[i + 1], p[i + 2], p[i + 3]};
    });
    auto s = Sprite::createWithTexture(stored, Rect(4, 0, 16, 16), /*rotated=*/true);
    s->setPosition(32, 24);
    s->setScale(2);
    EXPECT_EQ(s->getContentSize(), Size(16, 16));
    expectCorners(draw(*s), {kRed, kGreen, kBlue, kWhite});
}

// The offset counts from the centre of the untrimmed picture with y up: (16 + 4, 16 - 4) is (20,
// 12), and half of 8 to each side gives the content rectangle noted below.
TEST_F(SpriteTest, TrimmedFrameSitsAtItsOffset) {
    auto tex = solidTexture(8, 8, kRed);
    // 8 x 8 of pixels in a 32 x 32 picture, its centre 4 right of and 4 below the picture's.
    auto frame = SpriteFrame::createWithTexture(tex, Rect(0, 0, 8, 8), false, {4, -4}, {32, 32});
    auto s = Sprite::createWithSpriteFrame(frame);
    s->setAnchorPoint({0, 0});
    s->setPosition(10, 5);
    EXPECT_EQ(s->getContentSize(), Size(32, 32));
    Image img = draw(*s);
    // Content (16, 8)-(24, 16) -> world (26, 13)-(34, 21).
    EXPECT_TRUE(near(atDesign(img, 26.5f, 13.5f), kRed));
    EXPECT_TRUE(near(atDesign(img, 33.5f, 20.5f), kRed));
    // Half a pixel outside the left edge at 26 and the right edge at 34.
    EXPECT_TRUE(near(atDesign(img, 25.5f, 13.5f), kBlack));
    EXPECT_TRUE(near(atDesign(img, 34.5f, 20.5f), kBlack));
}

// The damaged file starts with the PNG signature but holds no image. The same missing name is
// asked for twice, so that the log count of one proves the second request stays quiet.
TEST_F(SpriteTest, MissingOrDamagedPicturesDrawNothingAndAreRecordedOnce) {
    ScopedFileDirs dirs;
    dirs.resources.write("broken.png", "\x89PNG\r\n\x1a\n this is not a picture");
    LogCapture logs;
    auto missing = Sprite::create("nope.png");
    auto again = Sprite::create("nope.png");
    auto broken = Sprite::create("broken.png");
    auto frame = Sprite::createFromFrame("no_such_frame.png");
    for (Sprite* s : {missing.get(), again.get(), broken.get(), frame.get()}) {
        ASSERT_NE(s, nullptr);
        s->setPosition(32, 24);
        Image img = draw(*s);
        EXPECT_TRUE(near(atDesign(img, 32, 24), kBlack));
    }
    EXPECT_TRUE(MissingNames::contains("texture", "nope.png"));
    EXPECT_TRUE(MissingNames::contains("frame", "no_such_frame.png"));
    EXPECT_EQ(logs.count("nope.png"), 1u);
}

TEST_F(SpriteTest, DisplayFrameSwitchesByName) {
    auto red = SpriteFrame::createWithTexture(solidTexture(8, 8, kRed));
    auto blue = SpriteFrame::createWithTexture(solidTexture(8, 8, kBlue));
    SpriteFrameCache::instance().addFrame("test_red.png", red);
    SpriteFrameCache::instance().addFrame("test_blue.png", blue);
    auto s = Sprite::createFromFrame("test_red.png");
    s->setPosition(32, 24);
    EXPECT_TRUE(near(atDesign(draw(*s), 32, 24), kRed));
    // Goes through the interface that animations use, not the sprite's own type.
    FrameDisplay& display = *s;
    display.setSpriteFrame("test_blue.png");
    EXPECT_EQ(display.getSpriteFrameName(), "test_blue.png");
    EXPECT_TRUE(s->isFrameDisplayed(blue));
    EXPECT_TRUE(near(atDesign(draw(*s), 32, 24), kBlue));
    // An unknown name must clear the picture, not leave the blue frame showing.
    display.setSpriteFrame("test_gone.png");
    EXPECT_TRUE(near(atDesign(draw(*s), 32, 24), kBlack));
    // The cache outlives the test, so its frames are taken out again.
    SpriteFrameCache::instance().removeFrame("test_red.png");
    SpriteFrameCache::instance().removeFrame("test_blue.png");
}

}  // namespace
}  // namespace eng
