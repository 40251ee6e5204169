// The dashboard's figures: the same snapshot as the metrics, shaped for the page.

#include <cmath>
#include <nlohmann/json.hpp>

#include "server/metrics_snapshot.h"
#include "server/room_hour.h"

namespace server {

std::string dashboardJson(const MetricsSnapshot& s) {
    using nlohmann::json;
    const LastHour hour = lastHour(s);
    const auto optional = [](std::optional<double> v) { return v ? json(*v) : json(); };
    const auto countsJson = [](const RoomCounts& c) {
        return json{{"bets", c.bets},         {"betCoins", c.betCoins},       {"refundCoins", c.refundCoins},
                    {"stakedCoins", c.stakedCoins()}, {"credits", c.credits}, {"creditCoins", c.creditCoins}};
    };

    json roomList = json::array();
    for (int slot = 0; slot < kRoomSlots; ++slot) {
        const RoomHour& h = hour.rooms[std::size_t(slot)];
        const RoomKind kind = slotRoom(slot);
        const RoomCounts& total = h.total.counts;
        json r = countsJson(total);
        r["room"] = roomName(kind);
        r["code"] = roomCode(kind);
        r["water"] = s.water[std::size_t(slot)];
        r["configuredReturn"] = 100.0 - s.water[std::size_t(slot)] / 1000.0;
        r["refunds"] = total.refunds;
        // Return to player in percent of the coins at play; none without them. Its standard
        // error, in points: each credit is a rare large payment, so the return of few bets
        // strays far by chance, and the squares of the credits say how far (the variance of
        // a sum of payments that are mostly zero is about the sum of their squares).
        const auto staked = total.stakedCoins();
        r["return"] = optional(returnPercent(total));
        r["noise"] = staked > 0 ? json(100.0 * std::sqrt(h.total.creditSquares) / double(staked)) : json();
        // Minute by minute: the running return over the hour, and each minute's own.
        json running = json::array(), own = json::array();
        RoomCounts sofar;
        for (const RoomMinute& m : h.minutes) {
            sofar.add(m.counts);
            running.push_back(optional(returnPercent(sofar)));
            own.push_back(optional(returnPercent(m.counts)));
        }
        r["runningReturn"] = std::move(running);
        r["minuteReturn"] = std::move(own);
        roomList.push_back(std::move(r));
    }
    json perMinute = json::array();
    for (const RoomMinute& m : hour.all) perMinute.push_back(countsJson(m.counts));

    json held = json::array();
    for (const HeldAccount& a : s.held) held.push_back({{"name", a.name}, {"reason", a.reason}});

    // Counts by reason, as the metrics label them.
    const auto byName = [](const auto& names, const auto& values) {
        json out = json::object();
        for (std::size_t i = 0; i < std::size(names); ++i) out[names[i]] = values[i];
        return out;
    };
    const Counters& c = s.counters;
    json refused{{"reports", byName(kRefusalNames, c.reportsRefused)},
                 {"bets", byName(kBetRefusalNames, c.betsRefused)},
                 {"logins", byName(kLoginRefusalNames, c.loginsRefused)}};

    const LatencyHistogram& h = s.counters.reportToCredit;
    json out{{"at", s.at},
             {"firstMinute", hour.firstMinute},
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
             {"holds", byName(kHoldTestNames, c.holds)},
             {"refused", std::move(refused)},
             {"evictions", byName(kEvictionNames, c.evictions)},
             {"logLinesDropped", s.logLinesDropped},
             {"storageErrors", s.storageErrors},
             {"databaseBytes", s.databaseBytes},
             {"walBytes", s.walBytes}};
    // Player names and reasons are whatever bytes were stored: never let them break the text.
    return out.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace server
