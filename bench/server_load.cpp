// Load generator for reefshot-server: starts the server on loopback with a fresh data
// directory, logs in N game clients and has each fire R shots per second, each with its
// catch report, for S seconds. It then checks the books (every client's balance at a new
// login against its own sum of bets and credits, and the server's totals against all
// clients) and prints the time from report to credit, the server's CPU use and the size
// of its write-ahead log, for the whole run and for each tenth of it.
//
// Clients all start on a fresh table, so after 590 shots (about 98 s at 6 a second) every
// one of them asks for a new table at once: a run of 120 s goes through that moment.
//
// The messages are built and read with the game's own byte helpers (src/net), as any
// client of the server would (bench/loopback_client.h).

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/load_books.h"
#include "bench/load_client.h"
#include "bench/load_failover.h"
#include "tests/support/postgres_server.h"
#include "tests/support/server_process.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kUsage =
    "usage: server_load [--server PATH] [--clients N] [--seconds S] [--rate R] [--threads T] [--tmp DIR]\n"
    "                   [--scrape S] [--attach HALL_PORT,GAME_PORT] [--store postgresql://... | --postgres]\n"
    "                   [--processes P] [--kill-at S] [--store-restart-at S] [--store-down S]\n"
    "\n"
    "Starts reefshot-server (PATH, default ../server/reefshot-server beside this program) on a\n"
    "fresh data directory under DIR (default /tmp), logs in N game clients (default 2000) that\n"
    "each fire R shots a second (default 6) with their catch reports for S seconds (default 30),\n"
    "driven by T threads (default 2), then checks the books and prints the report-to-credit\n"
    "latency, the server's CPU use and its write-ahead log size.\n"
    "\n"
    "--store URL starts the server on that PostgreSQL database instead of its SQLite file;\n"
    "--postgres makes a PostgreSQL cluster of the tool's own for the run (initdb and pg_ctl in a\n"
    "temporary folder, as the user nobody when run as root) and removes it at the end.\n"
    "--processes P starts P server processes on that database, the clients spread over them.\n"
    "\n"
    "Faults: --kill-at S kills the first process with SIGKILL S seconds into the run; its\n"
    "clients reconnect as the game does (the same process twice, a second apart, then through\n"
    "the address endpoints: their own process's first, then the others'). --store-restart-at S\n"
    "stops the tool's own PostgreSQL (--postgres) S seconds into the run and starts it again\n"
    "--store-down seconds later (default 3). A faulty run is judged by the stored books: every\n"
    "account's coins are its ledger less its wagered sum, every credit a client received has\n"
    "its catch row, no credit arrives while the store is down, and every client that lost its\n"
    "connection is back in play (after the kill within 5 s).\n"
    "\n"
    "--scrape S fetches the server's /metrics every S seconds during the run and reports how\n"
    "long each fetch took (goal: at most 5 ms). --attach drives a server that is already\n"
    "running on 127.0.0.1 at those ports instead, whose new accounts must start with\n"
    "1,000,000,000 coins, every room and multiplier unlocked (no admin port is used), and\n"
    "whose idle time-out must outlast the run; its CPU, its log and its totals (which other\n"
    "clients may share) are not checked, each client's balance is.\n"
    "\n"
    "Exit status 0 when every goal holds: no error, no lost credit, books agree, report-to-credit\n"
    "99th percentile at most 2 ms (10 ms with a PostgreSQL store) and worst at most 50 ms (not for a faulty\n"
    "run), server CPU at most one core and flat (the last third of the run within 15 % of the\n"
    "first; one process on SQLite only), write-ahead log never above 64 MB.\n"
    "1 when a goal fails, 2 for a bad command line or a server that does not start.\n";

constexpr double kP99GoalMs = 2.0;
// A shared database is a round trip away and commits on its own server.
constexpr double kP99GoalPostgresMs = 10.0;
constexpr double kWorstGoalMs = 50.0;
constexpr double kCpuGoalCores = 1.0;
constexpr double kCpuDrift = 0.15;
constexpr int64_t kWalGoalBytes = 64 << 20;
constexpr double kScrapeGoalMs = 5.0;
constexpr double kReconnectGoalMs = 5000;  // a killed process's clients play again elsewhere
// Reconnections at once: a whole process's clients come back together, and each waits for
// its login reply on a server that may be slow to give it.
constexpr int kReconnectThreads = 256;

