/*
 * Decodes a binary property list into a Value tree and gives up at the first damage it meets.
 * Reader::run checks the trailer and fixes the bounds of the object area; object then decodes the
 * top object and recurses through references, which offsetOf turns into positions. Counts read
 * from the input pass through fits before the bytes they cover are read or copied. The count of
 * decoded values is shared by the whole recursion, so each parse uses a new Reader.
 */
#include "engine/resource/binary_plist.h"

#include <cstring>
#include <string>
#include <vector>

namespace eng {
namespace {

// Layout: "bplist00", the objects, a table of object offsets, and a 32-byte trailer:
// 6 unused bytes, the width of an offset, the width of an object reference, then the
// object count, the top object and the table's offset (8 bytes each, big-endian).
constexpr size_t kHeader = 8;
constexpr size_t kTrailer = 32;
// Also ends containers that refer back to themselves. The top object has depth 0, so 129 levels
// are accepted.
constexpr int kMaxDepth = 128;
// Shared references can make a small file expand to a huge tree; stop well before.
constexpr size_t kMaxValues = 1u << 20;

class Reader {
public:
    explicit Reader(std::span<const uint8_t> b) : m_b(b) {}

    std::optional<Value> run() {
        // Header, trailer and one more byte make 41 the smallest size let through, which also
        // keeps the subtraction below from wrapping.
        if (!looksLikeBinaryPlist(m_b) || m_b.size() < kHeader + kTrailer + 1) return std::nullopt;
        const size_t t = m_b.size() - kTrailer;
        m_offsetSize = m_b[t + 6];
        m_refSize = m_b[t + 7];
        uint64_t count = 0, top = 0, table = 0;
        if (!be(t + 8, 8, &count) || !be(t + 16, 8, &top) || !be(t + 24, 8, &table)) return std::nullopt;
        // A width of 0 would divide by zero here or in fits, and be cannot hold more than 8 bytes.
        if (m_offsetSize < 1 || m_offsetSize > 8 || m_refSize < 1 || m_refSize > 8) return std::nullopt;
        if (count == 0 || top >= count || table < kHeader || table > t) return std::nullopt;
        // Dividing avoids the overflow that a huge count times the width could cause. A 12-byte
        // table of 2-byte offsets admits at most 6 objects, and offsetOf relies on this to stay
        // inside the table.
        if (count > (t - table) / m_offsetSize) return std::nullopt;
        m_count = count;
        m_table = static_cast<size_t>(table);
        m_objectsEnd = m_table;
        return object(top, 0);
    }

private:
    bool be(size_t at, size_t width, uint64_t* out) const {
        // Compares with the bytes that remain, because at + width could overflow.
        if (width > 8 || at > m_b.size() || width > m_b.size() - at) return false;
        uint64_t v = 0;
        // The bytes 0x01 0x2C give 1, then 1 * 256 + 44 = 300.
        for (size_t i = 0; i < width; ++i) v = (v << 8) | m_b[at + i];
        *out = v;
        return true;
    }

    bool offsetOf(uint64_t ref, size_t* out) const {
        if (ref >= m_count) return false;
        uint64_t off = 0;
        if (!be(m_table + static_cast<size_t>(ref) * m_offsetSize, m_offsetSize, &off)) return false;
        // Offsets into the header or the table are refused, so callers can read the marker byte at
        // the result without another check.
        if (off < kHeader || off >= m_objectsEnd) return false;
        *out = static_cast<size_t>(off);
        return true;
    }

    // The element count of a data, string or container object; `at` moves past it.
    bool length(uint8_t low, size_t* at, uint64_t* out) const {
        // A low half of 15 means that the count follows as an integer object: 0x5F 0x10 0x7F
        // announces a string of 127 bytes.
        if (low != 0xF) {
            *out = low;
            return true;
        }
        if (*at >= m_objectsEnd) return false;
        uint8_t marker = m_b[*at];
        if ((marker >> 4) != 0x1 || (marker & 0xF) > 3) return false;
        size_t width = size_t{1} << (marker & 0xF);
        if (!be(*at + 1, width, out)) return false;
        *at += 1 + width;
        return true;
    }

