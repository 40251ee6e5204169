// Feeds arbitrary bytes, in arbitrary pieces, to the frame decoder with the game rules and
// reads every frame's payload the way the handlers do.

#include <cstddef>
#include <cstdint>

#include "server/frame_decoder.h"
#include "server/protocol.h"
#include "server/wire.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const server::FrameRules rules = server::gameRules(4096);
    server::FrameDecoder decoder(rules);
    std::size_t pos = 0;
    while (pos < size) {
        const std::size_t piece = 1 + data[pos] % 64;
        const std::size_t n = piece < size - pos ? piece : size - pos;
        decoder.feed(std::span<const uint8_t>(data + pos, n));
        pos += n;
        server::Frame f;
        while (decoder.next(f)) {
            server::PayloadReader r(f.payload);
            r.u8();
            r.text(30);
            r.s32();
            r.u16();
        }
        if (!decoder.error().empty()) break;
    }
    return 0;
}
