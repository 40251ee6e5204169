#pragma once
// The server's state in one SQLite database (WAL): accounts with their profile, balances
// and reward clocks, and a ledger row for every amount the server pays.
//
// Writes are grouped: the first change opens a transaction and schedules its commit through
// the scheduler given to the store (the server posts it behind the frames read in the same
// turn of its event loop). Replies sent meanwhile are held until the commit (Durability),
// so nothing that reports a payment leaves before the payment is stored. Without a
// scheduler every change commits at once. All calls come from one thread.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/durability.h"
#include "server/wal_checkpointer.h"

struct sqlite3;
struct sqlite3_stmt;

namespace server {

struct Account {
    int64_t id = 0;
    std::string name;
    std::string passwordHash;
    int64_t created = 0;
    bool profileSet = false;  // the client has uploaded its profile (once per account)
    std::string playerName;
    int avatar = 0;
    int level = 1;
    int64_t experience = 0;
    int64_t coins = 0;
    int64_t diamonds = 0;
    int scopeGrade = 0;
    int laserGrade = 0;
    int maxMultiplier = 0;  // the number of unlocked multipliers, as the client keeps it
    bool vip = false;
    int64_t lastRedPacket = 0;  // seconds since the epoch
    int64_t loginClaimDay = 0;  // local day numbers; 0 = never
    int loginStep = 0;          // ladder day of the last login claim
    bool ratingClaimed = false;
    int64_t vipDay = 0;
    int64_t onlineDay = 0;
    int onlineClaims = 0;  // bit n - 1 set: claim n taken on onlineDay
    int64_t missionDay = 0;
    int missions = 0;      // bit n - 1 set: mission n paid on missionDay
    bool firstMatchClaimed = false;
    int lastRank = 0;
    int64_t wagered = 0;   // sum of accepted bets
    int64_t credited = 0;  // sum of catch credits
    bool held = false;     // catches and match results are not paid until an operator releases it
    std::string heldReason;
    int64_t bossPaidAt = 0;  // time of the last boss catch paid; 0 = none yet
    int rooms = 0;           // bit n set: ordinary room n unlocked (a room of price 0 needs none)
    int freeSkillUses = 0;   // free skill uses reported (message 10 with a change of 0)
    // Bets taken whose catch report has not come yet. A process that dies forgets which
    // bullets were in flight; this does not, and the next game login gives it back.
    int64_t stake = 0;
    int64_t refunded = 0;  // sum of stakes given back at logins
    // The room code of the stake's bets. A game login refunds the stake before its own
    // bets, so every bet of one stake was taken in one room.
    int stakeRoom = 0;
};

// One stored number pair of an account's catch evidence (see CatchEvidence).
struct EvidenceRow {
    int key = 0;
    double a = 0;
    double b = 0;
};

// A room's bets taken, stakes given back and catches credited.
struct RoomCounts {
    int64_t bets = 0;
    int64_t betCoins = 0;
    int64_t credits = 0;
    int64_t creditCoins = 0;
    // Stakes of the room's bets given back at a login (the bets may be older than the
    // refund): they were never at play, so returns leave them out.
    int64_t refunds = 0;
    int64_t refundCoins = 0;

    // The coins that were at play: bets less the stakes given back.
    int64_t stakedCoins() const { return betCoins - refundCoins; }
    void add(const RoomCounts& c) {
        bets += c.bets;
        betCoins += c.betCoins;
        credits += c.credits;
        creditCoins += c.creditCoins;
        refunds += c.refunds;
        refundCoins += c.refundCoins;
    }
};

// One room's play in one minute.
struct RoomMinute {
    int room = 0;        // the game's room code
    int64_t minute = 0;  // minutes since the epoch
    RoomCounts counts;
    // The sum of each credit's coins squared: with the bets it gives how far the return
    // may stray from the water's by chance alone.
    double creditSquares = 0;

    // Adds another minute's figures (its room and minute aside).
    void add(const RoomMinute& m) {
        counts.add(m.counts);
        creditSquares += m.creditSquares;
    }
};

struct HeldAccount {
    std::string name;
    std::string reason;
};

struct BookTotals {
    int64_t accounts = 0;
    int64_t wagered = 0;
    int64_t credited = 0;
    int64_t ledgerRows = 0;
    int64_t held = 0;
    int64_t refunded = 0;
    int64_t stake = 0;
};

class Store : public Durability {
public:
    using Scheduler = std::function<void(std::function<void()>)>;

    // Told of checkpoint failures, from the checkpointer's thread.
    using Warn = std::function<void(const std::string&)>;

    // Opens or creates the database, its files readable by the owner only. Null on failure,
    // with the reason in `error`.
    static std::unique_ptr<Store> open(const std::string& path, bool syncFull, std::string& error, Warn warn = {});
    ~Store() override;
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    void setScheduler(Scheduler schedule) { m_schedule = std::move(schedule); }

    bool pending() const override { return m_inBatch; }
    void afterCommit(std::function<void(bool)> done) override;
    // Commits the open batch now; true when nothing failed.
    bool commitNow();

    // False when the name is taken (or on a storage error; see lastError()).
    bool createAccount(const std::string& name, const std::string& passwordHash, int64_t now, int64_t& id);
    std::optional<Account> find(int64_t id);
    std::optional<Account> findByName(const std::string& name);
    // Writes every changeable field of the account back.
    bool save(const Account& a);

