/*
 * Checks the wire format byte by byte against literal arrays, so that a reader and a writer
 * sharing the same mistake could not pass by agreeing with each other. The other cases cover the
 * sticky error, text slots and the clamping of amounts.
 */
#include "server/wire.h"

#include <gtest/gtest.h>

namespace server {
namespace {

TEST(Wire, FrameHeaderIsTypeThreeZeroesAndBigEndianLength) {
    std::vector<uint8_t> payload(90, 0xAB);
    std::vector<uint8_t> out;
    appendFrame(out, 82, payload);
    ASSERT_EQ(out.size(), 98u);
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 8), (std::vector<uint8_t>{0x52, 0, 0, 0, 0, 0, 0, 0x5A}));
    const auto h = readHeader(out);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->type, 82);
    EXPECT_EQ(h->length, 90u);
    // Seven bytes are one short of a header, the largest size that must be refused.
    EXPECT_FALSE(readHeader(std::span<const uint8_t>(out.data(), 7)));
}

TEST(Wire, ReaderTakesBigEndianFieldsAndTexts) {
    // The catch report example: cursor 7, entry 1234, value 3, multiplier 10, water 3000.
    const std::vector<uint8_t> b = {0x00, 0x07, 0x04, 0xD2, 0x00, 0x03, 0x00, 0x0A, 0x00, 0x00, 0x0B, 0xB8};
    PayloadReader r(b);
    EXPECT_EQ(r.s16(), 7);
    EXPECT_EQ(r.u16(), 1234);
    EXPECT_EQ(r.s16(), 3);
    EXPECT_EQ(r.s16(), 10);
    EXPECT_EQ(r.s32(), 3000);
    EXPECT_TRUE(r.ok());

    // 0xFFCE is 65486 unsigned; as a signed 16-bit value it is 65486 - 65536 = -50.
    const std::vector<uint8_t> negative = {0xFF, 0xCE};
    PayloadReader n(negative);
    EXPECT_EQ(n.s16(), -50);
}

TEST(Wire, ReaderErrorIsSticky) {
    const std::vector<uint8_t> b = {1, 2, 3};
    PayloadReader r(b);
    EXPECT_EQ(r.u16(), 0x0102);
    EXPECT_EQ(r.u16(), 0);  // runs past the end
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.u8(), 0);  // a byte remains but the error stays
    EXPECT_FALSE(r.ok());
}

TEST(Wire, TextFieldNeedsItsTerminator) {
    // The 'x' after the first NUL must not show up in the text.
    std::vector<uint8_t> field = {'a', 'b', 0, 'x', 0};
    PayloadReader ok(field);
    EXPECT_EQ(ok.text(5), "ab");
    EXPECT_TRUE(ok.ok());

    std::vector<uint8_t> full = {'a', 'b', 'c'};
    PayloadReader bad(full);
    EXPECT_EQ(bad.text(3), "");
    EXPECT_FALSE(bad.ok());
}

TEST(Wire, WriterZeroFillsAndCutsTexts) {
    PayloadWriter w(8);
    w.text("abcdef", 4).s16(-2).u8(7);
    EXPECT_TRUE(w.ok());
    // The text slot keeps "abc" and its NUL, -2 becomes 0xFFFE, and the eighth byte is never
    // written, so it stays zero.
    EXPECT_EQ(w.bytes(), (std::vector<uint8_t>{'a', 'b', 'c', 0, 0xFF, 0xFE, 7, 0}));

    PayloadWriter over(3);
    over.u16(1).u16(2);
    EXPECT_FALSE(over.ok());
    // One byte is left when the second u16 asks for two. Nothing of it is written, not even its
    // high byte.
    EXPECT_EQ(over.bytes(), (std::vector<uint8_t>{0, 1, 0}));
}

TEST(Wire, AmountsAreClampedToSigned32Bits) {
    EXPECT_EQ(clampToInt32(5'000'000'000), INT32_MAX);
    EXPECT_EQ(clampToInt32(-5'000'000'000), INT32_MIN);
    EXPECT_EQ(clampToInt32(-7), -7);
}

}  // namespace
}  // namespace server
