// Each attack on reefshot-server that its attack tests try, measured: the server's peak
// memory under the HTTP attacks and how long a good client waits under each flood. Every
// attack starts a fresh server, so that two binaries (before and after a change) can be
// compared in one run:
//
//   server_attack_load --server OLD; server_attack_load --server NEW
//
// Attackers use the loopback addresses 127.0.0.2 and up, the good client 127.0.0.1. Every
// flood is bounded in count and time.

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>

#include <atomic>
#include <csignal>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/loopback_client.h"
#include "tests/support/server_process.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr const char* kUsage =
    "usage: server_attack_load [--server PATH] [--tmp DIR] [--only NAME]\n"
    "\n"
    "Runs each attack against a fresh reefshot-server (PATH, default ../server/reefshot-server\n"
    "beside this program) with a data directory under DIR (default /tmp), and prints for each\n"
    "the server's peak resident memory, the longest wait of a good client during the attack\n"
    "and what the attackers were answered. NAME runs only the attacks whose name contains it.\n"
    "Attacks: http-chunked-post, http-many-headers, http-slow-16, http-slow-64,\n"
    "accounts-then-hang-up, wrong-passwords, idle-connections.\n";

constexpr int kGoodWaitMs = 30000;  // a good client gives up after this

struct Args {
    std::string server;
    std::string tmp = "/tmp";
    std::string only;
};

struct Result {
    double peakMb = 0;
    std::optional<double> goodMs;  // nothing: not served within kGoodWaitMs
    std::string attackers;         // what they got
};

double peakMb(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    while (in >> key) {
        if (key == "VmHWM:") {
            double kb = 0;
            in >> kb;
            return kb / 1024;
        }
        in.ignore(1 << 20, '\n');
    }
    return 0;
}

double msSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// The first line of what the peer answers, or what became of the connection.
std::string firstLine(int fd, int timeoutMs) {
    std::string got;
    char buf[512];
    while (got.find('\n') == std::string::npos) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0) return got.empty() ? "no answer" : got;
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) return got.empty() ? "closed without an answer" : got;
        got.append(buf, std::size_t(n));
    }
    got.erase(got.find('\r') != std::string::npos ? got.find('\r') : got.find('\n'));
    return got;
}

// The good client of the HTTP endpoints: the address request, as the game makes it.
std::optional<double> addressRequest(int port) {
    const auto t = Clock::now();
    const int fd = loopback::connectFrom(port);
    if (fd < 0) return std::nullopt;
    const bool sent = loopback::sendAll(
        fd, std::string("GET /selk2/GooglePay/LoginIpAndPort.php HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"), kGoodWaitMs);
    const std::string line = sent ? firstLine(fd, kGoodWaitMs) : "";
    ::close(fd);
    if (line.rfind("HTTP/1.1 200", 0) != 0) return std::nullopt;
    return msSince(t);
}

// The good client of the hall: a new account and its login.
std::optional<double> newPlayer(int hallPort) {
    const auto t = Clock::now();
    const int fd = loopback::connectFrom(hallPort);
    if (fd < 0) return std::nullopt;
    std::vector<uint8_t> out, p;
    uint8_t type = 0;
    loopback::appendFrame(out, 80, 1, [](net::ByteWriter& w) { w.u8(1); });
    bool ok = loopback::sendAll(fd, out) && loopback::readFrame(fd, type, p, kGoodWaitMs) && type == 81;
    if (ok) {
        net::ByteReader r(p.data(), p.size());
        const std::string name = r.text(30), password = r.text(60);
        out.clear();
        loopback::appendFrame(out, 82, 90, [&](net::ByteWriter& w) { w.text(name, 30).text(password, 60); });
        const int left = kGoodWaitMs - int(msSince(t));
        ok = left > 0 && loopback::sendAll(fd, out) && loopback::readFrame(fd, type, p, left) && type == 83;
    }
    ::close(fd);
    if (!ok) return std::nullopt;
    return msSince(t);
}

// The longest of a few good requests made while the attack runs.
std::optional<double> worstOf(const std::function<std::optional<double>()>& request, int times) {
    double worst = 0;
    for (int i = 0; i < times; ++i) {
        const auto ms = request();
        if (!ms) return std::nullopt;
        worst = std::max(worst, *ms);
        std::this_thread::sleep_for(100ms);
    }
    return worst;
}

// --- the attacks -------------------------------------------------------------------------

