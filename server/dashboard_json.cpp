// The dashboard's figures: the same snapshot as the metrics, shaped for the page.

#include <nlohmann/json.hpp>

#include "server/metrics_snapshot.h"

namespace server {
namespace {

constexpr int64_t kHourMinutes = 60;

}  // namespace

std::string dashboardJson(const MetricsSnapshot& s) {
    using nlohmann::json;
    const int64_t lastMinute = s.at / 60;
    const int64_t firstMinute = lastMinute - kHourMinutes + 1;

    // Room by room and minute by minute over the hour, and every room's minutes together.
    struct Hour {
        std::vector<RoomMinute> minutes = std::vector<RoomMinute>(kHourMinutes);
        RoomMinute total;
    };
    std::array<Hour, kRoomSlots> rooms;
    std::vector<RoomMinute> all(kHourMinutes);
    for (const RoomMinute& m : s.minutes) {
        RoomKind kind;
        if (m.minute < firstMinute || m.minute > lastMinute || !roomFromCode(m.room, kind)) continue;
        const auto at = std::size_t(m.minute - firstMinute);
        for (RoomMinute* into : {&rooms[std::size_t(roomSlot(kind))].minutes[at], &rooms[std::size_t(roomSlot(kind))].total, &all[at]}) {
            into->bets += m.bets;
            into->betCoins += m.betCoins;
            into->credits += m.credits;
            into->creditCoins += m.creditCoins;
        }
    }
    const auto minuteJson = [](const RoomMinute& m) {
        return json{{"bets", m.bets}, {"betCoins", m.betCoins}, {"credits", m.credits}, {"creditCoins", m.creditCoins}};
    };

    json roomList = json::array();
    for (int slot = 0; slot < kRoomSlots; ++slot) {
        const Hour& h = rooms[std::size_t(slot)];
        const RoomKind kind = slotRoom(slot);
        json r{{"room", roomName(kind)},
               {"code", roomCode(kind)},
               {"water", s.water[std::size_t(slot)]},
               {"configuredReturn", 100.0 - s.water[std::size_t(slot)] / 1000.0},
               {"bets", h.total.bets},
               {"betCoins", h.total.betCoins},
               {"credits", h.total.credits},
               {"creditCoins", h.total.creditCoins}};
        // Return to player in percent; none without bets.
        r["return"] = h.total.betCoins > 0 ? json(100.0 * double(h.total.creditCoins) / double(h.total.betCoins)) : json();
        // The running return over the hour, minute by minute, for the room's chart.
        json running = json::array();
        int64_t bet = 0, credit = 0;
        for (const RoomMinute& m : h.minutes) {
            bet += m.betCoins;
            credit += m.creditCoins;
            running.push_back(bet > 0 ? json(100.0 * double(credit) / double(bet)) : json());
        }
        r["runningReturn"] = std::move(running);
        roomList.push_back(std::move(r));
    }
    json perMinute = json::array();
    for (const RoomMinute& m : all) perMinute.push_back(minuteJson(m));

    json held = json::array();
    for (const HeldAccount& a : s.held) held.push_back({{"name", a.name}, {"reason", a.reason}});

    const LatencyHistogram& h = s.counters.reportToCredit;
    json out{{"at", s.at},
             {"firstMinute", firstMinute},
             {"rooms", std::move(roomList)},
             {"perMinute", std::move(perMinute)},
             {"connections",
              {{"hall", s.hallConnections},
               {"game", s.gameConnections},
               {"http", s.httpConnections},
               {"unauthenticated", s.unauthenticatedConnections}}},
             {"passwordQueue", s.passwordQueue},
             {"latency", {{"count", h.count}, {"p50", h.quantile(0.5)}, {"p99", h.quantile(0.99)}}},
             {"held", std::move(held)},
             {"heldCount", s.heldCount},
             {"storageErrors", s.storageErrors},
             {"databaseBytes", s.databaseBytes},
             {"walBytes", s.walBytes}};
    // Player names and reasons are whatever bytes were stored: never let them break the text.
    return out.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace server
