// Load generator for reefshot-server: starts the server on loopback with a fresh data
// directory, logs in N game clients and has each fire R shots per second, each with its
// catch report, for S seconds. It then checks the books (every client's balance at a new
// login against its own sum of bets and credits, and the server's totals against all
// clients) and prints the time from report to credit and the server's CPU use.
//
//   server_load [--server PATH] [--clients 2000] [--seconds 30] [--rate 6] [--threads 2] [--tmp DIR]
//
// Exit status 0 when every goal holds: no error, no lost credit, books agree, 99th
// percentile of report-to-credit at most 5 ms, server CPU at most one core.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Args {
    std::string server;
    int clients = 2000;
    int seconds = 30;
    int rate = 6;
    int threads = 2;
    int room = 6;  // room 5: multipliers 30..90 with the default settings
    std::string tmp = "/tmp";  // where the server's data directory is made
};

// --- bytes ---------------------------------------------------------------------------

void put16(std::vector<uint8_t>& b, int v) {
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
}
void put32(std::vector<uint8_t>& b, int64_t v) {
    for (int s = 24; s >= 0; s -= 8) b.push_back(uint8_t(uint32_t(v) >> s));
}
int get16(const uint8_t* p) { return int16_t((p[0] << 8) | p[1]); }
int getU16(const uint8_t* p) { return (p[0] << 8) | p[1]; }
int32_t get32(const uint8_t* p) { return int32_t((uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3]); }
void frame(std::vector<uint8_t>& out, uint8_t type, const std::vector<uint8_t>& payload) {
    out.push_back(type);
    out.insert(out.end(), 3, 0);
    put32(out, int64_t(payload.size()));
    out.insert(out.end(), payload.begin(), payload.end());
}
void text(std::vector<uint8_t>& b, const std::string& s, std::size_t width) {
    const std::size_t n = std::min(s.size(), width - 1);
    b.insert(b.end(), s.begin(), s.begin() + long(n));
    b.insert(b.end(), width - n, 0);
}

int connectTo(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close(fd);
        return -1;
    }
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

