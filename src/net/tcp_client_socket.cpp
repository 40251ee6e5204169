/*
 * Moves a framed byte stream over one TCP connection, either a live one or one played back from a
 * tape. Connecting, reading and sending each ask m_tape first whether a replay runs, so the
 * buffering above them works alike in both cases. Incoming bytes land in m_recv, whose head is
 * checked before a caller sees them; outgoing bytes go straight to the kernel or wait in
 * m_pending. Failures on both paths end in CloseSocket, which resets the descriptor and both
 * buffers together.
 */
#include "net/tcp_client_socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

#include "engine/base/log.h"
#include "engine/platform/blocking_wait.h"

namespace net {
namespace {

bool wouldBlock(int err) { return err == EAGAIN || err == EWOULDBLOCK; }

void setNonBlocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL, 0);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

enum class ConnectWait { Connected, Failed, TimedOut };

// Waits for a non-blocking connect to finish, in slices that let a window keep answering.
ConnectWait finishConnect(int fd, std::chrono::milliseconds timeout) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - Clock::now());
        // Once the deadline has passed, left is negative, and poll would take a negative time-out
        // as no limit, hence the floor of 0.
        const auto wait = eng::BlockingWait::slice(std::max(left, std::chrono::milliseconds(0)));
        pollfd p{fd, POLLOUT, 0};
        const int r = ::poll(&p, 1, static_cast<int>(wait.count()));
        if (r < 0 && errno == EINTR) continue;
        if (r == 0) {
            // An empty poll ends the attempt only when the slice covered all the time left. With a
            // slice of 50 ms and 4000 ms left, whileBlocked runs and the loop goes round again.
            if (wait >= left) return ConnectWait::TimedOut;
            eng::BlockingWait::whileBlocked();
            continue;
        }
        if (r < 0) return ConnectWait::Failed;
        // poll reports the socket writable once the connect has ended either way, so SO_ERROR
        // tells success (0) from refusal.
        int err = 0;
        socklen_t len = sizeof err;
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0) return ConnectWait::Failed;
        return err == 0 ? ConnectWait::Connected : ConnectWait::Failed;
    }
}

}  // namespace

// A capacity below 1 becomes 1. m_tape is built from m_name, since name has been moved from by
// then.
TcpClientSocket::TcpClientSocket(int capacity, std::string name)
    : m_name(std::move(name)), m_recv(capacity > 0 ? static_cast<size_t>(capacity) : 1), m_tape(m_name) {}

TcpClientSocket::~TcpClientSocket() { CloseSocket(); }

int TcpClientSocket::ConnectServer(const char* address, unsigned short port) {
    CloseSocket();
    if (m_tape.replaying()) {
        // The recorded result stands for the network's; a held connection touches nothing.
        if (address == nullptr || m_tape.replayConnect() == 0) return 0;
        // This value is positive, so the m_fd < 0 checks treat the replay as an open connection,
        // while CloseSocket knows not to hand it to the kernel.
        m_fd = kReplayConnection;
        return 1;
    }
    const int result = connectTo(address, port);
    m_tape.recordConnect(result);
    return result;
}

int TcpClientSocket::connectTo(const char* address, unsigned short port) {
    if (address == nullptr) return 0;
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    if (::inet_pton(AF_INET, address, &sa.sin_addr) != 1) return 0;

    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return 0;
    // Connect without blocking so that an unanswered attempt ends at the time-out instead
    // of whenever the system gives up.
    setNonBlocking(fd);
    int r;
    do {
        r = ::connect(fd, reinterpret_cast<const sockaddr*>(&sa), sizeof sa);
    } while (r != 0 && errno == EINTR);
    if (r != 0) {
        const ConnectWait wait =
            errno == EINPROGRESS ? finishConnect(fd, m_connectTimeout) : ConnectWait::Failed;
        if (wait == ConnectWait::TimedOut) {
            eng::log("net: %s connect to %s:%u gave no answer within %lld ms", m_name.c_str(),
                     address, unsigned{port}, static_cast<long long>(m_connectTimeout.count()));
        }
        // m_fd is still -1 here, so CloseSocket could not reach this descriptor; it has to be
        // closed directly on failure.
        if (wait != ConnectWait::Connected) {
            ::close(fd);
            return 0;
        }
    }
    SetSocketLingerOFF(fd);
    m_fd = fd;
    return 1;
}

