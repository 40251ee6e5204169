/*
 * Checks HttpRequestReader through its public methods, with requests written out as text. One
 * table holds requests that must come out whole and another those that must be refused, and a
 * shared helper feeds both in pieces, so that a result depending on how the bytes were split would
 * show. Two further tests call the reader directly, for a long run of chunks and for the wish for
 * "100 Continue".
 */
#include "server/http_request_reader.h"

#include <gtest/gtest.h>

namespace server {
namespace {

using State = HttpRequestReader::State;

// Small limits let short strings pass them. A chunked request may then take 1024 + 2 * 100 = 1224
// bytes in all, framing included.
constexpr std::size_t kHead = 1024;
constexpr std::size_t kBody = 100;

// Feeds `text` in pieces of `step` bytes and returns the final state.
State feedInSteps(HttpRequestReader& r, const std::string& text, std::size_t step) {
    State s = State::More;
    // Stops at the first final state, so later pieces are not fed. substr() shortens the last
    // piece by itself.
    for (std::size_t i = 0; i < text.size() && s == State::More; i += step) s = r.feed(text.substr(i, step));
    return s;
}

TEST(HttpRequestReaderTest, RequestsEndWhereTheirHeadAndBodySayWhateverTheReads) {
    struct Case {
        const char* name;
        std::string request;
        std::string afterIt;  // pipelined bytes that do not belong to it
    };
    const Case cases[] = {
        {"get", "GET /a HTTP/1.1\r\nHost: x\r\n\r\n", "GET /b HTTP/1.1\r\n\r\n"},
        {"bare line feeds", "GET /a HTTP/1.1\nHost: x\n\n", ""},
        {"sized body", "POST / HTTP/1.1\r\nContent-Length: 6\r\n\r\nR = 10", "junk"},
        {"sized body, odd case", "POST / HTTP/1.1\r\ncOnTeNt-LeNgTh:  6 \r\n\r\nR = 10", ""},
        {"chunked", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nR =\r\n3;ext=1\r\n 10\r\n0\r\n\r\n", "x"},
        {"chunked with trailers", "POST / HTTP/1.1\r\nTransfer-Encoding: Chunked\r\n\r\na\r\n0123456789\r\n0\r\nT: 1\r\n\r\n",
         ""},
        {"body of exactly the limit", "POST / HTTP/1.1\r\nContent-Length: 100\r\n\r\n" + std::string(100, 'b'), ""},
    };
    for (const Case& c : cases) {
        // Steps of 1 split each line end and chunk line between two feeds; 4096 brings a request
        // and the bytes after it in one go.
        for (std::size_t step : {std::size_t(1), std::size_t(7), std::size_t(4096)}) {
            HttpRequestReader r(kHead, kBody);
            EXPECT_EQ(feedInSteps(r, c.request + c.afterIt, step), State::Whole) << c.name << " step " << step;
            // With large steps bytes() also holds pipelined bytes, so only wholeSize() tells where
            // the request ends.
            EXPECT_EQ(r.bytes().substr(0, r.wholeSize()), c.request) << c.name << " step " << step;
        }
        // One byte short is not whole.
        HttpRequestReader r(kHead, kBody);
        // Catches an end found too early, for instance at the "0" chunk instead of at the blank
        // line after it.
        EXPECT_EQ(r.feed(c.request.substr(0, c.request.size() - 1)), State::More) << c.name;
    }
}

TEST(HttpRequestReaderTest, OversizedAndMalformedRequestsAreToldApartEarly) {
    struct Case {
        const char* name;
        std::string request;
        State expected;
    };
    // Far larger than the head limit: in steps of 512 the reader gives up at the third piece, when
    // 1536 bytes exceed 1024.
    const std::string manyHeaders = [] {
        std::string s = "GET / HTTP/1.1\r\n";
        for (int i = 0; i < 100000; ++i) s += "X-" + std::to_string(i) + ": y\r\n";
        return s + "\r\n";
    }();
    // The head over the limit is 16 + 3 + 1024 + 4 = 1047 bytes and does have its blank line, so
    // it reaches the second size check in feed(). In the chunk case, 0x40 twice is 128, more than
    // 100. In the one without a line end, the size 2 covers "ab" and 'c' stands where the line end
    // is due.
    const Case cases[] = {
        {"endless head", "GET / HTTP/1.1\r\n" + std::string(5000, 'a'), State::HeadTooLarge},
        {"a hundred thousand headers", manyHeaders, State::HeadTooLarge},
        {"whole head over the limit", "GET / HTTP/1.1\r\nX: " + std::string(kHead, 'a') + "\r\n\r\n", State::HeadTooLarge},
        {"announced body over the limit", "POST / HTTP/1.1\r\nContent-Length: 101\r\n\r\n", State::BodyTooLarge},
        {"huge announced body", "POST / HTTP/1.1\r\nContent-Length: 268435456\r\n\r\n", State::BodyTooLarge},
        {"chunks over the limit",
         "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n40\r\n" + std::string(64, 'a') + "\r\n40\r\n", State::BodyTooLarge},
        {"one huge chunk", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n10000000\r\n", State::BodyTooLarge},
        {"length not a number", "POST / HTTP/1.1\r\nContent-Length: 1x\r\n\r\n", State::Bad},
        {"negative length", "POST / HTTP/1.1\r\nContent-Length: -1\r\n\r\n", State::Bad},
        {"two lengths", "POST / HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\n", State::Bad},
        {"length and chunks", "POST / HTTP/1.1\r\nContent-Length: 1\r\nTransfer-Encoding: chunked\r\n\r\n", State::Bad},
        {"other coding", "POST / HTTP/1.1\r\nTransfer-Encoding: gzip\r\n\r\n", State::Bad},
        {"chunk size not hex", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", State::Bad},
        {"chunk without line end", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nabc\r\n", State::Bad},
        {"folded header", "GET / HTTP/1.1\r\nX: a\r\n b\r\n\r\n", State::Bad},
    };
    for (const Case& c : cases) {
        HttpRequestReader r(kHead, kBody);
        EXPECT_EQ(feedInSteps(r, c.request, 512), c.expected) << c.name;
        EXPECT_FALSE(r.why().empty()) << c.name;
        // Judged before much more than the limits was kept.
        EXPECT_LE(r.bytes().size(), kHead + 2 * kBody + 512) << c.name;
        // A refusal is final: more bytes must not change the state.
        EXPECT_EQ(r.feed("more"), c.expected) << c.name;
    }
}

TEST(HttpRequestReaderTest, AStreamOfChunksIsCutOffAtTheLimit) {
    // Tiny chunks cost six bytes of framing per byte of body: the framing counts as well.
    HttpRequestReader r(kHead, kBody);
    ASSERT_EQ(r.feed("POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n"), State::More);
    State s = State::More;
    int chunks = 0;
    // The count only keeps a reader that never refuses from looping for ever. With these limits
    // the refusal comes at chunk 101, where the payload would be 100 + 1; by then 47 + 101 * 6 =
    // 653 bytes are kept.
    while (s == State::More && chunks < 100000) {
        s = r.feed("1\r\nx\r\n");
        ++chunks;
    }
    EXPECT_EQ(s, State::BodyTooLarge);
    EXPECT_LE(r.bytes().size(), kHead + 2 * kBody + 6);
}

TEST(HttpRequestReaderTest, ContinueIsWantedOnlyWhileABodyIsDue) {
    HttpRequestReader r(kHead, kBody);
    r.feed("POST / HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: 2\r\n");
    // The blank line has not arrived, so the head is not judged yet, although the Expect line is
    // already in the buffer.
    EXPECT_FALSE(r.wantsContinue());
    r.feed("\r\n");
    EXPECT_TRUE(r.wantsContinue());
    EXPECT_EQ(r.feed("ok"), State::Whole);
    // Once the body is in, the state is no longer More and the wish lapses.
    EXPECT_FALSE(r.wantsContinue());

    HttpRequestReader empty(kHead, kBody);
    // An announced length of 0 makes the request whole with its head, so the client has nothing to
    // wait for.
    EXPECT_EQ(empty.feed("POST / HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: 0\r\n\r\n"), State::Whole);
    EXPECT_FALSE(empty.wantsContinue());
}

}  // namespace
}  // namespace server
