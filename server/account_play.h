#pragma once
// What the game server remembers of one account's play while the process runs: its dealer
// (tables, cursor positions, unused shots), its catch evidence (loaded from the store on
// first use), and the match in progress. A client that reconnects finds it again, but for
// the positions and shots of its earlier login, which the login drops.

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "server/catch_evidence.h"
#include "server/dealer.h"
#include "server/settings.h"

namespace server {

struct MatchRecord {
    bool open = false;      // a match has begun and its rank is not reported yet
    RoomKind room;
    int64_t start = 0;      // the login that began it, seconds since the epoch
    int targetRank = 0;     // the latest target rank dealt to it
    std::vector<std::pair<int64_t, int64_t>> credits;  // seconds after the start, coins of one catch
};

inline constexpr int kEvidenceBatch = 64;

struct AccountPlay {
    explicit AccountPlay(Dealer::Draw draw) : dealer(std::move(draw)) {}
    Dealer dealer;
    CatchEvidence evidence;
    bool evidenceLoaded = false;
    // Evidence rows changed since they were last stored. They are written every
    // kEvidenceBatch reports, when the session ends, and with a hold or a release: a crash
    // loses at most that many reports of evidence, which only lowers the odds.
    std::map<int, EvidenceRow> unsaved;
    int reportsUnsaved = 0;
    bool held = false;       // the stored flag, refreshed at each login and by the operator
    int64_t bossClock = 0;   // the last boss catch paid, or the account's creation
    MatchRecord match;
};

class Store;

// Stores the unsaved evidence rows of the account; false (rows kept) on a storage error.
bool storeEvidence(AccountPlay& play, Store& store, int64_t account);

}  // namespace server
