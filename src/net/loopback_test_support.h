#pragma once
// A server peer for the network tests: a listening socket on 127.0.0.1 with an ephemeral
// port, plain blocking calls with short poll() bounds so that a broken client fails a test
// instead of hanging it. Header-only so that it stays out of the game's library.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "net/frame.h"

namespace net::testing {

class LoopbackPeer {
public:
    // `backlog`: the listen queue; a tiny one lets a test fill it.
    explicit LoopbackPeer(int backlog = 8) {
        m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        sa.sin_port = 0;
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
        ::listen(m_listen, backlog);
        socklen_t len = sizeof sa;
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&sa), &len);
        m_port = ntohs(sa.sin_port);
    }
    ~LoopbackPeer() {
        closeClient();
        if (m_listen >= 0) ::close(m_listen);
    }
    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;

    uint16_t port() const { return m_port; }

    // Takes the next pending connection; false when none came within the bound.
    bool accept(int timeoutMs = 2000) {
        pollfd p{m_listen, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) != 1) return false;
        closeClient();
        m_client = ::accept(m_listen, nullptr, nullptr);
        return m_client >= 0;
    }

    // Sends every byte (blocking).
    void send(const std::vector<uint8_t>& bytes) {
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::send(m_client, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n <= 0) return;
            done += static_cast<size_t>(n);
        }
    }

    // Reads until `count` bytes arrived or nothing came within the bound.
    std::vector<uint8_t> receive(size_t count, int timeoutMs = 2000) {
        std::vector<uint8_t> out;
        uint8_t chunk[65536];
        while (out.size() < count) {
            pollfd p{m_client, POLLIN, 0};
            if (::poll(&p, 1, timeoutMs) != 1) break;
            const ssize_t n = ::recv(m_client, chunk, std::min(sizeof chunk, count - out.size()), 0);
            if (n <= 0) break;
            out.insert(out.end(), chunk, chunk + n);
        }
        return out;
    }

    // True when nothing at all arrives within the bound (the connection stays quiet).
    bool quiet(int timeoutMs = 100) {
        pollfd p{m_client, POLLIN, 0};
        return ::poll(&p, 1, timeoutMs) == 0;
    }

    // Shrinks the kernel's receive buffer of the accepted connection.
    void setReceiveBuffer(int bytes) {
        ::setsockopt(m_client, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
    }
    void setListenReceiveBuffer(int bytes) {
        ::setsockopt(m_listen, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
    }

    void closeClient() {
        if (m_client >= 0) ::close(m_client);
        m_client = -1;
    }

private:
    int m_listen = -1;
    int m_client = -1;
    uint16_t m_port = 0;
};

// A frame as the peer sends it.
inline std::vector<uint8_t> frameBytes(uint8_t type, const std::vector<uint8_t>& payload) {
    std::vector<uint8_t> out(kFrameHeaderSize + payload.size());
    writeFrameHeader(out.data(), type, static_cast<uint32_t>(payload.size()));
    std::copy(payload.begin(), payload.end(), out.begin() + kFrameHeaderSize);
    return out;
}

inline std::vector<uint8_t> concat(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Calls `step` until it returns true or the bound passes (the loopback needs a moment).
template <class Step>
bool eventually(Step step, int timeoutMs = 2000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        if (step()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return step();
}

}  // namespace net::testing
