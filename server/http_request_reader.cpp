/*
 * Accumulates a request's bytes and decides after each feed() whether the request has ended. Until
 * the blank line is found feed() only searches; then headDone() picks out the headers that size
 * the body, and the end is either a fixed offset or found by readChunks(). Nothing is removed from
 * the buffer, so offsets such as m_headEnd and m_cursor stay valid from one call to the next. The
 * first state other than More is final.
 */
#include "server/http_request_reader.h"

#include <algorithm>
#include <cctype>

namespace server {
namespace {

// Bounds how much of an unfinished size or trailer line is kept while its newline is awaited.
constexpr std::size_t kMaxChunkLine = 1024;

std::string lower(std::string_view s) {
    std::string out(s);
    // tolower() is undefined for negative values other than EOF, which a plain char from 0x80 up
    // can be, hence the cast.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Decimal digits only, no sign, no overflow.
bool parseLength(std::string_view s, uint64_t& out) {
    // Eighteen digits stay below 10^18, which fits uint64_t, so the loop cannot wrap.
    if (s.empty() || s.size() > 18) return false;
    out = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        out = out * 10 + uint64_t(c - '0');
    }
    return true;
}

// The size of a chunk-size line: hex digits, then optionally extensions after ';'.
bool parseChunkSize(std::string_view line, uint64_t& out) {
    // Cuts an extension and the '\r' that the line still carries: "3;ext=1\r" becomes "3".
    line = trim(line.substr(0, line.find(';')));
    // Fifteen hex digits stay below 2^60, so the loop cannot wrap. "1A" gives 1 * 16 + 10 = 26.
    if (line.empty() || line.size() > 15) return false;
    out = 0;
    for (char c : line) {
        const int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                      : (c >= 'a' && c <= 'f')                    ? c - 'a' + 10
                      : (c >= 'A' && c <= 'F')                    ? c - 'A' + 10
                                                                  : -1;
        if (d < 0) return false;
        out = out * 16 + uint64_t(d);
    }
    return true;
}

}  // namespace

HttpRequestReader::State HttpRequestReader::fail(State s, std::string why) {
    m_state = s;
    m_why = std::move(why);
    return s;
}

HttpRequestReader::State HttpRequestReader::feed(std::string_view bytes) {
    if (m_state != State::More) return m_state;
    const std::size_t before = m_bytes.size();
    m_bytes.append(bytes);
    if (m_headEnd == 0) {
        // The head ends at its first blank line; a search from just before the new bytes
        // finds one split between two reads.
        const std::size_t from = before >= 3 ? before - 3 : 0;
        const std::size_t crlf = m_bytes.find("\n\r\n", from);
        const std::size_t lf = m_bytes.find("\n\n", from);
        // npos is the largest value, so the minimum is the earlier match, or the only one. For
        // "GET / HTTP/1.1\r\n\r\n" it is 15, and m_headEnd becomes 18.
        const std::size_t at = std::min(crlf, lf);
        if (at == std::string::npos) {
            if (m_bytes.size() > m_maxHead)
                return fail(State::HeadTooLarge, "request head longer than " + std::to_string(m_maxHead) + " bytes");
            return State::More;
        }
        m_headEnd = at + (at == crlf ? 3 : 2);
        // One read can bring the blank line and pass the limit at once, so the size is checked
        // here as well.
        if (m_headEnd > m_maxHead)
            return fail(State::HeadTooLarge, "request head longer than " + std::to_string(m_maxHead) + " bytes");
        if (headDone() != State::More) return m_state;
    }
    if (m_chunked) return readChunks();
    // Without a Content-Length m_length is 0, and a plain GET is whole as soon as its head is.
    if (m_bytes.size() - m_headEnd >= m_length) {
        m_end = m_headEnd + std::size_t(m_length);
        m_state = State::Whole;
    }
    return m_state;
}

// Returns More for an acceptable head even when no body follows; feed() then decides whether the
// request is whole.
HttpRequestReader::State HttpRequestReader::headDone() {
    const std::string_view head(m_bytes.data(), m_headEnd);
    bool haveLength = false;
    std::size_t pos = head.find('\n') + 1;  // past the request line
    while (pos < head.size()) {
        const std::size_t nl = head.find('\n', pos);
        const std::string_view line = head.substr(pos, nl - pos);
        pos = nl + 1;
        if (trim(line).empty()) break;
        if (line.front() == ' ' || line.front() == '\t') return fail(State::Bad, "folded header line");
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) return fail(State::Bad, "header line without a colon");
        const std::string name = lower(trim(line.substr(0, colon)));
        const std::string_view value = trim(line.substr(colon + 1));
        if (name == "content-length") {
            uint64_t n = 0;
            if (!parseLength(value, n)) return fail(State::Bad, "unreadable Content-Length");
            // The same value twice passes. 1 and then 2 does not, as the end of the body would
            // depend on which one is used.
            if (haveLength && n != m_length) return fail(State::Bad, "two different Content-Length values");
            haveLength = true;
            m_length = n;
        } else if (name == "transfer-encoding") {
            // The whole value is compared, so a list such as "gzip, chunked" is refused too.
            if (lower(value) != "chunked") return fail(State::Bad, "transfer coding other than chunked");
            m_chunked = true;
        } else if (name == "expect") {
            m_expectContinue = lower(value) == "100-continue";
        }
    }
    // Both at once is how requests are smuggled past proxies: neither is believed.
    if (m_chunked && haveLength) return fail(State::Bad, "both Content-Length and Transfer-Encoding");
    // Judged by the announced length, before the body arrives: with a limit of 100, 101 is refused
    // and 100 is accepted.
    if (m_length > m_maxBody)
        return fail(State::BodyTooLarge, "request body of " + std::to_string(m_length) + " bytes, more than " +
                                             std::to_string(m_maxBody));
    if (!m_chunked && m_length == 0) m_expectContinue = false;
    m_cursor = m_headEnd;
    return State::More;
}

