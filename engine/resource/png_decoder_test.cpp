/*
 * Checks decodePng against PNGs built in memory in two ways. encode() has libpng write a picture
 * with chosen row filters, to show that the pixels come back unchanged; handMade() joins the
 * chunks itself, so that one part can be wrong while the CRCs around it still match. Both return a
 * std::string that bytesOf() only views, so the string has to outlive the decode call. The tests
 * go from sound files to damaged ones with an exact reason each, then to one file with its bytes
 * changed one at a time.
 */
#include "engine/resource/png_decoder.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <csetjmp>

namespace eng {
namespace {

constexpr int kW = 7, kH = 5;

// A picture whose every byte differs from its neighbours, so each row filter has work to do.
std::vector<uint8_t> picture(int channels) {
    std::vector<uint8_t> px(static_cast<size_t>(kW) * kH * channels);
    // Steps by 37, and by 11 more at every fifth byte, modulo 256: byte 4 is 148, byte 5 is 196
    // and byte 7 is 270 - 256 = 14.
    for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>((i * 37 + i / 5 * 11) & 0xff);
    return px;
}

// `pixels` written by libpng with the given row filters (PNG_FILTER_* flags).
std::string encode(const std::vector<uint8_t>& pixels, int channels, int filters) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to this point, so both structs are freed here and
    // the empty string tells the caller that encoding failed.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(data), n);
        },
        nullptr);
    png_set_IHDR(png, info, kW, kH, 8, channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, filters);
    png_write_info(png, info);
    for (int y = 0; y < kH; ++y) png_write_row(png, pixels.data() + static_cast<size_t>(y) * kW * channels);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::span<const uint8_t> bytesOf(const std::string& s) { return {reinterpret_cast<const uint8_t*>(s.data()), s.size()}; }

// The length counts the body alone, while the CRC covers type and body. Both are written high byte
// first: a 13-byte body gives 00 00 00 0d.
void appendChunk(std::string& png, const char* type, const std::string& body) {
    const uint32_t n = static_cast<uint32_t>(body.size());
    for (int i = 3; i >= 0; --i) png += static_cast<char>(n >> (8 * i));
    const std::string typed = std::string(type, 4) + body;
    png += typed;
    const uint32_t crc = static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(typed.data()), typed.size()));
    for (int i = 3; i >= 0; --i) png += static_cast<char>(crc >> (8 * i));
}

// The explicit length is needed because the header holds zero bytes, and a plain C string would
// end at the first.
const std::string kTwoByOneRgba("\0\0\0\x02\0\0\0\x01\x08\x06\0\0\0", 13);

// A PNG put together by hand from the rows it stores (filter byte included), by default
// 2 x 1 RGBA.
std::string handMade(const std::string& rows, bool compress = true, const std::string& header = kTwoByOneRgba) {
    std::string png = "\x89PNG\r\n\x1a\n";
    appendChunk(png, "IHDR", header);
    std::string data = rows;
    // Uncompressed rows still get a matching CRC, so such a file passes the chunk check and fails
    // only when inflated.
    if (compress) {
        // compressBound gives an upper limit; the call then sets n to the real size and the resize
        // drops the rest. It is written `::compress` because the parameter hides the zlib
        // function.
        uLongf n = compressBound(rows.size());
        data.assign(n, '\0');
        ::compress(reinterpret_cast<Bytef*>(data.data()), &n, reinterpret_cast<const Bytef*>(rows.data()), rows.size());
        data.resize(n);
    }
    appendChunk(png, "IDAT", data);
    appendChunk(png, "IEND", "");
    return png;
}

