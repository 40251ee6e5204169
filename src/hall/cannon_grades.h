#pragma once
// The graded scope and laser cannons of the upgrade page: the figures of grades 1..5, the
// price of each grade step and the level each grade needs. A grade runs from 1 to 5; 0
// means the cannon has never been upgraded. Both cannons share range, power and price
// ("fwp_fanwei_%d", "fwp_weili_%d", "fwp_zuanshi_%d"); only the duration differs
// ("fwp_time_%d" for the scope cannon, "jgp_time_%d" for the laser cannon).
//
// A grade step whose price is missing from the configuration, negative, or more than the
// upgrade message can carry is not offered: the grades above it stay locked (never free),
// with one log line per step.

#include <array>
#include <cstdint>

namespace cannon_grades {

inline constexpr int kTopGrade = 5;

enum class Cannon { Scope, Laser };

struct Figures {
    std::array<int, kTopGrade + 1> time{}, range{}, power{};  // [g] for grade g = 1..5; [0] unused
};

struct Table {
    Figures scope, laser;
    std::array<int, kTopGrade + 1> stepPrice{};   // [g]: diamonds from grade g - 1 to g
    std::array<bool, kTopGrade + 1> stepPriced{};  // [g]: the step has a usable price
    const Figures& of(Cannon c) const { return c == Cannon::Scope ? scope : laser; }
};

// Reads the table from the configuration.
Table read();

// The stored grade of `c` ("typeJiGuang.txt" for the scope cannon, "typeFanWei.txt" for the
// laser cannon) taken into 0..5; a value outside is logged.
int storedGrade(Cannon c);

// The player level grade g of `c` needs: g + 2 for the scope cannon, g + 3 for the laser.
int needLevel(Cannon c, int grade);

// What raising `c` from `stored` to `shown` asks for.
struct Offer {
    bool open = false;   // stored < shown: an upgrade is offered
    bool priced = false; // every step on the way has a usable price
    int64_t price = 0;   // the sum of the step prices stored + 1 .. shown
    int needLevel = 0;
};
Offer offer(const Table& table, Cannon c, int stored, int shown);

// The part of a bar that `value` fills when `top` is the figure at grade 5: value / top in
// 0..1, and an empty bar when `top` is 0 or less.
float barFraction(int value, int top);

// The cannon picture for grade g: 1 for grades 1 and 2, 2 for 3 and 4, 3 for grade 5.
int pictureNumber(int grade);

}  // namespace cannon_grades