HttpRequestReader::State HttpRequestReader::readChunks() {
    // Chunk framing costs bytes too: the whole request stays within a fixed size.
    const std::string tooLarge = "chunked request body larger than " + std::to_string(m_maxBody) + " bytes";
    if (m_bytes.size() > m_maxHead + 2 * m_maxBody) return fail(State::BodyTooLarge, tooLarge);
    while (true) {
        const std::size_t nl = m_bytes.find('\n', m_cursor);
        if (nl == std::string::npos) {
            if (m_bytes.size() - m_cursor > kMaxChunkLine) return fail(State::Bad, "chunk line too long");
            return State::More;
        }
        const std::string_view line(m_bytes.data() + m_cursor, nl - m_cursor);
        // Trailer lines are skipped up to the blank one, which ends the request. Without trailers,
        // the "\r\n" right after "0\r\n" is that line.
        if (m_trailers) {
            m_cursor = nl + 1;
            if (trim(line).empty()) {
                m_end = m_cursor;
                return m_state = State::Whole;
            }
            continue;
        }
        uint64_t size = 0;
        if (!parseChunkSize(line, size)) return fail(State::Bad, "unreadable chunk size");
        if (size == 0) {
            m_trailers = true;
            m_cursor = nl + 1;
            continue;
        }
        // Checked as soon as the size line is in: with a limit of 100, a second chunk of 0x40
        // gives 64 + 64 = 128 and is refused without waiting for its data.
        if (m_payload + size > m_maxBody) return fail(State::BodyTooLarge, tooLarge);
        const std::size_t data = nl + 1;
        // m_cursor still points at the size line and m_payload is unchanged, so the next feed()
        // reads this chunk from its start again without counting it twice. The extra byte is the
        // first of the line end.
        if (m_bytes.size() < data + size + 1) return State::More;
        std::size_t after = data + std::size_t(size);
        if (m_bytes[after] == '\r') {
            if (m_bytes.size() < after + 2) return State::More;
            ++after;
        }
        if (m_bytes[after] != '\n') return fail(State::Bad, "chunk without its line end");
        m_payload += size;
        // For "3\r\nR =\r\n" at offset 0, nl is 2, data 3 and after 6; the '\r' moves after to 7,
        // and the next chunk starts at 8.
        m_cursor = after + 1;
    }
}

}  // namespace server
