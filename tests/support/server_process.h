#pragma once
// The real reefshot-server binary as a child process on loopback: a data directory of the
// caller's choosing, ephemeral ports (or given ones, so that a restart comes back where a
// client expects it), a settings file, and its log lines collected as they are printed.
//
// The one way the server's tests, the end-to-end tests and the load tools start the
// server. Header-only and free of any test framework or client code, so that each of them
// can include it as it is.

#include <atomic>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

extern char** environ;

namespace support {

// The binary the build made: given by the build system, or found under REEFSHOT_BUILD.
// REEFSHOT_SERVER in the environment names another one (to measure an older build with the
// same tests).
inline std::string serverBinary() {
    if (const char* other = std::getenv("REEFSHOT_SERVER")) return other;
#ifdef REEFSHOT_SERVER_BINARY
    return REEFSHOT_SERVER_BINARY;
#else
    const char* build = std::getenv("REEFSHOT_BUILD");
    return std::string(build ? build : ".") + "/server/reefshot-server";
#endif
}

struct ServerPorts {
    uint16_t hall = 0;
    uint16_t game = 0;
    uint16_t http = 0;
    uint16_t admin = 0;
    uint16_t metrics = 0;
};

// The cheapest password hash the server accepts: a login then costs microseconds instead of
// the tens of milliseconds of the production cost, which keeps tests and set-ups short.
inline constexpr const char* kFastPasswordSettings = "password.ops = 1\npassword.memory_kib = 8\n";
// The same with the balances a new account starts with (the server's start values: the
// game's profile upload does not set them), enough for the bets of every end-to-end case,
// and every multiplier and room unlocked, as for a player who has bought them.
inline constexpr int kStartCoins = 500000;
inline constexpr int kStartDiamonds = 480;
inline constexpr int kStartMultipliers = 20;
inline constexpr const char* kEverythingUnlocked =
    "start.multipliers = 20\nstart.rooms = 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11\n";
inline constexpr const char* kFastSettings =
    "password.ops = 1\npassword.memory_kib = 8\nstart.coins = 500000\nstart.diamonds = 480\n"
    "start.multipliers = 20\nstart.rooms = 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11\n";

class ServerProcess {
public:
    explicit ServerProcess(std::filesystem::path dataDir, std::string binary = serverBinary())
        : m_data(std::move(dataDir)), m_binary(std::move(binary)) {}
    ~ServerProcess() { stop(SIGKILL); }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // Starts the binary on the data directory (which the server makes when missing) with
    // `settings` as the text of its settings file, and waits until it listens and answers HTTP. A port of 0
    // lets the server pick a free one. False, with error(), when the binary cannot be
    // started or stops before listening.
    bool start(const ServerPorts& wanted = {}, const std::string& settings = kFastSettings) {
        // A restart on the ports of before can find one of them taken for a moment: by
        // another test's connection that was given it as its own local port, or by a
        // reconnecting client's connection to itself. It is tried again for a few seconds.
        const bool fixedPorts = wanted.hall || wanted.game || wanted.http || wanted.admin || wanted.metrics;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!startOnce(wanted, settings)) {
            if (!fixedPorts || m_error.find("Address already in use") == std::string::npos ||
                std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        return true;
    }

private:
    bool startOnce(const ServerPorts& wanted, const std::string& settings) {
        stop(SIGKILL);
        std::error_code ec;
        std::filesystem::create_directories(m_data.parent_path(), ec);
        const std::filesystem::path settingsFile = m_data.parent_path() / (m_data.filename().string() + ".settings");
        std::ofstream(settingsFile) << settings;

        int out[2];
        if (::pipe2(out, O_CLOEXEC) != 0) return fail("cannot make a pipe");
        const std::vector<std::string> args = {
            m_binary,       "--data",        m_data.string(),  "--hall-port", std::to_string(wanted.hall),
            "--game-port",  std::to_string(wanted.game),        "--http-port", std::to_string(wanted.http),
            "--admin-port", std::to_string(wanted.admin),       "--metrics-port", std::to_string(wanted.metrics),
            "--settings",   settingsFile.string()};
        std::vector<std::string> all = args;
        all.insert(all.end(), m_extraArgs.begin(), m_extraArgs.end());
        std::vector<char*> argv;
        for (const std::string& a : all) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
        const int rc = posix_spawn(&m_pid, m_binary.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        if (rc != 0) {
            ::close(out[0]);
            m_pid = -1;
            return fail("cannot start " + m_binary + ": " + std::strerror(rc));
        }
        {
            std::lock_guard lock(m_mutex);
            m_ports = {};
            m_eof = false;
            m_startLine = m_lines.size();
        }
        m_out = out[0];
        m_reader = std::thread([this] { drain(); });

        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, std::chrono::seconds(15), [this] { return m_ports.admin != 0 || m_eof; });
        if (m_ports.admin == 0 || m_ports.hall == 0 || m_ports.game == 0 || m_ports.http == 0 ||
            m_ports.metrics == 0) {
            std::string said;
            for (size_t i = m_startLine; i < m_lines.size(); ++i) said += m_lines[i] + "\n";
            lock.unlock();
            stop(SIGKILL);
            return fail("the server did not start listening:\n" + said);
        }
        lock.unlock();
        return awaitHttpServing();
    }

public:

    // Stops the server with `signal` and waits for it; the wait status, or -1 when it was
    // not running.
    int stop(int signal = SIGTERM) {
        if (m_pid <= 0) return -1;
        ::kill(m_pid, signal);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
        if (m_reader.joinable()) m_reader.join();
        ::close(m_out);
        m_out = -1;
        return status;
    }

    // Flags given behind the usual ones at the next start (a --store of the test's own).
    void setExtraArgs(std::vector<std::string> args) { m_extraArgs = std::move(args); }

    bool running() const { return m_pid > 0; }
    // Stops (true) or resumes reading the server's output, as a stalled log reader would.
    void pauseReading(bool paused) { m_paused = paused; }
    pid_t pid() const { return m_pid; }
    const std::string& error() const { return m_error; }
    const std::filesystem::path& dataDir() const { return m_data; }
    std::filesystem::path packagesDir() const { return m_data / "packages"; }
    std::filesystem::path oddsDir() const { return m_data / "odds"; }

    ServerPorts ports() const {
        std::lock_guard lock(m_mutex);
        return m_ports;
    }

    // Every line printed so far, over all starts.
    std::vector<std::string> lines() const {
        std::lock_guard lock(m_mutex);
        return m_lines;
    }
    size_t lineCount() const {
        std::lock_guard lock(m_mutex);
        return m_lines.size();
    }
    std::vector<std::string> linesWith(std::string_view text) const {
        std::vector<std::string> found;
        for (const std::string& l : lines())
            if (l.find(text) != std::string::npos) found.push_back(l);
        return found;
    }
    // Waits until `count` lines contain `text`.
    bool waitForLines(std::string_view text, size_t count = 1,
                      std::chrono::milliseconds timeout = std::chrono::seconds(3)) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, timeout, [&] {
            size_t n = 0;
            for (const std::string& l : m_lines) n += l.find(text) != std::string::npos;
            return n >= count;
        });
    }

