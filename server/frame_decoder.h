#pragma once
// Cuts a byte stream into frames and judges each header before its payload is buffered,
// so that a peer can never make the server hold more than one frame of the largest
// allowed size.

#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace server {

// The frames a peer may send on one connection: message type -> exact payload length.
struct FrameRules {
    std::map<uint8_t, uint32_t> lengths;
    uint32_t maxFrame = 4096;  // payload bytes; checked before the type's own length
};

struct Frame {
    uint8_t type = 0;
    std::span<const uint8_t> payload;  // valid until the next feed()
};

class FrameDecoder {
public:
    explicit FrameDecoder(const FrameRules& rules) : m_rules(rules) {}

    // Adds received bytes. Call next() until it returns false before adding more.
    void feed(std::span<const uint8_t> bytes);

    // Takes the next complete frame. False when no whole frame is buffered or after an
    // error; error() then says why (empty while the stream is sound).
    bool next(Frame& out);

    const std::string& error() const { return m_error; }
    // Bytes of an unfinished frame: a non-zero value at end of stream is a truncated frame.
    std::size_t pending() const { return m_buffer.size() - m_start; }

private:
    bool judge(uint8_t type, uint32_t length);

    const FrameRules& m_rules;
    std::vector<uint8_t> m_buffer;
    std::size_t m_start = 0;  // first byte not yet handed out
    std::string m_error;
};

}  // namespace server
