#pragma once
// The operator's settings: economy, limits and storage, read from a `key = value` text file
// over built-in defaults. README.md lists every key with its default.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace server {

// Where a player sits, from the room code of game message 1.
struct RoomKind {
    enum Type { Ordinary, Match, Relief } type = Ordinary;
    int index = 0;  // room number 0..11, or match tier 1..4; 0 for the relief match
};

// Room code -> room; false for a code no room uses.
bool roomFromCode(int code, RoomKind& out);
// Room -> its room code: 1..12, 90..93, 89.
int roomCode(const RoomKind& room);

struct IndexRange {
    int low = 0;   // inclusive multiplier indices into Settings::multipliers
    int high = 0;
};

// One row of the match reward table: rank 1, 2, 3, then the bands 4-10, 11-50, 51-100,
// 101-200.
using RankRow = std::array<int64_t, 7>;

// Who may open a match: the level and the coins (at least, and at most when maxCoins is
// not 0) the game's match hall asks for, and VIP for the top tier.
struct SignUp {
    int level = 0;
    int64_t minCoins = 0;
    int64_t maxCoins = 0;
    bool vip = false;
};

// A server process as the address endpoint names it: its hall and game ports on a dotted
// IPv4 address.
struct ClusterAddress {
    std::string host;
    int hallPort = 0;
    int gamePort = 0;
    bool operator==(const ClusterAddress&) const = default;
};

struct Reward {
    int64_t coins = 0;
    int64_t diamonds = 0;
};

struct Settings {
    // Catch odds: water per room in 1/100000, multiplier table and the index range per room.
    std::array<int, 12> roomWater{};
    std::array<int, 4> matchWater{};
    int reliefWater = 0;
    std::vector<int> multipliers;  // 20 bets per shot, index 0..19
    std::array<IndexRange, 12> roomRange{};
    std::array<IndexRange, 4> matchRange{};
    IndexRange reliefRange;
    int targetRankMin = 0;  // the rank the match field steers the player towards
    int targetRankMax = 0;

    // Hall rewards.
    int loginDays = 7;  // the ladder: day d pays d x loginCoins and d x loginDiamonds
    int64_t loginCoins = 0;
    int64_t loginDiamonds = 0;
    int redPacketMin = 0;  // coins, uniform in [min, max]
    int redPacketMax = 0;
    int64_t redPacketPeriod = 0;  // seconds between two packets of one account
    int ratingCoins = 0;
    Reward vipGift;

    // Game rewards.
    int onlineClaims = 3;  // claim n pays n x onlineCoins and n x onlineDiamonds
    int64_t onlineCoins = 0;
    int64_t onlineDiamonds = 0;
    int firstMatchCoins = 0;
    std::array<RankRow, 4> matchCoins{};
    std::array<RankRow, 4> matchDiamonds{};
    RankRow reliefCoins{};
    RankRow reliefDiamonds{};
    int64_t matchMinSeconds = 0;  // a match report earlier than this after the login pays nothing
    std::array<SignUp, 4> matchSignUp{};  // tiers 1..4
    SignUp reliefSignUp;
    bool matchSignUpCheck = true;  // off: any account may open any match
    int64_t matchLength = 0;       // seconds a match keeps its account: one match per account in it
    std::array<Reward, 3> missions{};  // the payout a finished mission 1..3 reports
    std::vector<int> skillPrices;      // diamonds of freeze, speed-up, scope, laser, VIP (reported negated)
    int skillFreeUses = 0;             // free skill uses (change 0) an account may report
    int skillWindowSeconds = 0;        // free-shot window after an accepted skill
    int skillShotsPerSecond = 0;       // the bound of free shots per window second

