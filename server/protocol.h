#pragma once
// Message numbers of the hall and game protocols, and the payload length of every message
// a client may send.

#include <cstdint>

#include "server/frame_decoder.h"

namespace server {

namespace hall {
enum : uint8_t {
    SpendUnlock = 8,      // client: diamonds spent on a multiplier
    VipGift = 64,         // client: claim the VIP gift
    VipGiftPaid = 65,     // server
    NewAccount = 80,      // client
    AccountMade = 81,     // server
    Login = 82,           // client
    LoginReply = 83,      // server
    SetName = 84,         // client
    LoginReward = 85,     // client
    LoginRewardPaid = 86, // server
    RedPacket = 87,       // client
    RedPacketPaid = 88,   // server
    Rating = 89,          // client
    RatingPaid = 90,      // server
    SpendUpgrade = 91,    // client
    SpendRoom = 92,       // client
    Profile = 93,         // client
    ProfileStored = 94,   // server
};
}  // namespace hall

namespace game {
enum : uint8_t {
    Login = 1,            // client
    LoginReply = 2,       // server
    Bet = 3,              // client
    CatchReport = 4,      // client
    Credit = 5,           // server
    LevelUp = 6,          // client
    SetProfile = 7,       // server
    SpendUnlock = 8,      // client
    SetMaxMultiplier = 9, // server
    Skill = 10,           // client
    Mission = 11,         // client
    SetBalance = 12,      // server
    KeepAlive = 13,       // client
    TableRequest = 14,    // client
    Table = 15,           // server
    OnlineReward = 16,    // client
    OnlineRewardPaid = 17,// server
    FirstMatch = 18,      // client
    FirstMatchPaid = 19,  // server
    SecondWater = 20,     // server
    MatchRank = 21,       // client
    AddBalance = 22,      // server
    SetCoins = 23,        // server
    VipGift = 64,         // client
    VipGiftPaid = 65,     // server
};
}  // namespace game

FrameRules hallRules(uint32_t maxFrame);
FrameRules gameRules(uint32_t maxFrame);

}  // namespace server
