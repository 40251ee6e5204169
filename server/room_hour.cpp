/*
 * Sorts the minute rows of a snapshot into the hour that ends with it, adding each row to its
 * room's minute, its room's total and the same minute of all rooms together.
 */
#include "server/room_hour.h"

#include "server/metrics_snapshot.h"

namespace server {

LastHour lastHour(const MetricsSnapshot& s) {
    LastHour h;
    const int64_t lastMinute = s.at / 60;
    // A snapshot in minute 1000 covers minutes 941 to 1000, at indexes 0 to 59.
    h.firstMinute = lastMinute - kHourMinutes + 1;
    for (const RoomMinute& m : s.minutes) {
        RoomKind kind;
        if (m.minute < h.firstMinute || m.minute > lastMinute || !roomFromCode(m.room, kind)) continue;
        const auto at = std::size_t(m.minute - h.firstMinute);
        RoomHour& room = h.rooms[std::size_t(roomSlot(kind))];
        for (RoomMinute* into : {&room.minutes[at], &room.total, &h.all[at]}) into->add(m);
    }
    return h;
}

std::optional<double> returnPercent(int64_t creditCoins, int64_t stakedCoins) {
    if (stakedCoins <= 0) return std::nullopt;
    return 100.0 * double(creditCoins) / double(stakedCoins);
}

}  // namespace server
