#include "server/counters.h"

#include <algorithm>

namespace server {

int roomSlot(const RoomKind& room) {
    switch (room.type) {
    case RoomKind::Ordinary: return std::clamp(room.index, 0, 11);
    case RoomKind::Match: return 11 + std::clamp(room.index, 1, 4);
    case RoomKind::Relief: return 16;
    }
    return 0;
}

RoomKind slotRoom(int slot) {
    if (slot < 12) return {RoomKind::Ordinary, slot};
    if (slot < 16) return {RoomKind::Match, slot - 11};
    return {RoomKind::Relief, 0};
}

std::string roomName(const RoomKind& room) {
    switch (room.type) {
    case RoomKind::Ordinary: return "room." + std::to_string(room.index);
    case RoomKind::Match: return "match." + std::to_string(room.index);
    case RoomKind::Relief: return "relief";
    }
    return "room.0";
}

void LatencyHistogram::observe(double seconds) {
    const auto at = std::lower_bound(kBounds.begin(), kBounds.end(), seconds);
    ++buckets[static_cast<std::size_t>(at - kBounds.begin())];
    ++count;
    sum += seconds;
}

double LatencyHistogram::quantile(double q) const {
    if (count == 0) return 0;
    const double rank = std::clamp(q, 0.0, 1.0) * double(count);
    int64_t below = 0;
    for (std::size_t i = 0; i < buckets.size(); ++i) {
        if (double(below + buckets[i]) >= rank && buckets[i] > 0) {
            // Past the last bound nothing is known but that it is larger.
            if (i == kBounds.size()) return kBounds.back();
            const double low = i == 0 ? 0 : kBounds[i - 1];
            return low + (kBounds[i] - low) * (rank - double(below)) / double(buckets[i]);
        }
        below += buckets[i];
    }
    return kBounds.back();
}

}  // namespace server
