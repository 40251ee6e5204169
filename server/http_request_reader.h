#pragma once
// Finds where one HTTP/1.1 request ends in the bytes a client sends, trusting nothing: a
// head of at most `maxHead` bytes, then a body of at most `maxBody` bytes, sized either by
// Content-Length or by the chunked transfer coding. It reads only as much of the head as
// it needs to find the body; the request itself is parsed later, once it is whole.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace server {

class HttpRequestReader {
public:
    enum class State {
        More,          // the request is not whole yet
        Whole,         // bytes() holds it, up to wholeSize()
        HeadTooLarge,  // 431
        BodyTooLarge,  // 413
        Bad,           // 400: why() says what
    };

    HttpRequestReader(std::size_t maxHead, std::size_t maxBody) : m_maxHead(maxHead), m_maxBody(maxBody) {}

    // Adds received bytes. Once the state is no longer More it stays, and bytes are ignored.
    State feed(std::string_view bytes);

    State state() const { return m_state; }
    const std::string& why() const { return m_why; }
    // Everything kept so far; a whole request is its first wholeSize() bytes.
    const std::string& bytes() const { return m_bytes; }
    std::size_t wholeSize() const { return m_state == State::Whole ? m_end : 0; }
    // The head is in, asks for "100 Continue", and a body is still to come.
    bool wantsContinue() const { return m_expectContinue && m_headEnd > 0 && m_state == State::More; }

private:
    State fail(State s, std::string why);
    State headDone();
    State readChunks();

    std::size_t m_maxHead;
    std::size_t m_maxBody;
    State m_state = State::More;
    std::string m_why;
    std::string m_bytes;
    std::size_t m_headEnd = 0;  // bytes of the head, its blank line included; 0 until found
    bool m_chunked = false;
    bool m_expectContinue = false;
    uint64_t m_length = 0;      // Content-Length
    // Chunked body: where the next unread part starts, and the payload so far.
    std::size_t m_cursor = 0;
    uint64_t m_payload = 0;
    bool m_trailers = false;  // past the last chunk, reading the trailer lines
    std::size_t m_end = 0;
};

}  // namespace server
