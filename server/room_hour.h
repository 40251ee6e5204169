#pragma once
// Every room's last hour from a snapshot's minutes, as the dashboard and the metrics both
// show it, and the return to player of a stretch of play.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "server/counters.h"
#include "server/store.h"

namespace server {

struct MetricsSnapshot;

constexpr int64_t kHourMinutes = 60;

struct RoomHour {
    std::vector<RoomMinute> minutes = std::vector<RoomMinute>(kHourMinutes);  // oldest first
    RoomMinute total;
};

struct LastHour {
    int64_t firstMinute = 0;  // the hour ends with the minute of the snapshot
    std::array<RoomHour, kRoomSlots> rooms;
    std::vector<RoomMinute> all = std::vector<RoomMinute>(kHourMinutes);  // every room together
};

// Minutes of rooms no room code names (the rows of an older version) count nowhere.
LastHour lastHour(const MetricsSnapshot& s);

// Coins credited per coin at play (bets less the stakes given back), in percent; none when
// nothing was at play. A refund may come in a later minute than its bets, so a stretch can
// hold more refunds than bets: that is none too.
std::optional<double> returnPercent(int64_t creditCoins, int64_t stakedCoins);
inline std::optional<double> returnPercent(const RoomCounts& c) { return returnPercent(c.creditCoins, c.stakedCoins()); }

}  // namespace server
