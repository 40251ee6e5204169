#pragma once
// Test support: a hand-written blocking client of the hall, game and admin protocols over
// one loopback socket, built on the server's own wire helpers.

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/wire.h"
#include "tests/support/server_process.h"

namespace server::testing_support {

using support::kEverythingUnlocked;
using support::kFastPasswordSettings;
using support::ServerProcess;
using support::serverBinary;

struct ReceivedFrame {
    uint8_t type = 0;
    std::vector<uint8_t> payload;
};

// A blocking protocol client over one loopback socket.
class TestClient {
public:
    // Connects to 127.0.0.1:`port` from the loopback address `from` (127.0.0.2 and up tell
    // clients apart by address).
    explicit TestClient(int port, const char* from = "127.0.0.1") {
        m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        inet_pton(AF_INET, from, &local.sin_addr);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected = bind(m_fd, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0 &&
                    connect(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    ~TestClient() {
        if (m_fd >= 0) close(m_fd);
    }
    TestClient(const TestClient&) = delete;
    TestClient& operator=(const TestClient&) = delete;

    void sendRaw(const std::vector<uint8_t>& bytes) {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::send(m_fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n <= 0) return;
            done += static_cast<std::size_t>(n);
        }
    }
    void send(uint8_t type, const std::vector<uint8_t>& payload) {
        std::vector<uint8_t> bytes;
        appendFrame(bytes, type, payload);
        sendRaw(bytes);
    }
    void shutdownWrite() { shutdown(m_fd, SHUT_WR); }

    // The next frame, or nothing when none arrives in time or the peer closes.
    std::optional<ReceivedFrame> receive(int timeoutMs = 3000) {
        std::vector<uint8_t> header;
        if (!readExactly(header, 8, timeoutMs)) return std::nullopt;
        const auto h = readHeader(header);
        ReceivedFrame f;
        f.type = h->type;
        if (!readExactly(f.payload, h->length, timeoutMs)) return std::nullopt;
        return f;
    }
    // A frame of `type`, skipping nothing: a different type fails the test.
    std::vector<uint8_t> expect(uint8_t type, int timeoutMs = 3000) {
        auto f = receive(timeoutMs);
        EXPECT_TRUE(f) << "no message " << int(type);
        if (!f) return {};
        EXPECT_EQ(f->type, type);
        return f->payload;
    }
    // One line of a line protocol, without its line feed; empty when none arrives.
    std::string readLine(int timeoutMs = 3000) {
        std::string line;
        std::vector<uint8_t> b;
        while (readExactly(b, 1, timeoutMs)) {
            if (b[0] == '\n') return line;
            line += static_cast<char>(b[0]);
        }
        return line;
    }
    void sendLine(const std::string& line) {
        const std::string text = line + "\n";
        sendRaw(std::vector<uint8_t>(text.begin(), text.end()));
    }
    // True when the server closes the connection within the time.
    bool closedByPeer(int timeoutMs = 3000) {
        std::vector<uint8_t> b;
        readExactly(b, 1, timeoutMs);
        return m_eof;
    }

    bool connected = false;

private:
    bool readExactly(std::vector<uint8_t>& out, std::size_t n, int timeoutMs) {
        out.resize(n);
        std::size_t got = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (got < n) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            pollfd p{m_fd, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
            const ssize_t r = recv(m_fd, out.data() + got, n - got, 0);
            if (r <= 0) {
                m_eof = true;
                return false;
            }
            got += static_cast<std::size_t>(r);
        }
        return true;
    }

    int m_fd = -1;
    bool m_eof = false;
};

// A raw, non-blocking TCP connection from a loopback address of the test's choosing, for
// requests no honest client would send.
class RawClient {
public:
    // `receiveBuffer`, when set, makes the kernel hold little for a client that does not read.
    RawClient(int port, const std::string& from, int receiveBuffer = 0) {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (receiveBuffer > 0) setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        inet_pton(AF_INET, from.c_str(), &local.sin_addr);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(uint16_t(port));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected = ::bind(m_fd, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0 &&
                    ::connect(m_fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
        fcntl(m_fd, F_SETFL, fcntl(m_fd, F_GETFL) | O_NONBLOCK);
    }
    ~RawClient() { ::close(m_fd); }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    // Sends all of `bytes` unless the peer stops taking them for `timeoutMs` or goes away.
    bool send(std::string_view bytes, int timeoutMs = 2000) {
        while (!bytes.empty()) {
            const ssize_t n = ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (n > 0) {
                bytes.remove_prefix(size_t(n));
                continue;
            }
            if (n < 0 && errno != EAGAIN) return false;
            pollfd p{m_fd, POLLOUT, 0};
            if (::poll(&p, 1, timeoutMs) <= 0) return false;
        }
        return true;
    }
    // True when the peer has said something (or closed) within `timeoutMs`.
    bool answered(int timeoutMs = 0) {
        pollfd p{m_fd, POLLIN, 0};
        return ::poll(&p, 1, timeoutMs) > 0;
    }
    // Everything the peer sends until it closes or `timeoutMs` pass without a byte.
    std::string readUntilClosed(int timeoutMs = 3000) {
        std::string got;
        char buf[4096];
        while (answered(timeoutMs)) {
            const ssize_t n = ::recv(m_fd, buf, sizeof buf, 0);
            if (n <= 0) {
                closed = true;
                break;
            }
            got.append(buf, size_t(n));
        }
        return got;
    }

    bool connected = false;
    bool closed = false;

private:
    int m_fd = -1;
};

}  // namespace server::testing_support
