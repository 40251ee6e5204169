#pragma once
// What the load tools need to be clients of the server over loopback: sockets from a chosen
// loopback address, whole sends, and frames built and read with the game's own byte helpers
// (src/net), as any client of the server would.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "net/frame.h"
#include "net/wire.h"

namespace loopback {

inline constexpr std::size_t kMaxFrame = 64 * 1024;

// A connected TCP socket to 127.0.0.1:`port` from 127.0.0.`from` (2 and up tell clients
// apart: the server limits what one address may open), or -1.
inline int connectFrom(int port, int from = 1) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK - 1 + uint32_t(from));
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

// Sends all of `b`, waiting while the socket is full; false when the peer is gone or
// takes nothing for `timeoutMs`.
inline bool sendAll(int fd, const void* data, std::size_t size, int timeoutMs = 2000) {
    const auto* p = static_cast<const uint8_t*>(data);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::send(fd, p + done, size - done, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            done += std::size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) return false;
        pollfd pf{fd, POLLOUT, 0};
        if (::poll(&pf, 1, timeoutMs) <= 0) return false;
    }
    return true;
}
inline bool sendAll(int fd, const std::vector<uint8_t>& b, int timeoutMs = 2000) {
    return sendAll(fd, b.data(), b.size(), timeoutMs);
}
inline bool sendAll(int fd, const std::string& s, int timeoutMs = 2000) {
    return sendAll(fd, s.data(), s.size(), timeoutMs);
}

// Appends a frame of `type` whose payload of `size` bytes `fill` writes.
template <class Fill>
void appendFrame(std::vector<uint8_t>& out, uint8_t type, std::size_t size, Fill fill) {
    const std::size_t at = out.size();
    out.resize(at + net::kFrameHeaderSize + size, 0);
    net::writeFrameHeader(out.data() + at, type, uint32_t(size));
    net::ByteWriter w(out.data() + at + net::kFrameHeaderSize, size);
    fill(w);
}

// The first whole frame of `in` from `pos`; false while it is incomplete.
inline bool nextFrame(const std::vector<uint8_t>& in, std::size_t pos, net::Frame& f) {
    return net::splitFrame(in.data() + pos, in.size() - pos, kMaxFrame, f) == net::FrameStatus::Complete;
}

// Reads one frame, never past it; false when none is whole within `timeoutMs`.
inline bool readFrame(int fd, uint8_t& type, std::vector<uint8_t>& payload, int timeoutMs = 10000) {
    std::vector<uint8_t> in;
    uint8_t buf[4096];
    while (true) {
        net::Frame f;
        if (nextFrame(in, 0, f)) {
            type = f.type;
            payload.assign(f.payload, f.payload + f.length);
            return true;
        }
        pollfd pf{fd, POLLIN, 0};
        if (::poll(&pf, 1, timeoutMs) <= 0) return false;
        const std::size_t want =
            in.size() < net::kFrameHeaderSize
                ? net::kFrameHeaderSize - in.size()
                : net::kFrameHeaderSize +
                      ((std::size_t(in[4]) << 24) | (std::size_t(in[5]) << 16) | (std::size_t(in[6]) << 8) | in[7]) -
                      in.size();
        const ssize_t r = ::recv(fd, buf, std::min(want, sizeof buf), 0);
        if (r <= 0) return false;
        in.insert(in.end(), buf, buf + r);
    }
}

}  // namespace loopback