struct Args {
    std::string server;
    int clients = 2000;
    int seconds = 30;
    int rate = 6;
    int threads = 2;
    int room = 6;              // room code 6: multipliers 30..90 with the default settings
    std::string tmp = "/tmp";  // where the server's data directory is made
    int scrapeEvery = 0;       // seconds between two fetches of /metrics; 0 none
    std::string store;         // the started server's PostgreSQL database; empty: SQLite
    int attachHall = 0;        // a running server's ports; 0 starts one
    int attachGame = 0;
    bool postgres = false;     // a PostgreSQL cluster of the tool's own
    int processes = 1;
    double killAt = 0;         // seconds into the run; 0 never
    double storeRestartAt = 0;
    double storeDown = 3;
    bool faulty() const { return killAt > 0 || storeRestartAt > 0; }
};

using namespace load;

// Drives `clients` (all of worker `worker`): fires on the ring, reads the credits, and hands
// a client whose connection is lost to `reconnector`, taking it back once it is logged in.
void runClients(std::vector<Client*> clients, const Args& a, Clock::time_point start, Clock::time_point end,
                Totals& t, unsigned seed, Reconnector& reconnector, int worker) {
    const int ep = epoll_create1(EPOLL_CLOEXEC);
    for (std::size_t i = 0; i < clients.size(); ++i) {
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.u64 = i;
        epoll_ctl(ep, EPOLL_CTL_ADD, clients[i]->fd, &ev);
    }
    std::mt19937 rng(seed);
    // Every client fires at the same rate with its own phase, so a ring in firing order
    // stays in order when each client is put back one period later.
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / a.rate));
    std::deque<std::pair<Clock::time_point, std::size_t>> ring;
    for (std::size_t i = 0; i < clients.size(); ++i)
        ring.emplace_back(start + period * long(i) / long(clients.size()), i);
    std::vector<epoll_event> events(256);
    uint8_t buf[65536];
    const auto drainEnd = end + std::chrono::seconds(3);
    while (true) {
        auto now = Clock::now();
        while (now < end && !ring.empty() && ring.front().first <= now) {
            auto [due, i] = ring.front();
            ring.pop_front();
            if (!clients[i]->away) fire(*clients[i], rng, now);
            ring.emplace_back(due + period, i);
        }
        if (now >= end) {
            bool waiting = false;
            for (auto* c : clients) waiting |= !c->awaiting.empty();
            if (!waiting || now >= drainEnd) break;
        }
        int timeout = 1;
        if (now < end && !ring.empty()) {
            const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(ring.front().first - now).count();
            timeout = int(std::clamp<long>(wait, 0, 1));
        }
        for (Client* c : reconnector.back(worker)) {
            c->away = false;
            epoll_event ev{};
            ev.events = EPOLLIN;
            ev.data.u64 = std::size_t(std::find(clients.begin(), clients.end(), c) - clients.begin());
            epoll_ctl(ep, EPOLL_CTL_ADD, c->fd, &ev);
        }
        const int n = epoll_wait(ep, events.data(), int(events.size()), timeout);
        now = Clock::now();
        for (int k = 0; k < n; ++k) {
            Client& c = *clients[events[size_t(k)].data.u64];
            bool lost = false;
            while (true) {
                const ssize_t r = recv(c.fd, buf, sizeof buf, MSG_DONTWAIT);
                if (r > 0) {
                    c.in.insert(c.in.end(), buf, buf + r);
                    continue;
                }
                if (r == 0 || (errno != EAGAIN && errno != EINTR)) lost = true;
                break;
            }
            handleFrames(c, t, now, start);
            if (lost) {
                // Reports still waiting were never acknowledged: whether their credits were
                // committed the books say, not this client.
                epoll_ctl(ep, EPOLL_CTL_DEL, c.fd, nullptr);
                close(c.fd);
                c.fd = -1;
                c.unacknowledged += int64_t(c.awaiting.size());
                c.awaiting.clear();
                c.in.clear();
                c.away = true;
                c.lostAt = now;
                ++c.losses;
                reconnector.lost(c, worker);
            }
        }
    }
    close(ep);
    for (auto* c : clients) {
        t.shots += c->shots;
        t.credits += c->credited;
        t.unexpected += c->unexpected;
    }
}

// --- the server's side ------------------------------------------------------------------------

