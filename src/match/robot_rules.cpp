/*
 * Turns uniform fractions into the robots' properties by fixed percentage bands. The functions
 * keep no state, so the same fractions in the same order give the same robots; adding, dropping or
 * moving a draw shifts the later ones. The class from drawClass() is the key to the others: it
 * sets the VIP chance, the grade bands, and the delay, stop chance and size of a refill.
 */
#include "match/robot_rules.h"

#include <cstdint>

#include "engine/base/log.h"

namespace robot_rules {
namespace {

// r = int(u x 100), read as a signed byte as the rules compare it.
int percentDraw(const Uniform& u) { return static_cast<int8_t>(static_cast<int>(u() * 100)); }

}  // namespace

int drawClass(int room, const Uniform& u) {
    const int r = percentDraw(u);
    int top = 0, middle = 0;  // class 3 up to top, class 2 up to middle
    // The bounds are inclusive: in room 90 a draw of 0 to 9 gives class 3, 10 to 49 class 2 and 50
    // to 99 class 1, which is 10, 40 and 50 percent.
    switch (room) {
        case 90: top = 9, middle = 49; break;
        case 91: top = 9, middle = 69; break;
        case 92: top = 14, middle = 89; break;
        case 93: top = 19, middle = 69; break;
        default: return r;
    }
    return r <= top ? 3 : r <= middle ? 2 : 1;
}

std::array<bool, 4> drawVip(int room, const std::array<bool, 4>& occupied, const std::array<int, 4>& iq,
                            const Uniform& u) {
    std::array<bool, 4> vip{};
    bool any = false;
    for (size_t s = 0; s < 4; ++s) {
        if (!occupied[s]) continue;
        if (room == 93) {
            vip[s] = true;
        } else {
            const float chance = iq[s] == 1 ? 10.0f : iq[s] == 2 ? 15.0f : iq[s] == 3 ? 20.0f : 0.0f;
            vip[s] = u() * 100 < chance;
        }
        eng::log("robot[%d] is vip %d", static_cast<int>(s), vip[s] ? 1 : 0);
        any |= vip[s];
    }
    if (room == 93 || any) return vip;
    // Only reached when no robot was drawn; in rooms 91 and 92 one more draw below 50 leaves it
    // that way.
    if ((room == 91 || room == 92) && u() * 100 < 50) return vip;
    std::array<size_t, 4> seats{};
    size_t n = 0;
    for (size_t s = 0; s < 4; ++s)
        if (occupied[s]) seats[n++] = s;
    if (n == 0) return vip;
    const int d = static_cast<int>(u() * 100);
    // The first, second and third occupied seats get 30, 30 and 40 percent. With fewer seats the
    // last one takes the rest: for two, d = 75 picks 2, which becomes 1.
    const size_t pick = d <= 29 ? 0 : d <= 59 ? 1 : 2;
    vip[seats[pick < n ? pick : n - 1]] = true;
    return vip;
}

Stake drawStake(int room, bool relief, int playerCoins, const Uniform& u) {
    Stake s;
    const auto between = [&](double base, double span) { return static_cast<int>(base + u() * span); };
    if (relief) {
        s.balance = between(1000, 2000);
        s.robotIndex = 1;
        s.playerIndex = 1;
        return s;
    }
    // r picks the balance band and a second draw places the balance within it: in room 90, r = 50
    // and then 0.5 give 3000 + 3500 = 6500. Only the chosen branch runs, so the balance takes one
    // fraction.
    const int r = percentDraw(u);
    switch (room) {
        case 90:
            s.balance = r <= 1    ? between(40000, 10000)
                        : r <= 9  ? between(30000, 15000)
                        : r <= 19 ? between(20000, 15000)
                        : r <= 39 ? between(10000, 10000)
                        : r <= 79 ? between(3000, 7000)
                                  : between(1000, 2000);
            if (playerCoins > 5000) {
                // Truncation gives 2 to 7 for the robot and 2 to 6 for the player. Factors just
                // under a whole number keep even a fraction of 1.0 inside the range: 5.99 + 2 is
                // cut to 7.
                s.robotIndex = static_cast<int>(u() * 5.99 + 2);
                s.playerIndex = static_cast<int>(u() * 4.99 + 2);
            } else {
                s.robotIndex = s.playerIndex = 3;
            }
            break;
        case 91:
            s.balance = r <= 1    ? between(180000, 20000)
                        : r <= 9  ? between(150000, 30000)
                        : r <= 19 ? between(120000, 35000)
                        : r <= 49 ? between(100000, 50000)
                        : r <= 79 ? between(70000, 50000)
                                  : between(50000, 50000);
            s.robotIndex = static_cast<int>(u() * 2.99 + 7);
            s.playerIndex = 8;
            break;
        case 92:
            s.balance = r <= 19   ? between(410000, 90000)
                        : r <= 49 ? between(320000, 90000)
                        : r <= 79 ? between(280000, 90000)
                                  : between(200000, 80000);
            s.robotIndex = static_cast<int>(u() * 8.99 + 9);
            s.playerIndex = 12;
            break;
        case 93:
            s.balance = r <= 1    ? between(3000000, 7000000)
                        : r <= 6  ? between(1000000, 2000000)
                        : r <= 19 ? between(800000, 2000000)
                        : r <= 49 ? between(700000, 1000000)
                        : r <= 79 ? between(600000, 400000)
                                  : between(500000, 300000);
            s.robotIndex = static_cast<int>(u() * 9.99 + 10);
            s.playerIndex = 12;
            break;
        default: break;
    }
    return s;
}

int drawGrade(int robotClass, const Uniform& u) {
    // Draws 0 to 49, so each step is 2 percent: class 1 gets grades 0, 1 and 2 at 60, 30 and 10
    // percent.
    const int r = static_cast<int8_t>(static_cast<int>(u() * 50));
    switch (robotClass) {
        case 1: return r <= 29 ? 0 : r <= 44 ? 1 : 2;
        case 2: return r <= 4 ? 0 : r <= 14 ? 1 : r <= 34 ? 2 : r <= 44 ? 3 : 4;
        case 3: return r <= 9 ? 2 : r <= 24 ? 3 : 4;
        default: return 0;
    }
}

int refillAmount(int room, int robotClass, const Uniform& u) {
    static constexpr std::array<int, 7> kAmount = {100000, 350000, 600000, 1250000, 2600000, 2600000, 5200000};
    using Row = std::array<int, 7>;
    // Indexed by room, then class, with cumulative percentages: the first entry above r picks the
    // amount. For room 91, class 2, r = 59 gives 350000 and r = 60 gives 600000. An entry of 0 can
    // never be above r, so it skips its amount.
    static constexpr std::array<std::array<Row, 3>, 4> kRows = {{
        {{{70, 100, 100, 0, 0, 0, 0}, {0, 100, 100, 0, 0, 0, 0}, {100, 0, 0, 0, 0, 0, 0}}},
        {{{50, 90, 100, 0, 0, 0, 0}, {0, 60, 90, 100, 0, 0, 0}, {90, 100, 0, 0, 0, 0, 0}}},
        {{{0, 0, 0, 30, 90, 100, 0}, {0, 0, 0, 20, 65, 95, 100}, {0, 0, 0, 100, 0, 0, 0}}},
        {{{0, 0, 0, 30, 90, 100, 0}, {0, 0, 0, 20, 65, 95, 100}, {0, 0, 0, 100, 0, 0, 0}}},
    }};
    if (room < 90 || room > 93 || robotClass < 1 || robotClass > 3) return 0;
    const Row& row = kRows[static_cast<size_t>(room - 90)][static_cast<size_t>(robotClass - 1)];
    const int r = static_cast<int>(u() * 100);
    for (size_t j = 0; j < row.size(); ++j)
        if (r < row[j]) return kAmount[j];
    return 0;
}

int refillStopPercent(int robotClass) { return robotClass == 1 ? 30 : robotClass == 2 ? 10 : 0; }

float refillDelay(int robotClass, bool skillShot) {
    switch (robotClass) {
        case 1: return skillShot ? 11 : 20;
        case 2: return skillShot ? 8 : 15;
        case 3: return skillShot ? 5 : 10;
        // Negative tells goBroke() to set no timer.
        default: return -1;
    }
}

}  // namespace robot_rules
