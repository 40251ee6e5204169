/*
 * Exercises the binary reader on hand-built lists and on bytes that plistBytes writes. assemble
 * lays out header, objects, offset table and trailer from encoded objects, and its last two
 * arguments let a test put a wrong top object or count into the trailer. The damaged inputs go
 * through parsePlist as well as parseBinaryPlist.
 */
#include "engine/resource/binary_plist.h"

#include <gtest/gtest.h>

#include "engine/resource/plist.h"

namespace eng {
namespace {

using Bytes = std::vector<uint8_t>;

// Builds a binary list from its objects (already encoded, references one byte wide).
Bytes assemble(const std::vector<Bytes>& objects, uint8_t top = 0, uint64_t claimedCount = 0) {
    Bytes out = {'b', 'p', 'l', 'i', 's', 't', '0', '0'};
    std::vector<uint8_t> offsets;
    for (const Bytes& o : objects) {
        offsets.push_back(static_cast<uint8_t>(out.size()));
        out.insert(out.end(), o.begin(), o.end());
    }
    size_t table = out.size();
    out.insert(out.end(), offsets.begin(), offsets.end());
    Bytes trailer(32, 0);
    trailer[6] = 1;  // offset width
    trailer[7] = 1;  // reference width
    // Zero stands for the true number of objects; another value is written as given, even if
    // false.
    uint64_t count = claimedCount ? claimedCount : objects.size();
    for (int i = 0; i < 8; ++i) {
        // Big-endian: i = 0 takes the highest byte with a shift of 56, and i = 7 the lowest with a
        // shift of 0.
        trailer[8 + i] = static_cast<uint8_t>(count >> (56 - 8 * i));
        trailer[24 + i] = static_cast<uint8_t>(static_cast<uint64_t>(table) >> (56 - 8 * i));
    }
    // The last byte of the 8-byte field at 16 to 23, enough for an index up to 255.
    trailer[23] = top;
    out.insert(out.end(), trailer.begin(), trailer.end());
    return out;
}

TEST(BinaryPlist, ReadsEveryKindOfObject) {
    // Objects are numbered from 0 in this order. References 1 to 6 are the keys and 7 to 12 their
    // values, so "i" leads to object 7, which is 42.
    Bytes b = assemble({
        {0xD6, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},       // dict of six
        {0x51, 'i'}, {0x51, 'f'}, {0x51, 'u'}, {0x51, 'w'}, {0x51, 't'}, {0x51, 'n'},
        {0x10, 0x2A},                                          // 42
        {0x22, 0x3F, 0xC0, 0x00, 0x00},                        // float32 1.5
        {0x62, 0x00, 0xE9, 0xD8, 0x3D},                        // "é" then a lone surrogate
        {0x14, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},  // 16-byte -1
        {0x09},                                                // true
        {0xA2, 7, 7},                                          // [42, 42]
    });
    auto v = parseBinaryPlist(b);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->getInt("i"), 42);
    EXPECT_DOUBLE_EQ(v->getReal("f"), 1.5);
    // 0x00E9 becomes C3 A9; 0xD83D has no second half after it and becomes U+FFFD, which is EF BF
    // BD.
    EXPECT_EQ(v->getString("u"), "\xc3\xa9\xef\xbf\xbd");
    EXPECT_EQ((*v)["w"].asInt64(), -1);
    EXPECT_TRUE(v->getBool("t"));
    EXPECT_EQ((*v)["n"].size(), 2u);
}

TEST(BinaryPlist, DamagedListsGiveNothing) {
    Bytes good = assemble({{0xD1, 1, 2}, {0x51, 'k'}, {0x10, 1}});
    // The intact list must parse, or the cases derived from it would prove nothing.
    ASSERT_TRUE(parseBinaryPlist(good));
    Bytes deep;
    {
        // 200 nested arrays, each holding the next.
        std::vector<Bytes> objs;
        for (int i = 0; i < 200; ++i) objs.push_back({0xA1, static_cast<uint8_t>(i + 1)});
        objs.push_back({0x09});
        deep = assemble(objs);
    }
    Bytes shared;
    {
        // 40 levels of arrays holding the next one twice: 2^40 values if expanded.
        std::vector<Bytes> objs;
        // Depth stays near 40, under the limit of 128, so it is the count of decoded values that
        // ends this one.
        for (int i = 0; i < 40; ++i) objs.push_back({0xA2, static_cast<uint8_t>(i + 1), static_cast<uint8_t>(i + 1)});
        objs.push_back({0x09});
        shared = assemble(objs);
    }
    Bytes truncatedString = good;
    // The list has 50 bytes, and 50 - 32 - 3 + 1 = 16 is the second entry of the table that starts
    // at 15. Objects end at 15, so an offset of 40 is refused.
    truncatedString[good.size() - 32 - 3 + 1] = 40;  // move the key's offset past the objects
    struct Case {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"key that is not a text", assemble({{0xD1, 1, 1}, {0x10, 7}})},
        {"array holding itself", assemble({{0xA1, 0}})},
        {"nesting too deep", deep},
        {"shared references that expand without end", shared},
        {"reference past the objects", assemble({{0xA1, 9}, {0x09}})},
        {"offset past the objects", truncatedString},
        {"string longer than the file", assemble({{0x5F, 0x10, 0x7F, 'a'}})},
        {"count claims more objects than the table", assemble({{0x09}}, 0, 1000)},
        {"top object outside", assemble({{0x09}}, 5)},
        {"unknown marker", assemble({{0x70}})},
        {"only the header", {'b', 'p', 'l', 'i', 's', 't', '0', '0'}},
        {"trailer cut", Bytes(good.begin(), good.end() - 1)},
    };
    // In the "trailer cut" case the trailer is taken to start one byte early, so the offset width
    // is read from an unused zero byte and refused.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(parseBinaryPlist(c.bytes).has_value());
        EXPECT_FALSE(parsePlist(c.bytes).has_value());
    }
}

TEST(BinaryPlist, ReadsWhatLibplistWrites) {
    // The values reach less common paths: -5 needs at least 8 bytes to read back negative, the
    // second character of the text needs a surrogate pair, and 300 data bytes need an extended
    // count.
    Value v = Value::dict({{"neg", -5}, {"big", int64_t{1} << 40}, {"max", INT64_MAX},
                           {"text", "\xe5\xaf\x86\xf0\x9f\x90\x9f"}, {"real", 0.1},
                           {"list", Value::array()}, {"data", Value(Value::Bytes(300, 7))}});
    auto bytes = plistBytes(v, PlistFormat::Binary);
    ASSERT_TRUE(looksLikeBinaryPlist(bytes));
    auto back = parseBinaryPlist(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, v);
}

}  // namespace
}  // namespace eng
