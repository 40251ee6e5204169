#pragma once
// The frame format shared by the hall and game connections, in both directions:
// byte 0 the message type, bytes 1-3 reserved (sent as 0, ignored on receipt), bytes 4-7 the
// payload length (unsigned, big-endian), then the payload.

#include <cstddef>
#include <cstdint>

namespace net {

inline constexpr size_t kFrameHeaderSize = 8;

// One complete frame inside a receive buffer. `payload` is borrowed from that buffer.
struct Frame {
    uint8_t type = 0;
    const uint8_t* payload = nullptr;
    uint32_t length = 0;

    size_t wireSize() const { return kFrameHeaderSize + length; }
};

enum class FrameStatus {
    Incomplete,  // more bytes are needed (the header or part of the payload is missing)
    Complete,    // `out` describes the first frame
    Oversized,   // the announced frame is larger than `maxFrameSize`: it can never arrive
};

// Looks at the first frame of `data`. Never reads past `size`.
FrameStatus splitFrame(const uint8_t* data, size_t size, size_t maxFrameSize, Frame& out);

// Writes the 8-byte header for a frame of `type` carrying `length` payload bytes.
void writeFrameHeader(uint8_t* out, uint8_t type, uint32_t length);

}  // namespace net