TEST(PngDecoder, EveryRowFilterOfRgbAndRgbaDecodesToThePixelsWritten) {
    const struct {
        const char* name;
        int filters;
    } filters[] = {{"none", PNG_FILTER_NONE}, {"sub", PNG_FILTER_SUB},     {"up", PNG_FILTER_UP},
                   {"average", PNG_FILTER_AVG}, {"paeth", PNG_FILTER_PAETH}, {"adaptive", PNG_ALL_FILTERS}};
    for (int channels : {4, 3}) {
        const std::vector<uint8_t> px = picture(channels);
        std::vector<uint8_t> expected;
        // RGB pixels gain an opaque alpha: the first three bytes 0, 37, 74 are expected as 0, 37,
        // 74, 255.
        for (size_t i = 0; i < px.size(); i += static_cast<size_t>(channels)) {
            expected.insert(expected.end(), px.begin() + static_cast<long>(i), px.begin() + static_cast<long>(i) + 3);
            expected.push_back(channels == 4 ? px[i + 3] : 255);
        }
        for (const auto& f : filters) {
            SCOPED_TRACE(std::string(f.name) + (channels == 4 ? " RGBA" : " RGB"));
            const std::string png = encode(px, channels, f.filters);
            ASSERT_FALSE(png.empty());
            DecodedPicture out;
            std::string why;
            ASSERT_TRUE(decodePng(bytesOf(png), out, why)) << why;
            EXPECT_EQ(out.width, kW);
            EXPECT_EQ(out.height, kH);
            EXPECT_EQ(out.rgba, expected);
        }
    }
}

TEST(PngDecoder, DamagedPicturesAreRefusedWithTheReason) {
    // One row of 2 RGBA pixels: filter byte 0, then 2 x 4 = 8 pixel bytes, 9 in all.
    const std::string good = handMade(std::string("\0\1\2\3\4\5\6\7\x08", 9));
    DecodedPicture out;
    std::string why;
    ASSERT_TRUE(decodePng(bytesOf(good), out, why)) << why;
    EXPECT_EQ(out.rgba, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));

    std::string badCrc = good;
    // The type takes 4 bytes, so + 6 is the third byte of the chunk's body; the stored CRC stays
    // as it was.
    badCrc[good.find("IDAT") + 6] ^= 0x40;
    const struct {
        const char* what;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"a changed byte", badCrc, "damaged IDAT chunk"},
        {"cut in the image data", good.substr(0, good.find("IDAT") + 8), "cut short"},
        {"no end chunk", good.substr(0, good.find("IEND") - 4), "cut short"},
        {"an unknown row filter", handMade(std::string("\x07\1\2\3\4\5\6\7\x08", 9)), "unknown row filter 7"},
        {"rows that do not inflate", handMade(std::string("\0\1\2\3\4\5\6\7\x08", 9), false), "damaged image data"},
        {"too few rows", handMade(std::string("\0\1\2\3", 4)), "damaged image data"},
        {"not a PNG", "GIF89a and more", "not a PNG"},
        // 16384 x 16384 promised by a few bytes: refused before a gigabyte is allocated.
        {"a huge RGBA header over a few rows",
         handMade(std::string(4, '\0'), true, std::string("\0\0\x40\0\0\0\x40\0\x08\x06\0\0\0", 13)),
         "damaged image data"},
        {"a huge grey header over a few rows",
         handMade(std::string(4, '\0'), true, std::string("\0\0\x40\0\0\0\x40\0\x01\x00\0\0\0", 13)),
         "damaged image data"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // `out` and `why` are reused on purpose: `out` still holds the good picture's 8 bytes
        // before the first case, so the checks below also show that a refusal empties it and sets
        // a new reason.
        EXPECT_FALSE(decodePng(bytesOf(c.bytes), out, why));
        EXPECT_EQ(why, c.reason);
        EXPECT_TRUE(out.rgba.empty());
    }
}

// Each byte of a picture changed in turn: every change is refused or, where no check covers
// it, still decodes to a picture of the stated size; nothing reads or writes out of bounds.
TEST(PngDecoder, AnyOneChangedByteIsRefusedOrHarmless) {
    const std::string png = encode(picture(4), 4, PNG_ALL_FILTERS);
    ASSERT_FALSE(png.empty());
    int refused = 0;
    for (size_t at = 0; at < png.size(); ++at) {
        // Flips the lowest bit, the highest bit and all eight; none of the masks is zero, so the
        // byte really changes each time.
        for (uint8_t flip : {uint8_t{0x01}, uint8_t{0x80}, uint8_t{0xff}}) {
            std::string damaged = png;
            damaged[at] = static_cast<char>(damaged[at] ^ flip);
            DecodedPicture out;
            std::string why;
            if (decodePng(bytesOf(damaged), out, why)) {
                EXPECT_EQ(out.rgba.size(), static_cast<size_t>(out.width) * out.height * 4) << at;
            } else {
                EXPECT_FALSE(why.empty()) << at;
                ++refused;
            }
        }
    }
    // Without this the test would also pass if the decoder accepted every damaged file.
    EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace eng
