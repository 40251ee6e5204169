#pragma once
// Byte-exact payload fields: big-endian integers and NUL-padded fixed-width texts.
// Both cursors keep a sticky error once a field would run past the end, so a builder or
// reader checks ok() once at the end instead of after every field.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace net {

class ByteWriter {
public:
    // Writes into `out`, which must be zero-filled: skipped and padding bytes stay 0.
    ByteWriter(uint8_t* out, size_t size) : m_out(out), m_size(size) {}

    ByteWriter& u8(uint32_t v) {
        if (reserve(1)) m_out[m_pos++] = static_cast<uint8_t>(v);
        return *this;
    }
    ByteWriter& be16(uint32_t v) {
        if (reserve(2)) {
            m_out[m_pos++] = static_cast<uint8_t>(v >> 8);
            m_out[m_pos++] = static_cast<uint8_t>(v);
        }
        return *this;
    }
    ByteWriter& be32(uint32_t v) {
        if (reserve(4)) {
            for (int shift = 24; shift >= 0; shift -= 8) m_out[m_pos++] = static_cast<uint8_t>(v >> shift);
        }
        return *this;
    }
    // A text field of `width` bytes: at most width - 1 bytes of `text` (up to its first NUL),
    // the rest zero, so the field always ends with a NUL.
    ByteWriter& text(std::string_view text, size_t width) {
        if (!reserve(width)) return *this;
        const size_t n = std::min({text.size(), text.find('\0'), width > 0 ? width - 1 : 0});
        std::memcpy(m_out + m_pos, text.data(), n);
        m_pos += width;
        return *this;
    }
    ByteWriter& skip(size_t n) {
        if (reserve(n)) m_pos += n;
        return *this;
    }

    bool ok() const { return m_ok; }
    size_t position() const { return m_pos; }

private:
    bool reserve(size_t n) {
        if (!m_ok || n > m_size - m_pos) m_ok = false;
        return m_ok;
    }

    uint8_t* m_out;
    size_t m_size;
    size_t m_pos = 0;
    bool m_ok = true;
};

class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size) : m_data(data), m_size(data ? size : 0) {}

    uint8_t u8() { return has(1) ? m_data[m_pos++] : 0; }
    int8_t s8() { return static_cast<int8_t>(u8()); }
    uint16_t be16() {
        if (!has(2)) return 0;
        const uint16_t v = static_cast<uint16_t>((m_data[m_pos] << 8) | m_data[m_pos + 1]);
        m_pos += 2;
        return v;
    }
    int16_t sbe16() { return static_cast<int16_t>(be16()); }
    uint32_t be32() {
        if (!has(4)) return 0;
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = (v << 8) | m_data[m_pos++];
        return v;
    }
    int32_t sbe32() { return static_cast<int32_t>(be32()); }
    // A text field of `width` bytes: its bytes up to the first NUL (all of them if none).
    std::string text(size_t width) {
        if (!has(width) || width == 0) return {};
        const auto* begin = reinterpret_cast<const char*>(m_data + m_pos);
        const auto* nul = static_cast<const char*>(std::memchr(begin, 0, width));
        m_pos += width;
        return std::string(begin, nul ? static_cast<size_t>(nul - begin) : width);
    }
    // The rest of the payload as text, up to its first NUL.
    std::string restAsText() { return text(m_size - m_pos); }
    ByteReader& skip(size_t n) {
        if (has(n)) m_pos += n;
        return *this;
    }

    bool ok() const { return m_ok; }
    size_t remaining() const { return m_size - m_pos; }

private:
    bool has(size_t n) {
        if (!m_ok || n > m_size - m_pos) m_ok = false;
        return m_ok;
    }

    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
    bool m_ok = true;
};

}  // namespace net
