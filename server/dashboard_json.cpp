// The dashboard's figures: the same snapshot as the metrics, shaped for the page.

#include <cmath>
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
        Hour& room = rooms[std::size_t(roomSlot(kind))];
        for (RoomMinute* into : {&room.minutes[at], &room.total, &all[at]}) {
            into->bets += m.bets;
            into->betCoins += m.betCoins;
            into->credits += m.credits;
            into->creditCoins += m.creditCoins;
            into->creditSquares += m.creditSquares;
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
        // Return to player in percent; none without bets. Its standard error, in points:
        // each credit is a rare large payment, so the return of few bets strays far by
        // chance, and the squares of the credits say how far (the variance of a sum of
        // payments that are mostly zero is about the sum of their squares).
        const auto percent = [](int64_t part, int64_t whole) { return 100.0 * double(part) / double(whole); };
        r["return"] = h.total.betCoins > 0 ? json(percent(h.total.creditCoins, h.total.betCoins)) : json();
        r["noise"] = h.total.betCoins > 0 ? json(100.0 * std::sqrt(h.total.creditSquares) / double(h.total.betCoins)) : json();
        // Minute by minute: the running return over the hour, and each minute's own.
        json running = json::array(), own = json::array();
        int64_t bet = 0, credit = 0;
        for (const RoomMinute& m : h.minutes) {
            bet += m.betCoins;
            credit += m.creditCoins;
            running.push_back(bet > 0 ? json(percent(credit, bet)) : json());
            own.push_back(m.betCoins > 0 ? json(percent(m.creditCoins, m.betCoins)) : json());
        }
        r["runningReturn"] = std::move(running);
        r["minuteReturn"] = std::move(own);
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
