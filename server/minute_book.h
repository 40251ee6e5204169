#pragma once
// The rooms' minutes a store keeps: those of the open batch, written just before its commit
// so that they are committed with the bets and credits they count, and the committed ones
// of the last hour, kept in memory so that reading them touches no database.

#include <cstdint>
#include <ctime>
#include <map>
#include <utility>
#include <vector>

#include "server/store.h"

namespace server {

class MinuteBook {
public:
    // The minutes kept: the last hour and the one running.
    static constexpr int64_t kKeptMinutes = 61;

    static int64_t minuteNow() { return static_cast<int64_t>(std::time(nullptr)) / 60; }

    // A change of the open batch, in the running minute.
    void note(int room, const RoomCounts& change) {
        const RoomMinute m{room, minuteNow(), change, double(change.creditCoins) * double(change.creditCoins)};
        addInto(m_batch[{m.room, m.minute}], m);
    }
    // The open batch's minutes, to be written inside it.
    const std::map<std::pair<int, int64_t>, RoomMinute>& batch() const { return m_batch; }
    // The batch is committed (its minutes join the kept ones) or rolled back.
    void endBatch(bool committed) {
        if (committed) {
            for (const auto& [key, m] : m_batch) addInto(m_kept[{m.minute, m.room}], m);
            const int64_t oldest = minuteNow() - kKeptMinutes;
            while (!m_kept.empty() && m_kept.begin()->first.first < oldest) m_kept.erase(m_kept.begin());
        }
        m_batch.clear();
    }
    // A committed row read from the database at open.
    void keep(const RoomMinute& m) { m_kept[{m.minute, m.room}] = m; }
    std::vector<RoomMinute> since(int64_t sinceMinute) const {
        std::vector<RoomMinute> out;
        for (auto it = m_kept.lower_bound({sinceMinute, 0}); it != m_kept.end(); ++it) out.push_back(it->second);
        return out;
    }

private:
    static void addInto(RoomMinute& row, const RoomMinute& m) {
        row.room = m.room;
        row.minute = m.minute;
        row.add(m);
    }

    std::map<std::pair<int, int64_t>, RoomMinute> m_batch;           // by room, then minute
    std::map<std::pair<int64_t, int>, RoomMinute> m_kept;            // by minute, then room
};

}  // namespace server
