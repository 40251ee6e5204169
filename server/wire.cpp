/*
 * Packs and unpacks frame headers, big-endian integers and NUL-terminated text one byte at a time,
 * so the byte order of the host plays no part. The reader and the writer each pass every access
 * through their own take(), which checks the room left and sets the sticky error. The reader's
 * take() leaves m_pos to its caller, while the writer's moves it on and hands back the start of
 * the slot.
 */
#include "server/wire.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace server {

std::optional<FrameHeader> readHeader(std::span<const uint8_t> bytes) {
    if (bytes.size() < kHeaderSize) return std::nullopt;
    FrameHeader h;
    h.type = bytes[0];
    // The length is returned as sent and not compared with the bytes that follow, so the caller
    // has to see for itself that the payload is there.
    h.length = (uint32_t(bytes[4]) << 24) | (uint32_t(bytes[5]) << 16) | (uint32_t(bytes[6]) << 8) |
               uint32_t(bytes[7]);
    return h;
}

void appendFrame(std::vector<uint8_t>& out, uint8_t type, std::span<const uint8_t> payload) {
    const auto n = static_cast<uint32_t>(payload.size());
    const uint8_t header[kHeaderSize] = {type, 0, 0, 0, uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8),
                                         uint8_t(n)};
    out.insert(out.end(), header, header + kHeaderSize);
    out.insert(out.end(), payload.begin(), payload.end());
}

bool PayloadReader::take(std::size_t n) {
    // m_pos never passes the size, so the subtraction cannot wrap, whereas a test of m_pos + n
    // could overflow for a huge n.
    if (!m_ok || m_bytes.size() - m_pos < n) {
        m_ok = false;
        return false;
    }
    return true;
}

uint8_t PayloadReader::u8() {
    if (!take(1)) return 0;
    return m_bytes[m_pos++];
}

uint16_t PayloadReader::u16() {
    if (!take(2)) return 0;
    const uint16_t v = uint16_t((m_bytes[m_pos] << 8) | m_bytes[m_pos + 1]);
    m_pos += 2;
    return v;
}

uint32_t PayloadReader::u32() {
    if (!take(4)) return 0;
    const uint32_t v = (uint32_t(m_bytes[m_pos]) << 24) | (uint32_t(m_bytes[m_pos + 1]) << 16) |
                       (uint32_t(m_bytes[m_pos + 2]) << 8) | uint32_t(m_bytes[m_pos + 3]);
    m_pos += 4;
    return v;
}

std::string PayloadReader::text(std::size_t width) {
    if (!take(width)) return {};
    const uint8_t* begin = m_bytes.data() + m_pos;
    const uint8_t* end = begin + width;
    const uint8_t* nul = std::find(begin, end, uint8_t{0});
    // The whole slot is consumed, not just the text, so the next field is read from its fixed
    // offset.
    m_pos += width;
    if (nul == end) {
        m_ok = false;
        return {};
    }
    return std::string(reinterpret_cast<const char*>(begin), reinterpret_cast<const char*>(nul));
}

void PayloadReader::skip(std::size_t n) {
    if (take(n)) m_pos += n;
}

uint8_t* PayloadWriter::take(std::size_t n) {
    if (!m_ok || m_bytes.size() - m_pos < n) {
        m_ok = false;
        return nullptr;
    }
    uint8_t* p = m_bytes.data() + m_pos;
    m_pos += n;
    return p;
}

PayloadWriter& PayloadWriter::u8(uint8_t v) {
    if (uint8_t* p = take(1)) p[0] = v;
    return *this;
}

PayloadWriter& PayloadWriter::u16(uint16_t v) {
    if (uint8_t* p = take(2)) {
        p[0] = uint8_t(v >> 8);
        p[1] = uint8_t(v);
    }
    return *this;
}

PayloadWriter& PayloadWriter::u32(uint32_t v) {
    if (uint8_t* p = take(4)) {
        p[0] = uint8_t(v >> 24);
        p[1] = uint8_t(v >> 16);
        p[2] = uint8_t(v >> 8);
        p[3] = uint8_t(v);
    }
    return *this;
}

PayloadWriter& PayloadWriter::text(std::string_view s, std::size_t width) {
    if (uint8_t* p = take(width)) {
        // The last byte is left alone because the zero fill already made it the NUL: "abcdef" in a
        // width of 4 copies 3 bytes. Width 0 is a case of its own, as width - 1 would wrap round.
        const std::size_t n = width == 0 ? 0 : std::min(s.size(), width - 1);
        std::memcpy(p, s.data(), n);
    }
    return *this;
}

PayloadWriter& PayloadWriter::skip(std::size_t n) {
    take(n);
    return *this;
}

int32_t clampToInt32(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

}  // namespace server
