/*
 * Writes small generated pictures with writePng() and checks what is on disk afterwards. One test
 * loads the PNG through SDL_image and compares all four channels of each pixel; the other makes
 * writes fail and checks that an existing file keeps its size. Logging to stderr is off during the
 * tests, since the failures provoked here write log lines.
 */
#include "engine/render/image.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/base/log.h"
#include "engine/resource/resource_test_support.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

class ImageTest : public ::testing::Test {
protected:
    void SetUp() override { setLogToStderr(false); }
    void TearDown() override { setLogToStderr(true); }
    TempDir tmp;
    // Must stay below tmp: members are initialised in the order of declaration, and this one reads
    // tmp.
    fs::path dir = tmp.path();
};

Image gradient(int w, int h) {
    Image img{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &img.rgba[(static_cast<size_t>(y) * w + x) * 4];
            // Each channel follows its own formula, so swapped channels or axes would show. At 13
            // x 7 the last pixel is (84, 66, 18, 243), so no value wraps.
            p[0] = static_cast<uint8_t>(x * 7);
            p[1] = static_cast<uint8_t>(y * 11);
            p[2] = static_cast<uint8_t>(x + y);
            p[3] = static_cast<uint8_t>(255 - x);
        }
    return img;
}

TEST_F(ImageTest, PngKeepsEveryPixel) {
    Image img = gradient(13, 7);
    fs::path file = dir / "shot.png";
    ASSERT_TRUE(writePng(img, file));
    EXPECT_FALSE(fs::exists(dir / "shot.png.part"));

    SDL_Surface* loaded = IMG_Load(file.c_str());
    ASSERT_NE(loaded, nullptr);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(rgba, nullptr);
    ASSERT_EQ(rgba->w, 13);
    ASSERT_EQ(rgba->h, 7);
    for (int y = 0; y < 7; ++y) {
        const uint8_t* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; x < 13; ++x) {
            Rgba8 want = img.at(x, y);
            const uint8_t* p = row + x * 4;
            ASSERT_EQ(p[0], want.r) << x << "," << y;
            ASSERT_EQ(p[1], want.g);
            ASSERT_EQ(p[2], want.b);
            ASSERT_EQ(p[3], want.a);
        }
    }
    SDL_FreeSurface(rgba);
}

TEST_F(ImageTest, FailuresLeaveTheOldFileAlone) {
    fs::path file = dir / "keep.png";
    ASSERT_TRUE(writePng(gradient(4, 4), file));
    const auto before = fs::file_size(file);

    // A 4 x 4 picture needs 64 bytes. empty() looks only at width and height, so it does not catch
    // this one.
    Image broken{4, 4, std::vector<uint8_t>(10)};  // too few bytes for its size
    EXPECT_FALSE(writePng(broken, file));
    EXPECT_FALSE(writePng(Image{}, file));
    EXPECT_EQ(fs::file_size(file), before);

    EXPECT_FALSE(writePng(gradient(4, 4), dir / "no" / "such" / "dir.png"));
}

}  // namespace
}  // namespace eng