bool sendAll(int fd, const std::vector<uint8_t>& b) {
    std::size_t done = 0;
    while (done < b.size()) {
        const ssize_t n = send(fd, b.data() + done, b.size() - done, MSG_NOSIGNAL);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            pollfd p{fd, POLLOUT, 0};
            poll(&p, 1, 100);
            continue;
        }
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

// Blocking read of one frame (for the set-up and the final check).
bool readFrame(int fd, uint8_t& type, std::vector<uint8_t>& payload, int timeoutMs = 10000) {
    auto readN = [&](uint8_t* p, std::size_t n) {
        std::size_t got = 0;
        while (got < n) {
            pollfd pf{fd, POLLIN, 0};
            if (poll(&pf, 1, timeoutMs) <= 0) return false;
            const ssize_t r = recv(fd, p + got, n - got, 0);
            if (r <= 0) return false;
            got += size_t(r);
        }
        return true;
    };
    uint8_t h[8];
    if (!readN(h, 8)) return false;
    type = h[0];
    payload.resize(size_t(get32(h + 4)));
    return readN(payload.data(), payload.size());
}

// --- the rule the client applies --------------------------------------------------------

bool caught(int threshold, int water, int value) {
    return threshold * 0.0001 < (1 - water * 0.00001) / value;
}

constexpr int kValues[] = {2, 2, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 10, 20, 30, 35, 40, 80, 120};
constexpr int kMultipliers[] = {30, 40, 50, 60, 70, 80, 90};  // room 5 with the default settings
constexpr int64_t kStartCoins = 1'000'000'000;

// --- one client ------------------------------------------------------------------------------

struct Client {
    int fd = -1;
    std::string name, password;
    std::vector<int> table, nextTable;
    int water = 0;
    int cursor = 0;
    bool tableRequested = false;
    std::deque<Clock::time_point> awaiting;  // send times of reports the rule says are caught
    std::vector<uint8_t> in;
    int64_t bets = 0, credits = 0;
    int64_t shots = 0, credited = 0, unexpected = 0;
};

struct Totals {
    std::vector<double> latencies;  // ms
    int64_t shots = 0, credits = 0, unexpected = 0, errors = 0, tables = 0;
};

struct ServerProcess {
    pid_t pid = -1;
    int out = -1;
    int hall = 0, game = 0, admin = 0;
    std::thread reader;
    std::mutex mutex;
    std::vector<std::string> troubles;  // error and refusal lines
    std::atomic<bool> done{false};
};

void drain(ServerProcess& s) {
    std::string pending;
    char buf[8192];
    while (true) {
        const ssize_t n = read(s.out, buf, sizeof buf);
        if (n <= 0) break;
        pending.append(buf, size_t(n));
        std::size_t nl;
        while ((nl = pending.find('\n')) != std::string::npos) {
            const std::string line = pending.substr(0, nl);
            pending.erase(0, nl + 1);
            auto port = [&](const char* prefix, int& p) {
                if (line.rfind(prefix, 0) == 0) p = std::atoi(line.c_str() + std::strlen(prefix));
            };
            std::lock_guard lock(s.mutex);
            port("listening hall 127.0.0.1:", s.hall);
            port("listening game 127.0.0.1:", s.game);
            port("listening admin 127.0.0.1:", s.admin);
            if (!s.done && (line.find(" error") != std::string::npos || line.find(" refused") != std::string::npos ||
                            line.find("malformed") != std::string::npos))
                s.troubles.push_back(line);
        }
    }
}

bool startServer(const Args& a, const std::filesystem::path& data, ServerProcess& s) {
    std::filesystem::create_directories(data);
    const auto settings = data / "load.settings";
    // Cheap password hashes keep the set-up of 2,000 accounts short; the measured phase
    // does no hashing at all.
    // New accounts start with kStartCoins: the profile upload does not set balances.
    std::ofstream(settings) << "password.ops = 1\npassword.memory_kib = 8\nidle_timeout = 600\nstart.coins = "
                            << kStartCoins << "\n";
    int out[2];
    if (pipe(out) != 0) return false;
    s.pid = fork();
    if (s.pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        const std::string d = data.string(), st = settings.string();
        execl(a.server.c_str(), a.server.c_str(), "--data", d.c_str(), "--hall-port", "0", "--game-port", "0",
              "--http-port", "0", "--admin-port", "0", "--settings", st.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    s.out = out[0];
    s.reader = std::thread([&s] { drain(s); });
    for (int i = 0; i < 200; ++i) {
        {
            std::lock_guard lock(s.mutex);
            if (s.hall && s.game && s.admin) return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// CPU seconds the process has used.
double cpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(in)), {});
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
    return double(std::stoll(fields[11]) + std::stoll(fields[12])) / double(sysconf(_SC_CLK_TCK));
}

bool makeAccount(int hallPort, Client& c) {
    const int fd = connectTo(hallPort);
    if (fd < 0) return false;
    uint8_t type = 0;
    std::vector<uint8_t> p, out;
    frame(out, 80, {1});
    bool ok = sendAll(fd, out) && readFrame(fd, type, p) && type == 81;
    if (ok) {
        c.name = std::string(reinterpret_cast<const char*>(p.data()));
        c.password = std::string(reinterpret_cast<const char*>(p.data() + 30));
        std::vector<uint8_t> profile;
        text(profile, c.name, 20);
        text(profile, "load", 30);
        profile.push_back(1);
        profile.push_back(1);
        put32(profile, 0);
        put32(profile, kStartCoins);
        put32(profile, 0);
        profile.insert(profile.end(), 8, 0);
        out.clear();
        frame(out, 93, profile);
        ok = sendAll(fd, out) && readFrame(fd, type, p) && type == 94;
    }
    close(fd);
    return ok;
}

std::vector<uint8_t> loginFrame(const Args& a, const Client& c) {
    std::vector<uint8_t> payload{uint8_t(a.room)}, out;
    text(payload, c.name, 30);
    text(payload, c.password, 60);
    frame(out, 1, payload);
    return out;
}

bool readLoginReply(int fd, Client& c, int64_t& coins) {
    uint8_t type = 0;
    std::vector<uint8_t> p;
    while (readFrame(fd, type, p)) {
        if (type != 2) continue;  // late frames of the run
        if (p.size() < 1216) return false;
        c.table.resize(600);
        for (int i = 0; i < 600; ++i) c.table[size_t(i)] = getU16(p.data() + 2 * i);
        c.water = get32(p.data() + 1200);
        coins = get32(p.data() + 1208);
        return true;
    }
    return false;
}

void handleFrames(Client& c, Totals& t, Clock::time_point now) {
    std::size_t pos = 0;
    while (c.in.size() - pos >= 8) {
        const uint8_t type = c.in[pos];
        const std::size_t len = size_t(get32(c.in.data() + pos + 4));
        if (c.in.size() - pos - 8 < len) break;
        const uint8_t* p = c.in.data() + pos + 8;
        if (type == 5 && len == 4) {
            c.credits += int64_t(get16(p)) * get16(p + 2);
            ++c.credited;
            if (c.awaiting.empty()) {
                ++c.unexpected;
            } else {
                t.latencies.push_back(std::chrono::duration<double, std::milli>(now - c.awaiting.front()).count());
                c.awaiting.pop_front();
            }
        } else if (type == 15 && len == 1204) {
            c.nextTable.resize(600);
            for (int i = 0; i < 600; ++i) c.nextTable[size_t(i)] = getU16(p + 2 * i);
            c.table.swap(c.nextTable);
            c.water = get32(p + 1200);
            c.cursor = 0;
            c.tableRequested = false;
            ++t.tables;
        } else {
            ++t.errors;
        }
        pos += 8 + len;
    }
    c.in.erase(c.in.begin(), c.in.begin() + long(pos));
}

// One shot as the game fires it: the bet, then the catch report of the fish it hits.
void fire(Client& c, std::mt19937& rng, Clock::time_point now) {
    const int value = kValues[rng() % std::size(kValues)];
    const int multiplier = kMultipliers[rng() % std::size(kMultipliers)];
    std::vector<uint8_t> out, p;
    put16(p, multiplier);
    frame(out, 3, p);
    p.clear();
    const int entry = c.table[size_t(c.cursor)];
    put16(p, c.cursor);
    put16(p, entry);
    put16(p, value);
    put16(p, multiplier);
    put32(p, c.water);
    frame(out, 4, p);
    // After the wrap the cursor walks the old table again until the new one arrives; those
    // entries were paid on the first walk and are not paid again.
    if (caught(entry, c.water, value) && !c.tableRequested) c.awaiting.push_back(now);
    c.bets += multiplier;
    ++c.shots;
    if (c.cursor == 589) {
        c.cursor = 0;
        if (!c.tableRequested) {
            frame(out, 14, {1});
            c.tableRequested = true;
        }
    } else {
        ++c.cursor;
    }
    sendAll(c.fd, out);
}

void runClients(std::vector<Client*> clients, const Args& a, Clock::time_point start, Clock::time_point end,
                Totals& t, unsigned seed) {
    const int ep = epoll_create1(0);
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
            fire(*clients[i], rng, now);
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
        const int n = epoll_wait(ep, events.data(), int(events.size()), timeout);
        now = Clock::now();
        for (int k = 0; k < n; ++k) {
            Client& c = *clients[events[size_t(k)].data.u64];
            while (true) {
                const ssize_t r = recv(c.fd, buf, sizeof buf, MSG_DONTWAIT);
                if (r > 0) {
                    c.in.insert(c.in.end(), buf, buf + r);
                    continue;
                }
                if (r == 0 || (errno != EAGAIN && errno != EINTR)) {
                    ++t.errors;
                    epoll_ctl(ep, EPOLL_CTL_DEL, c.fd, nullptr);
                }
                break;
            }
            handleFrames(c, t, now);
        }
    }
    close(ep);
    for (auto* c : clients) {
        t.shots += c->shots;
        t.credits += c->credited;
        t.unexpected += c->unexpected;
    }
}

std::string adminCommand(int port, const std::filesystem::path& data, const std::string& command) {
    std::ifstream tokenFile(data / "admin.token");
    std::string token;
    std::getline(tokenFile, token);
    const int fd = connectTo(port);
    if (fd < 0) return "";
    const std::string text = "auth " + token + "\n" + command + "\n";
    sendAll(fd, std::vector<uint8_t>(text.begin(), text.end()));
    std::string got;
    char b[4096];
    while (std::count(got.begin(), got.end(), '\n') < 2) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 5000) <= 0) break;
        const ssize_t n = recv(fd, b, sizeof b, 0);
        if (n <= 0) break;
        got.append(b, size_t(n));
    }
    close(fd);
    const auto first = got.find('\n');
    return first == std::string::npos ? "" : got.substr(first + 1, got.find('\n', first + 1) - first - 1);
}

