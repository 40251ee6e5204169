#pragma once
// MP3 encoding with LAME (constant bit rate, with the LAME information frame that tells a
// decoder how many samples of priming and padding to drop, so playback is gapless).

#include <cstdint>
#include <string>
#include <vector>

#include "catalogue.h"

namespace sound {

struct Mp3 {
    std::vector<uint8_t> bytes;
    std::string error;  // empty on success
};

// A seamless loop is encoded with the end of the loop before its start and the start after
// its end, and the information frame is told to drop that context: a decoder that honours
// it gets exactly the loop, and its first and last samples were coded with their real
// neighbours, so the loop joins without a click.
Mp3 encodeMp3(const Audio& audio, int kbps, bool seamlessLoop);

// Where the information frame keeps the encoder delay and padding (12 bits each) and its
// own checksum; nullopt-like {0, 0} when `frame` holds no LAME extension.
struct LameTagFields {
    size_t delayPadding = 0;  // offset of the three delay/padding bytes
    size_t crc = 0;           // offset of the big-endian CRC-16 of all bytes before it
};
LameTagFields findLameTag(const std::vector<uint8_t>& frame);

// The checksum of the information frame (CRC-16 with the reflected polynomial 0xA001).
uint16_t lameTagCrc(const uint8_t* data, size_t length);

// Writes `bytes` to `path` through a temporary file renamed into place.
std::string writeBytesAtomically(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace sound