void TcpClientSocket::SetSocketLingerOFF(int descriptor) {
    linger lg{};
    lg.l_onoff = 1;
    lg.l_linger = 0;
    ::setsockopt(descriptor, SOL_SOCKET, SO_LINGER, &lg, sizeof lg);
    const int on = 1;
    ::setsockopt(descriptor, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    ::setsockopt(descriptor, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    setNonBlocking(descriptor);
}

// The buffers are emptied even when no connection is held, so that leftovers of an old stream
// cannot run into the next one.
void TcpClientSocket::CloseSocket() {
    m_recv.clear();
    m_pending.clear();
    m_pendingSent = 0;
    if (m_fd >= 0 && m_fd != kReplayConnection) {
        ::shutdown(m_fd, SHUT_RDWR);
        ::close(m_fd);
    }
    m_fd = -1;
}

bool TcpClientSocket::checkHead() {
    Frame f;
    if (m_recv.head(f) != FrameStatus::Oversized) return true;
    // The header is read before CloseSocket empties the buffer it lies in. The length is
    // big-endian: bytes 00 01 00 00 give 65536.
    const uint8_t* h = m_recv.data();
    const uint32_t length = (uint32_t{h[4]} << 24) | (uint32_t{h[5]} << 16) |
                            (uint32_t{h[6]} << 8) | uint32_t{h[7]};
    eng::log("net: %s frame of type %u announces %u payload bytes, more than the %zu-byte "
             "receive buffer can hold; closing the connection",
             m_name.c_str(), unsigned{h[0]}, length, m_recv.storageSize());
    CloseSocket();
    return false;
}

FrameStatus TcpClientSocket::HeadFrame(Frame& out) {
    if (!checkHead()) return FrameStatus::Oversized;
    return m_recv.head(out);
}

int TcpClientSocket::RecvPack(const uint8_t*& buffer, int& length) {
    FlushPendingSend();
    size_t room = 0;
    uint8_t* dst = m_recv.space(room);
    buffer = m_recv.data();
    length = static_cast<int>(m_recv.size());
    if (m_fd < 0) return 0;
    // A full buffer skips the read, because recv with a length of 0 returns 0 and would pass for
    // the peer closing.
    if (room > 0) {
        const ssize_t n = readSome(dst, room);
        if (n == 0 || (n < 0 && !wouldBlock(errno) && errno != EINTR)) {
            CloseSocket();
            length = 0;
            return 0;
        }
        if (n > 0) m_recv.commit(static_cast<size_t>(n));
    }
    if (!checkHead()) {
        length = 0;
        return 0;
    }
    buffer = m_recv.data();
    length = static_cast<int>(m_recv.size());
    return 1;
}

ssize_t TcpClientSocket::readSome(uint8_t* dst, size_t room) {
    if (m_tape.replaying()) {
        const ssize_t n = m_tape.replayRecv(dst, room);
        // A replayed read without data must look like an empty poll, or RecvPack would judge it by
        // a stale errno and might close.
        if (n < 0) errno = EAGAIN;
        return n;
    }
    const ssize_t n = ::recv(m_fd, dst, room, 0);
    if (n >= 0 || (!wouldBlock(errno) && errno != EINTR)) {
        // Recording may change errno, which RecvPack still needs to judge the result.
        const int err = errno;
        m_tape.recordRecv(dst, n);
        errno = err;
    } else {
        // Empty reads take a number too. If read 0 finds nothing and read 1 brings bytes, the tape
        // holds only entry 1 and the replay gets nothing for read 0.
        m_tape.countRead();
    }
    return n;
}

ssize_t TcpClientSocket::sendSome(const uint8_t* bytes, size_t n) {
    // A replay has no peer: what the game sends is taken whole.
    if (m_tape.replaying()) return static_cast<ssize_t>(n);
    return ::send(m_fd, bytes, n, MSG_NOSIGNAL);
}

void TcpClientSocket::CleanRecvBuffer(int n) {
    if (n < 1) return;
    m_recv.consume(static_cast<size_t>(n));
}

int TcpClientSocket::FlushPendingSend() {
    if (m_fd < 0) return 0;
    while (m_pendingSent < m_pending.size()) {
        const ssize_t n = sendSome(m_pending.data() + m_pendingSent, m_pending.size() - m_pendingSent);
        if (n > 0) {
            m_pendingSent += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // 1 means the connection still stands, not that the backlog is gone; SendPack checks
        // PendingSendBytes for that.
        if (n < 0 && wouldBlock(errno)) return 1;
        CloseSocket();
        return 0;
    }
    m_pending.clear();
    m_pendingSent = 0;
    return 1;
}

int TcpClientSocket::SendPack(const void* bytes, int size) {
    if (m_fd < 0 || size < 1 || bytes == nullptr) return 0;
    if (!FlushPendingSend()) return 0;
    const auto* p = static_cast<const uint8_t*>(bytes);
    size_t left = static_cast<size_t>(size);
    // Bytes may go straight out only when nothing older is still waiting.
    while (left > 0 && PendingSendBytes() == 0) {
        const ssize_t n = sendSome(p, left);
        if (n > 0) {
            p += n;
            left -= static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && wouldBlock(errno)) break;
        CloseSocket();
        return 0;
    }
    if (left == 0) return 1;
    // With 60000 bytes waiting, a tail of 5536 makes 65536 and is kept; one byte more closes the
    // connection.
    if (PendingSendBytes() + left > kMaxPendingSend) {
        eng::log("net: %s peer has not taken %zu bytes; closing the connection", m_name.c_str(),
                 PendingSendBytes() + left);
        CloseSocket();
        return 0;
    }
    // Drops the sent front so the vector does not grow with bytes already gone: of 1000 bytes with
    // 400 sent, 600 stay and the new tail follows them.
    if (m_pendingSent > 0) {
        m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<long>(m_pendingSent));
        m_pendingSent = 0;
    }
    m_pending.insert(m_pending.end(), p, p + left);
    return 1;
}

int TcpClientSocket::SendMsgToSocket(const void* payload, int type, int length) {
    if (m_fd < 0 || length < 1 || payload == nullptr) return 0;
    const size_t total = kFrameHeaderSize + static_cast<size_t>(length);
    m_frame.resize(total);
    writeFrameHeader(m_frame.data(), static_cast<uint8_t>(type & 0xFF),
                     static_cast<uint32_t>(length));
    std::memcpy(m_frame.data() + kFrameHeaderSize, payload, static_cast<size_t>(length));
    SendPack(m_frame.data(), static_cast<int>(total));
    return 1;
}

}  // namespace net