int64_t field(const std::string& line, const std::string& key) {
    const auto at = line.find(" " + key + "=");
    return at == std::string::npos ? -1 : std::atoll(line.c_str() + at + key.size() + 2);
}

}  // namespace

int main(int argc, char** argv) {
    Args a;
    a.server = (std::filesystem::path(argv[0]).parent_path() / ".." / "server" / "reefshot-server").string();
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string f = argv[i], v = argv[i + 1];
        if (f == "--server") a.server = v;
        else if (f == "--clients") a.clients = std::atoi(v.c_str());
        else if (f == "--seconds") a.seconds = std::atoi(v.c_str());
        else if (f == "--rate") a.rate = std::atoi(v.c_str());
        else if (f == "--threads") a.threads = std::max(1, std::atoi(v.c_str()));
        else if (f == "--tmp") a.tmp = v;
        else {
            std::fprintf(stderr, "unknown flag %s\n", f.c_str());
            return 2;
        }
    }
    a.clients = std::clamp(a.clients, 1, 20000);
    a.seconds = std::clamp(a.seconds, 1, 600);
    a.rate = std::clamp(a.rate, 1, 100);

    rlimit lim{};
    getrlimit(RLIMIT_NOFILE, &lim);
    lim.rlim_cur = lim.rlim_max;
    setrlimit(RLIMIT_NOFILE, &lim);

    std::string tmplText = a.tmp + "/reefshot_load_XXXXXX";
    char* tmpl = tmplText.data();
    if (!mkdtemp(tmpl)) return 2;
    const std::filesystem::path data = std::filesystem::path(tmpl) / "data";
    ServerProcess server;
    if (!startServer(a, data, server)) {
        std::fprintf(stderr, "server %s did not start\n", a.server.c_str());
        return 2;
    }

    // Set-up: accounts through the hall, then one game login per client.
    std::vector<Client> clients(size_t(a.clients));
    const auto setupStart = Clock::now();
    std::atomic<int> failures{0};
    {
        std::vector<std::thread> workers;
        for (int w = 0; w < 8; ++w)
            workers.emplace_back([&, w] {
                for (std::size_t i = size_t(w); i < clients.size(); i += 8) {
                    Client& c = clients[i];
                    int64_t coins = 0;
                    if (!makeAccount(server.hall, c) || (c.fd = connectTo(server.game)) < 0 ||
                        !sendAll(c.fd, loginFrame(a, c)) || !readLoginReply(c.fd, c, coins) || coins != kStartCoins) {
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
        kill(server.pid, SIGKILL);
        return 1;
    }
    const double setupSeconds = std::chrono::duration<double>(Clock::now() - setupStart).count();

    // The measured run.
    const auto start = Clock::now() + std::chrono::milliseconds(200);
    const auto end = start + std::chrono::seconds(a.seconds);
    std::this_thread::sleep_until(start);
    const double cpuStart = cpuSeconds(server.pid);
    std::vector<Totals> totals(size_t(a.threads));
    {
        std::vector<std::thread> workers;
        for (int w = 0; w < a.threads; ++w) {
            std::vector<Client*> mine;
            for (std::size_t i = size_t(w); i < clients.size(); i += size_t(a.threads)) mine.push_back(&clients[i]);
            workers.emplace_back(runClients, mine, std::cref(a), start, end, std::ref(totals[size_t(w)]), 1234u + unsigned(w));
        }
        for (auto& w : workers) w.join();
    }
    const double cpuEnd = cpuSeconds(server.pid);
    const double runSeconds = std::chrono::duration<double>(Clock::now() - start).count();

    Totals all;
    for (auto& t : totals) {
        all.latencies.insert(all.latencies.end(), t.latencies.begin(), t.latencies.end());
        all.shots += t.shots;
        all.credits += t.credits;
        all.unexpected += t.unexpected;
        all.errors += t.errors;
        all.tables += t.tables;
    }
    int64_t lost = 0, bets = 0, credits = 0;
    for (auto& c : clients) {
        lost += int64_t(c.awaiting.size());
        bets += c.bets;
        credits += c.credits;
    }

    // The books: each balance at a new login, and the server's totals.
    int64_t booksWrong = 0;
    for (auto& c : clients) {
        fcntl(c.fd, F_SETFL, fcntl(c.fd, F_GETFL) & ~O_NONBLOCK);
        int64_t coins = 0;
        if (!sendAll(c.fd, loginFrame(a, c)) || !readLoginReply(c.fd, c, coins) ||
            coins != kStartCoins - c.bets + c.credits)
            ++booksWrong;
    }
    const std::string stats = adminCommand(server.admin, data, "stats");
    const bool totalsAgree = field(stats, "wagered") == bets && field(stats, "credited") == credits;
    {
        std::lock_guard lock(server.mutex);
        server.done = true;
    }
    for (auto& c : clients) close(c.fd);

    std::sort(all.latencies.begin(), all.latencies.end());
    auto pct = [&](double q) {
        return all.latencies.empty() ? 0.0 : all.latencies[std::min(all.latencies.size() - 1, size_t(q * double(all.latencies.size())))];
    };
    const double cores = (cpuEnd - cpuStart) / runSeconds;
    std::vector<std::string> troubles;
    {
        std::lock_guard lock(server.mutex);
        troubles = server.troubles;
    }

    kill(server.pid, SIGTERM);
    int status = 0;
    waitpid(server.pid, &status, 0);
    server.reader.join();
    std::filesystem::remove_all(tmpl);

    std::printf("clients              %d (set-up %.1f s)\n", a.clients, setupSeconds);
    std::printf("run                  %.1f s at %d shots/s per client\n", runSeconds, a.rate);
    std::printf("shots                %lld (%.0f per second)\n", (long long)all.shots, double(all.shots) / a.seconds);
    std::printf("credits              %lld, new tables %lld\n", (long long)all.credits, (long long)all.tables);
    std::printf("report -> credit     p50 %.3f ms, p99 %.3f ms, max %.3f ms\n", pct(0.5), pct(0.99),
                all.latencies.empty() ? 0.0 : all.latencies.back());
    std::printf("server CPU           %.2f cores\n", cores);
    std::printf("lost credits         %lld, unexpected credits %lld, client errors %lld\n", (long long)lost,
                (long long)all.unexpected, (long long)all.errors);
    std::printf("books                %lld balances differ; server totals %s (%s)\n", (long long)booksWrong,
                totalsAgree ? "agree" : "DIFFER", stats.c_str());
    std::printf("server log troubles  %zu\n", troubles.size());
    for (std::size_t i = 0; i < std::min<std::size_t>(troubles.size(), 5); ++i) std::printf("  %s\n", troubles[i].c_str());

    const bool ok = lost == 0 && all.unexpected == 0 && all.errors == 0 && booksWrong == 0 && totalsAgree &&
                    troubles.empty() && pct(0.99) <= 5.0 && cores <= 1.0;
    std::printf("%s\n", ok ? "PASS" : "FAIL");
    return ok ? 0 : 1;
}
