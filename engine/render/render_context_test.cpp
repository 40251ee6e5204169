#include "engine/render/render_context.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/render_test_support.h"
#include "engine/render/software_renderer.h"

namespace eng {
namespace {

using namespace test_support;

// Must equal the pixel size given to create() in SetUp: that keeps the scale at 1 with no bars,
// which atDesign relies on to turn design points into pixels.
constexpr Size kFrame{64, 48};

class RenderContextTest : public ::testing::Test {
protected:
    void SetUp() override {
        renderer = SoftwareRenderer::create(64, 48);
        ASSERT_TRUE(renderer);
    }
    RenderContext& begin(Rgba8 clear = kBlack) { return renderer->beginFrame(kFrame, clear); }
    Image end() {
        renderer->endFrame();
        return renderer->readPixels();
    }
    Quad quad(const AffineTransform& world, Rect r, Rgba8 c = kWhite) {
        return makeQuad(world, r, UvRect{}, c);
    }

    std::unique_ptr<SoftwareRenderer> renderer;
};

TEST_F(RenderContextTest, SolidQuadLandsWithYUp) {
    RenderContext& ctx = begin();
    // The quad spans x 4 to 14 and y 2 to 8, y up. Point (4.5, 2.5) is read at column 4, row 48 -
    // 1 - 2 = 45; if y were not flipped the quad would land near the top of the image and the
    // checks would fail.
    ctx.drawQuad(nullptr, quad(AffineTransform::identity(), Rect(4, 2, 10, 6), kRed));
    Image img = end();
    ASSERT_EQ(img.width, 64);
    ASSERT_EQ(img.height, 48);
    EXPECT_TRUE(near(atDesign(img, 4.5f, 2.5f), kRed));    // bottom-left inside
    EXPECT_TRUE(near(atDesign(img, 13.5f, 7.5f), kRed));   // top-right inside
    EXPECT_TRUE(near(atDesign(img, 3.5f, 2.5f), kBlack));  // left of it
    EXPECT_TRUE(near(atDesign(img, 4.5f, 8.5f), kBlack));  // above it
    EXPECT_TRUE(near(atDesign(img, 4.5f, 1.5f), kBlack));  // below it
}

// The quadrant texture drawn over (16,8)-(32,24) under transforms: which colour is where.
TEST_F(RenderContextTest, TexturedQuadFollowsTheTransform) {
    auto tex = quadrantTexture(8);
    // Rotation by +90 degrees counter-clockwise about the quad's centre (24, 16).
    AffineTransform turn{0, 1, -1, 0, 24 + 16, 16 - 24};
    // Mirror in x about x = 24.
    AffineTransform mirror{-1, 0, 0, 1, 48, 0};
    struct Case {
        const char* name;
        AffineTransform world;
        Rgba8 topLeft, topRight, bottomLeft, bottomRight;
    } cases[] = {
        {"identity", AffineTransform::identity(), kRed, kGreen, kBlue, kWhite},
        {"turned counter-clockwise", turn, kGreen, kWhite, kRed, kBlue},
        {"mirrored", mirror, kGreen, kRed, kWhite, kBlue},
    };
    for (const Case& c : cases) {
        RenderContext& ctx = begin();
        ctx.drawQuad(tex, quad(c.world, Rect(16, 8, 16, 16)));
        Image img = end();
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(near(atDesign(img, 18.5f, 21.5f), c.topLeft));
        EXPECT_TRUE(near(atDesign(img, 29.5f, 21.5f), c.topRight));
        EXPECT_TRUE(near(atDesign(img, 18.5f, 10.5f), c.bottomLeft));
        EXPECT_TRUE(near(atDesign(img, 29.5f, 10.5f), c.bottomRight));
        // Clear of the half texel (a pixel here) over which a turned picture's outline fades.
        EXPECT_TRUE(near(atDesign(img, 14.5f, 16.5f), kBlack));
    }
}

// Upright pictures at whole pixels land texel for texel: the last row and column included,
// none doubled (a text's underscores live in its last row). Mirrored ones go through SDL's
// flipped copy, which is not exact.
TEST_F(RenderContextTest, UprightPicturesAreCopiedTexelForTexel) {
    struct Case {
        int w, h;
    } cases[] = {{5, 3}, {40, 19}, {19, 40}, {1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        // Red counts the row from the top, green the column from the left.
        std::vector<uint8_t> px(static_cast<size_t>(c.w * c.h * 4));
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                uint8_t* p = &px[static_cast<size_t>((y * c.w + x) * 4)];
                p[0] = static_cast<uint8_t>(y * 6), p[1] = static_cast<uint8_t>(x * 6), p[2] = 0, p[3] = 255;
            }
        auto tex = Texture::createFromPixels(c.w, c.h, std::move(px), "rows and columns");
        ASSERT_TRUE(tex);
        RenderContext& ctx = begin();
        ctx.drawQuad(tex, quad(AffineTransform::identity(), Rect(2, 2, static_cast<float>(c.w), static_cast<float>(c.h))));
        Image img = end();
        int wrong = 0;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                const Rgba8 got = atDesign(img, 2.5f + static_cast<float>(x), 2.5f + static_cast<float>(c.h - 1 - y));
                if (got.r != y * 6 || got.g != x * 6) ++wrong;
            }
        EXPECT_EQ(wrong, 0);
    }
}

// The vertex colour multiplies the texel, and its alpha then weighs the result against the
// background. White tinted by (255, 128, 0) gives just that colour; white at alpha 128 over black
// gives 255 * 128 / 255 = 128 in each channel.
TEST_F(RenderContextTest, VertexColourTintsAndFades) {
    auto tex = solidTexture(4, 4, kWhite);
    RenderContext& ctx = begin(kBlack);
    ctx.drawQuad(tex, quad(AffineTransform::identity(), Rect(0, 0, 10, 10), {255, 128, 0, 255}));
    ctx.drawQuad(tex, quad(AffineTransform::identity(), Rect(20, 0, 10, 10), {255, 255, 255, 128}));
    Image img = end();
    EXPECT_TRUE(near(atDesign(img, 5, 5), {255, 128, 0, 255}));
    // Alpha is 255 although the quad was half transparent, because readPixels sets every pixel
    // opaque.
    EXPECT_TRUE(near(atDesign(img, 25, 5), {128, 128, 128, 255}));
}

// The same opaque green is drawn twice over a dark red clear. Additive sums the channels to (100,
// 100, 0), while Alpha at full opacity replaces the red and leaves (0, 100, 0).
TEST_F(RenderContextTest, AdditiveBlendAddsToWhatIsThere) {
    auto tex = solidTexture(4, 4, {0, 100, 0, 255});
    RenderContext& ctx = begin({100, 0, 0, 255});
    ctx.drawQuad(tex, quad(AffineTransform::identity(), Rect(0, 0, 10, 10)), BlendMode::Additive);
    ctx.drawQuad(tex, quad(AffineTransform::identity(), Rect(20, 0, 10, 10)), BlendMode::Alpha);
    Image img = end();
    EXPECT_TRUE(near(atDesign(img, 5, 5), {100, 100, 0, 255}));
    EXPECT_TRUE(near(atDesign(img, 25, 5), {0, 100, 0, 255}));
}

// Neighbouring draws merge only while texture and blend mode both stay the same. The "a b a" case
// expects 3 calls: gathering the two draws of a would change what lies on top when quads overlap.
TEST_F(RenderContextTest, ConsecutiveDrawsOfOneTextureAreOneCall) {
    auto a = solidTexture(2, 2, kRed);
    auto b = solidTexture(2, 2, kBlue);
    struct Case {
        const char* name;
        // Plain pointers are enough here because a and b hold the textures for the whole test. A
        // null pointer stands for an untextured quad, and such quads merge with each other too.
        std::vector<std::pair<Texture*, BlendMode>> draws;
        int calls;
    } cases[] = {
        {"a a a", {{a, BlendMode::Alpha}, {a, BlendMode::Alpha}, {a, BlendMode::Alpha}}, 1},
        {"a b a", {{a, BlendMode::Alpha}, {b, BlendMode::Alpha}, {a, BlendMode::Alpha}}, 3},
        {"a a b b", {{a, BlendMode::Alpha}, {a, BlendMode::Alpha}, {b, BlendMode::Alpha}, {b, BlendMode::Alpha}}, 2},
        {"blend changes", {{a, BlendMode::Alpha}, {a, BlendMode::Additive}}, 2},
        {"solid solid", {{nullptr, BlendMode::Alpha}, {nullptr, BlendMode::Alpha}}, 1},
    };
    for (const Case& c : cases) {
        RenderContext& ctx = begin();
        // Quads 4 wide set 5 apart do not overlap, and even the longest case ends at x = 19,
        // inside the frame, so none is culled and missing from the counts.
        float x = 0;
        for (auto [tex, blend] : c.draws) {
            ctx.drawQuad(tex, quad(AffineTransform::identity(), Rect(x, 0, 4, 4)), blend);
            x += 5;
        }
        end();
        SCOPED_TRACE(c.name);
        // The counters are read after end(), which sends the last open batch, and before the next
        // begin(), which starts them again.
        EXPECT_EQ(ctx.stats().drawCalls, c.calls);
        // A quad is two triangles whether or not it was merged: "a a b b" gives 8 triangles in 2
        // calls.
        EXPECT_EQ(ctx.stats().triangles, 2 * static_cast<int>(c.draws.size()));
    }
}

// Both quads go out in a single call, so their order has to hold within the batch. They overlap
// from x = 5 to 10: x = 2 sees only the red one, x = 7 sees both and must show the later green.
TEST_F(RenderContextTest, BatchedDrawsKeepTheirOrder) {
    auto tex = solidTexture(2, 2, kWhite);
    RenderContext& ctx = begin();
    ctx.drawQuad(tex, quad(AffineTransform::identity(), Rect(0, 0, 10, 10), kRed));
    ctx.drawQuad(tex, quad(AffineTransform::identity(), Rect(5, 0, 10, 10), kGreen));
    Image img = end();
    EXPECT_EQ(ctx.stats().drawCalls, 1);
    EXPECT_TRUE(near(atDesign(img, 2, 5), kRed));
    EXPECT_TRUE(near(atDesign(img, 7, 5), kGreen));  // the later draw covers the earlier
}

// A pushed clip is cut by the one below it, and popping brings the outer one back. Here x 10 to 30
// with 20 to 60 leaves 20 to 30, and y 10 to 30 with 0 to 25 leaves 10 to 25.
TEST_F(RenderContextTest, ClipsNestAndPop) {
    RenderContext& ctx = begin();
    const Quad all = quad(AffineTransform::identity(), Rect(0, 0, 64, 48), kRed);
    ctx.pushClip(Rect(10, 10, 20, 20));
    ctx.pushClip(Rect(20, 0, 40, 25));  // intersection: (20,10)-(30,25)
    ctx.drawQuad(nullptr, all);
    ctx.popClip();
    ctx.drawQuad(nullptr, quad(AffineTransform::identity(), Rect(0, 0, 64, 48), kGreen));  // (10,10)-(30,30)
    ctx.popClip();
    // A clip of zero width must hide everything rather than count as no clip. The later check at
    // (42, 44) would turn red if the full-frame quad got through.
    ctx.pushClip(Rect(40, 40, 0, 5));  // empty: nothing at all
    ctx.drawQuad(nullptr, all);
    ctx.popClip();
    ctx.popClip();  // one pop too many is ignored
    // Lies outside all the earlier clips, so it shows only if the pops, including the extra one,
    // have left the whole frame open.
    ctx.drawQuad(nullptr, quad(AffineTransform::identity(), Rect(50, 0, 4, 4), kBlue));
    Image img = end();
    EXPECT_TRUE(near(atDesign(img, 5, 5), kBlack));
    EXPECT_TRUE(near(atDesign(img, 12, 12), kGreen));
    // Columns 29 and 30 sit on either side of the outer clip's right edge at x = 30, so a clip off
    // by one pixel fails one of these two checks.
    EXPECT_TRUE(near(atDesign(img, 29.5f, 29.5f), kGreen));
    EXPECT_TRUE(near(atDesign(img, 30.5f, 29.5f), kBlack));
    EXPECT_TRUE(near(atDesign(img, 42, 44), kBlack));
    EXPECT_TRUE(near(atDesign(img, 52, 2), kBlue));
    // All three visible draws are untextured with the same blend mode, yet they stay separate
    // calls because the clip differs between them.
    EXPECT_EQ(ctx.stats().drawCalls, 3);  // the draw under the empty clip never reached the device
}

// Three frames with one texture: the first uploads it, the second reuses the device's copy, and
// the third uploads again because the pixels changed in between. The counter covers one frame at a
// time, hence 1, 0, 1.
TEST_F(RenderContextTest, ChangedPixelsAreUploadedAgain) {
    auto tex = solidTexture(2, 2, kRed);
    RenderContext& ctx = begin();
    ctx.drawQuad(tex, quad(AffineTransform::identity(), Rect(0, 0, 4, 4)));
    end();
    EXPECT_EQ(ctx.stats().textureUploads, 1);

    begin();
    ctx.drawQuad(tex, quad(AffineTransform::identity(), Rect(0, 0, 4, 4)));
    end();
    EXPECT_EQ(ctx.stats().textureUploads, 0);

    // Sixteen bytes are 2 x 2 texels of four channels, all 255, so the red texture becomes opaque
    // white.
    ASSERT_TRUE(tex->updatePixels(std::vector<uint8_t>(16, 255)));
    begin();
    ctx.drawQuad(tex, quad(AffineTransform::identity(), Rect(0, 0, 4, 4)));
    Image img = end();
    EXPECT_EQ(ctx.stats().textureUploads, 1);
    EXPECT_TRUE(near(atDesign(img, 1, 1), kWhite));
}

// The inner block holds the only handle the test keeps to the texture. Once it ends, the device
// copy has no further use and must go while frames continue, without the renderer being destroyed.
TEST_F(RenderContextTest, DeviceCopiesOfDroppedTexturesAreReleased) {
    RenderContext& ctx = renderer->context();
    {
        auto tex = solidTexture(2, 2, kRed);
        begin();
        ctx.drawQuad(tex, quad(AffineTransform::identity(), Rect(0, 0, 4, 4)));
        end();
        EXPECT_EQ(ctx.deviceTextureCount(), 1);
    }
    // Release need not come in the first frame after the drop; the test asks only that it has
    // happened after 60 empty frames.
    for (int i = 0; i < 60; ++i) {
        begin();
        end();
    }
    EXPECT_EQ(ctx.deviceTextureCount(), 0);
}

// With three vertices the valid indices are 0 to 2, so 3 and -1 both point outside the array, and
// a list of two indices makes no whole triangle. Such draws must be dropped without reading a
// vertex out of range.
TEST_F(RenderContextTest, BrokenMeshesAndDrawsOutsideAFrameDrawNothing) {
    RenderContext& ctx = renderer->context();
    Vertex v[3] = {{{0, 0}, kRed, {}}, {{10, 0}, kRed, {}}, {{0, 10}, kRed, {}}};
    int outOfRange[3] = {0, 1, 3};
    int negative[3] = {0, -1, 2};
    ctx.drawTriangles(nullptr, v, std::span<const int>(outOfRange));  // no frame yet
    begin();
    ctx.drawTriangles(nullptr, v, std::span<const int>(outOfRange));
    ctx.drawTriangles(nullptr, v, std::span<const int>(negative));
    ctx.drawTriangles(nullptr, v, std::span<const int>(negative, 2));
    Image img = end();
    EXPECT_EQ(ctx.stats().drawCalls, 0);
    // Pixel (1, 1) lies inside the triangle (0, 0), (10, 0), (0, 10), so it would be red if any of
    // the meshes had been drawn from its valid corners.
    EXPECT_TRUE(near(atDesign(img, 1, 1), kBlack));
}

// The smaller of the two width and height ratios sets the scale, and spare pixels are split into
// equal bars. A 1024 x 968 frame for 1024 x 768 units keeps scale 1 and has 200 rows to spare, so
// the picture starts at row 100.
TEST(ViewMappingTest, FitsTheVisibleRectangle) {
    struct Case {
        const char* name;
        Size visible;
        int w, h;
        float scale;
        PixelRect picture;
    } cases[] = {
        {"same size", {1024, 768}, 1024, 768, 1.0f, {0, 0, 1024, 768}},
        {"double", {1024, 768}, 2048, 1536, 2.0f, {0, 0, 2048, 1536}},
        {"taller window: bars above and below", {1024, 768}, 1024, 968, 1.0f, {0, 100, 1024, 768}},
        {"wider window: bars left and right", {1024, 768}, 1224, 768, 1.0f, {100, 0, 1024, 768}},
        {"half", {1024, 600}, 512, 300, 0.5f, {0, 0, 512, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewMapping m(c.visible, c.w, c.h);
        EXPECT_FLOAT_EQ(m.scale(), c.scale);
        EXPECT_EQ(m.pictureArea(), c.picture);
        // The design origin is the picture's bottom-left corner, the top-right its opposite.
        Vec2 bl = m.toPixels(Vec2(0, 0));
        Vec2 tr = m.toPixels(Vec2(c.visible.width, c.visible.height));
        // Pixels count downwards, so the design origin has the larger y: in the case with bars
        // above and below it maps to 100 + 768 = 868, and the top edge to 100.
        EXPECT_FLOAT_EQ(bl.x, c.picture.x);
        EXPECT_FLOAT_EQ(bl.y, c.picture.y + c.picture.h);
        EXPECT_FLOAT_EQ(tr.x, c.picture.x + c.picture.w);
        EXPECT_FLOAT_EQ(tr.y, c.picture.y);
        // Going to pixels and back must return the same point. In the "half" case (100, 200)
        // becomes pixel (50, 200), since (600 - 200) * 0.5 = 200, and toWorld undoes both steps.
        Vec2 back = m.toWorld(m.toPixels(Vec2(100, 200)));
        EXPECT_NEAR(back.x, 100, 1e-3);
        EXPECT_NEAR(back.y, 200, 1e-3);
    }
}

TEST_F(RenderContextTest, BarsStayClearOfTheScene) {
    auto wide = SoftwareRenderer::create(80, 48);  // 64 x 48 picture, 8-pixel bars left and right
    ASSERT_TRUE(wide);
    RenderContext& ctx = wide->beginFrame(kFrame, kBlack);
    // From x = -20 to 180 the quad reaches past both bars: in pixels it would run from -12 to 188,
    // so only clipping to the picture area, columns 8 to 71, keeps the bars black.
    ctx.drawQuad(nullptr, quad(AffineTransform::identity(), Rect(-20, 0, 200, 48), kRed));
    wide->endFrame();
    Image img = wide->readPixels();
    // Reads raw pixels with img.at, because atDesign knows nothing of the 8-pixel offset. Columns
    // 3 and 76 are in the bars and column 9 is just inside the picture.
    EXPECT_TRUE(near(img.at(3, 20), kBlack));
    EXPECT_TRUE(near(img.at(9, 20), kRed));
    EXPECT_TRUE(near(img.at(76, 20), kBlack));
}

}  // namespace
}  // namespace eng

namespace eng {
namespace {

// A texel that tells where it lies: red and green its column and row below 256, blue which
// block of 256 they are in.
Rgba8 texel(int x, int y) {
    return Rgba8{static_cast<uint8_t>(x & 255), static_cast<uint8_t>(y & 255),
                 static_cast<uint8_t>((x >> 8) * 60 + (y >> 8) * 20), 255};
}

// A picture as large as the frame must come out in place in all of its pieces: SDL's
// software path crashes on, or shifts half of, such a large textured triangle, so it goes to
// the device in small pieces. At a seam between pieces a turned picture may sample the
// neighbouring texel; nothing may be further off than that.
TEST(RenderContextLargeQuadTest, FullFramePictureLandsInPlace) {
    using namespace test_support;
    auto renderer = SoftwareRenderer::create(1024, 768);
    ASSERT_TRUE(renderer);
    auto tex = makeTexture(1024, 768, texel);
    struct Case {
        const char* name;
        AffineTransform world;
        bool turned;
    } cases[] = {
        {"upright", AffineTransform::identity(), false},
        {"turned a half", AffineTransform{-1, 0, 0, -1, 1024, 768}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RenderContext& ctx = renderer->beginFrame(Size(1024, 768), kBlack);
        ctx.drawQuad(tex, makeQuad(c.world, Rect(0, 0, 1024, 768), UvRect{}, kWhite));
        renderer->endFrame();
        Image img = renderer->readPixels();
        ASSERT_EQ(img.width, 1024);
        int misplaced = 0;
        for (int y = 0; y < 768; y += 7) {
            for (int x = 0; x < 1024; x += 7) {
                const int tx = c.turned ? 1023 - x : x, ty = c.turned ? 767 - y : y;
                bool found = false;
                for (int dy = -1; dy <= 1 && !found; ++dy)
                    for (int dx = -1; dx <= 1 && !found; ++dx)
                        found = near(img.at(x, y), texel(tx + dx, ty + dy), 3);
                if (!found) ++misplaced;
            }
        }
        EXPECT_EQ(misplaced, 0);
    }
}

// The pieces of a large picture meet without a seam: no column or row between two of them is
// left undrawn or drawn twice, wherever the picture lies. At whole pixels and its own size the
// picture is copied texel for texel across the seams; anywhere else a flat picture (or a plain
// colour) covers every pixel inside it.
TEST(RenderContextLargeQuadTest, PiecesOfALargePictureMeetWithoutASeam) {
    using namespace test_support;
    auto renderer = SoftwareRenderer::create(1024, 768);
    ASSERT_TRUE(renderer);
    auto gradient = makeTexture(700, 500, texel);
    const Rgba8 flatColour{200, 120, 40, 255};
    auto flat = solidTexture(700, 500, flatColour);
    const AffineTransform mirror{-1, 0, 0, 1, 2 * 75.6f + 869.3f, 0};  // about the mirrored case's middle
    struct Case {
        const char* name;
        Rect rect;  // design units, y up
        const Texture* texture;  // null: a plain colour
        AffineTransform world;
    } cases[] = {
        {"gradient at whole pixels", Rect(37, 61, 700, 500), gradient.get(), AffineTransform::identity()},
        {"gradient at other whole pixels", Rect(20, 30, 700, 500), gradient.get(), AffineTransform::identity()},
        {"flat, between pixels", Rect(37.4f, 61.6f, 700, 500), flat.get(), AffineTransform::identity()},
        {"flat, scaled between pixels", Rect(75.6f, 40.3f, 869.3f, 651.7f), flat.get(), AffineTransform::identity()},
        {"flat, mirrored between pixels", Rect(75.6f, 40.3f, 869.3f, 651.7f), flat.get(), mirror},
        {"plain colour between pixels", Rect(75.6f, 40.3f, 869.3f, 651.7f), nullptr, AffineTransform::identity()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool exact = c.texture == gradient.get();
        RenderContext& ctx = renderer->beginFrame(Size(1024, 768), kBlack);
        ctx.drawQuad(c.texture, makeQuad(c.world, c.rect, UvRect{}, c.texture ? kWhite : flatColour));
        renderer->endFrame();
        Image img = renderer->readPixels();
        ASSERT_EQ(img.width, 1024);
        // The pixels whose centres lie inside, less one on every side for where the outline falls.
        const int left = static_cast<int>(std::ceil(c.rect.minX())) + (exact ? 0 : 1);
        const int right = static_cast<int>(std::floor(c.rect.maxX())) - (exact ? 0 : 1);  // exclusive
        const int top = 768 - static_cast<int>(std::floor(c.rect.maxY())) + (exact ? 0 : 1);
        const int bottom = 768 - static_cast<int>(std::ceil(c.rect.minY())) - (exact ? 0 : 1);  // exclusive
        std::vector<int> wrongColumns, wrongRows;
        std::vector<int> perColumn(1024, 0), perRow(768, 0);
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) {
                const Rgba8 want = exact ? texel(x - left, y - top) : flatColour;
                if (!near(img.at(x, y), want, exact ? 0 : 2)) ++perColumn[static_cast<size_t>(x)], ++perRow[static_cast<size_t>(y)];
            }
        }
        for (int x = 0; x < 1024; ++x)
            if (perColumn[static_cast<size_t>(x)] > 0) wrongColumns.push_back(x);
        for (int y = 0; y < 768; ++y)
            if (perRow[static_cast<size_t>(y)] > 0) wrongRows.push_back(y);
        EXPECT_TRUE(wrongColumns.empty()) << "first column off: " << (wrongColumns.empty() ? -1 : wrongColumns[0])
                                          << " of " << wrongColumns.size();
        EXPECT_TRUE(wrongRows.empty()) << "first row off: " << (wrongRows.empty() ? -1 : wrongRows[0]) << " of "
                                       << wrongRows.size();
    }
}

}  // namespace
}  // namespace eng

namespace eng {
namespace {

using namespace test_support;

// Turned pictures on a software device are drawn by the context's own filtered path; upright
// ones by SDL's copies. Both must agree on what a colour, a fade and a blend do.
class TurnedPictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        renderer = SoftwareRenderer::create(64, 48);
        ASSERT_TRUE(renderer);
    }
    RenderContext& begin(Rgba8 clear = kBlack) { return renderer->beginFrame(Size(64, 48), clear); }
    Image end() {
        renderer->endFrame();
        return renderer->readPixels();
    }
    // The square (x, y, size) turned clockwise by `degrees` about its centre.
    static Quad turned(float x, float y, float size, float degrees, Rgba8 color, UvRect uv = {}) {
        const float r = degToRad(degrees), c = std::cos(r), s = std::sin(r);
        const float cx = x + size / 2, cy = y + size / 2;
        AffineTransform t{c, -s, s, c, 0, 0};
        t.tx = cx - (t.a * cx + t.c * cy);
        t.ty = cy - (t.b * cx + t.d * cy);
        return makeQuad(t, Rect(x, y, size, size), uv, color);
    }
    static Quad quad(Rect r, Rgba8 c) { return makeQuad(AffineTransform::identity(), r, UvRect{}, c); }
    std::unique_ptr<SoftwareRenderer> renderer;
};

TEST_F(TurnedPictureTest, ColourFadeAndBlendMatchTheUprightPath) {
    auto tex = solidTexture(8, 8, {200, 100, 50, 255});
    struct Case {
        const char* name;
        Rgba8 color;
        BlendMode blend;
        Rgba8 clear;
    } cases[] = {
        {"plain", kWhite, BlendMode::Alpha, kBlack},
        {"tinted", {255, 128, 0, 255}, BlendMode::Alpha, kBlack},
        {"faded", {255, 255, 255, 128}, BlendMode::Alpha, {0, 0, 200, 255}},
        {"tinted and faded", {128, 255, 255, 77}, BlendMode::Alpha, {90, 90, 90, 255}},
        {"additive", {255, 255, 255, 128}, BlendMode::Additive, {100, 0, 20, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RenderContext& ctx = begin(c.clear);
        ctx.drawQuad(tex, turned(2, 10, 16, 0, c.color), c.blend);
        ctx.drawQuad(tex, turned(22, 10, 16, 90, c.color), c.blend);
        ctx.drawQuad(tex, turned(42, 10, 16, 30, c.color), c.blend);
        Image img = end();
        EXPECT_EQ(ctx.stats().drawCalls, 3);  // one copy call and two pictures of our own
        const Rgba8 upright = atDesign(img, 10, 18);
        EXPECT_TRUE(near(atDesign(img, 30, 18), upright));
        EXPECT_TRUE(near(atDesign(img, 50, 18), upright));
    }
}

// Across the outline of a picture turned by a third of a right angle the pixels step through
// shades of the picture over the background, not from one to the other in stairs.
TEST_F(TurnedPictureTest, OutlinesAreSmoothAndTheSameDrawsGiveTheSameBytes) {
    auto tex = solidTexture(16, 16, kWhite);
    auto draw = [&] {
        RenderContext& ctx = begin();
        // Turned by 30 degrees the square reaches about 22 units from its centre (32, 24), so its
        // whole outline stays within the 48 rows of the frame.
        ctx.drawQuad(tex, turned(16, 8, 32, 30, kWhite));
        return end();
    };
    const Image first = draw();
    int between = 0;
    for (int y = 0; y < first.height; ++y)
        for (int x = 0; x < first.width; ++x) {
            // With white over black a single channel tells how much of the pixel the picture
            // covers. The margins of 16 at both ends leave out pixels that are nearly pure
            // background or picture.
            const int v = first.at(x, y).r;
            if (v > 16 && v < 239) ++between;
        }
    EXPECT_GT(between, 40);  // the outline is about 4 x 32 pixels long
    const Image second = draw();
    // Compares every byte with no tolerance: drawing the same frame again must not depend on
    // anything left from the first.
    EXPECT_EQ(first.rgba, second.rgba);
}

TEST_F(TurnedPictureTest, ShowsOnlyItsPartOfASheetAndKeepsToTheClip) {
    // Left half red, right half green: the red half shown turned must bring no green along.
    auto sheet = makeTexture(16, 8, [](int x, int) { return x < 8 ? kRed : kGreen; });
    RenderContext& ctx = begin();
    ctx.pushClip(Rect(0, 0, 40, 48));
    ctx.drawQuad(sheet, turned(4, 8, 24, 40, kWhite, UvRect{0, 0, 0.5f, 1}));
    ctx.drawQuad(sheet, turned(30, 8, 24, 40, kWhite, UvRect{0, 0, 0.5f, 1}));  // half outside the clip
    ctx.popClip();
    Image img = end();
    EXPECT_TRUE(near(atDesign(img, 16, 20), kRed));
    int green = 0, outsideClip = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const Rgba8 p = img.at(x, y);
            if (p.g > 0) ++green;
            if (x >= 40 && (p.r | p.g | p.b) != 0) ++outsideClip;
        }
    EXPECT_EQ(green, 0);
    EXPECT_EQ(outsideClip, 0);
}

// Turned pictures bypass the device's queue, so queued draws must be sent before one is drawn and
// later ones must land on top of it. If the order slipped, the red quad would cover the green
// picture or the green one the blue stripe.
TEST_F(TurnedPictureTest, PicturesAndDeviceDrawsKeepTheirOrder) {
    auto tex = solidTexture(24, 24, kWhite);
    RenderContext& ctx = begin();
    ctx.drawQuad(nullptr, quad(Rect(0, 0, 40, 48), kRed));
    ctx.drawQuad(tex, turned(8, 12, 24, 45, kGreen));
    ctx.drawQuad(nullptr, quad(Rect(18, 0, 4, 48), kBlue));  // over the turned one
    Image img = end();
    EXPECT_TRUE(near(atDesign(img, 2, 24), kRed));
    // At y = 24 the square turned by 45 degrees spans about x = 3 to 37, so x = 12 is inside it
    // and left of the blue stripe at 18 to 22, while x = 2 is still plain red.
    EXPECT_TRUE(near(atDesign(img, 12, 24), kGreen));
    EXPECT_TRUE(near(atDesign(img, 20, 24), kBlue));
}

// A draw whose bounds miss the current clip, or the frame when no clip is set, is counted as
// culled and makes no call. Three of the four draws miss; the one at (60, 40) still shows in its 4
// x 8 units within the frame.
TEST_F(TurnedPictureTest, DrawsWhollyOutsideTheClipAreLeftOut) {
    auto tex = solidTexture(4, 4, kWhite);
    RenderContext& ctx = begin();
    ctx.drawQuad(tex, quad(Rect(70, 0, 10, 10), kWhite));         // right of the frame
    ctx.drawQuad(tex, turned(-30, -30, 16, 30, kWhite));            // below and left of it
    ctx.drawQuad(tex, quad(Rect(60, 40, 10, 10), kWhite));         // partly inside: drawn
    ctx.pushClip(Rect(0, 0, 20, 20));
    ctx.drawQuad(tex, turned(30, 30, 10, 30, kWhite));              // inside the frame, outside the clip
    ctx.popClip();
    Image img = end();
    EXPECT_EQ(ctx.stats().culled, 3);
    EXPECT_EQ(ctx.stats().drawCalls, 1);
    EXPECT_TRUE(near(atDesign(img, 62, 42), kWhite));
}

}  // namespace
}  // namespace eng
