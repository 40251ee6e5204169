/*
 * Turns the bytes of a PNG into 8-bit RGBA pixels, or gives false with a reason in `why`. The
 * chunks are walked and checked first, then the side limits and the amount of image data, so that
 * an impossible header is refused before pixel memory is reserved. Plain 8-bit RGB and RGBA
 * pictures without interlacing are then inflated with libdeflate and unfiltered here, row by row
 * from the top, since a row may depend on the one above. Other layouts go to libpng from the
 * original bytes.
 */
#include "engine/resource/png_decoder.h"

#include <libdeflate.h>
#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace eng {
namespace {

// Each byte is widened before its shift; as a plain int, a first byte of 128 or more would
// overflow at 24 bits. Example: 00 00 01 00 gives 256.
uint32_t be32(const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

// Run on both decoding paths before buffers are sized, so width and height are known to be within
// the limit when they are multiplied.
bool sideOk(uint32_t w, uint32_t h, std::string& why) {
    if (w == 0 || h == 0) {
        why = "no pixels";
        return false;
    }
    if (w > kMaxPictureSide || h > kMaxPictureSide) {
        why = "larger than " + std::to_string(kMaxPictureSide) + " px a side";
        return false;
    }
    return true;
}

bool decodeWithLibpng(std::span<const uint8_t> bytes, DecodedPicture& out, std::string& why) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        // The text is copied out before the image is freed.
        why = image.message;
        png_image_free(&image);
        return false;
    }
    if (!sideOk(image.width, image.height, why)) {
        png_image_free(&image);
        return false;
    }
    // Must be set between the two libpng calls: it selects the conversion and also determines what
    // PNG_IMAGE_SIZE returns.
    image.format = PNG_FORMAT_RGBA;
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows. After success libpng has already released its
    // own state, so only the failure paths free it.
    if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
        why = image.message;
        png_image_free(&image);
        return false;
    }
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    return true;
}

struct Header {
    uint32_t width = 0, height = 0;
    uint8_t depth = 0, colour = 0, compression = 0, filter = 0, interlace = 0;
};

// The chunks, each checked by its CRC: the header, the image data joined, and whether a
// transparent colour or the end was seen.
struct Chunks {
    Header header;
    bool sawHeader = false, sawEnd = false, transparentColour = false;
    std::vector<uint8_t> data;
};

bool readChunks(std::span<const uint8_t> bytes, Chunks& c, std::string& why) {
    const uint8_t* p = bytes.data();
    const size_t size = bytes.size();
    // Starts behind the 8-byte signature, which the caller has checked.
    size_t pos = 8;
    // The joined image data can't be longer than the file, so one reservation is enough.
    c.data.reserve(size);
    // Twelve bytes are the least a chunk takes: length, type and CRC, 4 each.
    while (pos + 12 <= size) {
        const uint32_t length = be32(p + pos);
        // Compared by subtraction, which can't go below zero under the loop condition, so a huge
        // length can't run past the buffer. Such a chunk ends as "cut short".
        if (length > size - pos - 12) break;
        const uint8_t* type = p + pos + 4;
        const uint8_t* body = type + 4;
        // The CRC covers the type and the body but not the length field, hence length + 4.
        if (static_cast<uint32_t>(libdeflate_crc32(0, type, length + 4)) != be32(body + length)) {
            why = std::string("damaged ") + std::string(reinterpret_cast<const char*>(type), 4) + " chunk";
            return false;
        }
        if (std::memcmp(type, "IHDR", 4) == 0 && length == 13) {
            c.header = {be32(body), be32(body + 4), body[8], body[9], body[10], body[11], body[12]};
            c.sawHeader = true;
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            // The image data is one zlib stream that may be split at any byte, so the parts are
            // joined in file order before inflating.
            c.data.insert(c.data.end(), body, body + length);
        } else if (std::memcmp(type, "tRNS", 4) == 0) {
            c.transparentColour = true;
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            c.sawEnd = true;
            return true;
        }
        // A 13-byte header chunk at 8 moves the position to 8 + 12 + 13 = 33.
        pos += 12 + size_t{length};
    }
    why = "cut short";
    return false;
}

// Deflate expands at most about 1,032 times, so a header promising more rows than the image
// data could inflate to is refused before its picture is allocated: a few bytes could
// otherwise ask for a gigabyte. Interlacing only adds to the rows counted here.
bool dataCanHold(const Header& h, size_t dataBytes) {
    int channels = 0;
    switch (h.colour) {
    case 0: case 3: channels = 1; break;
    case 4: channels = 2; break;
    case 2: channels = 3; break;
    case 6: channels = 4; break;
    default: return true;  // the reader that takes the layout names the fault
    }
    const uint64_t rowBits = uint64_t{h.width} * channels * std::max<uint8_t>(h.depth, 1);
    // Each row is rounded up to whole bytes and has one filter byte in front.
    const uint64_t raw = uint64_t{h.height} * ((rowBits + 7) / 8 + 1);
    // Example: 1000 x 1000 RGBA at depth 8 needs 1000 * 4001 = 4,001,000 bytes; divided by 1032
    // that is 3876, so at least 3812 bytes of data are required.
    return raw / 1032 <= dataBytes + 64;
}

// Picks whichever of left, above and upper left is nearest to a + b - c, with ties going in that
// order. For 10, 20 and 15 the estimate is 15, so the result is 15.
uint8_t paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
    return static_cast<uint8_t>(pb <= pc ? b : c);
}