    // True when [at, at + n * unit) lies inside the object area.
    bool fits(size_t at, uint64_t n, size_t unit) const {
        // The first test keeps the subtraction from wrapping. With 10 bytes left and units of 4, n
        // may be at most 2.
        return at <= m_objectsEnd && n <= (m_objectsEnd - at) / unit;
    }

    std::optional<Value> object(uint64_t ref, int depth) {
        // Counts visits, not distinct objects: one referenced twice is decoded and counted twice,
        // which is what stops shared references from expanding exponentially.
        if (depth > kMaxDepth || ++m_values > kMaxValues) return std::nullopt;
        size_t at = 0;
        if (!offsetOf(ref, &at)) return std::nullopt;
        const uint8_t marker = m_b[at];
        const uint8_t low = marker & 0xF;
        ++at;
        switch (marker >> 4) {
            case 0x0:
                if (marker == 0x08) return Value(false);
                if (marker == 0x09) return Value(true);
                // Null and the fill byte give a default Value; std::nullopt would mean damage and
                // fail the whole parse.
                if (marker == 0x00 || marker == 0x0F) return Value();
                return std::nullopt;
            case 0x1: {  // integer of 2^low bytes; 16-byte integers keep their low half
                if (low > 4) return std::nullopt;
                size_t width = size_t{1} << low;
                uint64_t v = 0;
                if (!fits(at, width, 1) || !be(at + (width == 16 ? 8 : 0), width == 16 ? 8 : width, &v)) {
                    return std::nullopt;
                }
                // Only the 8 and 16-byte forms can turn out negative: eight 0xFF bytes give -1,
                // while a single 0xFF gives 255.
                return Value(static_cast<int64_t>(v));
            }
            case 0x2:    // real
            case 0x3: {  // date: a real of seconds since 2001-01-01
                // Reals take 4 or 8 bytes and dates only 8; other widths count as damage.
                if (low != 2 && low != 3) return std::nullopt;
                if (marker >> 4 == 0x3 && low != 3) return std::nullopt;
                size_t width = size_t{1} << low;
                uint64_t bits = 0;
                if (!fits(at, width, 1) || !be(at, width, &bits)) return std::nullopt;
                if (width == 4) {
                    // be has already assembled the number, so its bits can be copied as they are:
                    // 0x3FC00000 becomes 1.5.
                    uint32_t b32 = static_cast<uint32_t>(bits);
                    float f;
                    std::memcpy(&f, &b32, 4);
                    return Value(static_cast<double>(f));
                }
                double d;
                std::memcpy(&d, &bits, 8);
                return Value(d);
            }
            case 0x4: {
                uint64_t n = 0;
                // length must run first: it moves `at` past an extended count, so that fits
                // measures from the first data byte.
                if (!length(low, &at, &n) || !fits(at, n, 1)) return std::nullopt;
                return Value(Value::Bytes(m_b.begin() + static_cast<ptrdiff_t>(at),
                                          m_b.begin() + static_cast<ptrdiff_t>(at + n)));
            }
            case 0x5:
            case 0x6: {
                std::string s;
                if (!string(marker, at, &s)) return std::nullopt;
                return Value(std::move(s));
            }
            case 0x8: {  // UID of low + 1 bytes
                uint64_t v = 0;
                // be refuses widths above 8, so a UID of 9 to 16 bytes fails the parse.
                if (!fits(at, low + 1u, 1) || !be(at, low + 1u, &v)) return std::nullopt;
                return Value(static_cast<int64_t>(v));
            }
            case 0xA:
            case 0xC: {  // array, set
                uint64_t n = 0;
                if (!length(low, &at, &n) || !fits(at, n, m_refSize)) return std::nullopt;
                Value out = Value::array();
                for (uint64_t i = 0; i < n; ++i) {
                    uint64_t r = 0;
                    // The result can be ignored because fits has covered all n references; the
                    // value of r is checked by offsetOf inside object.
                    be(at + static_cast<size_t>(i) * m_refSize, m_refSize, &r);
                    auto item = object(r, depth + 1);
                    if (!item) return std::nullopt;
                    out.push(std::move(*item));
                }
                return out;
            }
            case 0xD: {  // dictionary: n key references, then n value references
                uint64_t n = 0;
                // The limit on n keeps 2 * n from wrapping to a small number that fits would
                // accept.
                if (!length(low, &at, &n) || n > UINT64_MAX / 2 || !fits(at, 2 * n, m_refSize)) {
                    return std::nullopt;
                }
                Value out = Value::dict();
                for (uint64_t i = 0; i < n; ++i) {
                    uint64_t kr = 0, vr = 0;
                    be(at + static_cast<size_t>(i) * m_refSize, m_refSize, &kr);
                    // With n = 2 and one-byte references, the second key's reference is at `at` +
                    // 1 and its value's at `at` + 3.
                    be(at + static_cast<size_t>(n + i) * m_refSize, m_refSize, &vr);
                    size_t keyAt = 0;
                    if (!offsetOf(kr, &keyAt)) return std::nullopt;
                    std::string key;
                    // Keys are decoded directly as strings, so a key of another kind fails the
                    // parse, and keys do not count towards kMaxValues.
                    if (!string(m_b[keyAt], keyAt + 1, &key)) return std::nullopt;
                    auto v = object(vr, depth + 1);
                    if (!v) return std::nullopt;
                    out.set(key, std::move(*v));
                }
                return out;
            }
            default: return std::nullopt;
        }
    }

