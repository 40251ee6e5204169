#pragma once
// The operator's figures at one moment, as the event loop publishes them: the metrics
// listener's threads read only these, never the store or the sessions, so a scrape costs
// the event loop nothing and still answers while the storage fails.

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/counters.h"
#include "server/store.h"

namespace server {

struct MetricsSnapshot {
    int64_t at = 0;  // seconds since the epoch
    Counters counters;
    std::array<int, kRoomSlots> water{};  // configured, 1/100000

    // Gauges.
    int64_t hallConnections = 0;
    int64_t gameConnections = 0;
    int64_t httpConnections = 0;
    int64_t unauthenticatedConnections = 0;
    int64_t passwordQueue = 0;
    int64_t databaseBytes = 0;
    int64_t walBytes = 0;
    int64_t storageErrors = 0;
    int64_t logLinesDropped = 0;  // ordinary log lines a slow reader of the output cost

    // The last hour, minute by minute and room by room (committed books only), and the
    // held accounts (the first of them by name, and how many there are).
    std::vector<RoomMinute> minutes;
    std::vector<HeldAccount> held;
    int64_t heldCount = 0;
};

// Where the snapshot is handed over: published by the event loop, read by any thread.
class MetricsBoard {
public:
    void publish(std::shared_ptr<const MetricsSnapshot> s) {
        std::lock_guard lock(m_mutex);
        m_latest = std::move(s);
    }
    // The latest snapshot; an empty one before the first.
    std::shared_ptr<const MetricsSnapshot> latest() const {
        std::lock_guard lock(m_mutex);
        return m_latest ? m_latest : std::make_shared<const MetricsSnapshot>();
    }

private:
    mutable std::mutex m_mutex;
    std::shared_ptr<const MetricsSnapshot> m_latest;
};

// The snapshot in the Prometheus text exposition format (version 0.0.4).
std::string prometheusText(const MetricsSnapshot& s);

// The dashboard's figures as JSON: per room the last hour's bets, credits and return
// against the configured one, minute by minute; connections, latency and held accounts.
std::string dashboardJson(const MetricsSnapshot& s);

}  // namespace server