// Undoes the row's filter in place; `prev` is the row above, already unfiltered (null for
// the first row). `bpp` bytes make one pixel.
bool unfilter(uint8_t filter, uint8_t* row, const uint8_t* prev, size_t stride, size_t bpp) {
    switch (filter) {
        case 0: return true;
        case 1:
            // Runs left to right because each byte adds the already restored one a pixel earlier;
            // the first pixel has no left neighbour and stays as it is.
            for (size_t i = bpp; i < stride; ++i) row[i] = static_cast<uint8_t>(row[i] + row[i - bpp]);
            return true;
        case 2:
            // Without a row above, the value to add counts as 0 and the row is already right.
            if (prev)
                for (size_t i = 0; i < stride; ++i) row[i] = static_cast<uint8_t>(row[i] + prev[i]);
            return true;
        case 3:
            for (size_t i = 0; i < stride; ++i) {
                const int left = i >= bpp ? row[i - bpp] : 0, up = prev ? prev[i] : 0;
                // The sum is taken as int, since it may pass 255: 200 and 100 average to 150. Only
                // the final addition wraps at 8 bits.
                row[i] = static_cast<uint8_t>(row[i] + (left + up) / 2);
            }
            return true;
        case 4:
            for (size_t i = 0; i < stride; ++i) {
                const int left = i >= bpp ? row[i - bpp] : 0, up = prev ? prev[i] : 0;
                const int upLeft = prev && i >= bpp ? prev[i - bpp] : 0;
                row[i] = static_cast<uint8_t>(row[i] + paeth(left, up, upLeft));
            }
            return true;
        default: return false;
    }
}

struct DecompressorFree {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

}  // namespace

// The size is tested first, so the signature check never reads beyond a short input.
bool isPng(std::span<const uint8_t> bytes) { return bytes.size() >= 8 && png_sig_cmp(bytes.data(), 0, 8) == 0; }

bool decodePng(std::span<const uint8_t> bytes, DecodedPicture& out, std::string& why) {
    out = {};
    if (!isPng(bytes)) {
        why = "not a PNG";
        return false;
    }
    Chunks c;
    if (!readChunks(bytes, c, why)) return false;
    if (!c.sawHeader) {
        why = "no header";
        return false;
    }
    const Header& h = c.header;
    if (!sideOk(h.width, h.height, why)) return false;
    if (!dataCanHold(h, c.data.size())) {
        why = "damaged image data";
        return false;
    }
    // An RGB picture with a transparent colour needs its alpha worked out per pixel, so it is left
    // to libpng.
    const bool rgba = h.colour == 6, rgb = h.colour == 2 && !c.transparentColour;
    if (h.depth != 8 || !(rgba || rgb) || h.compression != 0 || h.filter != 0 || h.interlace != 0)
        return decodeWithLibpng(bytes, out, why);

    const size_t bpp = rgba ? 4 : 3;
    const size_t stride = size_t{h.width} * bpp;
    const size_t rawSize = size_t{h.height} * (stride + 1);
    // RGBA rows are unfiltered and moved down into the same buffer, which ends a little
    // larger than the picture; RGB rows are widened into a second one.
    std::vector<uint8_t> raw(rawSize);
    std::unique_ptr<libdeflate_decompressor, DecompressorFree> inflater(libdeflate_alloc_decompressor());
    size_t inflated = 0;
    // The output must fill the buffer exactly. Longer data is refused for lack of space, shorter
    // data by the size comparison, so no row is left unwritten.
    if (!inflater || libdeflate_zlib_decompress(inflater.get(), c.data.data(), c.data.size(), raw.data(), rawSize,
                                                &inflated) != LIBDEFLATE_SUCCESS ||
        inflated != rawSize) {
        why = "damaged image data";
        return false;
    }
    std::vector<uint8_t> widened;
    if (rgb) widened.resize(size_t{h.width} * h.height * 4);
    const uint8_t* prev = nullptr;
    for (size_t y = 0; y < h.height; ++y) {
        uint8_t* row = raw.data() + y * (stride + 1);
        if (!unfilter(row[0], row + 1, prev, stride, bpp)) {
            why = "unknown row filter " + std::to_string(row[0]);
            return false;
        }
        if (rgba) {
            uint8_t* dest = raw.data() + y * stride;
            // Row y moves down by y + 1 bytes, dropping the filter bytes before it. Source and
            // target overlap, hence memmove; the target ends before the next row begins, so unread
            // data stays intact.
            std::memmove(dest, row + 1, stride);
            // The moved copy is the one to refer to, because the move may have overwritten part of
            // the row's old place.
            prev = dest;
        } else {
            uint8_t* dest = widened.data() + y * h.width * 4;
            for (size_t x = 0; x < h.width; ++x) {
                std::memcpy(dest + x * 4, row + 1 + x * 3, 3);
                dest[x * 4 + 3] = 255;
            }
            // The next row's filter works on 3-byte pixels, so it needs the row in `raw`, not the
            // widened one.
            prev = row + 1;
        }
    }
    if (rgba) {
        // Cuts off the surplus at the end, one byte for each row's filter.
        raw.resize(size_t{h.width} * h.height * 4);
        out.rgba = std::move(raw);
    } else {
        out.rgba = std::move(widened);
    }
    // Set last, so both stay 0 when decoding fails.
    out.width = static_cast<int>(h.width);
    out.height = static_cast<int>(h.height);
    return true;
}

}  // namespace eng
