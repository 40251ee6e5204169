/*
 * Checks the decoder at the borders of its input: frames split and joined across feeds, headers
 * refused before their payload, and a frame cut short. Each test builds its bytes, feeds them,
 * then looks at next(), error() and pending().
 */
#include "server/frame_decoder.h"

#include <gtest/gtest.h>

#include "server/wire.h"

namespace server {
namespace {

FrameRules rules() {
    FrameRules r;
    r.lengths = {{3, 2}, {13, 1}};
    r.maxFrame = 100;
    return r;
}

std::vector<uint8_t> frame(uint8_t type, std::vector<uint8_t> payload) {
    std::vector<uint8_t> out;
    appendFrame(out, type, payload);
    return out;
}

TEST(FrameDecoder, CutsFramesThatArriveInPiecesAndTogether) {
    const FrameRules r = rules();
    // The decoder keeps a reference to its rules, so they need a named local that outlives it;
    // passing rules() directly would leave it dangling.
    FrameDecoder d(r);
    auto bytes = frame(3, {0x00, 0x64});
    const auto second = frame(13, {1});
    bytes.insert(bytes.end(), second.begin(), second.end());

    Frame f;
    // The two frames take 10 and 9 bytes, so the second feed brings the other 14 and completes
    // both.
    d.feed(std::span<const uint8_t>(bytes.data(), 5));  // part of the first header
    EXPECT_FALSE(d.next(f));
    d.feed(std::span<const uint8_t>(bytes.data() + 5, bytes.size() - 5));
    ASSERT_TRUE(d.next(f));
    EXPECT_EQ(f.type, 3);
    EXPECT_EQ(std::vector<uint8_t>(f.payload.begin(), f.payload.end()), (std::vector<uint8_t>{0x00, 0x64}));
    ASSERT_TRUE(d.next(f));
    EXPECT_EQ(f.type, 13);
    EXPECT_FALSE(d.next(f));
    EXPECT_TRUE(d.error().empty());
    EXPECT_EQ(d.pending(), 0u);
}

TEST(FrameDecoder, JudgesTheHeaderBeforeThePayloadArrives) {
    struct Case {
        const char* name;
        std::vector<uint8_t> header;
        const char* error;
    };
    // The last length is 0x7FFFFFFF, which is also wrong for type 3, but the limit of 100 is
    // checked first and gives the message.
    const Case cases[] = {
        {"unknown type", {99, 0, 0, 0, 0, 0, 0, 1}, "unknown message type 99"},
        {"wrong length for its type", {3, 0, 0, 0, 0, 0, 0, 3}, "message 3 with 3 bytes, expected 2"},
        {"larger than the limit", {3, 0, 0, 0, 0x7F, 0xFF, 0xFF, 0xFF}, "larger than the limit"},
    };
    const FrameRules r = rules();
    for (const auto& c : cases) {
        FrameDecoder d(r);
        d.feed(c.header);  // no payload yet: the verdict must not wait for it
        Frame f;
        EXPECT_FALSE(d.next(f)) << c.name;
        // Only a part of the message has to match, so the limit case need not spell out its
        // numbers.
        EXPECT_NE(d.error().find(c.error), std::string::npos) << c.name << ": " << d.error();
    }
}

TEST(FrameDecoder, ReportsAnUnfinishedFrame) {
    const FrameRules r = rules();
    FrameDecoder d(r);
    const auto bytes = frame(3, {0, 1});
    // The whole header and one of two payload bytes: nothing is consumed until the frame is
    // complete, so all 9 stay pending without an error.
    d.feed(std::span<const uint8_t>(bytes.data(), 9));
    Frame f;
    EXPECT_FALSE(d.next(f));
    EXPECT_TRUE(d.error().empty());
    EXPECT_EQ(d.pending(), 9u);
}

}  // namespace
}  // namespace server
