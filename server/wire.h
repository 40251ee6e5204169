#pragma once
// Byte-level pieces of the framed protocol both servers speak: the 8-byte frame header,
// big-endian integers and NUL-terminated text fields in fixed-width slots.
//
// PayloadReader and PayloadWriter keep a sticky error: once a read or write runs past the
// end, every later call is a no-op and ok() stays false, so a handler reads all its fields
// and checks once.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace server {

inline constexpr std::size_t kHeaderSize = 8;

struct FrameHeader {
    uint8_t type = 0;
    uint32_t length = 0;
};

// Reads the header at the front of `bytes`; nothing when fewer than 8 bytes are there.
// The three reserved bytes are ignored.
std::optional<FrameHeader> readHeader(std::span<const uint8_t> bytes);

// Appends one whole frame (header and payload) to `out`.
void appendFrame(std::vector<uint8_t>& out, uint8_t type, std::span<const uint8_t> payload);

class PayloadReader {
public:
    // Reads `bytes` in place; they must outlive the reader.
    explicit PayloadReader(std::span<const uint8_t> bytes) : m_bytes(bytes) {}
    explicit PayloadReader(std::vector<uint8_t>&&) = delete;

    uint8_t u8();
    int8_t s8() { return static_cast<int8_t>(u8()); }
    uint16_t u16();
    int16_t s16() { return static_cast<int16_t>(u16()); }
    uint32_t u32();
    int32_t s32() { return static_cast<int32_t>(u32()); }
    // A text field of `width` bytes: the bytes before the first NUL. A field without a NUL
    // (the text would need all `width` bytes) is an error.
    std::string text(std::size_t width);
    void skip(std::size_t n);

    bool ok() const { return m_ok; }
    std::size_t remaining() const { return m_ok ? m_bytes.size() - m_pos : 0; }

private:
    bool take(std::size_t n);

    std::span<const uint8_t> m_bytes;
    std::size_t m_pos = 0;
    bool m_ok = true;
};

// Writes into a zero-filled buffer of fixed size, the way every payload of the protocol is
// built. Writing past the end sets the sticky error and leaves the buffer as it was.
class PayloadWriter {
public:
    explicit PayloadWriter(std::size_t size) : m_bytes(size, 0) {}

    PayloadWriter& u8(uint8_t v);
    PayloadWriter& s8(int8_t v) { return u8(static_cast<uint8_t>(v)); }
    PayloadWriter& u16(uint16_t v);
    PayloadWriter& s16(int16_t v) { return u16(static_cast<uint16_t>(v)); }
    PayloadWriter& u32(uint32_t v);
    PayloadWriter& s32(int32_t v) { return u32(static_cast<uint32_t>(v)); }
    // Text in a field of `width` bytes; at most width - 1 bytes of it are kept so that the
    // field always ends with a NUL.
    PayloadWriter& text(std::string_view s, std::size_t width);
    PayloadWriter& skip(std::size_t n);

    bool ok() const { return m_ok; }
    const std::vector<uint8_t>& bytes() const { return m_bytes; }

private:
    uint8_t* take(std::size_t n);

    std::vector<uint8_t> m_bytes;
    std::size_t m_pos = 0;
    bool m_ok = true;
};

// Clamps a stored 64-bit amount into the signed 32-bit fields of the protocol.
int32_t clampToInt32(int64_t v);

}  // namespace server
