#pragma once
// The hall server's messages: a builder for every message the game sends and a reader for
// every message it receives. Builders take values and return the exact payload; readers
// take a payload and its length, refuse a payload shorter than its layout (leaving `out`
// untouched) and ignore bytes beyond it.

#include <cstdint>
#include <string>
#include <string_view>

#include "net/payload.h"

namespace net::hall {

enum Type : uint8_t {
    kMultiplierUnlock = 8,
    kVipGift = 64,
    kVipGiftReply = 65,
    kNewAccount = 80,
    kAccount = 81,
    kLogin = 82,
    kLoginReply = 83,
    kPlayerInfo = 84,
    kLoginRewardClaim = 85,
    kLoginRewardReply = 86,
    kRedPacketGrab = 87,
    kRedPacketReply = 88,
    kRated = 89,
    kMissionCoins = 90,
    kCannonUpgrade = 91,
    kRoomUnlock = 92,
    kProfileUpload = 93,
    kProfileStored = 94,
};

// The local profile sent right after the account is created.
struct ProfileUpload {
    std::string account;     // "UserName"
    std::string playerName;  // "player_name"
    int avatar = 0;          // "player_touxiang"
    int level = 1;
    int32_t experience = 0;
    int32_t coins = 0;
    int32_t diamonds = 0;
    int scopeGrade = 0;
    int laserGrade = 0;
    int maxMultiplierIndex = 0;
    int playerVip = 0;       // "player_vip"; only 1 marks a VIP
};

enum class SpecialCannon : uint8_t { Scope = 1, Laser = 2 };

Payload<1> buildNewAccount();
// The password field is 60 bytes; a longer password is cut to 59 bytes.
Payload<90> buildLogin(const Account& account);
Payload<72> buildProfileUpload(const ProfileUpload& profile);
Payload<31> buildPlayerInfo(std::string_view playerName, int avatar);
Payload<1> buildRated();
Payload<4> buildRedPacketGrab(int64_t nowSeconds);
Payload<1> buildLoginRewardClaim(int loginDay);
Payload<1> buildVipGift();
Payload<8> buildCannonUpgrade(int32_t diamondsSpent, SpecialCannon cannon);
Payload<4> buildRoomUnlock(int32_t diamondsSpent);
// The wire carries the negated price: the diamond change.
Payload<2> buildMultiplierUnlock(int32_t diamondPrice);

// Message 81: the new account; the password runs to the end of the payload, from this
// offset on (the name's field comes first).
inline constexpr size_t kAccountPasswordOffset = 30;
// Message 81: the new account; the password runs to the end of the payload.
bool readAccount(const uint8_t* payload, size_t length, Account& out);
// Message 94 carries nothing the game uses; this only checks its size.
bool readProfileStored(const uint8_t* payload, size_t length);

struct LoginReply {
    std::string playerName;
    int8_t avatar = 0;
    int8_t level = 0;
    int32_t experience = 0;
    int32_t coins = 0;
    int32_t diamonds = 0;
    int8_t loginDay = 0;
    int8_t scopeGrade = 0;
    int8_t laserGrade = 0;
    int8_t maxMultiplierIndex = 0;
    int32_t lastRedPacketTime = 0;
};
bool readLoginReply(const uint8_t* payload, size_t length, LoginReply& out);

// Message 90: coins from the title screen's mission, signed.
bool readMissionCoins(const uint8_t* payload, size_t length, int16_t& coins);

struct RedPacketReply {
    uint16_t coins = 0;
    int32_t grabTime = 0;
};
bool readRedPacketReply(const uint8_t* payload, size_t length, RedPacketReply& out);

struct LoginRewardReply {
    int16_t coins = 0;
    int16_t diamonds = 0;
};
bool readLoginRewardReply(const uint8_t* payload, size_t length, LoginRewardReply& out);

// Message 65 is read with readCoinsAndDiamonds (payload.h).

int sendLogin(TcpClientSocket& socket, const Account& account);

}  // namespace net::hall