// `clients` connections each send `head`, then `stream` again and again up to `total`
// bytes or until the server answers. The good client asks meanwhile.
Result streamAttack(support::ServerProcess& s, int clients, const std::string& head, const std::string& stream,
                    std::size_t total) {
    const support::ServerPorts ports = s.ports();
    std::vector<std::string> answers(static_cast<std::size_t>(clients));
    std::vector<std::thread> attackers;
    std::atomic<int> streaming{clients};
    for (int i = 0; i < clients; ++i)
        attackers.emplace_back([&, i] {
            const int fd = loopback::connectFrom(ports.http, 2 + i);
            std::size_t sent = 0;
            bool ok = fd >= 0 && loopback::sendAll(fd, head, 10000);
            while (ok && sent < total) {
                pollfd p{fd, POLLIN, 0};
                if (::poll(&p, 1, 0) > 0) break;  // answered
                ok = loopback::sendAll(fd, stream, 10000);
                sent += stream.size();
            }
            answers[std::size_t(i)] = (fd >= 0 ? firstLine(fd, 10000) : "cannot connect") + " after " +
                                      std::to_string(sent >> 20) + " MB";
            --streaming;
            if (fd >= 0) ::close(fd);
        });
    std::this_thread::sleep_for(300ms);
    Result r;
    r.goodMs = worstOf([&] { return addressRequest(ports.http); }, 5);
    for (auto& t : attackers) t.join();
    r.peakMb = peakMb(s.pid());
    r.attackers = answers.front();
    return r;
}

Result chunkedPost(support::ServerProcess& s) {
    const std::string chunk = "10000\r\n" + std::string(0x10000, 'a') + "\r\n";
    return streamAttack(s, 4, "POST /anything HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n", chunk,
                        std::size_t(256) << 20);
}

Result manyHeaders(support::ServerProcess& s) {
    std::string block;
    for (int i = 0; i < 10000; ++i) block += "X-" + std::to_string(i) + ": y\r\n";
    // 100 blocks of 10,000 headers: a million, some 12 MB.
    return streamAttack(s, 4, "GET /selk2/GooglePay/LoginIpAndPort.php HTTP/1.1\r\n", block, block.size() * 100);
}

// Clients that send part of a head and then a byte now and then.
Result slowClients(support::ServerProcess& s, int clients) {
    const support::ServerPorts ports = s.ports();
    std::vector<int> fds;
    for (int i = 0; i < clients; ++i) {
        const int fd = loopback::connectFrom(ports.http, 2 + i);
        if (fd >= 0 && loopback::sendAll(fd, std::string("GET /selk2/GooglePay/LoginIpAndPort.php HTTP/1.1\r\nX: ")))
            fds.push_back(fd);
    }
    std::atomic<bool> done{false};
    std::thread trickle([&] {
        while (!done) {
            for (int fd : fds) ::send(fd, "a", 1, MSG_NOSIGNAL | MSG_DONTWAIT);
            std::this_thread::sleep_for(1s);
        }
    });
    std::this_thread::sleep_for(300ms);
    Result r;
    r.goodMs = worstOf([&] { return addressRequest(ports.http); }, 3);
    done = true;
    trickle.join();
    r.attackers = std::to_string(fds.size()) + " slow clients connected";
    for (int fd : fds) ::close(fd);
    r.peakMb = peakMb(s.pid());
    return r;
}

Result accountsThenHangUp(support::ServerProcess& s) {
    const support::ServerPorts ports = s.ports();
    std::vector<uint8_t> ask;
    loopback::appendFrame(ask, 80, 1, [](net::ByteWriter& w) { w.u8(1); });
    int asked = 0;
    for (int i = 0; i < 300; ++i) {
        const int fd = loopback::connectFrom(ports.hall, 2 + i);
        if (fd < 0) continue;
        asked += loopback::sendAll(fd, ask);
        ::close(fd);
    }
    Result r;
    r.goodMs = newPlayer(ports.hall);
    r.attackers = std::to_string(asked) + " asked for an account and hung up";
    r.peakMb = peakMb(s.pid());
    return r;
}

Result wrongPasswords(support::ServerProcess& s) {
    // An account whose password the attacker guesses, from one address. The server
    // remembers the passwords it has checked or made since it started, and answers for
    // them without a hash: it starts again before the guesses.
    const int owner = loopback::connectFrom(s.ports().hall);
    std::vector<uint8_t> out, p;
    uint8_t type = 0;
    loopback::appendFrame(out, 80, 1, [](net::ByteWriter& w) { w.u8(1); });
    std::string name;
    if (owner >= 0 && loopback::sendAll(owner, out) && loopback::readFrame(owner, type, p) && type == 81) {
        net::ByteReader rd(p.data(), p.size());
        name = rd.text(30);
    }
    if (owner >= 0) ::close(owner);
    s.stop(SIGTERM);
    if (!s.start({}, "")) return {};
    const support::ServerPorts ports = s.ports();
    out.clear();
    loopback::appendFrame(out, 82, 90, [&](net::ByteWriter& w) { w.text(name, 30).text("not-the-password", 60); });
    std::vector<int> fds;
    for (int i = 0; i < 300; ++i) {
        const int fd = loopback::connectFrom(ports.hall, 2);
        if (fd < 0) continue;
        loopback::sendAll(fd, out);
        fds.push_back(fd);
    }
    Result r;
    r.goodMs = newPlayer(ports.hall);
    r.attackers = std::to_string(fds.size()) + " wrong passwords for " + (name.empty() ? "?" : name);
    for (int fd : fds) ::close(fd);
    r.peakMb = peakMb(s.pid());
    return r;
}