    // Adds amounts to the balances and writes the ledger row of the payment in the same
    // transaction. `a` and `b` describe the payment (for a catch: value and multiplier).
    bool pay(int64_t id, const char* kind, int64_t coins, int64_t diamonds, int64_t a = 0, int64_t b = 0);
    // A ledger row alone, for a change already written with save() (operator commands).
    bool record(int64_t id, const char* kind, int64_t coins, int64_t diamonds, int64_t a = 0, int64_t b = 0);
    // A catch credit in room `room` (the game's room code): the coins, the ledger row, the
    // credited sum, the room's minute and (outside matches, up to level 49) the same amount
    // of experience, as the client adds it.
    bool creditCatch(int64_t id, int value, int multiplier, bool addExperience, int room = 0);
    // Takes a bet when the coins cover it, counted in the room's minute; it counts as stake
    // (of that room) until its report comes.
    enum class Bet { Taken, Short, Failed };
    Bet takeBet(int64_t id, int bet, int room = 0);
    // A report that a bet of this size backed, paying or not: the bet leaves the stake.
    bool useStake(int64_t id, int bet);
    // Gives the whole stake back to the coins with a `refund` ledger row of the room its
    // bets were taken in, counted in that room's minute, in one batch. `refunded` is the
    // amount (0 when there was none, and then nothing is written), `room` its room.
    bool refundStake(int64_t id, int64_t& refunded, int& room);
    // The client's own rule: in the first two rooms enough coins unlock multiplier 8.
    bool applyCoinMilestone(int64_t id, int64_t coinsAbove);

    // The account's catch evidence: every stored row, and one row written (inserted or
    // replaced) in the open batch.
    bool loadEvidence(int64_t id, std::vector<EvidenceRow>& rows);
    bool saveEvidence(int64_t id, const EvidenceRow& row);

    BookTotals totals();
    // The committed minutes of every room from `sinceMinute` on, oldest first. Kept in
    // memory for the last hour, so this reads no database.
    std::vector<RoomMinute> recentMinutes(int64_t sinceMinute) const;
    // Held accounts, at most `limit` of them by name, and how many there are.
    bool heldAccounts(std::size_t limit, std::vector<HeldAccount>& out, int64_t& count);
    // Failed statements and commits since the store was opened, and failed checkpoints
    // (those are counted from the checkpointer's thread).
    int64_t errorCount() const { return m_errors + m_checkpointErrors->load(); }
    // Sum of the ledger's coins and its rows for one account and kind.
    bool ledgerSum(int64_t id, const char* kind, int64_t& coins, int64_t& rows);

    const std::string& lastError() const { return m_error; }

private:
    explicit Store(sqlite3* db) : m_db(db) {}
    bool init(bool syncFull);
    bool addMissingColumns();
    bool loadRecentMinutes();
    bool writeMinutes();
    void noteMinute(int room, const RoomCounts& change);
    bool exec(const char* sql);
    sqlite3_stmt* prepare(const char* sql);
    bool begin();
    bool finish(bool ok);
    bool fail(const char* what);
    bool writeLedger(int64_t id, const char* kind, int64_t coins, int64_t diamonds, int64_t a, int64_t b,
                     int room = 0);

    sqlite3* m_db;
    std::unique_ptr<WalCheckpointer> m_checkpointer;
    int m_walFrames = 0;  // frames in the log after the last commit
    std::vector<sqlite3_stmt*> m_statements;
    Scheduler m_schedule;
    bool m_inBatch = false;
    bool m_batchFailed = false;
    std::vector<std::function<void(bool)>> m_waiting;
    std::string m_error;
    int64_t m_errors = 0;
    std::shared_ptr<std::atomic<int64_t>> m_checkpointErrors = std::make_shared<std::atomic<int64_t>>(0);
    // Minutes of the open batch, written just before its commit, and the committed ones of
    // the last hour.
    std::map<std::pair<int, int64_t>, RoomMinute> m_batchMinutes;
    std::map<std::pair<int64_t, int>, RoomMinute> m_minutes;  // by minute, then room

    sqlite3_stmt* m_insertAccount = nullptr;
    sqlite3_stmt* m_selectById = nullptr;
    sqlite3_stmt* m_selectByName = nullptr;
    sqlite3_stmt* m_update = nullptr;
    sqlite3_stmt* m_pay = nullptr;
    sqlite3_stmt* m_ledger = nullptr;
    sqlite3_stmt* m_credit = nullptr;
    sqlite3_stmt* m_bet = nullptr;
    sqlite3_stmt* m_useStake = nullptr;
    sqlite3_stmt* m_refund = nullptr;
    sqlite3_stmt* m_milestone = nullptr;
    sqlite3_stmt* m_totals = nullptr;
    sqlite3_stmt* m_ledgerSum = nullptr;
    sqlite3_stmt* m_loadEvidence = nullptr;
    sqlite3_stmt* m_saveEvidence = nullptr;
    sqlite3_stmt* m_saveMinute = nullptr;
    sqlite3_stmt* m_held = nullptr;
    sqlite3_stmt* m_heldCount = nullptr;
};

}  // namespace server
