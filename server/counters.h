#pragma once
// What the event loop counts for the operator: bets, refunds and credits per room, catch
// reports accepted and refused, holds, logins, rewards, and the time from a catch report to
// its credit. Plain numbers that only the event-loop thread touches; other threads see them
// only through the snapshot it publishes (MetricsBoard).

#include <array>
#include <cstdint>
#include <iterator>
#include <map>
#include <string>

#include "server/settings.h"
#include "server/store.h"

namespace server {

// Rooms as the counters keep them: rooms 0..11, match tiers 1..4, the relief match.
constexpr int kRoomSlots = 17;
int roomSlot(const RoomKind& room);
RoomKind slotRoom(int slot);
// The room's name as the settings write it: "room.0" .. "room.11", "match.1" .. "match.4",
// "relief".
std::string roomName(const RoomKind& room);

// Why a catch report was refused.
enum class Refusal { NoLogin, Value, Multiplier, Table, Bet, Boss };
constexpr const char* kRefusalNames[] = {"no_login", "value", "multiplier", "table", "bet", "boss"};
constexpr int kRefusalKinds = int(std::size(kRefusalNames));

// Why a bet was refused: no login, not a multiplier of the room, above the multipliers the
// account has unlocked, beyond the bets a multiplier may have without a report, above the
// stored coins.
enum class BetRefusal { NoLogin, Multiplier, Locked, InFlight, Coins };
constexpr const char* kBetRefusalNames[] = {"no_login", "multiplier", "locked", "in_flight", "coins"};
constexpr int kBetRefusalKinds = int(std::size(kBetRefusalNames));

// Why a login or a new account was turned away: a wrong password, password work the queue
// had no room for, an ordinary room not unlocked, a match's sign-up rules not met, the
// account playing on another server process.
enum class LoginRefusal { WrongPassword, PasswordQueue, RoomLocked, SignUp, Lease };
constexpr const char* kLoginRefusalNames[] = {"wrong_password", "password_queue", "room_locked", "sign_up", "lease"};
constexpr int kLoginRefusalKinds = int(std::size(kLoginRefusalNames));

// Which of the catch evidence's two tests had the higher odds when an account was held.
enum class HoldTest { Class, Spread };
constexpr const char* kHoldTestNames[] = {"class", "spread"};

// Connections closed to make room: the quietest without a login when those are at their
// bound, a logged-in one beyond its address's cap, one beyond the descriptors kept for
// logged-in connections.
enum class Eviction { Unauthenticated, AddressCap, Descriptors };
constexpr const char* kEvictionNames[] = {"unauthenticated", "address_cap", "descriptors"};

// Seconds, in buckets of the Prometheus histogram kind (each count is of observations at
// most its bound; the last bucket is everything).
class LatencyHistogram {
public:
    static constexpr std::array<double, 12> kBounds = {0.0001, 0.00025, 0.0005, 0.001, 0.002, 0.005,
                                                       0.01,   0.025,   0.05,   0.1,   0.25,  1.0};
    void observe(double seconds);
    // The q-quantile (0..1) estimated from the buckets as Prometheus does (linear within a
    // bucket); 0 without observations.
    double quantile(double q) const;

    std::array<int64_t, kBounds.size() + 1> buckets{};  // not cumulative; the last is above every bound
    int64_t count = 0;
    double sum = 0;
};

struct RewardCounts {
    int64_t paid = 0;
    int64_t coins = 0;
    int64_t diamonds = 0;
};

struct Counters {
    std::array<RoomCounts, kRoomSlots> rooms{};
    int64_t reportsAccepted = 0;
    std::array<int64_t, kRefusalKinds> reportsRefused{};
    std::array<int64_t, kBetRefusalKinds> betsRefused{};
    std::array<int64_t, kLoginRefusalKinds> loginsRefused{};
    std::array<int64_t, std::size(kHoldTestNames)> holds{};
    std::array<int64_t, std::size(kEvictionNames)> evictions{};
    int64_t releases = 0;
    int64_t hallLogins = 0;
    int64_t gameLogins = 0;
    std::map<std::string, RewardCounts> rewards;  // by ledger kind
    LatencyHistogram reportToCredit;

    void refused(Refusal r) { ++reportsRefused[static_cast<std::size_t>(r)]; }
    void refused(BetRefusal r) { ++betsRefused[static_cast<std::size_t>(r)]; }
    void refused(LoginRefusal r) { ++loginsRefused[static_cast<std::size_t>(r)]; }
    void held(HoldTest t) { ++holds[static_cast<std::size_t>(t)]; }
    void evicted(Eviction e) { ++evictions[static_cast<std::size_t>(e)]; }
};

}  // namespace server
