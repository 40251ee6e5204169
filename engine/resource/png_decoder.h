#pragma once
// PNG pictures decoded straight into straight-alpha RGBA bytes.
//
// The sheets (8-bit RGB or RGBA, not interlaced) take a short way of our own: chunks checked
// by their CRC, the image data inflated by libdeflate in one call (its checksum checked too),
// the rows unfiltered in place. That is where the game's loading time went: zlib's streaming
// inflate took half of the hall's first frame. Every other layout (grey, palette, 16 bits,
// interlaced, RGB with a transparent colour) is read by libpng.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace eng {

struct DecodedPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width x height x 4 bytes, rows from the top
};

// Far above any picture of the game; a damaged header must not ask for gigabytes.
inline constexpr uint32_t kMaxPictureSide = 16384;

bool isPng(std::span<const uint8_t> bytes);

// False with `why` set when the bytes are not a whole, sound PNG of at most
// kMaxPictureSide a side.
bool decodePng(std::span<const uint8_t> bytes, DecodedPicture& out, std::string& why);

}  // namespace eng
