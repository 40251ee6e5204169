#pragma once
// What the hall does with the hall server's replies that carry the player's values.
//
// A login reply is brought into the ranges of the game's tables before anything stores or
// indexes with it: a level, grade, multiplier index or avatar outside them is clamped (with
// a log line), and a name is cut to the 29 bytes its field can hold.

#include <cstdint>

#include "net/hall_messages.h"

namespace hall_replies {

inline constexpr int kMinLevel = 1;
inline constexpr int kMaxLevel = 49;          // the experience table's levels
inline constexpr int kMaxGrade = 5;           // scope and laser cannon grades 0..5
inline constexpr int kMaxMultiplierIndex = 20;  // 20: every multiplier unlocked
inline constexpr int kAvatars = 8;
inline constexpr size_t kNameBytes = 29;      // a 30-byte field with its NUL

// The reply with every value inside its table; each change is logged.
net::hall::LoginReply clamped(net::hall::LoginReply reply);

// Stores a login reply (clamped) into the keys and the save files; the coins and diamonds
// too when `withBalances` (the start-up's login, which the server's books start from).
void store(const net::hall::LoginReply& reply, bool withBalances);

// The hall's login reply: stores the profile except the coins and the diamonds (those are
// the books of the rooms played since start-up) and restarts the red-packet countdown.
// `nowSeconds` is the current time.
void applyInHall(const net::hall::LoginReply& reply, int64_t nowSeconds);

// The red-packet countdown from the time of the last packet: 7200 s after it.
inline constexpr int kRedPacketPeriod = 7200;
void restartRedPacketCountdown(int64_t nowSeconds);

}  // namespace hall_replies
