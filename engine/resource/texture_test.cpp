/*
 * Checks that encoded pictures become rows of straight RGBA bytes and that the cache hands out one
 * texture per resolved file. The decoder tests build their input in memory, pass it to
 * Texture::createFromImage and look at the size and bytes that come back. Damaged input is nothing
 * at all, plain text, or a good PNG cut short or patched. The cache tests share the process-wide
 * TextureCache, so their fixture empties it before and after each test and writes its pictures
 * into two scoped directories.
 */
#include "engine/resource/texture.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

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

// The span borrows the string's buffer, so the string must outlive every use of it. Callers keep
// the bytes in a named local or a case table and do not pass a temporary.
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
    // PNG is lossless, so the bytes can be compared exactly. The white pixel at alpha 128 must
    // come back as 255, 255, 255, 128; premultiplied colours would read about 128 instead.
    EXPECT_EQ(t->pixels(), std::vector<uint8_t>(std::begin(kPixels), std::end(kPixels)));
    EXPECT_EQ(t->name(), "p.png");
}

// The same picture stored in another PNG layout.
std::string encodeAs(png_uint_32 format, const void* pixels, int width, int height, const void* colourMap = nullptr,
                     int colours = 0) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = format;
    image.colormap_entries = static_cast<png_uint_32>(colours);
    png_alloc_size_t size = 0;
    // With a null buffer libpng only stores the room it needs in `size`; the second call does the
    // writing. The row stride of 0 tells it that the rows are packed without padding.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels, 0, colourMap)) return {};
    std::string out(size, '\0');
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels, 0, colourMap)) return {};
    // The second call leaves the number of bytes really written in `size`, so any spare room at
    // the end is cut off.
    out.resize(size);
    return out;
}

TEST(Texture, DecodesEveryPngLayoutToStraightRgba) {
    // A grey sample is expected in all three colours with full alpha: 64 becomes 64, 64, 64, 255.
    const uint8_t grey[] = {0, 128, 255, 64, 32, 16};
    const uint8_t rgb[] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 10, 20, 30};
    const uint8_t map[] = {255, 0, 0, 255, 0, 0, 0, 0, 255, 255, 255, 128};  // RGBA entries
    // The second row runs through the map backwards, so 2, 1, 0 must expand to half-transparent
    // white, transparent black and red. Swapped rows would not match.
    const uint8_t indices[] = {0, 1, 2, 2, 1, 0};
    struct Case {
        const char* layout;
        std::string bytes;
        std::vector<uint8_t> expected;
    } cases[] = {
        {"grey", encodeAs(PNG_FORMAT_GRAY, grey, 3, 2),
         {0, 0, 0, 255, 128, 128, 128, 255, 255, 255, 255, 255, 64, 64, 64, 255, 32, 32, 32, 255, 16, 16, 16, 255}},
        {"rgb", encodeAs(PNG_FORMAT_RGB, rgb, 3, 2),
         {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255, 0, 0, 0, 255, 10, 20, 30, 255}},
        {"palette with alpha", encodeAs(PNG_FORMAT_RGBA_COLORMAP, indices, 3, 2, map, 3),
         {255, 0, 0, 255, 0, 0, 0, 0, 255, 255, 255, 128, 255, 255, 255, 128, 0, 0, 0, 0, 255, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        ASSERT_FALSE(c.bytes.empty());
        auto t = Texture::createFromImage(bytesOf(c.bytes), "layout.png");
        ASSERT_TRUE(t);
        EXPECT_EQ(t->width(), 3);
        EXPECT_EQ(t->height(), 2);
        EXPECT_EQ(t->pixels(), c.expected);
    }
}

TEST(Texture, DecodesJpeg) {
    std::string jpg = encode(false);
    ASSERT_FALSE(jpg.empty());
    auto t = Texture::createFromImage(bytesOf(jpg), "p.jpg");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->width(), 3);
    EXPECT_EQ(t->height(), 2);
    // JPEG is lossy, so the colours are not compared with kPixels. Index 3 is the alpha byte of
    // the first pixel.
    EXPECT_EQ(t->pixels()[3], 255);  // JPEG has no alpha: opaque
}

