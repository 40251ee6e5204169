#pragma once
// A load client's way back when its connection is lost, as the game's: the same process is
// tried again a second later and a second after that; from that second failure on, each
// failed attempt asks the address endpoints (the one of the process it played on first,
// then the others in turn) and the client connects where the first usable answer points,
// logs in and plays on. Attempts go on a second apart until the client is back or the run
// is over.
//
// Reconnections run on threads of their own, so that the clients still connected keep their
// pace; a client is handed over whole and handed back once it has logged in again.

#include <fcntl.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "bench/load_client.h"
#include "net/server_addresses.h"

namespace load {

// The game's address request to 127.0.0.1:`httpPort` from 127.0.0.`from`; the game port of
// a usable answer, 0 otherwise.
inline uint16_t askEndpoint(uint16_t httpPort, int from) {
    const int fd = connectFrom(httpPort, from);
    if (fd < 0) return 0;
    const std::string request = "GET " + std::string(net::kServerAddressPath) +
                                " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    std::string got;
    if (sendAll(fd, request)) {
        char buf[4096];
        for (;;) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 2000) <= 0) break;
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) break;
            got.append(buf, size_t(n));
        }
    }
    ::close(fd);
    const size_t body = got.find("\r\n\r\n");
    if (got.rfind("HTTP/1.1 200", 0) != 0 || body == std::string::npos) return 0;
    net::ServerAddresses a;
    net::parseServerAddresses(std::string_view(got).substr(body + 4), a);
    return net::unusableAddresses(a).empty() ? a.gamePort : 0;
}

class Reconnector {
public:
    static constexpr std::chrono::seconds kPace{1};
    static constexpr int kAttemptsBeforeAsking = 2;

    struct Stats {
        std::vector<float> ms;  // loss to login reply, per reconnection
        int64_t moved = 0;      // reconnections to another process
        int64_t gaveUp = 0;     // clients still away when the run ended
    };

    // Process k serves game logins on `gamePorts[k]` and the address endpoint on
    // `httpPorts[k]`; `room` is the room code the clients log in to; `workers` threads own
    // the clients; attempts stop at `giveUpAt`.
    Reconnector(std::vector<uint16_t> httpPorts, std::vector<uint16_t> gamePorts, int room, int workers, int threads,
                Clock::time_point giveUpAt)
        : m_http(std::move(httpPorts)), m_game(std::move(gamePorts)), m_room(room), m_back(size_t(workers)),
          m_giveUpAt(giveUpAt) {
        for (int i = 0; i < threads; ++i) m_threads.emplace_back([this] { run(); });
    }
    ~Reconnector() { stop(); }

    // `c` of `worker` has lost its connection (its fd closed, `lostAt` set, `away` true): the
    // worker leaves it alone until back() returns it.
    void lost(Client& c, int worker) {
        std::lock_guard lock(m_mutex);
        m_queue.emplace_back(&c, worker);
        m_changed.notify_one();
    }

    // The clients of `worker` logged in again since the last call.
    std::vector<Client*> back(int worker) {
        std::lock_guard lock(m_mutex);
        std::vector<Client*> out;
        out.swap(m_back[size_t(worker)]);
        return out;
    }

    void stop() {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
            m_changed.notify_all();
        }
        for (auto& t : m_threads)
            if (t.joinable()) t.join();
    }

    Stats stats() {
        std::lock_guard lock(m_mutex);
        return m_stats;
    }

private:
    void run() {
        for (;;) {
            std::pair<Client*, int> job;
            {
                std::unique_lock lock(m_mutex);
                m_changed.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
                if (m_queue.empty()) return;
                job = m_queue.front();
                m_queue.pop_front();
            }
            const bool moved = reconnect(*job.first);
            std::lock_guard lock(m_mutex);
            if (job.first->fd < 0) {
                ++m_stats.gaveUp;
                continue;
            }
            m_stats.ms.push_back(std::chrono::duration<float, std::milli>(Clock::now() - job.first->lostAt).count());
            m_stats.moved += moved;
            m_back[size_t(job.second)].push_back(job.first);
        }
    }

    // Waits until `at`; false when the run ends first.
    bool waitUntil(Clock::time_point at) {
        std::unique_lock lock(m_mutex);
        return !m_changed.wait_until(lock, at, [this] { return m_stopping; }) && at < m_giveUpAt;
    }

    // The game port of the first endpoint that answers, asked from the client's own process on.
    uint16_t ask(const Client& c, int& process) const {
        for (size_t k = 0; k < m_http.size(); ++k) {
            const size_t p = (size_t(c.process) + k) % m_http.size();
            if (const uint16_t port = askEndpoint(m_http[p], c.from)) {
                const auto it = std::find(m_game.begin(), m_game.end(), port);
                process = it == m_game.end() ? int(p) : int(it - m_game.begin());
                return port;
            }
        }
        return 0;
    }

    // True when the client went to another process.
    bool reconnect(Client& c) {
        bool moved = false;
        for (int attempt = 1; waitUntil(c.lostAt + kPace * attempt); ++attempt) {
            int fd = connectFrom(c.gamePort, c.from);
            if (fd < 0 && attempt >= kAttemptsBeforeAsking) {
                int process = c.process;
                const uint16_t port = ask(c, process);
                if (port != 0 && port != c.gamePort) {
                    c.gamePort = port;
                    c.process = process;
                    moved = true;
                    fd = connectFrom(c.gamePort, c.from);
                }
            }
            if (fd < 0) continue;
            int64_t coins = 0;
            if (sendAll(fd, loginFrame(m_room, c)) && readLoginReply(fd, c, coins)) {
                fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
                c.fd = fd;
                return moved;
            }
            ::close(fd);
        }
        return moved;
    }

    const std::vector<uint16_t> m_http, m_game;
    const int m_room;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::pair<Client*, int>> m_queue;
    std::vector<std::vector<Client*>> m_back;
    Stats m_stats;
    bool m_stopping = false;
    const Clock::time_point m_giveUpAt;
    std::vector<std::thread> m_threads;
};

}  // namespace load