// CPU seconds the process has used.
double cpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(in)), {});
    // The process name stands in parentheses and may itself hold spaces or a closing parenthesis,
    // so the fields are counted from the last one.
    const auto close = all.rfind(')');
    if (close == std::string::npos) return 0;
    std::vector<std::string> fields;
    std::size_t i = close + 2;
    while (i < all.size()) {
        const auto sp = all.find(' ', i);
        fields.push_back(all.substr(i, sp - i));
        if (sp == std::string::npos) break;
        i = sp + 1;
    }
    // fields[0] is the state (field 3); utime and stime are fields 14 and 15.
    if (fields.size() < 13) return 0;
    // Field 14 is index 14 - 3 = 11. Both values are clock ticks: at 100 ticks a second, 250 user
    // and 50 system ticks are 3.0 seconds.
    return double(std::stoll(fields[11]) + std::stoll(fields[12])) / double(sysconf(_SC_CLK_TCK));
}

// A file that does not exist counts as 0 bytes, so the log can be watched before the server has
// made it.
int64_t fileSize(const std::filesystem::path& p) {
    struct stat st{};
    return ::stat(p.c_str(), &st) == 0 ? int64_t(st.st_size) : 0;
}

// Once a second during the run: the server's CPU seconds and its log size.
struct Sample {
    double atSeconds;
    // Total since the process started; only differences between two samples mean anything.
    double cpu;
    int64_t wal;
};

// What the peer sends until `enough` says so, it closes, or it is silent for 5 s.
std::string receive(int fd, const std::function<bool(const std::string&)>& enough) {
    std::string got;
    char b[65536];
    while (!enough(got)) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 5000) <= 0) break;
        const ssize_t n = recv(fd, b, sizeof b, 0);
        if (n <= 0) break;
        got.append(b, size_t(n));
    }
    return got;
}

std::string adminCommand(int port, const std::string& token, const std::string& command) {
    const int fd = connectFrom(port);
    if (fd < 0) return "";
    const std::string text = "auth " + token + "\n" + command + "\n";
    sendAll(fd, text);
    const std::string got = receive(fd, [](const std::string& s) { return std::count(s.begin(), s.end(), '\n') >= 2; });
    close(fd);
    const auto first = got.find('\n');
    return first == std::string::npos ? "" : got.substr(first + 1, got.find('\n', first + 1) - first - 1);
}

// The space in front keeps a longer key with the same ending from matching. For " wagered=500" it
// skips 7 + 2 characters and reads 500. A missing key gives -1, which the sum of bets cannot
// equal.
int64_t field(const std::string& line, const std::string& key) {
    const auto at = line.find(" " + key + "=");
    return at == std::string::npos ? -1 : std::atoll(line.c_str() + at + key.size() + 2);
}

// One fetch of /metrics with the token: its time in milliseconds, or -1 when it did not
// answer 200.
double scrape(int port, const std::string& token) {
    const auto t0 = Clock::now();
    const int fd = connectFrom(port);
    if (fd < 0) return -1;
    const std::string request = "GET /metrics HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + token +
                                "\r\nConnection: close\r\n\r\n";
    // Each connection serves one request: the answer ends when the server closes.
    const std::string got = sendAll(fd, request) ? receive(fd, [](const std::string&) { return false; }) : "";
    close(fd);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    return got.rfind("HTTP/1.1 200", 0) == 0 && got.find("reefshot_bets_total") != std::string::npos ? ms : -1;
}

// Plain substring tests: a new server message containing one of these words during the run makes
// the run fail.
bool isTrouble(const std::string& line) {
    return line.find(" error") != std::string::npos || line.find(" refused") != std::string::npos ||
           line.find("malformed") != std::string::npos;
}

// --- the report -------------------------------------------------------------------------------

double percentile(std::vector<float> v, double q) {
    // Takes a copy, since it sorts. Of 100 values, q = 0.5 picks index 50, the 51st smallest; the
    // min keeps q = 1 inside the vector.
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(q * double(v.size())))];
}

// CPU cores used between the samples nearest to `from` and `to` seconds.
double coresBetween(const std::vector<Sample>& s, double from, double to) {
    // Needs the samples in time order: a becomes the first at or after from, b the last at or
    // before to. From 10 to 20 with samples at 10.001, 11.001 and so on, that is 10.001 and
    // 19.001. The difference in CPU seconds is divided by the real distance in time. Without two
    // different samples in the range the result is 0.
    const Sample* a = nullptr;
    const Sample* b = nullptr;
    for (const Sample& x : s) {
        if (!a && x.atSeconds >= from) a = &x;
        if (x.atSeconds <= to) b = &x;
    }
    if (!a || !b || b->atSeconds <= a->atSeconds) return 0;
    return (b->cpu - a->cpu) / (b->atSeconds - a->atSeconds);
}

