/*
 * Pairs a process runner with a socket client. start() forks the server with its output on a pipe,
 * and a reader thread turns that output into lines, port numbers and an end mark, which are shared
 * under m_mutex and announced through m_changed. A TestClient then connects to one of those ports,
 * and its reads go through readExactly(), which also records that the peer has closed. stop() has
 * to end the process before it joins the reader, since the reader runs until the pipe ends.
 */
#pragma once
// Test support: runs the real reefshot-server binary on loopback with ephemeral ports and a
// fresh data directory, and talks to it with a hand-written blocking client.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "server/wire.h"

namespace server::testing_support {

// The binary under test; REEFSHOT_SERVER in the environment names another one (to measure
// an older build with the same tests).
inline std::string serverBinary() {
    if (const char* other = std::getenv("REEFSHOT_SERVER")) return other;
#ifdef REEFSHOT_SERVER_BINARY
    return REEFSHOT_SERVER_BINARY;
#else
    // Without a path compiled in, the binary is looked for below REEFSHOT_BUILD, or below the
    // working directory if that is unset.
    const char* build = std::getenv("REEFSHOT_BUILD");
    return std::string(build ? build : ".") + "/server/reefshot-server";
#endif
}

// Settings that keep tests fast: the cheapest password hash.
inline const char* kFastSettings = "password.ops = 1\npassword.memory_kib = 8\nmatch.min_seconds = 0\n";

// Owns one server process at a time, with its pipe and reader thread. After stop() the object can
// be started again, on the same data or on other data.
class RunningServer {
public:
    // Starts the server on `data` (created when missing) with `settings` as its settings file.
    void start(const std::filesystem::path& data, const std::string& settings = kFastSettings) {
        m_data = data;
        {
            // Cleared before the new reader exists. An m_eof left from the last run would end the
            // wait below at once.
            std::lock_guard lock(m_mutex);
            m_lines.clear();
            m_eof = false;
        }
        std::filesystem::create_directories(data);
        const auto settingsFile = data.parent_path() / (data.filename().string() + ".settings");
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the server can read it.
        std::ofstream(settingsFile) << settings;
        int out[2];
        ASSERT_EQ(pipe(out), 0);
        const std::string binary = serverBinary();
        // Port 0 lets the kernel pick free ports, so parallel tests do not collide. The numbers
        // chosen come back through the log lines.
        const std::vector<std::string> args = {binary,           "--data",        data.string(), "--hall-port", "0",
                                               "--game-port",    "0",             "--http-port", "0",
                                               "--admin-port",   "0",             "--settings",  settingsFile.string()};
        m_pid = fork();
        ASSERT_GE(m_pid, 0);
        if (m_pid == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            std::vector<char*> argv;
            // These pointers lead into the strings of `args`, which therefore have to outlive the
            // execv call.
            for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(binary.c_str(), argv.data());
            // Reached only if execv fails. _exit skips the exit handlers and buffered output that
            // the child inherited from the test process.
            _exit(127);
        }
        // The parent must give up its write end, or the reader would never see the pipe end when
        // the server dies.
        close(out[1]);
        m_out = out[0];
        m_reader = std::thread([this] { drain(); });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        std::unique_lock lock(m_mutex);
        // The server prints the admin port last of the four, so once it is known the others are
        // too. m_eof ends the wait early if the server dies during start-up.
        ASSERT_TRUE(m_changed.wait_until(lock, deadline, [this] { return adminPort > 0 || m_eof; }))
            << "no listening lines from " << binary;
        ASSERT_GT(adminPort, 0) << "the server stopped before listening";
    }

    // SIGTERM (orderly) or SIGKILL; returns the exit status for an orderly stop.
    int stop(int sig = SIGTERM) {
        // Makes a second stop harmless, such as the destructor's after a test has stopped the
        // server itself.
        if (m_pid <= 0) return -1;
        kill(m_pid, sig);
        int status = 0;
        // The status is returned as waitpid gives it: 0 for a normal exit with code 0, but 256 for
        // exit code 1.
        waitpid(m_pid, &status, 0);
        m_pid = -1;
        // With the process gone the pipe ends and drain() returns. The descriptor is closed only
        // afterwards, because the reader is still using it until then.
        if (m_reader.joinable()) m_reader.join();
        close(m_out);
        // start() waits for a nonzero admin port, so an old number left here would let it return
        // too early.
        hallPort = gamePort = httpPort = adminPort = 0;
        return status;
    }

    ~RunningServer() { stop(SIGKILL); }

