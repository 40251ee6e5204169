#pragma once
// Waiting on the game's connections the way its screens read them: a FrameTaker polled
// again and again (one read per poll, at most one frame handed out), with a bound so that
// a silent peer fails the test instead of hanging it.

#include <chrono>
#include <cstdint>
#include <optional>
#include <thread>
#include <vector>

#include "net/frame_taker.h"
#include "net/tcp_client_socket.h"

namespace e2e {

using namespace std::chrono_literals;

// A frame copied out of the receive buffer (a taken frame is only valid until the next poll).
struct Message {
    uint8_t type = 0;
    std::vector<uint8_t> payload;

    const uint8_t* data() const { return payload.data(); }
    size_t size() const { return payload.size(); }
};

// The next frame `taker` hands out; nothing when none came in time or the connection closed.
inline std::optional<Message> awaitMessage(net::FrameTaker& taker, std::chrono::milliseconds timeout = 3s) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (const std::optional<net::Frame> f = taker.poll()) {
            return Message{f->type, std::vector<uint8_t>(f->payload, f->payload + f->length)};
        }
        if (!taker.socket().IsConnect() || std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(200us);
    }
}

// One poll without waiting.
inline std::optional<Message> pollMessage(net::FrameTaker& taker) {
    if (const std::optional<net::Frame> f = taker.poll()) {
        return Message{f->type, std::vector<uint8_t>(f->payload, f->payload + f->length)};
    }
    return std::nullopt;
}

// Polls until the connection reports itself closed (the peer went away); false when it is
// still open when the time is up.
inline bool awaitClosed(net::TcpClientSocket& socket, std::chrono::milliseconds timeout = 3s) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (socket.IsConnect()) {
        const uint8_t* bytes = nullptr;
        int length = 0;
        socket.RecvPack(bytes, length);
        // Bytes that were still on their way are of no interest once the peer has gone.
        socket.CleanRecvBuffer(length);
        if (std::chrono::steady_clock::now() >= deadline) return !socket.IsConnect();
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

}  // namespace e2e
