/*
 * Works out the coins of a catch as plain data: how many a kind pays, where each starts and where
 * they fly. coinCounts maps a kind to a row size or a pattern code, and planCoins turns that into
 * a list of plans, the row first and then the pattern. Nothing is kept between calls, and the
 * randomness comes from the caller's r.
 */
#include "fishing/catch_coins.h"

namespace {

constexpr float kRowHeight = 120;
constexpr float kPatternSpeed = 380;

// `n` coins laid as `grids` grids of `rows` x `cols`, cell `cell`, from `o`, each with its
// own jitter of `cell` x r; the coin at `designated` (0-based) is the designated one.
void addGrid(std::vector<CoinPlan>& out, eng::Vec2 o, int grids, int rows, int cols, float cell, float wait,
             int designated, float waitAfter, const std::function<float()>& r) {
    for (int g = 0; g < grids; ++g)
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < cols; ++j) {
                CoinPlan c;
                c.type = CoinPlan::Big;
                const float jx = cell * r();
                const float jy = cell * r();
                // Rows run downwards from o, while the jitter pushes right and up by up to one
                // cell. All grids share the same o, so only the jitter keeps their coins apart.
                c.start = {o.x + cell * static_cast<float>(j) + jx, o.y - cell * static_cast<float>(i) + jy};
                c.wait = wait;
                c.speed = kPatternSpeed;
                // The index is the size before the push, so out must be empty on entry or the mark
                // would shift.
                c.designated = static_cast<int>(out.size()) == designated;
                if (c.designated) c.waitAfter = waitAfter;
                out.push_back(c);
            }
}

}  // namespace

std::optional<CoinCounts> coinCounts(int kind, bool bossFlag) {
    // Tested before the range checks, so the flag wins even for a kind that has no counts.
    if (bossFlag) return CoinCounts{0, 88};
    if (kind < 0) return std::nullopt;
    if (kind <= 1) return CoinCounts{2, 0};
    if (kind <= 4) return CoinCounts{3, 0};
    if (kind <= 7) return CoinCounts{4, 0};
    if (kind <= 10) return CoinCounts{0, 3};
    if (kind <= 13) return CoinCounts{0, 4};
    if (kind == 14) return CoinCounts{0, 6};
    if (kind <= 17) return CoinCounts{0, 8};
    if (kind <= 20) return CoinCounts{0, 60};
    if (kind <= 29) return CoinCounts{0, 80};
    if (kind <= 49) return CoinCounts{0, 70};
    return std::nullopt;
}

std::vector<CoinPlan> planCoins(eng::Vec2 p, CoinCounts counts, bool noRow, eng::Size visible,
                                const std::function<float()>& r) {
    std::vector<CoinPlan> out;
    // With small at 0 the code itself becomes the row length, so a pattern code needs noRow set.
    if (!noRow) {
        // Integer halving, as the row is laid out around the fish.
        const int n = counts.small > 0 ? counts.small : counts.code;
        // n - n / 2 rounds up: three coins give 2, so silver starts 110 to the left and gold 84,
        // though both are spaced 55 apart.
        const float half = counts.small > 0 ? 55.0f * static_cast<float>(n - n / 2)
                                            : 42.0f * static_cast<float>(n - n / 2);
        for (int i = 0; i < n; ++i) {
            CoinPlan c;
            c.type = counts.small > 0 ? CoinPlan::Silver : CoinPlan::Gold;
            c.start = {p.x - half + 55.0f * static_cast<float>(i), p.y + kRowHeight};
            c.jumps = true;
            c.designated = i == n - 1;
            out.push_back(c);
        }
    }
    // The patterns' designated coins are counted from the first pattern coin.
    std::vector<CoinPlan> pattern;
    switch (counts.code) {
        case 60:
            addGrid(pattern, {p.x - 75, p.y + 25}, 1, 3, 3, 50, 1.3f, 8, 0, r);
            break;
        case 80:
            addGrid(pattern, {p.x - 120, p.y + 40}, 2, 3, 3, 80, 1.3f, 17, 0, r);
            break;
        case 88: {
            // For a width of 1024, k is 462: the columns begin at 50 and 512, and the jitter
            // carries coins up to x 974.
            const float k = static_cast<float>(static_cast<int>(0.5f * visible.width - 50));
            addGrid(pattern, {0.5f * visible.width - k, 0.5f * visible.height}, 14, 2, 2, k, 2.1f, 1, 0.9f, r);
            break;
        }
        case 70:
            addGrid(pattern, {p.x - 50, p.y}, 1, 2, 2, 50, 2.1f, 1, 0.6f, r);
            break;
        default:
            break;
    }
    out.insert(out.end(), pattern.begin(), pattern.end());
    return out;
}

eng::Vec2 coinTarget(int seat, int selfPos, float robotPos1, float robotPos2, eng::Size visible) {
    // The player takes over the target of seat 0 or 1; the switch below then needs no case of its
    // own for seat 4.
    if (seat == 4) {
        if (selfPos == 0) seat = 0;
        else if (selfPos == 1) seat = 1;
        else return {0.15f * visible.width, 0};
    }
    switch (seat) {
        case 0: return {robotPos1 - 315, 0};
        case 1: return {robotPos2 + 315, 0};
        case 2: return {robotPos1 - 315, visible.height};
        case 3: return {robotPos2 + 315, visible.height};
        default: return {0.15f * visible.width, 0};
    }
}

int stackHeightClass(int kind) {
    if (kind < 0) return 0;
    if (kind <= 3) return 0;
    if (kind <= 7) return 1;
    if (kind <= 10) return 2;
    if (kind <= 12) return 3;
    if (kind <= 14) return 4;
    if (kind <= 16) return 5;
    if (kind <= 32) return 6;
    // Kinds from 33 up fall back to 3 instead of staying at 6.
    return 3;
}
