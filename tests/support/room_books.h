#pragma once
// What the books tests share: the scripted play of a headless player in a room (the held
// finger swept over the water, the way out), the client's books from its log line on leaving
// the room, and the server's books of one account as a store holds them.
//
// Header-only: the tests folder builds only its *_test.cpp files.

#include <cstdint>
#include <regex>
#include <sstream>
#include <string>

#include "support/player_process.h"

namespace e2e {

inline constexpr int kFramesPerMinute = 3600;

// The client's books, from its line on leaving the room.
struct ClientBooks {
    int64_t bets = -1, betCoins = -1, credits = -1, creditCoins = -1, coins = -1;
};
inline ClientBooks clientBooks(const PlayerProcess& p) {
    ClientBooks b;
    const auto lines = p.outputLines("books: ");
    if (lines.empty()) return b;
    std::smatch m;
    if (std::regex_search(lines.back(), m,
                          std::regex("(-?\\d+) bets for (-?\\d+) coins, (-?\\d+) credits applied for (-?\\d+) "
                                     "coins; coins now (-?\\d+)"))) {
        b = {std::stoll(m[1]), std::stoll(m[2]), std::stoll(m[3]), std::stoll(m[4]), std::stoll(m[5])};
    }
    return b;
}

// The server's books of the account, from its store (read once the server has stopped).
struct ServerBooks {
    int64_t coins = -1, wagered = -1, catches = -1, catchCoins = -1;
    int64_t refunds = -1, refundCoins = -1;
    int64_t ledgerCoins = -1;  // every ledger row's coins: the start row, operator grants, credits, refunds
    int64_t diamonds = -1, experience = -1, level = -1;
    int64_t skills = -1, missions = -1, levelUps = -1;  // ledger rows of these kinds
};

// The held finger swept over the water for `minutes` and `extraSteps` half-seconds.
inline std::string sweep(int minutes, int extraSteps, int phase = 0) {
    std::ostringstream s;
    const int steps = minutes * kFramesPerMinute / 30 + extraSteps;
    for (int i = 0; i < steps; ++i) {
        const int k = i + phase;
        s << "move " << 120 + (k * 37) % 780 << " " << 220 + (k * 53) % 480 << "\nwait 30\n";
    }
    return s.str();
}

// The leave dialog and its OK button.
inline constexpr const char* kLeave = "key back\nwait 40\ntap 512 288\nwait 5\n";

}  // namespace e2e