    // The operator token the server made in its data directory.
    std::string adminToken() const {
        std::ifstream in(m_data / "admin.token");
        std::string token;
        std::getline(in, token);
        return token;
    }
    // The read-only token of the metrics listener.
    std::string metricsToken() const {
        std::ifstream in(m_data / "metrics.token");
        std::string token;
        std::getline(in, token);
        return token;
    }

private:
    // The HTTP listener prints its line before its accept loop runs, and a stop signal that
    // arrives in between is not seen by that loop: the server would never exit. One answered
    // request proves the loop is running.
    bool awaitHttpServing() {
        for (int attempt = 0; attempt < 40; ++attempt) {
            if (answersHttp(ports().http)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        stop(SIGKILL);
        return fail("the server does not answer HTTP");
    }

    static bool answersHttp(uint16_t port) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        static constexpr std::string_view kRequest =
            "GET /selk2/GooglePay/LoginIpAndPort.php HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
        ok = ok && ::send(fd, kRequest.data(), kRequest.size(), MSG_NOSIGNAL) == ssize_t(kRequest.size());
        std::string reply;
        char buf[512];
        while (ok && reply.size() < 12) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 2000) <= 0) break;
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) break;
            reply.append(buf, size_t(n));
        }
        ::close(fd);
        return reply.rfind("HTTP/1.1 200", 0) == 0;
    }

    bool fail(std::string why) {
        m_error = std::move(why);
        return false;
    }

    void drain() {
        std::string pending;
        char buf[8192];
        for (;;) {
            while (m_paused) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            const ssize_t n = ::read(m_out, buf, sizeof buf);
            if (n <= 0) break;
            pending.append(buf, size_t(n));
            for (size_t nl; (nl = pending.find('\n')) != std::string::npos;) {
                std::string line = pending.substr(0, nl);
                pending.erase(0, nl + 1);
                std::lock_guard lock(m_mutex);
                notePort(line);
                m_lines.push_back(std::move(line));
                m_changed.notify_all();
            }
        }
        std::lock_guard lock(m_mutex);
        m_eof = true;
        m_changed.notify_all();
    }

    // "listening hall 127.0.0.1:7001" and its four siblings.
    void notePort(const std::string& line) {
        static constexpr std::string_view kPrefix = "listening ";
        if (line.rfind(kPrefix, 0) != 0) return;
        const size_t colon = line.rfind(':');
        if (colon == std::string::npos) return;
        const auto port = static_cast<uint16_t>(std::atoi(line.c_str() + colon + 1));
        const std::string_view what = std::string_view(line).substr(kPrefix.size());
        if (what.rfind("hall ", 0) == 0) m_ports.hall = port;
        else if (what.rfind("game ", 0) == 0) m_ports.game = port;
        else if (what.rfind("http ", 0) == 0) m_ports.http = port;
        else if (what.rfind("admin ", 0) == 0) m_ports.admin = port;
        else if (what.rfind("metrics ", 0) == 0) m_ports.metrics = port;
    }

    std::filesystem::path m_data;
    std::string m_binary;
    std::vector<std::string> m_extraArgs;
    pid_t m_pid = -1;
    int m_out = -1;
    std::thread m_reader;
    std::atomic<bool> m_paused{false};
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_lines;
    size_t m_startLine = 0;
    ServerPorts m_ports;
    bool m_eof = false;
    std::string m_error;
};

}  // namespace support
