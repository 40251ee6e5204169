/*
 * Converts between raw bytes and the frame header; it keeps no state and copies no payload.
 */
#include "net/frame.h"

namespace net {

FrameStatus splitFrame(const uint8_t* data, size_t size, size_t maxFrameSize, Frame& out) {
    if (size < kFrameHeaderSize) return FrameStatus::Incomplete;
    // Bytes 00 00 01 02 give 1 * 256 + 2 = 258, a frame of 266 bytes in total.
    const uint32_t length = (uint32_t{data[4]} << 24) | (uint32_t{data[5]} << 16) |
                            (uint32_t{data[6]} << 8) | uint32_t{data[7]};
    // Compared in 64 bits: a length near 4 GiB must not wrap around.
    const uint64_t total = uint64_t{kFrameHeaderSize} + length;
    if (total > maxFrameSize) return FrameStatus::Oversized;
    if (total > size) return FrameStatus::Incomplete;
    // `out` is written only for a complete frame; its payload points into `data` and is valid only
    // as long as that buffer.
    out.type = data[0];
    out.payload = data + kFrameHeaderSize;
    out.length = length;
    return FrameStatus::Complete;
}

void writeFrameHeader(uint8_t* out, uint8_t type, uint32_t length) {
    out[0] = type;
    out[1] = 0;
    out[2] = 0;
    out[3] = 0;
    out[4] = static_cast<uint8_t>(length >> 24);
    out[5] = static_cast<uint8_t>(length >> 16);
    out[6] = static_cast<uint8_t>(length >> 8);
    out[7] = static_cast<uint8_t>(length);
}

}  // namespace net
