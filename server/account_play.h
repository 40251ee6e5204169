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
    int targetRank = 0;     // dealt when it opened, kept by every login inside it
    std::vector<std::pair<int64_t, int64_t>> credits;  // seconds after the start, coins of one catch
};

inline constexpr int kEvidenceBatch = 64;
// The threshold counts change many rows a report (one per edge below the threshold): they
// are written every this many batches, so that the store's writes stay what they were.
inline constexpr int kCountBatches = 256;

// Sessions that start together (a restart brings every player back at once) would store
// their evidence in the same turn, hundreds of rows for each, and every reply of that turn
// would wait behind them. An account's first batch is shortened by its id, so that those
// writes spread over a batch's worth of reports.
inline int firstEvidenceBatchStart(int64_t account) {
    return static_cast<int>(account % kEvidenceBatch);
}

struct AccountPlay {
    explicit AccountPlay(Dealer::Draw draw) : dealer(std::move(draw)) {}
    Dealer dealer;
    CatchEvidence evidence;
    bool evidenceLoaded = false;
    // Evidence rows changed since they were last stored. They are written every
    // kEvidenceBatch reports, when the session ends, and with a hold or a release: a crash
    // loses at most that many reports of evidence, which only lowers the odds.
    // The threshold counts (ThresholdSpread's rows) wait for every kCountBatches-th batch,
    // the session's end, a hold or a release: a crash loses at most that many reports of
    // them. The odds stay valid whatever counts they are estimated from.
    std::map<int, EvidenceRow> unsaved;
    std::map<int, EvidenceRow> unsavedCounts;
    int reportsUnsaved = 0;
    int batchesSinceCounts = 0;
    bool held = false;       // the stored flag, refreshed at each login and by the operator
    int64_t bossClock = 0;   // the last boss catch paid, or the account's creation
    int unlockedMultipliers = 0;  // the stored count, refreshed at each login and when a bet needs more
    MatchRecord match;
    // The free-shot window of the latest accepted skill: until `freeUntil` (server seconds)
    // up to `freeShots` catch reports without an unused bet are backed by a free shot.
    int64_t freeUntil = 0;
    int freeShots = 0;
};

class Store;

// Stores the unsaved evidence rows of the account (the threshold counts too when `counts`);
// false (rows kept) on a storage error.
bool storeEvidence(AccountPlay& play, Store& store, int64_t account, bool counts = true);

}  // namespace server