bool parseArgs(int argc, char** argv, Args& a, bool& help) {
    for (int i = 1; i < argc; ++i) {
        const std::string f = argv[i];
        if (f == "--help" || f == "-h") {
            help = true;
            return true;
        }
        if (f == "--postgres") {
            a.postgres = true;
            continue;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "flag %s needs a value\n\n%s", f.c_str(), kUsage);
            return false;
        }
        const std::string v = argv[++i];
        if (f == "--server") a.server = v;
        else if (f == "--clients") a.clients = std::atoi(v.c_str());
        else if (f == "--seconds") a.seconds = std::atoi(v.c_str());
        else if (f == "--rate") a.rate = std::atoi(v.c_str());
        else if (f == "--threads") a.threads = std::max(1, std::atoi(v.c_str()));
        else if (f == "--tmp") a.tmp = v;
        else if (f == "--store") a.store = v;
        else if (f == "--processes") a.processes = std::clamp(std::atoi(v.c_str()), 1, 16);
        else if (f == "--kill-at") a.killAt = std::max(0.0, std::atof(v.c_str()));
        else if (f == "--store-restart-at") a.storeRestartAt = std::max(0.0, std::atof(v.c_str()));
        else if (f == "--store-down") a.storeDown = std::max(0.1, std::atof(v.c_str()));
        else if (f == "--scrape") a.scrapeEvery = std::max(0, std::atoi(v.c_str()));
        else if (f == "--attach") {
            if (std::sscanf(v.c_str(), "%d,%d", &a.attachHall, &a.attachGame) != 2 || a.attachHall <= 0 ||
                a.attachGame <= 0) {
                std::fprintf(stderr, "--attach needs HALL_PORT,GAME_PORT\n\n%s", kUsage);
                return false;
            }
        } else {
            std::fprintf(stderr, "unknown flag %s\n\n%s", f.c_str(), kUsage);
            return false;
        }
    }
    std::string problem;
    if (a.postgres && !a.store.empty()) problem = "--postgres and --store exclude each other";
    else if (a.processes > 1 && a.store.empty() && !a.postgres) problem = "--processes needs --store or --postgres";
    else if (a.storeRestartAt > 0 && !a.postgres) problem = "--store-restart-at needs the tool's own --postgres";
    else if (a.attachHall > 0 && (a.processes > 1 || a.faulty() || a.postgres)) problem = "--attach drives one running server";
    if (!problem.empty()) {
        std::fprintf(stderr, "%s\n\n%s", problem.c_str(), kUsage);
        return false;
    }
    a.clients = std::clamp(a.clients, 1, 20000);
    a.seconds = std::clamp(a.seconds, 1, 600);
    a.rate = std::clamp(a.rate, 1, 100);
    return true;
}

}  // namespace

// The fault thread's record of what it did, in seconds since the start of the run.
struct Faults {
    double killedAt = -1;   // the first process killed
    int killedClients = 0;  // clients that played on it
    double storeDownAt = -1, storeUpAt = -1;
    bool storeRestarted = true;
};