    // A new account's books; the client's upload never sets them.
    int64_t startCoins = 0;
    int64_t startDiamonds = 0;
    // Diamond prices of what the client buys: multiplier entries 1..20 (entry n is unlocked
    // when n - 1 are, from the level of unlockLevels), scope and laser grades 1..5 (one step may buy several grades), and the
    // rooms 0..11.
    std::vector<int> unlockPrices;
    std::vector<int> unlockLevels;  // player level each multiplier entry 1..20 needs
    std::vector<int> upgradePrices;
    std::vector<int> roomPrices;
    int startMultipliers = 0;     // multipliers a new account has unlocked
    std::vector<int> startRooms;  // rooms a new account has unlocked (those of price 0 need none)

    // Fair play. An account is held (catches and match results unpaid until an operator
    // releases it) once its catch reports are `holdOdds` times likelier for a client that
    // knows its thresholds than for an honest one; 0 never holds. A boss catch is paid at
    // most once per `bossMinSeconds`, counted from the account's creation. A match rank is
    // paid only as far as the field model allows it (`matchRankCheck`).
    int64_t holdOdds = 0;
    int64_t bossMinSeconds = 0;
    bool matchRankCheck = true;

    // The match odds files that are written when the data directory has none.
    std::array<int, 4> oddsBonusPercent{};
    std::array<int, 4> oddsBonusSecond{};

    // Connections and storage.
    int idleTimeout = 0;     // seconds without a frame before a connection is closed
    int maxFrame = 0;        // largest payload accepted, bytes
    int maxOutput = 0;       // bytes queued for a peer that does not read before it is dropped
    int maxRefusals = 0;     // refused requests before a connection is closed
    int accountsPerConnection = 0;
    bool syncFull = false;   // SQLite synchronous=FULL (survives power loss) instead of NORMAL
    // A PostgreSQL connection string shared by several server processes; empty: the SQLite
    // file reefshot.db in the data directory.
    std::string store;
    unsigned long long passwordOps = 0;  // libsodium argon2id cost
    std::size_t passwordMemory = 0;      // bytes
    int hashThreads = 0;
    int passwordQueue = 0;       // hashes waiting for a thread, in total
    int passwordPerAddress = 0;  // hashes waiting or running for one peer address

    // Admission: hall and game connections together, HTTP connections apart.
    int connectionsPerAddress = 0;       // open connections of one peer address
    int unauthenticatedConnections = 0;  // hall and game connections not logged in, in total
    int loggedInPerAddress = 0;          // logged-in hall and game connections of one peer address
    int httpConnections = 0;             // open HTTP connections, in total
    int httpThreads = 0;                 // threads that send room packages
    int httpRequestTimeout = 0;          // seconds for a whole request to arrive

    // The operator's metrics listener: its address (dotted IPv4).
    std::string metricsBind;

    // Several processes on one shared database. A process that has not renewed its row and
    // its accounts' game leases for `clusterLeaseSeconds` is gone: its leases may be taken.
    // It renews them three times in that time; the address endpoint names only processes
    // that have missed fewer than two renewals.
    int clusterLeaseSeconds = 0;
    // Processes the address endpoint hands out in turn when no shared database lists any.
    std::vector<ClusterAddress> clusterAddresses;

    static Settings defaults();

    // Reads `path` over the defaults. On failure returns false and fills `error` with every
    // bad line (unknown key, unreadable value, inconsistent table).
    bool load(const std::string& path, std::string& error);
    // Applies the text of a settings file; exposed for tests.
    bool parse(const std::string& text, std::string& error);

    int waterFor(const RoomKind& room) const;
    IndexRange rangeFor(const RoomKind& room) const;
    // True when `bet` is one of the multipliers of the room's range.
    bool multiplierAllowed(const RoomKind& room, int bet) const;
    // The sign-up rules of a match or the relief match (none for an ordinary room).
    SignUp signUpFor(const RoomKind& room) const;
    // The reward of a final match rank; false for ranks that take no column.
    bool matchReward(const RoomKind& room, int rank, Reward& out) const;
};

}  // namespace server