// Position of the last CRC byte of the first chunk of `type`.
size_t lastByteOf(const std::string& png, const char* type) {
    // A PNG chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC, and the length
    // counts the data alone. With the type at 100 and a length of 20, the last CRC byte is at 100
    // + 4 + 20 + 3 = 127. An absent chunk gives 0.
    const size_t at = png.find(type);
    if (at == std::string::npos || at < 4) return 0;
    uint32_t length = 0;
    // The length is big-endian: bytes 0, 0, 1, 2 give 258. The cast keeps a byte of 128 or more
    // from being sign-extended into the higher bits.
    for (size_t i = at - 4; i < at; ++i) length = length << 8 | static_cast<uint8_t>(png[i]);
    return at + 4 + length + 3;
}
std::string withByteFlipped(std::string png, size_t at) {
    // XOR with a non-zero constant changes the byte whatever it was. A position past the end
    // leaves the bytes as they are.
    if (at < png.size()) png[at] = static_cast<char>(png[at] ^ 0x5a);
    return png;
}
// The header claims another size (its CRC made to match, so only the size is wrong).
std::string withSize(std::string png, uint32_t w, uint32_t h) {
    const size_t at = png.find("IHDR");
    if (at == std::string::npos) return png;
    for (int i = 0; i < 4; ++i) {
        // The header's data starts four bytes after the type's first letter, with width and then
        // height, high byte first. 100000 is written as 00 01 86 A0.
        png[at + 4 + i] = static_cast<char>(w >> (24 - 8 * i));
        png[at + 8 + i] = static_cast<char>(h >> (24 - 8 * i));
    }
    // The CRC covers the 4 type bytes and the 13 data bytes but not the length, so it starts at
    // `at` and is stored right behind them, at `at` + 17.
    const uint32_t crc = static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(png.data() + at), 4 + 13));
    for (int i = 0; i < 4; ++i) png[at + 17 + i] = static_cast<char>(crc >> (24 - 8 * i));
    return png;
}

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
        {"bad-crc.png", withByteFlipped(png, lastByteOf(png, "IDAT"))},
        {"huge.png", withSize(png, 100000, 100000)},
    };
    // At four bytes a pixel the header of huge.png stands for 40,000,000,000 bytes, though the
    // file itself is tiny. header-only.png keeps just the 8 signature bytes.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_FALSE(Texture::createFromImage(bytesOf(c.bytes), c.name));
        // The second attempt must fail as well but add no line, so the count is still 1 after two
        // failures.
        EXPECT_FALSE(Texture::createFromImage(bytesOf(c.bytes), c.name));
        EXPECT_EQ(log.count(c.name), 1u);
    }
}

TEST(Texture, GenerationIsUniqueAndMovesWithThePixels) {
    // Both textures get the same bytes, so different generations cannot come from the contents.
    auto a = Texture::createFromPixels(1, 1, {1, 2, 3, 4});
    auto b = Texture::createFromPixels(1, 1, {1, 2, 3, 4});
    ASSERT_TRUE(a && b);
    EXPECT_NE(a->generation(), b->generation());
    uint64_t before = a->generation();
    EXPECT_TRUE(a->updatePixels({5, 6, 7, 8}));
    EXPECT_NE(a->generation(), before);
    // The new number must also differ from that of `b`: a counter kept per texture could move `a`
    // onto a number already in use.
    EXPECT_NE(a->generation(), b->generation());
    EXPECT_EQ(a->pixels()[0], 5);
    uint64_t after = a->generation();
    // A 1 x 1 texture takes 4 bytes. Two are refused, and a refused update must leave the
    // generation alone.
    EXPECT_FALSE(a->updatePixels({1, 2}));
    EXPECT_EQ(a->generation(), after);
    EXPECT_FALSE(Texture::createFromPixels(2, 2, {1, 2, 3, 4}));
    // No bytes would fit a 0 x 0 picture exactly, yet an empty picture is refused too.
    EXPECT_FALSE(Texture::createFromPixels(0, 0, {}));
}

class TextureCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        TextureCache::instance().removeAll();
        MissingNames::clear();
        // Each name exists in one directory only, with the same bytes in both, so a lookup shows
        // which directory it reached.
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
    EXPECT_EQ(cache.addImage(dirs.resources.file("pic.png")).get(), a.get());
    EXPECT_EQ(cache.getTexture("pic.png"), a.get());
    RefPtr<Texture> w = cache.addImage("dl.png");  // from the writable directory
    ASSERT_TRUE(w);
    // The two files are byte for byte the same; they are separate textures because the key is the
    // path and not the contents.
    EXPECT_NE(w.get(), a.get());
    EXPECT_EQ(cache.size(), 2u);
}

TEST_F(TextureCacheTest, MissingAndDamagedPictures) {
    TextureCache& cache = TextureCache::instance();
    dirs.resources.write("bad.png", "xx");
    EXPECT_FALSE(cache.addImage("absent.png"));
    EXPECT_TRUE(MissingNames::contains("texture", "absent.png"));
    EXPECT_FALSE(cache.addImage("bad.png"));
    // Neither failure may leave an entry behind, not even a null one, since size() counts entries.
    EXPECT_EQ(cache.size(), 0u);
    // A damaged picture is not decoded again and again, but a replaced one is.
    resetLogOnce();  // so that a second decoding attempt would show in the log
    LogCapture log;
    EXPECT_FALSE(cache.addImage("bad.png"));
    EXPECT_TRUE(log.lines().empty());
    // The new file is longer than the two bytes it replaces, so the recorded size no longer
    // matches even if the modification time falls on the same tick.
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
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_EQ(cache.getTexture("pic.png"), held.get());
    cache.removeTextureForKey("pic.png");
    EXPECT_EQ(cache.size(), 0u);
    // `held` kept the texture alive after its entry was removed, so it can be filed again under
    // another key. removeTexture is then given no key and has to find the entry by the texture
    // itself.
    cache.addTexture("again", held);
    cache.removeTexture(held.get());
    EXPECT_EQ(cache.size(), 0u);
}

}  // namespace
}  // namespace eng
