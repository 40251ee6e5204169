#pragma once
// The reefshot program run headless for a test, as a player's session: its own writable
// directory with a settings file aimed at a ServerProcess, a script, its output collected
// in a file. It can run to its end or in the background while the test acts on the server.
//
// Header-only: the tests folder builds only its *_test.cpp files.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "data/save_file.h"

extern char** environ;

namespace e2e {

inline std::string playerBinary() {
#ifdef REEFSHOT_BINARY
    return REEFSHOT_BINARY;
#else
    const char* build = std::getenv("REEFSHOT_BUILD");
    return std::string(build ? build : ".") + "/src/reefshot";
#endif
}

// A file whole, as bytes (empty when it cannot be read).
inline std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

class PlayerProcess {
public:
    // `dir` holds the writable directory ("w"), the script and the output.
    explicit PlayerProcess(std::filesystem::path dir) : m_dir(std::move(dir)) {
        std::filesystem::create_directories(writable());
    }
    ~PlayerProcess() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    PlayerProcess(const PlayerProcess&) = delete;
    PlayerProcess& operator=(const PlayerProcess&) = delete;

    std::filesystem::path writable() const { return m_dir / "w"; }
    std::filesystem::path file(const std::string& name) const { return m_dir / name; }

    // The settings file of the writable directory: the HTTP endpoints on `httpPort`, and a
    // second address endpoint on `secondHttpPort` when it is not 0.
    void aimAt(uint16_t httpPort, uint16_t secondHttpPort = 0) {
        std::ofstream settings(writable() / "settings.plist");
        settings << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
            << "<key>serverPort</key><integer>" << httpPort << "</integer>";
        if (secondHttpPort != 0)
            settings << "<key>secondServerHost</key><string>127.0.0.1</string>"
                     << "<key>secondServerPort</key><integer>" << secondHttpPort << "</integer>";
        settings
            << "<key>connectivityCheckUrl</key><string>http://127.0.0.1:" << httpPort << "/</string>"
            << "<key>connectTimeoutSeconds</key><integer>2</integer>"
            << "<key>requestTimeoutSeconds</key><integer>5</integer></dict></plist>\n";
    }

    // Starts reefshot headless with `script` and the extra arguments.
    bool start(const std::string& script, const std::vector<std::string>& extra) {
        std::ofstream(file("run.script")) << script;
        std::vector<std::string> args = {playerBinary(), "--headless", "--writable", writable().string(),
                                         "--script", file("run.script").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return spawn(args, environ);
    }

    // Starts reefshot in a window with the extra arguments, on SDL's dummy video and sound
    // drivers (no display needed); it runs until signal() ends it (SIGTERM closes it as the
    // window's close button does).
    bool startWindow(const std::vector<std::string>& extra) {
        std::vector<std::string> args = {playerBinary(), "--writable", writable().string()};
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<std::string> env = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, "SDL_VIDEODRIVER=", 16) != 0 && std::strncmp(*e, "SDL_AUDIODRIVER=", 16) != 0)
                env.push_back(*e);
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        return spawn(args, envp.data());
    }
    void signal(int sig) {
        if (m_pid > 0) ::kill(m_pid, sig);
    }

private:
    bool spawn(std::vector<std::string>& args, char** envp) {
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const int out = ::open(file("out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (out < 0) return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out, STDERR_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        const int rc = posix_spawn(&m_pid, args[0].c_str(), &actions, nullptr, argv.data(), envp);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out);
        if (rc != 0) m_pid = -1;
        return rc == 0;
    }

public:

    // Waits for the end (at most `timeout`, then kills); the exit status, -1 when killed.
    int wait(std::chrono::seconds timeout = std::chrono::seconds(120)) {
        if (m_pid <= 0) return -1;
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        int status = 0;
        while (reap(WNOHANG, status) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(m_pid, SIGKILL);
                reap(0, status);
                m_pid = -1;
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // The peak resident memory of the last run that ended, in KiB (0 before any).
    long peakKib() const { return m_peakKib; }

    // Runs to the end.
    int run(const std::string& script, const std::vector<std::string>& extra) {
        return start(script, extra) ? wait() : -1;
    }

    // Waits until the script's `await-file PATH` is waiting (its marker file exists).
    bool awaitCheckpoint(const std::filesystem::path& path, std::chrono::seconds timeout = std::chrono::seconds(60)) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        const std::filesystem::path marker = path.string() + ".waiting";
        while (!std::filesystem::exists(marker)) {
            if (std::chrono::steady_clock::now() > deadline || !running()) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
    // Lets the waiting script go on.
    static void release(const std::filesystem::path& path) { std::ofstream(path) << "go\n"; }

    bool running() {
        if (m_pid <= 0) return false;
        int status = 0;
        if (reap(WNOHANG, status) == 0) return true;
        m_pid = -1;
        return false;
    }

    std::string output() const {
        std::ifstream in(m_dir / "out.txt");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::vector<std::string> outputLines(const std::string& containing) const {
        std::vector<std::string> found;
        std::ifstream in(m_dir / "out.txt");
        for (std::string line; std::getline(in, line);)
            if (line.find(containing) != std::string::npos) found.push_back(line);
        return found;
    }

    // The account the run last logged in to the hall with, from its log line; empty when
    // it logged in to none.
    std::string loggedInAccount() const {
        const std::vector<std::string> lines = outputLines("logged in to the hall as ");
        if (lines.empty()) return {};
        std::smatch m;
        if (!std::regex_search(lines.back(), m, std::regex("as (\\S+)"))) return {};
        return m[1];
    }

    // A save file of the writable directory, decoded as the game reads it.
    int32_t saveFile(const char* name) const {
        std::ifstream in(writable() / name, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), {});
        return data::decodeSaveText(text);
    }

private:
    // waitpid, keeping the peak memory of the process it reaps.
    pid_t reap(int options, int& status) {
        rusage usage{};
        const pid_t done = ::wait4(m_pid, &status, options, &usage);
        if (done == m_pid) m_peakKib = usage.ru_maxrss;
        return done;
    }

    std::filesystem::path m_dir;
    pid_t m_pid = -1;
    long m_peakKib = 0;
};

}  // namespace e2e
