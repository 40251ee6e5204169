#pragma once
// A PostgreSQL server of the test's own: a cluster made with initdb in a temporary folder,
// started with pg_ctl on a free loopback port, stopped and removed at the end. Run as root
// (initdb refuses root), the tools run as the user "nobody", who owns the folder.
//
// Header-only and free of any test framework, like server_process.h.

#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace support {

class PostgresServer {
public:
    PostgresServer() = default;
    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;
    ~PostgresServer() { stop(); }

    // Makes the cluster and starts it. False, with error(), when PostgreSQL cannot start here.
    bool start() {
        m_bin = findBin();
        if (m_bin.empty()) return failed("no initdb under /usr/lib/postgresql/*/bin");
        static std::atomic<int> counter{0};
        m_dir = std::filesystem::temp_directory_path() /
                ("reefshot_pg_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        if (::geteuid() == 0) {
            const passwd* nobody = ::getpwnam("nobody");
            if (!nobody) return failed("running as root and there is no user nobody to run PostgreSQL as");
            m_user = "nobody";
            if (::chown(m_dir.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) return failed("cannot give the folder to nobody");
        }
        const std::string data = (m_dir / "data").string();
        if (!run({m_bin + "/initdb", "-D", data, "-A", "trust", "-U", "postgres", "--no-sync", "-E", "UTF8"},
                 m_dir / "initdb.log"))
            return failed("initdb failed: " + lastLines(m_dir / "initdb.log"));
        // The free port is closed again before PostgreSQL binds it, and on a busy machine
        // another connection may be given it meanwhile: then another port is tried.
        for (int attempt = 0;; ++attempt) {
            m_port = freePort();
            if (startOnce() || attempt == 4 || !portTaken()) return m_running;
        }
    }

    // Starts the stopped cluster again on the same port (tried for a few seconds while
    // something else holds the port for a moment).
    bool startAgain() {
        for (int attempt = 0;; ++attempt) {
            if (startOnce() || attempt == 9 || !portTaken()) return m_running;
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
    }

private:
    bool portTaken() const { return lastLines(m_dir / "server.log").find("could not create any TCP/IP sockets") != std::string::npos; }

    bool startOnce() {
        std::filesystem::remove(m_dir / "server.log");
        const std::string options = "-c listen_addresses=127.0.0.1 -c port=" + std::to_string(m_port) +
                                    " -c unix_socket_directories=" + m_dir.string() + " -c fsync=off" +
                                    " -c max_connections=200";
        if (!run({m_bin + "/pg_ctl", "-D", (m_dir / "data").string(), "-l", (m_dir / "server.log").string(), "-o",
                  options, "-w", "-t", "30", "start"},
                 m_dir / "pg_ctl.log"))
            return failed("pg_ctl start failed: " + lastLines(m_dir / "server.log"));
        m_running = true;
        return true;
    }

public:

    // Stops the server (fast: open transactions are rolled back, connections cut).
    void stopServer() {
        if (!m_running) return;
        run({m_bin + "/pg_ctl", "-D", (m_dir / "data").string(), "-m", "fast", "-w", "stop"}, m_dir / "pg_ctl.log");
        m_running = false;
    }

    void stop() {
        stopServer();
        if (!m_dir.empty()) std::filesystem::remove_all(m_dir);
        m_dir.clear();
    }

    // The connection string of database `db` (made with createDatabase).
    std::string url(const std::string& db = "postgres") const {
        return "postgresql://postgres@127.0.0.1:" + std::to_string(m_port) + "/" + db;
    }

    bool createDatabase(const std::string& db) {
        return run({m_bin + "/createdb", "-h", "127.0.0.1", "-p", std::to_string(m_port), "-U", "postgres", db},
                   m_dir / "createdb.log");
    }

    // Runs SQL through psql against `db`; true when it succeeded.
    bool psql(const std::string& db, const std::string& sql) {
        return run({m_bin + "/psql", "-X", "-q", "-v", "ON_ERROR_STOP=1", "-h", "127.0.0.1", "-p",
                    std::to_string(m_port), "-U", "postgres", "-d", db, "-c", sql},
                   m_dir / "psql.log");
    }

    const std::string& bin() const { return m_bin; }
    // The cluster's folder: the data, and the server's log in server.log.
    const std::filesystem::path& folder() const { return m_dir; }
    uint16_t port() const { return m_port; }
    const std::string& error() const { return m_error; }

private:
    static std::string findBin() {
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator("/usr/lib/postgresql", ec))
            if (std::filesystem::exists(e.path() / "bin" / "initdb")) return (e.path() / "bin").string();
        return {};
    }

    static uint16_t freePort() {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        ::close(fd);
        return ntohs(a.sin_port);
    }

    // Runs a tool (as nobody when we are root), its output to `log`; true on exit status 0.
    bool run(std::vector<std::string> args, const std::filesystem::path& log) {
        if (!m_user.empty()) args.insert(args.begin(), {"runuser", "-u", m_user, "--"});
        const pid_t pid = ::fork();
        if (pid < 0) return false;
        if (pid == 0) {
            const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
            const int in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
            if (out >= 0) {
                ::dup2(out, 1);
                ::dup2(out, 2);
            }
            if (in >= 0) ::dup2(in, 0);
            if (::chdir(m_dir.c_str()) != 0) ::_exit(126);
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execvp(argv[0], argv.data());
            ::_exit(127);
        }
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    // The end of a tool's log, for the message: the folder goes when the test ends.
    static std::string lastLines(const std::filesystem::path& log) {
        std::ifstream in(log);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        std::string out;
        for (size_t i = lines.size() > 4 ? lines.size() - 4 : 0; i < lines.size(); ++i) out += "\n  " + lines[i];
        return out.empty() ? "(its log is empty)" : out;
    }

    bool failed(const std::string& why) {
        m_error = "PostgreSQL cannot start here: " + why;
        return false;
    }

    std::string m_bin;
    std::string m_user;
    std::filesystem::path m_dir;
    uint16_t m_port = 0;
    bool m_running = false;
    std::string m_error;
};

}  // namespace support
