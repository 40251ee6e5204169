#pragma once
// The robot players' draws, by match room (90..93; a relief match is room 90 with its own
// balances): class, VIP mark, balance, multiplier, skill grades and the refill after going
// broke. Each takes its fractions from `u` (the process-wide generator in play, a script
// in tests), one fresh fraction per draw, in the order the rules list them.

#include <array>
#include <functional>

namespace robot_rules {

using Uniform = std::function<float()>;

// Class 1, 2 or 3 for a match room; any other room gives the draw r itself (0..99), which
// matches no class rule.
int drawClass(int room, const Uniform& u);

// Which occupied seats (`occupied`, classes in `iq`) are VIP. In room 93 all are; else each
// by its class's chance, and if none was drawn one is made VIP (room 90 always, 91 and 92
// half the time).
std::array<bool, 4> drawVip(int room, const std::array<bool, 4>& occupied, const std::array<int, 4>& iq,
                            const Uniform& u);

struct Stake {
    int balance = 0;
    int robotIndex = 0;   // the robot's multiplier index
    int playerIndex = 0;  // the player's multiplier index in the match
};
// A robot's balance and multiplier; `playerCoins` picks room 90's multipliers. A room outside
// 90..93 (and not relief) leaves the balance at 0.
Stake drawStake(int room, bool relief, int playerCoins, const Uniform& u);

// The scope and laser grade (0..4) of a class.
int drawGrade(int robotClass, const Uniform& u);

// The refill of a broke robot of `robotClass` in `room`: the amount, or 0 when the row has
// none for the draw (or the room or class has no row).
int refillAmount(int room, int robotClass, const Uniform& u);
// The chance in percent that a refill pass stops at a broke robot of this class.
int refillStopPercent(int robotClass);
// Seconds until the refill pass of a robot that went broke, by class and shot (a skill
// cannon's or an ordinary one); below 0: no refill.
float refillDelay(int robotClass, bool skillShot);

}  // namespace robot_rules
