#pragma once
// What the event loop counts for the operator: bets, refunds and credits per room, catch
// reports accepted and refused, holds, logins, rewards, and the time from a catch report to
// its credit. Plain numbers that only the event-loop thread touches; other threads see them
// only through the snapshot it publishes (MetricsBoard).

#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "server/settings.h"
#include "server/store.h"

namespace server {

// Rooms as the counters keep them: rooms 0..11, match tiers 1..4, the relief match.
constexpr int kRoomSlots = 17;
int roomSlot(const RoomKind& room);
RoomKind slotRoom(int slot);
// The room's name as the settings write it: "room.0" .. "room.11", "match.1" .. "match.4",
// "relief".
std::string roomName(const RoomKind& room);

// Why a catch report was refused.
enum class Refusal { NoLogin, Value, Multiplier, Table, Bet, Boss };
constexpr int kRefusalKinds = 6;
const char* refusalName(Refusal r);

// Seconds, in buckets of the Prometheus histogram kind (each count is of observations at
// most its bound; the last bucket is everything).
class LatencyHistogram {
public:
    static constexpr std::array<double, 12> kBounds = {0.0001, 0.00025, 0.0005, 0.001, 0.002, 0.005,
                                                       0.01,   0.025,   0.05,   0.1,   0.25,  1.0};
    void observe(double seconds);
    // The q-quantile (0..1) estimated from the buckets as Prometheus does (linear within a
    // bucket); 0 without observations.
    double quantile(double q) const;

    std::array<int64_t, kBounds.size() + 1> buckets{};  // not cumulative; the last is above every bound
    int64_t count = 0;
    double sum = 0;
};

struct RewardCounts {
    int64_t paid = 0;
    int64_t coins = 0;
    int64_t diamonds = 0;
};

struct Counters {
    std::array<RoomCounts, kRoomSlots> rooms{};
    int64_t reportsAccepted = 0;
    std::array<int64_t, kRefusalKinds> reportsRefused{};
    int64_t holds = 0;
    int64_t releases = 0;
    int64_t hallLogins = 0;
    int64_t gameLogins = 0;
    std::map<std::string, RewardCounts> rewards;  // by ledger kind
    LatencyHistogram reportToCredit;

    void refused(Refusal r) { ++reportsRefused[static_cast<int>(r)]; }
};

}  // namespace server
