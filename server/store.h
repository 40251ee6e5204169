#pragma once
// The server's state in one SQLite database (WAL): accounts with their profile, balances
// and reward clocks, and a ledger row for every amount the server pays.
//
// Writes are grouped: the first change opens a transaction and schedules its commit through
// the scheduler given to the store (the server posts it behind the frames read in the same
// turn of its event loop). Replies sent meanwhile are held until the commit (Durability),
// so nothing that reports a payment leaves before the payment is stored. Without a
// scheduler every change commits at once. All calls come from one thread.

#include <cstdint>
#include <functional>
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
    // Bets taken whose catch report has not come yet. A process that dies forgets which
    // bullets were in flight; this does not, and the next game login gives it back.
    int64_t stake = 0;
    int64_t refunded = 0;  // sum of stakes given back at logins
};

// One stored number pair of an account's catch evidence (see CatchEvidence).
struct EvidenceRow {
    int key = 0;
    double a = 0;
    double b = 0;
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
    // A catch credit: the coins, the ledger row, the credited sum and (outside matches,
    // up to level 49) the same amount of experience, as the client adds it.
    bool creditCatch(int64_t id, int value, int multiplier, bool addExperience);
    // Takes a bet when the coins cover it; it counts as stake until its report comes.
    enum class Bet { Taken, Short, Failed };
    Bet takeBet(int64_t id, int bet);
    // A report that a bet of this size backed, paying or not: the bet leaves the stake.
    bool useStake(int64_t id, int bet);
    // Gives the whole stake back to the coins with a `refund` ledger row, in one batch;
    // `refunded` is the amount (0 when there was none, and then nothing is written).
    bool refundStake(int64_t id, int64_t& refunded);
    // The client's own rule: in the first two rooms enough coins unlock multiplier 8.
    bool applyCoinMilestone(int64_t id, int64_t coinsAbove);

    // The account's catch evidence: every stored row, and one row written (inserted or
    // replaced) in the open batch.
    bool loadEvidence(int64_t id, std::vector<EvidenceRow>& rows);
    bool saveEvidence(int64_t id, const EvidenceRow& row);

    BookTotals totals();
    // Sum of the ledger's coins and its rows for one account and kind.
    bool ledgerSum(int64_t id, const char* kind, int64_t& coins, int64_t& rows);

    const std::string& lastError() const { return m_error; }

private:
    explicit Store(sqlite3* db) : m_db(db) {}
    bool init(bool syncFull);
    bool addMissingColumns();
    bool exec(const char* sql);
    sqlite3_stmt* prepare(const char* sql);
    bool begin();
    bool finish(bool ok);
    bool fail(const char* what);
    bool writeLedger(int64_t id, const char* kind, int64_t coins, int64_t diamonds, int64_t a, int64_t b);

    sqlite3* m_db;
    std::unique_ptr<WalCheckpointer> m_checkpointer;
    int m_walFrames = 0;  // frames in the log after the last commit
    std::vector<sqlite3_stmt*> m_statements;
    Scheduler m_schedule;
    bool m_inBatch = false;
    bool m_batchFailed = false;
    std::vector<std::function<void(bool)>> m_waiting;
    std::string m_error;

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
};

}  // namespace server
