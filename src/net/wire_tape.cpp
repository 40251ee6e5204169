/*
 * Stores connects, reads and HTTP answers as numbered entries of the session tape and hands them
 * back in a replay. An entry is found by channel name and call number, so a replay fits only while
 * the program makes the same calls in the same order. A missing connect or HTTP entry is reported
 * as a divergence; a missing read just means that nothing had arrived.
 */
#include "net/wire_tape.h"

#include <cstring>

#include "engine/platform/session_tape.h"
#include "net/frame.h"
#include "net/hall_messages.h"

namespace net {
namespace {

eng::SessionTape& tape() { return eng::SessionTape::instance(); }

uint64_t g_httpCalls = 0;

}  // namespace

// The name selects the tape channels, as in "read:hall", and only the exact name "hall" turns on
// the password masking in keptOut.
WireTape::WireTape(const std::string& name)
    : m_connectChannel("connect:" + name), m_readChannel("read:" + name), m_hall(name == "hall") {}

bool WireTape::replaying() const { return tape().replaying(); }

int WireTape::replayConnect() {
    m_headHave = 0;
    m_left = 0;
    const uint64_t call = m_connects++;
    std::optional<std::string> data = tape().take(m_connectChannel, call);
    if (!data || (*data != "1" && *data != "0")) {
        tape().diverge(m_connectChannel + " " + std::to_string(call) + " was not recorded");
        return 0;
    }
    return *data == "1" ? 1 : 0;
}

void WireTape::recordConnect(int result) {
    // A new connection starts a new stream, so a frame cut off by the last one must not shift
    // where keptOut looks for headers.
    m_headHave = 0;
    m_left = 0;
    tape().record(m_connectChannel, m_connects++, result ? "1" : "0");
}

ssize_t WireTape::replayRecv(uint8_t* dst, size_t room) {
    const uint64_t call = m_reads++;
    std::optional<std::string> data = tape().take(m_readChannel, call);
    if (!data) return -1;
    if (data->empty() || (*data)[0] == 'c') return 0;
    const size_t n = data->size() - 1;
    if (n > room) {
        tape().diverge(m_readChannel + " " + std::to_string(call) + " brought more than the buffer takes");
        return 0;
    }
    std::memcpy(dst, data->data() + 1, n);
    return static_cast<ssize_t>(n);
}

void WireTape::recordRecv(const uint8_t* bytes, ssize_t n) {
    const uint64_t call = m_reads++;
    if (!tape().recording()) return;
    // The first byte marks the kind: "dabc" replays as the three bytes abc. A hard error is stored
    // as "c" too and replays as a close.
    tape().record(m_readChannel, call, n > 0 ? "d" + keptOut(bytes, static_cast<size_t>(n)) : std::string("c"));
}

std::string WireTape::keptOut(const uint8_t* bytes, size_t n) {
    std::string out(reinterpret_cast<const char*>(bytes), n);
    if (!m_hall) return out;
    for (size_t i = 0; i < n;) {
        // The position lives in members because a read may end anywhere: 3 header bytes now and
        // the rest next time still make one header. An empty payload leaves m_left at 0, so the
        // next byte starts a new header.
        if (m_left == 0) {
            m_head[m_headHave++] = bytes[i++];
            if (m_headHave < kFrameHeaderSize) continue;
            m_headHave = 0;
            m_type = m_head[0];
            m_left = (uint64_t{m_head[4]} << 24) | (uint64_t{m_head[5]} << 16) | (uint64_t{m_head[6]} << 8) |
                     uint64_t{m_head[7]};
            m_offset = 0;
            continue;
        }
        if (m_type == hall::kAccount && m_offset >= hall::kAccountPasswordOffset && out[i] != '\0') out[i] = 'x';
        ++m_offset;
        --m_left;
        ++i;
    }
    return out;
}

bool httpTaped() { return tape().mode() != eng::SessionTape::Mode::Off; }

void recordHttp(const std::string& url, const TapedAnswer& answer) {
    if (!tape().recording()) return;
    std::string data = url;
    data += '\0';
    data += answer.ok ? '1' : '0';
    data += answer.error;
    data += '\0';
    // The body goes last and unterminated, so it may contain NULs itself.
    data += answer.body;
    tape().record("http", g_httpCalls++, data);
}

std::optional<TapedAnswer> replayHttp(const std::string& url) {
    const uint64_t call = g_httpCalls++;
    std::optional<std::string> data = tape().take("http", call);
    const size_t urlEnd = data ? data->find('\0') : std::string::npos;
    const size_t errorEnd = urlEnd == std::string::npos ? std::string::npos : data->find('\0', urlEnd + 1);
    if (errorEnd == std::string::npos || errorEnd == urlEnd + 1) {
        tape().diverge("HTTP request " + std::to_string(call) + " (" + url + ") was not recorded");
        return std::nullopt;
    }
    if (data->compare(0, urlEnd, url) != 0) {
        tape().diverge("HTTP request " + std::to_string(call) + " asks for " + url + ", the recording for " +
                       data->substr(0, urlEnd));
        return std::nullopt;
    }
    TapedAnswer a;
    // With a 3-byte URL and no error text, urlEnd is 3, the flag sits at 4, errorEnd is 5, the
    // error's length is 5 - 3 - 2 = 0 and the body starts at 6.
    a.ok = (*data)[urlEnd + 1] == '1';
    a.error = data->substr(urlEnd + 2, errorEnd - urlEnd - 2);
    a.body = data->substr(errorEnd + 1);
    return a;
}

}  // namespace net
