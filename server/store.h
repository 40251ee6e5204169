#pragma once
// Everything the server keeps, behind one interface: accounts with their profile,
// balances and reward clocks, a ledger row for every amount the server pays, bets and
// stakes, the catch evidence, the boss clock, the held flag and the rooms' minutes.
//
// Writes are grouped: the first change opens a transaction and schedules its commit through
// the scheduler given to the store (the server posts it behind the frames read in the same
// turn of its event loop). Replies sent meanwhile are held until the commit (Durability),
// so nothing that reports a payment leaves before the payment is stored. Without a
// scheduler every change commits at once. All calls come from one thread.
//
// Balances and counters change by amounts (coins = coins + delta) inside the database,
// never by writing back a value read earlier, so two writers of one account lose nothing.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/durability.h"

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

    // Told of background failures (checkpoints), from another thread.
    using Warn = std::function<void(const std::string&)>;

    // Opens or creates the store at `location`: a PostgreSQL connection string
    // (postgresql://...) or the path of a SQLite database, its files readable by the owner
    // only. Null on failure, with the reason in `error`.
    static std::unique_ptr<Store> open(const std::string& location, bool syncFull, std::string& error,
                                       Warn warn = {});
    ~Store() override = default;
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    virtual void setScheduler(Scheduler schedule) = 0;
    // Commits the open batch now; true when nothing failed.
    virtual bool commitNow() = 0;

    // False when the name is taken (or on a storage error; see lastError()).
    virtual bool createAccount(const std::string& name, const std::string& passwordHash, int64_t now,
                               int64_t& id) = 0;
    virtual std::optional<Account> find(int64_t id) = 0;
    virtual std::optional<Account> findByName(const std::string& name) = 0;
    // Writes every changeable field of the account back.
    virtual bool save(const Account& a) = 0;

    // Adds amounts to the balances and writes the ledger row of the payment in the same
    // transaction. `a` and `b` describe the payment (for a catch: value and multiplier).
    virtual bool pay(int64_t id, const char* kind, int64_t coins, int64_t diamonds, int64_t a = 0,
                     int64_t b = 0) = 0;
    // A ledger row alone, for a change already written with save() (operator commands).
    virtual bool record(int64_t id, const char* kind, int64_t coins, int64_t diamonds, int64_t a = 0,
                        int64_t b = 0) = 0;
    // A catch credit in room `room` (the game's room code): the coins, the ledger row, the
    // credited sum, the room's minute and (outside matches, up to level 49) the same amount
    // of experience, as the client adds it.
    virtual bool creditCatch(int64_t id, int value, int multiplier, bool addExperience, int room = 0) = 0;
    // Takes a bet when the coins cover it, counted in the room's minute; it counts as stake
    // (of that room) until its report comes.
    enum class Bet { Taken, Short, Failed };
    virtual Bet takeBet(int64_t id, int bet, int room = 0) = 0;
    // A report that a bet of this size backed, paying or not: the bet leaves the stake.
    virtual bool useStake(int64_t id, int bet) = 0;
    // Gives the whole stake back to the coins with a `refund` ledger row of the room its
    // bets were taken in, counted in that room's minute, in one batch. `refunded` is the
    // amount (0 when there was none, and then nothing is written), `room` its room.
    virtual bool refundStake(int64_t id, int64_t& refunded, int& room) = 0;
    // The client's own rule: in the first two rooms enough coins unlock multiplier 8.
    virtual bool applyCoinMilestone(int64_t id, int64_t coinsAbove) = 0;

    // The account's catch evidence: every stored row, and one row written (inserted or
    // replaced) in the open batch.
    virtual bool loadEvidence(int64_t id, std::vector<EvidenceRow>& rows) = 0;
    virtual bool saveEvidence(int64_t id, const EvidenceRow& row) = 0;

    virtual BookTotals totals() = 0;
    // The committed minutes of every room from `sinceMinute` on, oldest first. Kept in
    // memory for the last hour, so this reads no database.
    virtual std::vector<RoomMinute> recentMinutes(int64_t sinceMinute) const = 0;
    // Held accounts, at most `limit` of them by name, and how many there are.
    virtual bool heldAccounts(std::size_t limit, std::vector<HeldAccount>& out, int64_t& count) = 0;
    // Failed statements and commits since the store was opened, and failed background work.
    virtual int64_t errorCount() const = 0;
    // Sum of the ledger's coins and its rows for one account and kind.
    virtual bool ledgerSum(int64_t id, const char* kind, int64_t& coins, int64_t& rows) = 0;

    virtual const std::string& lastError() const = 0;

protected:
    Store() = default;
};

}  // namespace server
