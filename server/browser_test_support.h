#pragma once
// Test support: headless Chromium driven through its DevTools protocol over a pipe
// (--remote-debugging-pipe: commands on its descriptor 3, answers on 4, each message a JSON
// text ended by a NUL byte), so that a test reads a page through its DOM as it stands and
// clicks in it, with no other client library; and the plain child processes a browser
// test starts beside it (a screenshot run, the load tool).

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

extern char** environ;

namespace server::testing_support {

// The browser Debian installs; empty when there is none.
inline std::string chromiumBinary() {
    for (const char* p : {"/usr/bin/chromium", "/usr/bin/chromium-browser"})
        if (::access(p, X_OK) == 0) return p;
    return {};
}

// The flags of a headless run that reaches nothing but the page it is given. The sandbox
// needs user namespaces that a root process does not get: only then is it switched off.
inline std::vector<std::string> headlessFlags(const std::filesystem::path& profile) {
    std::vector<std::string> f = {"--headless",           "--disable-dev-shm-usage",   "--disable-gpu",
                                  "--no-first-run",       "--disable-background-networking",
                                  "--disable-component-update", "--disable-sync", "--hide-scrollbars",
                                  "--user-data-dir=" + profile.string()};
    if (::geteuid() == 0) f.push_back("--no-sandbox");
    return f;
}

// Starts `program` with `args`, its output (both streams) into `output`; its pid, or -1.
inline pid_t spawnProcess(const std::string& program, const std::vector<std::string>& args,
                          const std::string& output = "/dev/null") {
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

// Waits for `pid` (at most `timeout`, then kills it); its exit status, or -1.
inline int waitProcess(pid_t pid, std::chrono::seconds timeout = std::chrono::seconds(60)) {
    if (pid <= 0) return -1;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        ::usleep(20000);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class DevToolsPipe {
public:
    // Starts the browser on a fresh profile under `profile`; ok() tells whether it runs.
    explicit DevToolsPipe(const std::filesystem::path& profile) {
        const std::string binary = chromiumBinary();
        if (binary.empty()) return;
        int toBrowser[2], fromBrowser[2];
        if (::pipe(toBrowser) != 0 || ::pipe(fromBrowser) != 0) return;
        // Kept above 4 so that placing the browser's ends at 3 and 4 never overwrites one.
        const auto high = [](int fd) {
            const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 10);
            ::close(fd);
            return moved;
        };
        for (int* fd : {&toBrowser[0], &toBrowser[1], &fromBrowser[0], &fromBrowser[1]}) *fd = high(*fd);
        std::vector<std::string> args = headlessFlags(profile);
        args.push_back("--remote-debugging-pipe");
        args.push_back("about:blank");
        std::vector<char*> argv{const_cast<char*>(binary.c_str())};
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, toBrowser[0], 3);
        posix_spawn_file_actions_adddup2(&actions, fromBrowser[1], 4);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        const int rc = posix_spawn(&m_pid, binary.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(toBrowser[0]);
        ::close(fromBrowser[1]);
        m_out = toBrowser[1];
        m_in = fromBrowser[0];
        if (rc != 0) m_pid = -1;
    }
    ~DevToolsPipe() {
        if (m_pid > 0) {
            send("Browser.close", {});
            for (int i = 0; i < 100 && ::waitpid(m_pid, nullptr, WNOHANG) == 0; ++i) ::usleep(20000);
            if (::waitpid(m_pid, nullptr, WNOHANG) == 0) {
                ::kill(m_pid, SIGKILL);
                ::waitpid(m_pid, nullptr, 0);
            }
        }
        if (m_out >= 0) ::close(m_out);
        if (m_in >= 0) ::close(m_in);
    }
    DevToolsPipe(const DevToolsPipe&) = delete;
    DevToolsPipe& operator=(const DevToolsPipe&) = delete;

    bool ok() const { return m_pid > 0; }

    // A command of the browser (or of the attached page, once open() has run); its result,
    // or null when none came within `timeout` or it failed (the error is kept in error()).
    nlohmann::json call(const std::string& method, const nlohmann::json& params,
                        std::chrono::milliseconds timeout = std::chrono::seconds(15)) {
        const int id = send(method, params);
        if (id < 0) return nullptr;
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (true) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                m_error = method + ": no answer";
                return nullptr;
            }
            const auto message = next(int(left.count()));
            if (message.is_null()) continue;
            if (!message.contains("id") || message["id"] != id) continue;  // events and others
            if (message.contains("error")) {
                m_error = method + ": " + message["error"].dump();
                return nullptr;
            }
            return message["result"];
        }
    }

    // Opens `url` in a new page and attaches to it; false when the browser does not.
    bool open(const std::string& url) {
        const auto target = call("Target.createTarget", {{"url", url}});
        if (target.is_null()) return false;
        const auto attached = call("Target.attachToTarget", {{"targetId", target["targetId"]}, {"flatten", true}});
        if (attached.is_null()) return false;
        m_session = attached["sessionId"];
        return true;
    }

    // The value of a script run in the page (awaited when it is a promise), or null.
    nlohmann::json evaluate(const std::string& expression) {
        const auto r = call("Runtime.evaluate", {{"expression", expression}, {"returnByValue", true}, {"awaitPromise", true}});
        if (r.is_null() || r.contains("exceptionDetails")) {
            if (!r.is_null()) m_error = r["exceptionDetails"].dump();
            return nullptr;
        }
        return r["result"].contains("value") ? r["result"]["value"] : nlohmann::json();
    }

    const std::string& error() const { return m_error; }

private:
    int send(const std::string& method, const nlohmann::json& params) {
        nlohmann::json m{{"id", ++m_id}, {"method", method}, {"params", params.is_null() ? nlohmann::json::object() : params}};
        if (!m_session.empty() && method.rfind("Target.", 0) != 0 && method.rfind("Browser.", 0) != 0)
            m["sessionId"] = m_session;
        std::string text = m.dump();
        text.push_back('\0');
        for (std::size_t done = 0; done < text.size();) {
            const ssize_t n = ::write(m_out, text.data() + done, text.size() - done);
            if (n <= 0) return -1;
            done += std::size_t(n);
        }
        return m_id;
    }

    nlohmann::json next(int timeoutMs) {
        while (true) {
            const auto end = m_pending.find('\0');
            if (end != std::string::npos) {
                const std::string text = m_pending.substr(0, end);
                m_pending.erase(0, end + 1);
                return nlohmann::json::parse(text, nullptr, false);
            }
            pollfd p{m_in, POLLIN, 0};
            if (::poll(&p, 1, timeoutMs) <= 0) return nullptr;
            char buf[65536];
            const ssize_t n = ::read(m_in, buf, sizeof buf);
            if (n <= 0) return nullptr;
            m_pending.append(buf, std::size_t(n));
        }
    }

    pid_t m_pid = -1;
    int m_out = -1;
    int m_in = -1;
    int m_id = 0;
    std::string m_session;
    std::string m_pending;
    std::string m_error;
};

}  // namespace server::testing_support
