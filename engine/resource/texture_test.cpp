/*
 * Checks decoding, generation numbers and the texture cache, using one small picture whose pixels
 * are known exactly. The picture is encoded in memory for the decoder tests and written to
 * temporary directories for the cache tests. Log capture shows whether a failure was reported once
 * or decoding was tried again.
 */
#include "engine/resource/texture.h"

#include <gtest/gtest.h>

#include "engine/resource/missing_names.h"
#include "engine/resource/resource_test_support.h"
#include "engine/resource/texture_cache.h"

namespace eng {
namespace {

// A 3 x 2 picture: top row red, green, blue (opaque); bottom row white at alpha 128,
// transparent black, opaque black.
const uint8_t kPixels[] = {
    255, 0, 0, 255,   0, 255, 0, 255,   0, 0, 255, 255,
    255, 255, 255, 128, 0, 0, 0, 0,     0, 0, 0, 255,
};

std::string encode(bool png) { return encodePicture(3, 2, kPixels, png); }

// The span only views the string, so the string has to outlive it.
std::span<const uint8_t> bytesOf(const std::string& s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

TEST(Texture, DecodesPngToStraightRgba) {
    std::string png = encode(true);
    ASSERT_FALSE(png.empty());
    auto t = Texture::createFromImage(bytesOf(png), "p.png");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->width(), 3);
    EXPECT_EQ(t->height(), 2);
    // PNG is lossless, so the bytes must match exactly. The white pixel at alpha 128 is the
    // telling one: premultiplied, its 255s would come back as about 128.
    EXPECT_EQ(t->pixels(), std::vector<uint8_t>(std::begin(kPixels), std::end(kPixels)));
    EXPECT_EQ(t->name(), "p.png");
}

// JPEG is lossy, so the test compares the size and one alpha byte instead of the colours.
TEST(Texture, DecodesJpeg) {
    std::string jpg = encode(false);
    ASSERT_FALSE(jpg.empty());
    auto t = Texture::createFromImage(bytesOf(jpg), "p.jpg");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->width(), 3);
    EXPECT_EQ(t->height(), 2);
    EXPECT_EQ(t->pixels()[3], 255);  // JPEG has no alpha: opaque
}

// Each case is decoded twice, and the name is part of the log key, so the second failure must be
// silent. Distinct names keep one case from muting another.
TEST(Texture, DamagedBytesGiveNullAndOneLogLine) {
    std::string png = encode(true);
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty.png", ""},
        {"text.png", "definitely not a picture"},
        {"cut.png", png.substr(0, png.size() / 2)},
        {"header-only.png", png.substr(0, 8)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_FALSE(Texture::createFromImage(bytesOf(c.bytes), c.name));
        EXPECT_FALSE(Texture::createFromImage(bytesOf(c.bytes), c.name));
        EXPECT_EQ(log.count(c.name), 1u);
    }
}

TEST(Texture, GenerationIsUniqueAndMovesWithThePixels) {
    auto a = Texture::createFromPixels(1, 1, {1, 2, 3, 4});
    auto b = Texture::createFromPixels(1, 1, {1, 2, 3, 4});
    ASSERT_TRUE(a && b);
    // The pixels are equal, yet the numbers differ: they identify the texture and not its content.
    EXPECT_NE(a->generation(), b->generation());
    uint64_t before = a->generation();
    EXPECT_TRUE(a->updatePixels({5, 6, 7, 8}));
    EXPECT_NE(a->generation(), before);
    EXPECT_NE(a->generation(), b->generation());
    EXPECT_EQ(a->pixels()[0], 5);
    uint64_t after = a->generation();
    EXPECT_FALSE(a->updatePixels({1, 2}));
    EXPECT_EQ(a->generation(), after);
    // 2 x 2 needs 16 bytes, and 4 are given.
    EXPECT_FALSE(Texture::createFromPixels(2, 2, {1, 2, 3, 4}));
    // An empty buffer does match 0 x 0 x 4, so it is the check for positive sides that refuses
    // this one.
    EXPECT_FALSE(Texture::createFromPixels(0, 0, {}));
}

// Puts one picture in each search directory, so that lookups can be tried in both. The cache is
// process-wide and is emptied before and after each test.
class TextureCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        TextureCache::instance().removeAll();
        MissingNames::clear();
        dirs.resources.write("pic.png", encode(true));
        dirs.writable.write("dl.png", encode(true));
    }
    void TearDown() override { TextureCache::instance().removeAll(); }
    ScopedFileDirs dirs;
};

TEST_F(TextureCacheTest, DecodesOncePerFileWhateverTheSpelling) {
    TextureCache& cache = TextureCache::instance();
    RefPtr<Texture> a = cache.addImage("pic.png");
    ASSERT_TRUE(a);
    EXPECT_EQ(cache.addImage("pic.png").get(), a.get());
    // The absolute path is not the name used first, but it resolves to the same key.
    EXPECT_EQ(cache.addImage(dirs.resources.file("pic.png")).get(), a.get());
    EXPECT_EQ(cache.getTexture("pic.png"), a.get());
    RefPtr<Texture> w = cache.addImage("dl.png");  // from the writable directory
    ASSERT_TRUE(w);
    EXPECT_NE(w.get(), a.get());
    EXPECT_EQ(cache.size(), 2u);
}

TEST_F(TextureCacheTest, MissingAndDamagedPictures) {
    TextureCache& cache = TextureCache::instance();
    dirs.resources.write("bad.png", "xx");
    EXPECT_FALSE(cache.addImage("absent.png"));
    EXPECT_TRUE(MissingNames::contains("texture", "absent.png"));
    EXPECT_FALSE(cache.addImage("bad.png"));
    EXPECT_EQ(cache.size(), 0u);
    // A damaged picture is not decoded again and again, but a replaced one is.
    resetLogOnce();  // so that a second decoding attempt would show in the log
    LogCapture log;
    // The stored stamp still matches, so the cache returns null before decoding.
    EXPECT_FALSE(cache.addImage("bad.png"));
    EXPECT_TRUE(log.lines().empty());
    // The file grows beyond its 2 bytes, so the stamp differs even if the clock has not moved
    // between the writes.
    dirs.resources.write("bad.png", encodePicture(2, 2));
    EXPECT_TRUE(cache.addImage("bad.png"));
    EXPECT_EQ(cache.getTexture("absent.png"), nullptr);
}

TEST_F(TextureCacheTest, RemovingTextures) {
    TextureCache& cache = TextureCache::instance();
    RefPtr<Texture> held = cache.addImage("pic.png");
    // The returned reference is dropped at once, which leaves the cache as the only holder.
    cache.addImage("dl.png");
    cache.addTexture("drawn", Texture::createFromPixels(1, 1, {0, 0, 0, 0}));
    ASSERT_EQ(cache.size(), 3u);
    cache.removeUnusedTextures();  // only `held` is used outside the cache
    // Both "dl.png" and "drawn" had a reference count of 1 and are gone.
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_EQ(cache.getTexture("pic.png"), held.get());
    cache.removeTextureForKey("pic.png");
    EXPECT_EQ(cache.size(), 0u);
    cache.addTexture("again", held);
    // Removal goes by pointer here, so the key "again" is not needed.
    cache.removeTexture(held.get());
    EXPECT_EQ(cache.size(), 0u);
}

}  // namespace
}  // namespace eng
