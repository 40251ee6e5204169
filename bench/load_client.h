#pragma once
// One client of the load tools as the game plays: an account made through the hall, a game
// login, and shots with their catch reports walked over the table it was dealt, each credit
// timed from its report. Messages are built and read with the game's own byte helpers
// (bench/loopback_client.h).

#include <chrono>
#include <cstdint>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "bench/loopback_client.h"

namespace load {

using Clock = std::chrono::steady_clock;
using loopback::appendFrame;
using loopback::connectFrom;
using loopback::nextFrame;
using loopback::readFrame;
using loopback::sendAll;

// --- the rule the client applies --------------------------------------------------------

inline bool caught(int threshold, int water, int value) {
    return threshold * 0.0001 < (1 - water * 0.00001) / value;
}

constexpr int kValues[] = {2, 2, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 10, 20, 30, 35, 40, 80, 120};
constexpr int kMultipliers[] = {30, 40, 50, 60, 70, 80, 90};  // room 5 with the default settings
constexpr int64_t kStartCoins = 1'000'000'000;
constexpr int kTableSize = 600;
constexpr int kLastEntry = 589;  // the game walks entries 0..589
constexpr int kAddresses = 250;  // 127.0.0.2 .. 127.0.0.251

// --- one client ------------------------------------------------------------------------------

struct Client {
    int fd = -1;
    int from = 1;  // the last byte of its loopback address
    std::string name, password;
    std::vector<int> table;
    int water = 0;
    int cursor = 0;
    bool tableRequested = false;
    std::deque<Clock::time_point> awaiting;  // send times of reports the rule says are caught
    std::vector<uint8_t> in;
    int64_t bets = 0, credits = 0;
    int64_t shots = 0, credited = 0, unexpected = 0;
    int64_t refunds = 0;  // coins given back at a login

    // Moving to another process when its own has gone (load_failover.h).
    int process = 0;        // the server process it plays on, by index
    uint16_t gamePort = 0;  // that process's game port
    bool away = false;      // lost and not yet logged in again: it does not fire
    Clock::time_point lostAt;
    int64_t losses = 0;
    int64_t unacknowledged = 0;  // reports awaiting a credit when the connection was lost
};

struct Latency {
    float atSeconds;  // since the start of the run
    float ms;
};

struct Totals {
    std::vector<Latency> latencies;
    int64_t shots = 0, credits = 0, unexpected = 0, errors = 0, tables = 0;
};

inline void readTable(net::ByteReader& r, Client& c) {
    c.table.resize(kTableSize);
    for (int& t : c.table) t = r.be16();
    c.water = r.sbe32();
}

inline bool makeAccount(int hallPort, Client& c) {
    const int fd = connectFrom(hallPort, c.from);
    if (fd < 0) return false;
    uint8_t type = 0;
    std::vector<uint8_t> p, out;
    appendFrame(out, 80, 1, [](net::ByteWriter& w) { w.u8(1); });
    bool ok = sendAll(fd, out) && readFrame(fd, type, p) && type == 81;
    if (ok) {
        net::ByteReader r(p.data(), p.size());
        c.name = r.text(30);
        c.password = r.text(60);
        out.clear();
        appendFrame(out, 93, 72, [&](net::ByteWriter& w) {
            w.text(c.name, 20).text("load", 30).u8(1).u8(1).be32(0).be32(uint32_t(kStartCoins)).be32(0).skip(8);
        });
        ok = r.ok() && sendAll(fd, out) && readFrame(fd, type, p) && type == 94;
    }
    close(fd);
    return ok;
}

inline std::vector<uint8_t> loginFrame(int room, const Client& c) {
    std::vector<uint8_t> out;
    appendFrame(out, 1, 91, [&](net::ByteWriter& w) { w.u8(uint32_t(room)).text(c.name, 30).text(c.password, 60); });
    return out;
}

inline bool readLoginReply(int fd, Client& c, int64_t& coins) {
    uint8_t type = 0;
    std::vector<uint8_t> p;
    while (readFrame(fd, type, p)) {
        if (type != 2) continue;  // late frames of the run
        net::ByteReader r(p.data(), p.size());
        readTable(r, c);
        r.skip(4);  // target rank
        coins = r.sbe32();
        c.cursor = 0;
        c.tableRequested = false;
        return r.ok();
    }
    return false;
}

inline void handleFrames(Client& c, Totals& t, Clock::time_point now, Clock::time_point start) {
    std::size_t pos = 0;
    net::Frame f;
    while (nextFrame(c.in, pos, f)) {
        net::ByteReader r(f.payload, f.length);
        if (f.type == 5 && f.length == 4) {
            const int value = r.sbe16();
            c.credits += int64_t(value) * r.sbe16();
            ++c.credited;
            if (c.awaiting.empty()) {
                ++c.unexpected;
            } else {
                t.latencies.push_back({std::chrono::duration<float>(now - start).count(),
                                       std::chrono::duration<float, std::milli>(now - c.awaiting.front()).count()});
                c.awaiting.pop_front();
            }
        } else if (f.type == 22 && f.length == 8) {
            c.refunds += r.sbe32();  // the stake of bets an earlier login left unanswered
        } else if (f.type == 9 && f.length == 1) {
            // the unlocked multiplier count, behind each login reply
        } else if (f.type == 15 && f.length == 1204) {
            readTable(r, c);
            c.cursor = 0;
            c.tableRequested = false;
            ++t.tables;
        } else {
            ++t.errors;
        }
        pos += f.wireSize();
    }
    c.in.erase(c.in.begin(), c.in.begin() + long(pos));
}

// One shot as the game fires it: the bet, then the catch report of the fish it hits.
inline void fire(Client& c, std::mt19937& rng, Clock::time_point now) {
    const int value = kValues[rng() % std::size(kValues)];
    const int multiplier = kMultipliers[rng() % std::size(kMultipliers)];
    const int entry = c.table[size_t(c.cursor)];
    std::vector<uint8_t> out;
    appendFrame(out, 3, 2, [&](net::ByteWriter& w) { w.be16(uint32_t(multiplier)); });
    appendFrame(out, 4, 12, [&](net::ByteWriter& w) {
        w.be16(uint32_t(c.cursor)).be16(uint32_t(entry)).be16(uint32_t(value)).be16(uint32_t(multiplier));
        w.be32(uint32_t(c.water));
    });
    // After the wrap the cursor walks the old table again until the new one arrives; those
    // entries were paid on the first walk and are not paid again.
    if (caught(entry, c.water, value) && !c.tableRequested) c.awaiting.push_back(now);
    c.bets += multiplier;
    ++c.shots;
    if (c.cursor == kLastEntry) {
        c.cursor = 0;
        if (!c.tableRequested) {
            appendFrame(out, 14, 1, [](net::ByteWriter& w) { w.u8(1); });
            c.tableRequested = true;
        }
    } else {
        ++c.cursor;
    }
    sendAll(c.fd, out);
}

}  // namespace load