    // An ASCII (0x5n) or UTF-16 big-endian (0x6n) string, as UTF-8.
    bool string(uint8_t marker, size_t at, std::string* out) {
        const uint8_t kind = marker >> 4;
        if (kind != 0x5 && kind != 0x6) return false;
        uint64_t n = 0;
        if (!length(marker & 0xF, &at, &n)) return false;
        if (kind == 0x5) {
            if (!fits(at, n, 1)) return false;
            out->assign(reinterpret_cast<const char*>(m_b.data() + at), static_cast<size_t>(n));
            return true;
        }
        // Here n counts 16-bit units, not characters or bytes, so a surrogate pair counts as two.
        if (!fits(at, n, 2)) return false;
        out->clear();
        for (uint64_t i = 0; i < n; ++i) {
            uint32_t c = static_cast<uint32_t>(m_b[at + 2 * i] << 8 | m_b[at + 2 * i + 1]);
            // The test of i + 1 keeps the look at the second half inside the string.
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n) {
                uint32_t lo = static_cast<uint32_t>(m_b[at + 2 * i + 2] << 8 | m_b[at + 2 * i + 3]);
                if (lo >= 0xDC00 && lo <= 0xDFFF) {
                    // 0xD83D 0xDC1F gives 0x10000 + 0xF400 + 0x1F = 0x1F41F. The extra step of i
                    // then skips the half already used.
                    c = 0x10000 + ((c - 0xD800) << 10) + (lo - 0xDC00);
                    ++i;
                }
            }
            if (c >= 0xD800 && c <= 0xDFFF) c = 0xFFFD;  // a lone surrogate
            appendUtf8(c, out);
        }
        return true;
    }

    static void appendUtf8(uint32_t c, std::string* out) {
        // For example, 0xE9 takes two bytes: 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9.
        if (c < 0x80) {
            *out += static_cast<char>(c);
        } else if (c < 0x800) {
            *out += static_cast<char>(0xC0 | (c >> 6));
            *out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            *out += static_cast<char>(0xE0 | (c >> 12));
            *out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            *out += static_cast<char>(0xF0 | (c >> 18));
            *out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            *out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }

    // Borrowed for the length of the parse; strings and data are copied out of it into the Value.
    std::span<const uint8_t> m_b;
    size_t m_offsetSize = 0, m_refSize = 0;
    uint64_t m_count = 0;
    size_t m_table = 0, m_objectsEnd = 0;
    size_t m_values = 0;
};

}  // namespace

bool looksLikeBinaryPlist(std::span<const uint8_t> bytes) {
    // The size is tested first because memcmp reads all 8 bytes.
    return bytes.size() >= kHeader && std::memcmp(bytes.data(), "bplist00", kHeader) == 0;
}

std::optional<Value> parseBinaryPlist(std::span<const uint8_t> bytes) { return Reader(bytes).run(); }

}  // namespace eng
