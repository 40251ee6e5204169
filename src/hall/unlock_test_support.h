#pragma once
// For the tests of the hall's windows that talk to a server (header-only): the dialog
// fixture with the product's multiplier table, and a loopback peer standing in for the hall
// or the game server.

#include <string>
#include <vector>

#include "hall/dialog_test_support.h"
#include "net/connections.h"
#include "net/loopback_test_support.h"

namespace test_support {

// Entries 1..20 as the product ships them.
inline constexpr int kRates[20] = {1, 2, 5, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 150, 200, 300, 400, 500, 800, 1000};
inline constexpr int kLevels[20] = {1, 2, 3, 4, 5, 6, 7, 8, 10, 12, 14, 16, 18, 20, 23, 26, 29, 32, 36, 40};
inline constexpr int kPrices[20] = {0, 5, 5, 5, 5, 5, 5, 10, 20, 30, 40, 50, 60, 80, 100, 120, 150, 180, 220, 260};

inline eng::Value::Dict multiplierTable() {
    eng::Value::Dict d;
    for (int e = 1; e <= 20; ++e) {
        d["bljs_rate_" + std::to_string(e)] = std::to_string(kRates[e - 1]);
        d["bljs_dj_" + std::to_string(e)] = std::to_string(kLevels[e - 1]);
        d["bljs_zuanshi_" + std::to_string(e)] = std::to_string(kPrices[e - 1]);
    }
    for (const char* key : {"jiesuo_dide", "gamehall_level_low", "gamehall_zuanshi_low", "beilvzuigao",
                            "shop_buy_libao_1", "jiesuo_duanwang"})
        d[key] = key;
    d["gamehall_level_low"] = "Requires level %d.";
    return d;
}

// A server peer connected to `socket`; its frames are read back whole.
class ServerPeer {
public:
    explicit ServerPeer(net::TcpClientSocket& socket) : m_socket(socket) {
        EXPECT_EQ(m_socket.ConnectServer("127.0.0.1", m_peer.port()), 1);
        EXPECT_TRUE(m_peer.accept());
    }
    ~ServerPeer() { m_socket.CloseSocket(); }

    struct Received {
        uint8_t type = 0;
        std::vector<uint8_t> payload;
    };
    // The next frame the game sent; type 0 when none came.
    Received next(int timeoutMs = 1000) {
        Received r;
        const std::vector<uint8_t> head = m_peer.receive(net::kFrameHeaderSize, timeoutMs);
        if (head.size() < net::kFrameHeaderSize) return r;
        r.type = head[0];
        const uint32_t n = (uint32_t{head[4]} << 24) | (uint32_t{head[5]} << 16) | (uint32_t{head[6]} << 8) | head[7];
        r.payload = m_peer.receive(n, timeoutMs);
        return r;
    }
    bool quiet(int timeoutMs = 100) { return m_peer.quiet(timeoutMs); }
    void send(uint8_t type, const std::vector<uint8_t>& payload) { m_peer.send(net::testing::frameBytes(type, payload)); }
    void drop() { m_peer.closeClient(); }

private:
    net::TcpClientSocket& m_socket;
    net::testing::LoopbackPeer m_peer;
};

}  // namespace test_support