int main(int argc, char** argv) {
    Args a;
    a.server = (std::filesystem::path(argv[0]).parent_path() / ".." / "server" / "reefshot-server").string();
    bool help = false;
    if (!parseArgs(argc, argv, a, help)) return 2;
    if (help) {
        std::fputs(kUsage, stdout);
        return 0;
    }

    rlimit lim{};
    getrlimit(RLIMIT_NOFILE, &lim);
    lim.rlim_cur = lim.rlim_max;
    setrlimit(RLIMIT_NOFILE, &lim);

    std::string tmplText = a.tmp + "/reefshot_load_XXXXXX";
    char* tmpl = tmplText.data();
    if (!mkdtemp(tmpl)) {
        std::fprintf(stderr, "cannot make a directory under %s\n", a.tmp.c_str());
        return 2;
    }
    support::PostgresServer pg;
    if (a.postgres) {
        if (!pg.start() || !pg.createDatabase("reefshot")) {
            std::fprintf(stderr, "%s\n", pg.error().empty() ? "cannot make the database" : pg.error().c_str());
            std::filesystem::remove_all(tmpl);
            return 2;
        }
        a.store = pg.url("reefshot");
    }
    // Process k keeps its data in DIR/data (one process) or DIR/dataK.
    std::vector<std::unique_ptr<support::ServerProcess>> servers;
    for (int k = 0; k < a.processes; ++k)
        servers.push_back(std::make_unique<support::ServerProcess>(
            std::filesystem::path(tmpl) / (a.processes == 1 ? "data" : "data" + std::to_string(k)), a.server));
    const std::filesystem::path data = servers[0]->dataDir();
    // Cheap password hashes keep the set-up of 2,000 accounts short; the measured phase
    // does no hashing at all. New accounts start with kStartCoins: the profile upload does
    // not set balances.
    const bool attached = a.attachHall > 0;
    const std::string settings = std::string(support::kFastPasswordSettings) + "idle_timeout = 600\nstart.coins = " +
                                 std::to_string(kStartCoins) + "\n" +
                                 (a.store.empty() ? std::string() : "store = " + a.store + "\n");
    std::vector<support::ServerPorts> ports(size_t(a.processes));
    std::vector<std::string> tokens(size_t(a.processes));
    if (attached) {
        ports[0].hall = uint16_t(a.attachHall);
        ports[0].game = uint16_t(a.attachGame);
    } else {
        for (int k = 0; k < a.processes; ++k) {
            support::ServerProcess& server = *servers[size_t(k)];
            if (!server.start({}, settings)) {
                std::fprintf(stderr, "server %s did not start: %s\n", a.server.c_str(), server.error().c_str());
                for (auto& s : servers) s->stop(SIGKILL);
                std::filesystem::remove_all(tmpl);
                return 2;
            }
            ports[size_t(k)] = server.ports();
            tokens[size_t(k)] = server.adminToken();
        }
    }
    auto running = [&](int k) { return servers[size_t(k)]->running(); };

    // Set-up: accounts through the hall, then one game login per client, client i on
    // process i mod P.
    std::vector<Client> clients(size_t(a.clients));
    const auto setupStart = Clock::now();
    std::atomic<int> failures{0};
    {
        std::vector<std::thread> workers;
        for (int w = 0; w < 8; ++w)
            workers.emplace_back([&, w] {
                for (std::size_t i = size_t(w); i < clients.size(); i += 8) {
                    Client& c = clients[i];
                    c.from = 2 + int(i % kAddresses);
                    c.process = int(i % size_t(a.processes));
                    const support::ServerPorts& p = ports[size_t(c.process)];
                    const std::string& token = tokens[size_t(c.process)];
                    c.gamePort = p.game;
                    int64_t coins = 0;
                    // The room and its multipliers are the account's before it plays, as the
                    // hall's unlocks make them (an attached server starts accounts so).
                    const auto unlocked = [&] {
                        return attached ||
                               (adminCommand(p.admin, token, "max-multiplier " + c.name + " 20").rfind("ok", 0) == 0 &&
                                adminCommand(p.admin, token, "unlock-room " + c.name + " " + std::to_string(a.room - 1))
                                        .rfind("ok", 0) == 0);
                    };
                    if (!makeAccount(p.hall, c) || !unlocked() || (c.fd = connectFrom(p.game, c.from)) < 0 ||
                        !sendAll(c.fd, loginFrame(a.room, c)) || !readLoginReply(c.fd, c, coins) ||
                        coins != kStartCoins) {
                        ++failures;
                        continue;
                    }
                    fcntl(c.fd, F_SETFL, fcntl(c.fd, F_GETFL) | O_NONBLOCK);
                }
            });
        for (auto& w : workers) w.join();
    }
    if (failures > 0) {
        std::fprintf(stderr, "%d clients failed to log in\n", failures.load());
        for (auto& s : servers) s->stop(SIGKILL);
        std::filesystem::remove_all(tmpl);
        return 1;
    }
    const double setupSeconds = std::chrono::duration<double>(Clock::now() - setupStart).count();
    std::vector<size_t> setupLines;
    for (auto& s : servers) setupLines.push_back(s->lineCount());

    // The measured run, sampled once a second.
    const auto start = Clock::now() + std::chrono::milliseconds(200);
    const auto end = start + std::chrono::seconds(a.seconds);
    const auto since = [&](Clock::time_point t) { return std::chrono::duration<double>(t - start).count(); };
    std::this_thread::sleep_until(start);
    std::vector<Sample> samples;
    std::atomic<bool> runningRun{true};
    std::thread sampler([&] {
        const auto wal = data / "reefshot.db-wal";
        for (auto at = start; runningRun && !attached; at += std::chrono::seconds(1)) {
            double cpu = 0;
            for (int k = 0; k < a.processes; ++k)
                if (running(k)) cpu += cpuSeconds(servers[size_t(k)]->pid());
            samples.push_back({since(Clock::now()), cpu, fileSize(wal)});
            std::this_thread::sleep_until(at + std::chrono::seconds(1));
        }
    });
    // Between the samples the log is watched more closely for its largest size.
    std::atomic<int64_t> walPeak{0};
    std::thread walWatch([&] {
        const auto wal = data / "reefshot.db-wal";
        while (runningRun && !attached) {
            walPeak = std::max(walPeak.load(), fileSize(wal));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    // The operator's scrapes, as Prometheus would make them, while the clients play.
    std::vector<double> scrapes;
    std::thread scraper([&] {
        if (a.scrapeEvery <= 0 || attached) return;
        const std::string token = servers[0]->metricsToken();
        for (auto at = start + std::chrono::milliseconds(500); at < end; at += std::chrono::seconds(a.scrapeEvery)) {
            std::this_thread::sleep_until(at);
            scrapes.push_back(scrape(ports[0].metrics, token));
        }
    });
    // The faults, at their times.
    Faults faults;
    for (const Client& c : clients) faults.killedClients += c.process == 0;
    std::thread faulter([&] {
        if (a.killAt > 0) {
            std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(
                                                      std::chrono::duration<double>(a.killAt)));
            servers[0]->stop(SIGKILL);
            faults.killedAt = since(Clock::now());
        }
        if (a.storeRestartAt > 0) {
            std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(
                                                      std::chrono::duration<double>(a.storeRestartAt)));
            pg.stopServer();
            faults.storeDownAt = since(Clock::now());
            std::this_thread::sleep_for(std::chrono::duration<double>(a.storeDown));
            faults.storeRestarted = pg.startAgain();
            faults.storeUpAt = since(Clock::now());
            if (!faults.storeRestarted) {
                std::ifstream log(pg.folder() / "server.log");
                std::string all((std::istreambuf_iterator<char>(log)), {});
                std::fprintf(stderr, "PostgreSQL did not start again; its log ends:\n%s\n",
                             all.substr(all.size() > 3000 ? all.size() - 3000 : 0).c_str());
            }
        }
    });
    std::vector<Totals> totals(size_t(a.threads));
    std::vector<uint16_t> httpPorts, gamePorts;
    for (const auto& p : ports) {
        httpPorts.push_back(p.http);
        gamePorts.push_back(p.game);
    }
    Reconnector reconnector(httpPorts, gamePorts, a.room, a.threads, kReconnectThreads, end);
    {
        std::vector<std::thread> workers;
        for (int w = 0; w < a.threads; ++w) {
            std::vector<Client*> mine;
            for (std::size_t i = size_t(w); i < clients.size(); i += size_t(a.threads)) mine.push_back(&clients[i]);
            workers.emplace_back(runClients, mine, std::cref(a), start, end, std::ref(totals[size_t(w)]),
                                 1234u + unsigned(w), std::ref(reconnector), w);
        }
        for (auto& w : workers) w.join();
    }
    reconnector.stop();
    faulter.join();
    runningRun = false;
    sampler.join();
    walWatch.join();
    scraper.join();
    const double runSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    const Reconnector::Stats moves = reconnector.stats();

    Totals all;
    for (auto& t : totals) {
        all.latencies.insert(all.latencies.end(), t.latencies.begin(), t.latencies.end());
        all.shots += t.shots;
        all.credits += t.credits;
        all.unexpected += t.unexpected;
        all.errors += t.errors;
        all.tables += t.tables;
    }
    int64_t lost = 0, bets = 0, credits = 0, losses = 0, unacknowledged = 0, away = 0;
    for (auto& c : clients) {
        lost += int64_t(c.awaiting.size());
        bets += c.bets;
        credits += c.credits;
        losses += c.losses;
        unacknowledged += c.unacknowledged;
        away += c.fd < 0;
    }

    // The books: each balance at a new login, and the server's totals. After a fault the
    // balance also holds refunds and bets the lost connections never delivered: the stored
    // books judge those runs.
    int64_t booksWrong = 0;
    for (auto& c : clients) {
        if (c.fd < 0) continue;
        fcntl(c.fd, F_SETFL, fcntl(c.fd, F_GETFL) & ~O_NONBLOCK);
        int64_t coins = 0;
        if (!sendAll(c.fd, loginFrame(a.room, c)) || !readLoginReply(c.fd, c, coins) ||
            (!a.faulty() && coins != kStartCoins - c.bets + c.credits))
            ++booksWrong;
    }
    // A server that others use too has totals of theirs in it.
    int live = 0;
    while (live < a.processes && !running(live)) ++live;
    const std::string stats = attached ? "not checked: attached"
                              : live < a.processes ? adminCommand(ports[size_t(live)].admin, tokens[size_t(live)], "stats")
                                                   : "no process left";
    // Every bet went out with its report: nothing is left to refund, at those logins or later.
    const bool totalsAgree = attached || a.faulty() ||
                             (field(stats, "wagered") == bets && field(stats, "credited") == credits &&
                              field(stats, "refunded") == 0 && field(stats, "stake") == 0);
    // Only what the servers said before the clients go away counts.
    std::vector<std::string> troubles;
    for (int k = 0; k < a.processes && !attached; ++k) {
        const auto lines = servers[size_t(k)]->lines();
        for (size_t i = setupLines[size_t(k)]; i < lines.size(); ++i)
            if (isTrouble(lines[i])) troubles.push_back(lines[i]);
    }
    for (auto& c : clients)
        if (c.fd >= 0) close(c.fd);
    for (auto& s : servers) s->stop(SIGTERM);
    const StoredBooks stored = a.store.empty() ? StoredBooks{} : storedBooks(a.store, clients);
    pg.stop();
    std::filesystem::remove_all(tmpl);

    std::vector<float> ms;
    ms.reserve(all.latencies.size());
    for (const Latency& l : all.latencies) ms.push_back(l.ms);
    const double p99 = percentile(ms, 0.99);
    const double worst = ms.empty() ? 0.0 : *std::max_element(ms.begin(), ms.end());
    const double cores = coresBetween(samples, 0, a.seconds);
    const double third = a.seconds / 3.0;
    const double firstThird = coresBetween(samples, 0, third);
    const double lastThird = coresBetween(samples, a.seconds - third, a.seconds);
    int64_t walMax = walPeak;
    for (const Sample& s : samples) walMax = std::max(walMax, s.wal);

    std::printf("clients              %d (set-up %.1f s) on %d process%s, store %s\n", a.clients, setupSeconds,
                a.processes, a.processes == 1 ? "" : "es", a.store.empty() ? "SQLite" : "PostgreSQL");
    std::printf("run                  %.1f s at %d shots/s per client\n", runSeconds, a.rate);
    std::printf("shots                %lld (%.0f per second)\n", (long long)all.shots, double(all.shots) / a.seconds);
    std::printf("credits              %lld, new tables %lld\n", (long long)all.credits, (long long)all.tables);
    std::printf("report -> credit     p50 %.3f ms, p99 %.3f ms, max %.3f ms\n", percentile(ms, 0.5), p99, worst);
    std::printf("server CPU           %.2f cores (first third %.2f, last third %.2f)\n", cores, firstThird, lastThird);
    if (a.store.empty()) std::printf("write-ahead log      at most %.1f MB\n", double(walMax) / (1 << 20));
    std::printf("lost credits         %lld, unexpected credits %lld, client errors %lld\n", (long long)lost,
                (long long)all.unexpected, (long long)all.errors);
    std::printf("books                %lld balances differ; server totals %s (%s)\n", (long long)booksWrong,
                totalsAgree ? (a.faulty() ? "not compared (faults)" : "agree") : "DIFFER", stats.c_str());
    if (!a.store.empty()) {
        if (stored.read)
            std::printf("stored books         %lld accounts, %lld disagree (coins != ledger - wagered), %lld clients "
                        "with a credit not stored, %lld with more wagered than sent; %lld coins refunded\n",
                        (long long)stored.accounts, (long long)stored.disagreeing, (long long)stored.unbacked,
                        (long long)stored.overWagered, (long long)stored.refundedCoins);
        else
            std::printf("stored books         NOT READ: %s\n", stored.error.c_str());
    }
    std::vector<float> reconnectMs = moves.ms;
    const double worstReconnect =
        reconnectMs.empty() ? 0.0 : *std::max_element(reconnectMs.begin(), reconnectMs.end());
    if (losses > 0 || a.faulty())
        std::printf("connections lost     %lld (%lld reports unacknowledged); back in play %zu, %lld on another "
                    "process, %lld never back; loss to login p50 %.0f ms, p99 %.0f ms, max %.0f ms\n",
                    (long long)losses, (long long)unacknowledged, reconnectMs.size(), (long long)moves.moved,
                    (long long)away, percentile(reconnectMs, 0.5), percentile(reconnectMs, 0.99), worstReconnect);
    if (faults.killedAt >= 0)
        std::printf("process killed       the first, at %.1f s, with %d clients\n", faults.killedAt, faults.killedClients);
    int64_t creditsWhileDown = 0;
    double firstCreditAfter = -1;
    if (faults.storeDownAt >= 0) {
        for (const Latency& l : all.latencies) {
            if (l.atSeconds > faults.storeDownAt && l.atSeconds < faults.storeUpAt) ++creditsWhileDown;
            if (l.atSeconds >= faults.storeUpAt && (firstCreditAfter < 0 || l.atSeconds < firstCreditAfter))
                firstCreditAfter = l.atSeconds;
        }
        std::printf("store restarted      down from %.1f s to %.1f s%s: %lld credits arrived meanwhile; the first "
                    "after it %.2f s after the restart\n",
                    faults.storeDownAt, faults.storeUpAt, faults.storeRestarted ? "" : " (DID NOT START AGAIN)",
                    (long long)creditsWhileDown, firstCreditAfter < 0 ? -1.0 : firstCreditAfter - faults.storeUpAt);
    }
    int failedScrapes = 0;
    std::vector<float> scrapeMs;
    for (double s : scrapes) {
        if (s < 0) ++failedScrapes;
        else scrapeMs.push_back(float(s));
    }
    const double worstScrape = scrapeMs.empty() ? 0.0 : *std::max_element(scrapeMs.begin(), scrapeMs.end());
    if (!scrapes.empty())
        std::printf("metrics scrapes      %zu, p50 %.3f ms, max %.3f ms, %d failed\n", scrapes.size(),
                    percentile(scrapeMs, 0.5), worstScrape, failedScrapes);
    std::printf("server log troubles  %zu\n", troubles.size());
    for (std::size_t i = 0; i < std::min<std::size_t>(troubles.size(), 5); ++i) std::printf("  %s\n", troubles[i].c_str());

    // Samples come once a second: tenths of shorter runs would say nothing.
    const double tenth = a.seconds / 10.0;
    if (a.seconds >= 10) std::printf("per tenth of the run:  from    p99 ms   max ms   cores   log MB\n");
    for (int k = 0; k < 10 && a.seconds >= 10; ++k) {
        const double from = k * tenth, to = (k + 1) * tenth;
        std::vector<float> part;
        for (const Latency& l : all.latencies)
            if (l.atSeconds >= from && l.atSeconds < to) part.push_back(l.ms);
        int64_t wal = 0;
        for (const Sample& s : samples)
            if (s.atSeconds >= from && s.atSeconds <= to) wal = std::max(wal, s.wal);
        std::printf("                     %6.1f s %8.3f %8.3f %7.2f %8.1f\n", from, percentile(part, 0.99),
                    part.empty() ? 0.0 : double(*std::max_element(part.begin(), part.end())),
                    coresBetween(samples, from, to), double(wal) / (1 << 20));
    }

    const bool oneSqlite = a.store.empty() && a.processes == 1;
    const bool flat = attached || !oneSqlite || lastThird <= firstThird * (1 + kCpuDrift) + 0.02;
    const bool scrapesOk = failedScrapes == 0 && worstScrape <= kScrapeGoalMs;
    const bool latencyOk = a.faulty() || (p99 <= (a.store.empty() ? kP99GoalMs : kP99GoalPostgresMs) && worst <= kWorstGoalMs);
    const bool storedOk = a.store.empty() || (stored.read && stored.disagreeing == 0 && stored.unbacked == 0 &&
                                              stored.overWagered == 0);
    const bool faultsOk = (!a.faulty() && losses == 0) ||
                          (a.faulty() && away == 0 && creditsWhileDown == 0 && faults.storeRestarted &&
                           (a.killAt <= 0 || worstReconnect <= kReconnectGoalMs));
    const bool ok = lost == 0 && all.unexpected == 0 && all.errors == 0 && booksWrong == 0 && totalsAgree &&
                    (a.faulty() || troubles.empty()) && latencyOk && (!oneSqlite || cores <= kCpuGoalCores) && flat &&
                    walMax <= kWalGoalBytes && scrapesOk && storedOk && faultsOk;
    std::printf("%s\n", ok ? "PASS" : "FAIL");
    return ok ? 0 : 1;
}
