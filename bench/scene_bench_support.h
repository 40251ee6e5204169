#pragma once
// For the benchmarks of the fishing scene (header-only): a game server on loopback that
// deals random tables with a water of 3000 and credits the catches the player's rule
// decides, and nothing else (one connection at a time); the fish of a scene counted; the
// finger's sweep over the water; the log kept quiet.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <random>
#include <thread>
#include <vector>

#include "engine/base/log.h"
#include "engine/base/types.h"
#include "fishing/catch_odds.h"
#include "fishing/game_scene.h"

namespace bench_support {

class DealingServer {
public:
    DealingServer() {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(m_listen, 4);
        socklen_t len = sizeof a;
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &len);
        m_port = ntohs(a.sin_port);
        m_thread = std::thread([this] { run(); });
    }
    ~DealingServer() {
        m_stop = true;
        m_thread.join();
        ::close(m_listen);
    }
    uint16_t port() const { return m_port; }

private:
    void send(int fd, uint8_t type, const std::vector<uint8_t>& payload) {
        std::vector<uint8_t> f(8 + payload.size(), 0);
        f[0] = type;
        const uint32_t n = static_cast<uint32_t>(payload.size());
        f[4] = static_cast<uint8_t>(n >> 24);
        f[5] = static_cast<uint8_t>(n >> 16);
        f[6] = static_cast<uint8_t>(n >> 8);
        f[7] = static_cast<uint8_t>(n);
        std::copy(payload.begin(), payload.end(), f.begin() + 8);
        for (size_t done = 0; done < f.size();) {
            const ssize_t w = ::send(fd, f.data() + done, f.size() - done, MSG_NOSIGNAL);
            if (w <= 0) return;
            done += static_cast<size_t>(w);
        }
    }
    std::vector<uint8_t> table(size_t extra = 0) {
        std::vector<uint8_t> p;
        for (int i = 0; i < 600; ++i) {
            const int t = static_cast<int>(m_rng() % 10000);
            p.push_back(static_cast<uint8_t>(t >> 8));
            p.push_back(static_cast<uint8_t>(t));
        }
        for (int v : {0, 0, 0x0B, 0xB8}) p.push_back(static_cast<uint8_t>(v));  // water 3000
        p.resize(p.size() + extra, 0);
        return p;
    }
    void run() {
        int fd = -1;
        std::vector<uint8_t> in;
        while (!m_stop) {
            pollfd p{fd < 0 ? m_listen : fd, POLLIN, 0};
            if (::poll(&p, 1, 20) != 1) continue;
            if (fd < 0) {
                fd = ::accept(m_listen, nullptr, nullptr);
                continue;
            }
            uint8_t buf[65536];
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) {
                ::close(fd);
                fd = -1;
                continue;
            }
            in.insert(in.end(), buf, buf + n);
            size_t at = 0;
            while (in.size() - at >= 8) {
                const uint32_t len = (uint32_t{in[at + 4]} << 24) | (uint32_t{in[at + 5]} << 16) |
                                     (uint32_t{in[at + 6]} << 8) | in[at + 7];
                if (in.size() - at < 8 + len) break;
                const uint8_t type = in[at];
                const uint8_t* q = in.data() + at + 8;
                if (type == 1) {
                    // The login reply: the table, rank 1, two billion coins, no diamonds.
                    std::vector<uint8_t> reply = table(0);
                    for (int v : {0, 0, 0, 1, 0x77, 0x35, 0x94, 0x00, 0, 0, 0, 0}) reply.push_back(static_cast<uint8_t>(v));
                    send(fd, 2, reply);
                }
                if (type == 14) send(fd, 15, table(0));
                if (type == 4 && len >= 12) {
                    const int entry = (q[2] << 8) | q[3], value = (q[4] << 8) | q[5], bet = (q[6] << 8) | q[7];
                    const int water = (q[8] << 24) | (q[9] << 16) | (q[10] << 8) | q[11];
                    if (value > 0 && CatchOdds::catches(entry, water, value))
                        send(fd, 5, {q[4], q[5], static_cast<uint8_t>(bet >> 8), static_cast<uint8_t>(bet)});
                }
                at += 8 + len;
            }
            in.erase(in.begin(), in.begin() + static_cast<long>(at));
        }
        if (fd >= 0) ::close(fd);
    }

    int m_listen = -1;
    uint16_t m_port = 0;
    std::atomic<bool> m_stop{false};
    std::mt19937 m_rng{7};
    std::thread m_thread;
};

inline int fishCount(GameScene* g) {
    int n = static_cast<int>(g->getSpawning()->getGroup()->getFishMap().size());
    for (const auto& s : g->getSpawning()->getSpawners()) n += static_cast<int>(s->getFishMap().size());
    return n;
}

// The finger sweeps a figure over the water, one point every half second.
inline eng::Vec2 sweep(int frame) {
    const int k = frame / 30;
    return {120.0f + static_cast<float>((k * 37) % 780), 240.0f + static_cast<float>((k * 53) % 460)};
}

class Quiet {
public:
    Quiet() { eng::setLogToStderr(false); }
    ~Quiet() { eng::setLogToStderr(true); }
};

}  // namespace bench_support