Result idleConnections(support::ServerProcess& s) {
    const support::ServerPorts ports = s.ports();
    rlimit lim{};
    getrlimit(RLIMIT_NOFILE, &lim);
    // As many as this process may hold, less a few for itself and the good client: with
    // the server's own limit alike, that is more than it has room for.
    const int wanted = int(std::min<rlim_t>(lim.rlim_cur, 20000)) - 16;
    std::vector<int> fds;
    for (int i = 0; i < wanted; ++i) {
        const int fd = loopback::connectFrom(i % 2 ? ports.game : ports.hall, 2 + i % 250);
        if (fd < 0) break;
        fds.push_back(fd);
    }
    std::this_thread::sleep_for(500ms);
    Result r;
    r.goodMs = newPlayer(ports.hall);
    r.attackers = std::to_string(fds.size()) + " idle connections";
    for (int fd : fds) ::close(fd);
    r.peakMb = peakMb(s.pid());
    return r;
}

struct Attack {
    const char* name;
    bool realHashCost;  // the attack is on password hashing
    std::function<Result(support::ServerProcess&)> run;
};

}  // namespace

int main(int argc, char** argv) {
    Args a;
    a.server = (std::filesystem::path(argv[0]).parent_path() / ".." / "server" / "reefshot-server").string();
    for (int i = 1; i < argc; ++i) {
        const std::string f = argv[i];
        if (f == "--help" || f == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "flag %s needs a value\n\n%s", f.c_str(), kUsage);
            return 2;
        }
        const std::string v = argv[++i];
        if (f == "--server") a.server = v;
        else if (f == "--tmp") a.tmp = v;
        else if (f == "--only") a.only = v;
        else {
            std::fprintf(stderr, "unknown flag %s\n\n%s", f.c_str(), kUsage);
            return 2;
        }
    }
    std::signal(SIGPIPE, SIG_IGN);
    rlimit lim{};
    getrlimit(RLIMIT_NOFILE, &lim);
    lim.rlim_cur = lim.rlim_max;
    setrlimit(RLIMIT_NOFILE, &lim);

    const std::vector<Attack> attacks = {
        {"http-chunked-post", false, chunkedPost},
        {"http-many-headers", false, manyHeaders},
        {"http-slow-16", false, [](support::ServerProcess& s) { return slowClients(s, 16); }},
        {"http-slow-64", false, [](support::ServerProcess& s) { return slowClients(s, 64); }},
        {"accounts-then-hang-up", true, accountsThenHangUp},
        {"wrong-passwords", true, wrongPasswords},
        {"idle-connections", false, idleConnections},
    };
    std::printf("server %s\n", a.server.c_str());
    std::printf("%-22s %10s %16s  %s\n", "attack", "peak MB", "good client ms", "attackers");
    int failed = 0;
    for (const Attack& attack : attacks) {
        if (!a.only.empty() && std::string(attack.name).find(a.only) == std::string::npos) continue;
        std::string tmplText = a.tmp + "/reefshot_attack_XXXXXX";
        if (!mkdtemp(tmplText.data())) return 2;
        Result r;
        {
            support::ServerProcess server(std::filesystem::path(tmplText) / "data", a.server);
            // The production hash cost where hashing is attacked, the cheapest elsewhere.
            if (!server.start({}, attack.realHashCost ? "" : support::kFastSettings)) {
                std::fprintf(stderr, "%s: the server did not start: %s\n", attack.name, server.error().c_str());
                std::filesystem::remove_all(tmplText);
                return 2;
            }
            r = attack.run(server);
            server.stop(SIGKILL);
        }
        std::filesystem::remove_all(tmplText);
        char good[32];
        if (r.goodMs)
            std::snprintf(good, sizeof good, "%.1f", *r.goodMs);
        else
            std::snprintf(good, sizeof good, "> %d", kGoodWaitMs);
        failed += !r.goodMs;
        std::printf("%-22s %10.1f %16s  %s\n", attack.name, r.peakMb, good, r.attackers.c_str());
        std::fflush(stdout);
    }
    return failed ? 1 : 0;
}
