#pragma once
// A connection's seam with the session tape (engine/platform/session_tape.h): recording,
// what a connect gave and every read that brought bytes or ended the connection go on the
// tape; replaying, they come from it and nothing touches the network. The account's
// password in the hall's message 81 never goes on the tape: its bytes are replaced by a
// stand-in of the same length, so the stream parses as it did.

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>

namespace net {

class WireTape {
public:
    explicit WireTape(const std::string& name);

    bool replaying() const;
    // Replaying: the connect's recorded result (1 or 0). Recording: notes `result`.
    int replayConnect();
    void recordConnect(int result);
    // Replaying: copies the read's recorded bytes into `dst` and returns their count; 0 for
    // a recorded end of the connection; -1 when the read found nothing.
    ssize_t replayRecv(uint8_t* dst, size_t room);
    // Recording: `n` > 0 bytes read, 0 the peer closed, < 0 a hard error; a read that found
    // nothing is not told.
    void recordRecv(const uint8_t* bytes, ssize_t n);
    // Also counted when it finds nothing, so that a replay gives each read its own answer.
    void countRead() { ++m_reads; }

private:
    // Copies `n` bytes with the password of message 81 replaced.
    std::string keptOut(const uint8_t* bytes, size_t n);

    std::string m_connectChannel, m_readChannel;
    bool m_hall;
    uint64_t m_connects = 0, m_reads = 0;
    // Where the stream stands: header bytes gathered, and of the frame being read its type,
    // its payload bytes left and how far into the payload.
    uint8_t m_head[8] = {};
    size_t m_headHave = 0;
    uint8_t m_type = 0;
    uint64_t m_left = 0, m_offset = 0;
};

// The HTTP seam: recording, the answer of request number `call` (its body as delivered,
// whether it succeeded and why not); replaying, the recorded answer, or nothing when the
// replay has left the recording.
struct TapedAnswer {
    bool ok = false;
    std::string error;
    std::string body;
};
void recordHttp(const std::string& url, const TapedAnswer& answer);
std::optional<TapedAnswer> replayHttp(const std::string& url);
bool httpTaped();

}  // namespace net
