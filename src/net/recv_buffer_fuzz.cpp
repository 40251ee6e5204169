// The receive buffer against any byte stream a peer could send, in any read sizes: every
// frame handed out must be exactly the bytes a reference splitter finds in the stream, and
// an oversized head must stop the stream where the reference stops it.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "net/recv_buffer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const size_t capacity = 16 + data[0] % 64;  // small buffers reach every edge quickly
    const uint8_t* stream = data + 1;
    const size_t streamSize = size - 1;

    // Reference: walk the whole stream at once.
    struct Expected {
        size_t offset;
        uint32_t length;
    };
    std::vector<Expected> expected;
    size_t at = 0;
    net::Frame f;
    while (net::splitFrame(stream + at, streamSize - at, 2 * capacity, f) == net::FrameStatus::Complete) {
        expected.push_back({at, f.length});
        at += f.wireSize();
    }

    net::RecvBuffer buffer(capacity);
    size_t fed = 0;
    size_t taken = 0;
    size_t readSize = 1;
    while (true) {
        net::Frame head;
        const net::FrameStatus status = buffer.head(head);
        if (status == net::FrameStatus::Complete) {
            if (taken >= expected.size()) std::abort();
            const Expected& e = expected[taken];
            if (head.length != e.length || head.type != stream[e.offset] ||
                std::memcmp(head.payload, stream + e.offset + 8, e.length) != 0) {
                std::abort();
            }
            buffer.consume(head.wireSize());
            ++taken;
            continue;
        }
        if (status == net::FrameStatus::Oversized || fed == streamSize) break;
        size_t room = 0;
        uint8_t* dst = buffer.space(room);
        if (room == 0) std::abort();  // a frame that fits must complete before the buffer fills
        const size_t n = std::min({room, readSize, streamSize - fed});
        std::memcpy(dst, stream + fed, n);
        buffer.commit(n);
        fed += n;
        readSize = readSize * 3 % 97 + 1;  // vary the read sizes
        if (buffer.size() > buffer.storageSize()) std::abort();
    }
    if (taken != expected.size()) std::abort();
    return 0;
}
