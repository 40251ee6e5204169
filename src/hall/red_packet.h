#pragma once
// The red packet's rules shared by the hall's button and the red-packet window: the
// two-hour countdown and the one place a server's answer (hall message 88) is applied.

#include <cstdint>
#include <string>

#include "net/hall_messages.h"

namespace red_packet {

inline constexpr int kPeriod = 7200;  // seconds from one packet to the next

// "0H:MM:SS"; a negative countdown is "00:00:00".
std::string returnString(int seconds);

// Seconds until the next packet after one at `lastTime`; 0 or less means one is due. A
// last time in the future (the clock was set back) waits at most one full period.
int secondsUntilNext(int64_t lastTime, int64_t now);
// The same from "hb_last_time.txt". A file that holds no number keeps the packet locked for
// a full period (logged) rather than giving one at once.
int secondsUntilNextStored(int64_t now);

// Applies a packet the server granted: the coins, "hb_last_time.txt", the record line, and
// the hall's countdown restarted. Only while a grab is pending (`hall_hb_kaiguan` 0): a
// replayed or unasked-for answer is dropped (logged) and false returned, so no packet is
// paid twice.
bool applyReply(const net::hall::RedPacketReply& reply);

}  // namespace red_packet