    // Waits until a log line contains `text`.
    bool logged(const std::string& text, int timeoutMs = 3000) {
        std::unique_lock lock(m_mutex);
        // Searches every line since the start, so text logged before the call counts as well.
        return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
            for (const auto& l : m_lines)
                if (l.find(text) != std::string::npos) return true;
            return false;
        });
    }
    std::vector<std::string> lines() {
        std::lock_guard lock(m_mutex);
        return m_lines;
    }
    const std::filesystem::path& data() const { return m_data; }

    int hallPort = 0, gamePort = 0, httpPort = 0, adminPort = 0;

private:
    void drain() {
        // A read can end in the middle of a line; the rest waits here for the next one. Text
        // without a line feed at the very end is not stored.
        std::string pending;
        char buf[4096];
        while (true) {
            const ssize_t n = read(m_out, buf, sizeof buf);
            if (n <= 0) break;
            pending.append(buf, static_cast<std::size_t>(n));
            std::size_t nl;
            while ((nl = pending.find('\n')) != std::string::npos) {
                const std::string line = pending.substr(0, nl);
                pending.erase(0, nl + 1);
                std::lock_guard lock(m_mutex);
                m_lines.push_back(line);
                for (auto [prefix, port] : {std::pair{"listening hall 127.0.0.1:", &hallPort},
                                            {"listening game 127.0.0.1:", &gamePort},
                                            {"listening http 127.0.0.1:", &httpPort},
                                            {"listening admin 127.0.0.1:", &adminPort}})
                    if (line.rfind(prefix, 0) == 0) *port = std::atoi(line.c_str() + std::strlen(prefix));
                m_changed.notify_all();
            }
        }
        std::lock_guard lock(m_mutex);
        m_eof = true;
        m_changed.notify_all();
    }

    std::filesystem::path m_data;
    pid_t m_pid = -1;
    int m_out = -1;
    std::thread m_reader;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_lines;
    bool m_eof = false;
};

struct ReceivedFrame {
    uint8_t type = 0;
    std::vector<uint8_t> payload;
};

// A blocking protocol client over one loopback socket.
class TestClient {
public:
    // A failed connection is not reported here; `connected` stays false for the test to check.
    explicit TestClient(int port) {
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected = connect(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    ~TestClient() {
        if (m_fd >= 0) close(m_fd);
    }
    TestClient(const TestClient&) = delete;
    TestClient& operator=(const TestClient&) = delete;

    void sendRaw(const std::vector<uint8_t>& bytes) {
        std::size_t done = 0;
        while (done < bytes.size()) {
            // MSG_NOSIGNAL turns a write to a closed connection into an error. Without it SIGPIPE
            // would end the whole test process.
            const ssize_t n = ::send(m_fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            // Gives up quietly, because some tests expect the server to close on them. The failure
            // then shows as a missing answer.
            if (n <= 0) return;
            done += static_cast<std::size_t>(n);
        }
    }
    void send(uint8_t type, const std::vector<uint8_t>& payload) {
        std::vector<uint8_t> bytes;
        appendFrame(bytes, type, payload);
        sendRaw(bytes);
    }
    // Closes the sending direction only, so the server sees the end of input while its reaction
    // can still be read.
    void shutdownWrite() { shutdown(m_fd, SHUT_WR); }

    // The next frame, or nothing when none arrives in time or the peer closes.
    std::optional<ReceivedFrame> receive(int timeoutMs = 3000) {
        std::vector<uint8_t> header;
        if (!readExactly(header, 8, timeoutMs)) return std::nullopt;
        const auto h = readHeader(header);
        ReceivedFrame f;
        f.type = h->type;
        // The payload gets a timeout of its own, so one call can take up to twice `timeoutMs`. An
        // empty payload succeeds at once.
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
        // The timeout applies to each byte. If it runs out or the peer closes within a line, the
        // part read so far is returned.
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
        // If a byte arrives instead of the end, it is consumed and the answer is false.
        readExactly(b, 1, timeoutMs);
        return m_eof;
    }

    bool connected = false;

private:
    bool readExactly(std::vector<uint8_t>& out, std::size_t n, int timeoutMs) {
        out.resize(n);
        std::size_t got = 0;
        // Fixed once for the whole read, so data that trickles in cannot extend the wait.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (got < n) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            pollfd p{m_fd, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
            const ssize_t r = recv(m_fd, out.data() + got, n - got, 0);
            // Zero is an orderly close and a negative result an error such as a reset; both count
            // as closed by the peer. A timeout leaves m_eof alone.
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

}  // namespace server::testing_support
