#pragma once
// The game server's messages: a builder for every message the game sends and a reader for
// every message it receives. Builders take values and return the exact payload; readers
// take a payload and its length, refuse a payload shorter than its layout (leaving `out`
// untouched) and ignore bytes beyond it. Integers are signed unless noted.

#include <array>
#include <cstdint>

#include "net/payload.h"

namespace net::game {

enum Type : uint8_t {
    kLogin = 1,
    kLoginReply = 2,
    kShot = 3,
    kCatchReport = 4,
    kCredit = 5,
    kLevelUp = 6,
    kPlayerState = 7,
    kMultiplierUnlock = 8,
    kMaxMultiplier = 9,
    kSkill = 10,
    kMission = 11,
    kBalances = 12,
    kKeepAlive = 13,
    kTableRequest = 14,
    kTable = 15,
    kOnlineReward = 16,
    kReward = 17,
    kFirstMatch = 18,
    kCoinsReward = 19,
    kSecondWater = 20,
    kMatchRank = 21,
    kAdjust = 22,
    kSetCoins = 23,
    kVipGift = 64,
    kVipGiftReply = 65,
};

inline constexpr size_t kTableSize = 600;
using CatchTable = std::array<int16_t, kTableSize>;

// Byte 0 of the login: ordinary rooms (80 or less) send the room number + 1; above that
// the relief match sends 89 and the other matches their own number.
uint8_t roomCode(int roomType, bool reliefMatch);

struct CatchReport {
    int cursor = 0;      // the table cursor before the attempt
    int entry = 0;       // the threshold under it
    int fishValue = 0;
    int multiplier = 0;
    int32_t water = 0;
};

Payload<91> buildLogin(uint8_t roomCode, const Account& account);
Payload<1> buildKeepAlive();
Payload<2> buildShot(int bet);  // unsigned on the wire
Payload<12> buildCatchReport(const CatchReport& report);
Payload<1> buildTableRequest();
Payload<8> buildLevelUp(int32_t totalExperience, uint16_t coinReward, uint16_t diamondReward);
// The wire carries the negated price: the diamond change.
Payload<2> buildMultiplierUnlock(int32_t diamondPrice);
// The diamonds a skill's start took, negated: -price for a bought use, 0 for a free first
// use (the server accepts one of those per skill).
Payload<2> buildSkill(int16_t diamondChange);
Payload<6> buildMission(int missionNumber, int coinsPaid, int diamondsPaid);
Payload<1> buildOnlineReward(int claimNumber);
Payload<1> buildVipGift();
Payload<1> buildFirstMatch();
Payload<4> buildMatchRank(int32_t rank);

// Message 2 (at least 1216 bytes).
struct LoginReply {
    CatchTable table{};
    int32_t water = 0;
    int32_t rank = 0;
    int32_t coins = 0;
    int32_t diamonds = 0;
};
bool readLoginReply(const uint8_t* payload, size_t length, LoginReply& out);

// Message 15 (at least 1204 bytes).
struct TableRefresh {
    CatchTable table{};
    int32_t water = 0;
};
bool readTable(const uint8_t* payload, size_t length, TableRefresh& out);

// Message 20.
struct SecondWater {
    int32_t water = 0;
    int8_t attempts = 0;
};
bool readSecondWater(const uint8_t* payload, size_t length, SecondWater& out);

// Message 5: the player is credited a x b coins.
struct Credit {
    int16_t a = 0;
    int16_t b = 0;
    int32_t coins() const { return int32_t{a} * int32_t{b}; }
};
bool readCredit(const uint8_t* payload, size_t length, Credit& out);

// Message 7: applies only when status is 0.
struct PlayerState {
    int8_t status = 0;
    int32_t experience = 0;
    int32_t coins = 0;
    int32_t diamonds = 0;
    int8_t level = 0;
};
bool readPlayerState(const uint8_t* payload, size_t length, PlayerState& out);

// Message 9.
bool readMaxMultiplier(const uint8_t* payload, size_t length, int8_t& maxMultiplierIndex);

// Message 12: applies only when status is 0.
struct Balances {
    int8_t status = 0;
    int32_t coins = 0;
    int32_t diamonds = 0;
};
bool readBalances(const uint8_t* payload, size_t length, Balances& out);

// Message 17, both unsigned.
struct Reward {
    uint16_t coins = 0;
    uint16_t diamonds = 0;
};
bool readReward(const uint8_t* payload, size_t length, Reward& out);

// Message 19, unsigned.
bool readCoinsReward(const uint8_t* payload, size_t length, uint16_t& coins);

// Message 23.
bool readSetCoins(const uint8_t* payload, size_t length, int32_t& coins);

// Messages 22 and 65 are read with readCoinsAndDiamonds (payload.h).

int sendLogin(TcpClientSocket& socket, uint8_t roomCode, const Account& account);

}  // namespace net::game
