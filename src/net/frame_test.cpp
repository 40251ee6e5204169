/*
 * Checks the layout of frame headers, how splitFrame judges the first bytes of a stream, and how
 * RecvBuffer holds such bytes. The header() helper supplies well-formed headers to both groups of
 * tests. The buffer tests follow a reader's cycle: ask space() for room, write there, commit() the
 * count, look at head(), then consume().
 */
#include "net/frame.h"

#include <gtest/gtest.h>

#include <vector>

#include "net/recv_buffer.h"

namespace net {
namespace {

std::vector<uint8_t> header(uint8_t type, uint32_t length) {
    std::vector<uint8_t> h(kFrameHeaderSize);
    writeFrameHeader(h.data(), type, length);
    return h;
}

TEST(FrameTest, HeaderIsTypeThreeZerosAndBigEndianLength) {
    EXPECT_EQ(header(82, 90), (std::vector<uint8_t>{0x52, 0, 0, 0, 0x00, 0x00, 0x00, 0x5A}));
    EXPECT_EQ(header(1, 0x01020304), (std::vector<uint8_t>{1, 0, 0, 0, 1, 2, 3, 4}));
}

TEST(FrameTest, SplitsTheFirstFrame) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        size_t limit;
        FrameStatus status;
        uint32_t length;
    };
    // Holds 11 of the 12 bytes that an 8-byte header with length 4 calls for.
    std::vector<uint8_t> threeOfFour = header(5, 4);
    threeOfFour.insert(threeOfFour.end(), {1, 2, 3});
    std::vector<uint8_t> twoFrames = header(5, 2);
    twoFrames.insert(twoFrames.end(), {9, 9});
    twoFrames.insert(twoFrames.end(), {7, 0, 0, 0});
    std::vector<uint8_t> reserved = header(17, 0);
    reserved[1] = 0xAA;
    reserved[3] = 0xFF;
    // The limit covers header and payload together: 8 + 8184 = 8192 fits and merely waits for its
    // payload, while 8 + 8185 = 8193 is refused from the header alone. In 32-bit arithmetic 8 +
    // 0xFFFFFFFF would wrap to 7 and look small.
    const Case cases[] = {
        {"empty", {}, 8192, FrameStatus::Incomplete, 0},
        {"seven header bytes", {1, 0, 0, 0, 0, 0, 0}, 8192, FrameStatus::Incomplete, 0},
        {"empty payload", header(13, 0), 8192, FrameStatus::Complete, 0},
        {"payload short by one", threeOfFour, 8192, FrameStatus::Incomplete, 0},
        {"bytes of the next frame behind", twoFrames, 8192, FrameStatus::Complete, 2},
        {"reserved bytes ignored", reserved, 8192, FrameStatus::Complete, 0},
        {"exactly the limit", header(2, 8184), 8192, FrameStatus::Incomplete, 0},
        {"one byte over the limit", header(2, 8185), 8192, FrameStatus::Oversized, 0},
        {"length near 4 GiB does not wrap", header(2, 0xFFFFFFFF), 8192, FrameStatus::Oversized, 0},
    };
    for (const Case& c : cases) {
        Frame f;
        EXPECT_EQ(splitFrame(c.bytes.data(), c.bytes.size(), c.limit, f), c.status) << c.name;
        if (c.status == FrameStatus::Complete) {
            EXPECT_EQ(f.length, c.length) << c.name;
            EXPECT_EQ(f.type, c.bytes[0]) << c.name;
            // The payload points into the caller's bytes, so a frame is usable only while those
            // bytes stay in place.
            EXPECT_EQ(f.payload, c.bytes.data() + kFrameHeaderSize) << c.name;
        }
    }
}

TEST(RecvBufferTest, ReadRoomIsTheCapacityAndNeverMoreThanTheFreeSpace) {
    RecvBuffer b(16);
    size_t room = 0;
    b.space(room);
    EXPECT_EQ(room, 16u);
    // A capacity of 16 allows 32 held bytes: with 16 held the room is still 16, with 26 it is 6,
    // and with 32 it is 0.
    b.commit(16);
    b.space(room);
    EXPECT_EQ(room, 16u);
    b.commit(10);
    b.space(room);
    EXPECT_EQ(room, 6u);
    b.commit(6);
    b.space(room);
    EXPECT_EQ(room, 0u);
}

TEST(RecvBufferTest, ConsumingAFrameKeepsItReadableAndExposesTheNext) {
    RecvBuffer b(64);
    std::vector<uint8_t> stream = header(5, 2);
    stream.insert(stream.end(), {0xAB, 0xCD});
    const std::vector<uint8_t> second = header(17, 1);
    stream.insert(stream.end(), second.begin(), second.end());
    stream.push_back(0xEE);
    size_t room = 0;
    uint8_t* dst = b.space(room);
    std::copy(stream.begin(), stream.end(), dst);
    b.commit(stream.size());

    Frame first;
    ASSERT_EQ(b.head(first), FrameStatus::Complete);
    // Consuming 10 of the 19 bytes leaves 9: the second 8-byte header and its one payload byte.
    b.consume(first.wireSize());
    EXPECT_EQ(first.payload[0], 0xAB);  // still readable after consume
    EXPECT_EQ(first.payload[1], 0xCD);

    Frame next;
    ASSERT_EQ(b.head(next), FrameStatus::Complete);
    EXPECT_EQ(next.type, 17);
    EXPECT_EQ(next.payload[0], 0xEE);
    EXPECT_EQ(b.size(), 9u);

    b.space(room);  // compaction moves the held bytes to the front
    EXPECT_EQ(b.data()[0], 17);
    EXPECT_EQ(b.size(), 9u);
}

TEST(RecvBufferTest, ConsumeBeyondTheHeldBytesEmptiesTheBuffer) {
    RecvBuffer b(8);
    size_t room = 0;
    b.space(room);
    b.commit(5);
    b.consume(0);
    EXPECT_EQ(b.size(), 5u);
    // Asking for 6 when 5 are held empties the buffer instead of wrapping the unsigned size below
    // zero.
    b.consume(6);
    EXPECT_EQ(b.size(), 0u);
}

}  // namespace
}  // namespace net
