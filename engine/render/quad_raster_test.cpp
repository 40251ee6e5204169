/*
 * Draws one opaque 8 x 8 picture through rasterQuad into a small marked frame and counts the
 * pixels that no longer hold the marker. The fixture builds frame and picture and calls the
 * rasteriser with a fixed clip; the tests vary only the corners and the colour.
 */
#include "engine/render/quad_raster.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace eng {
namespace {

// A 40 x 30 frame filled with a marker, drawn into only within a clip of (5, 5)-(35, 25).
class QuadRasterTest : public ::testing::Test {
protected:
    static constexpr uint32_t kMarker = 0x00123456;
    void SetUp() override {
        pixels.assign(40 * 30, kMarker);
        std::vector<uint8_t> rgba(8 * 8 * 4, 255);  // opaque white
        premultiply(rgba, picture);
    }
    void draw(const RasterQuad& q, Rgba8 color = {255, 255, 255, 255}) {
        rasterQuad(RasterFrame{pixels.data(), 40, 30, 40}, PixelRect{5, 5, 30, 20},
                   RasterPicture{picture.data(), 8, 8}, q, color, BlendMode::Alpha);
    }
    // `corners` clockwise on screen from the picture's top-left.
    static RasterQuad square(const Vec2 (&corners)[4]) {
        // Corner 0 is the bottom left, so corners[0], the top left, lands in slot 3 with texel (0,
        // 0).
        RasterQuad q;
        const Vec2 texel[4] = {{0, 8}, {8, 8}, {8, 0}, {0, 0}};  // bottom-left, bottom-right, top-right, top-left
        const int order[4] = {3, 2, 1, 0};                        // corners given from the top-left
        for (int i = 0; i < 4; ++i) {
            q.corner[order[i]] = corners[i];
            q.texel[order[i]] = texel[order[i]];
        }
        return q;
    }
    // The margin around the clip belongs to the frame, so a stray write there is counted instead
    // of leaving the buffer.
    int changedOutsideClip() const {
        int n = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                if ((x < 5 || x >= 35 || y < 5 || y >= 25) && pixels[static_cast<size_t>(y) * 40 + x] != kMarker) ++n;
        return n;
    }
    int changed() const {
        int n = 0;
        for (uint32_t p : pixels) n += p != kMarker;
        return n;
    }
    std::vector<uint32_t> pixels;
    std::vector<uint32_t> picture;
};

TEST_F(QuadRasterTest, StaysInsideTheClipWhateverTheQuad) {
    const float nan = std::nanf("");
    struct Case {
        const char* name;
        Vec2 corners[4];
        // The hair passes the determinant check, yet at row centre y + 0.5 it crosses x = 2y - 9,
        // half a pixel from the nearest centre.
        bool drawsSomething;
    } cases[] = {
        {"turned, inside", {{20, 6}, {28, 14}, {20, 22}, {12, 14}}, true},
        {"turned, over every edge", {{20, -30}, {70, 15}, {20, 60}, {-30, 15}}, true},
        {"all corners on one point", {{20, 15}, {20, 15}, {20, 15}, {20, 15}}, false},
        {"a line", {{10, 10}, {30, 20}, {30, 20}, {10, 10}}, false},
        {"squeezed to a hair", {{10, 10}, {30, 20}, {30.0001f, 20}, {10.0001f, 10}}, false},
        {"far away, huge", {{-1e7f, -1e7f}, {1e7f, -1e7f + 1}, {1e7f, 1e7f}, {-1e7f, 1e7f - 1}}, true},
        {"not a number", {{nan, 10}, {30, nan}, {30, 20}, {10, 20}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Wipes the previous case's pixels, which changed() would otherwise count again.
        SetUp();
        draw(square(c.corners));
        EXPECT_EQ(changedOutsideClip(), 0);
        EXPECT_EQ(changed() > 0, c.drawsSomething);
    }
}

// The same diamond draws with the default colour, so only the zero alpha can leave the frame
// untouched.
TEST_F(QuadRasterTest, AFullyTransparentColourDrawsNothing) {
    draw(square({{20, 6}, {28, 14}, {20, 22}, {12, 14}}), {255, 255, 255, 0});
    EXPECT_EQ(changed(), 0);
}

}  // namespace
}  // namespace eng
