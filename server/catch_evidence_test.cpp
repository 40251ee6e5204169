#include "server/catch_evidence.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <random>

namespace server {
namespace {

constexpr int kWater = 5000;  // room 11's
const double kHold = std::log(1e7);

// Values of the fish an honest player happens to hit, weighted roughly as they swim by.
int honestValue(std::mt19937& g) {
    static const std::pair<int, double> mix[] = {{2, 30}, {3, 15}, {4, 12}, {5, 10}, {6, 8},   {7, 6},   {8, 5},
                                                 {9, 3},  {10, 3}, {18, 2}, {20, 2}, {30, 1.5}, {35, 1}, {40, 1},
                                                 {48, .5}, {75, .5}, {80, .5}, {120, .5}, {kBossLow, .3}};
    double total = 0;
    for (const auto& [v, w] : mix) total += w;
    double x = std::uniform_real_distribution<double>(0, total)(g);
    for (const auto& [v, w] : mix) {
        if (x < w) return v == kBossLow ? kBossLow + int(g() % (kBossHigh - kBossLow + 1)) : v;
        x -= w;
    }
    return 2;
}

// The largest value that the threshold still catches, 0 when none does.
int largestCatch(int threshold) {
    for (int v = kBossHigh; v >= kBossLow; --v)
        if (caught(threshold, kWater, v)) return v;
    for (int v : {120, 80, 75, 48, 40, 35, 30, 27, 20, 18, 10, 9, 8, 7, 6, 5, 4, 3, 2})
        if (caught(threshold, kWater, v)) return v;
    return 0;
}

// One report's choice: a value (0 for a report that pays nothing) and a multiplier index
// of the room (13..19), made with the threshold known or not.
struct Choice {
    int value = 0;
    int multiplier = 13;
};
using Strategy = std::function<Choice(int threshold, std::mt19937&)>;

int anyMultiplier(std::mt19937& g) { return 13 + int(g() % 7); }

const Strategy kHonest = [](int, std::mt19937& g) { return Choice{honestValue(g), anyMultiplier(g)}; };

// A rare, rich class padded to its honest catch rate: the 120 fish at the highest bet on
// every threshold that catches it and on half of the others, value 2 at the lowest bet on
// the rest. Its catch rate looks honest; its value-2 reports never lie below 120's limit.
const Strategy kPadding = [](int t, std::mt19937& g) {
    return caught(t, kWater, 120) || g() % 2 ? Choice{120, 19} : Choice{2, 13};
};
// The boss values share one class: 500 on the thresholds that catch it, 250 on the rest,
// so that the class as a whole catches at the honest rate.
const Strategy kBossPicker = [](int t, std::mt19937&) {
    return caught(t, kWater, kBossHigh) ? Choice{kBossHigh, 19} : Choice{kBossLow, 13};
};

// Plays `reports` reports; the report at which the account is held, or -1.
int heldAt(const Strategy& s, int reports, unsigned seed) {
    CatchEvidence e;
    std::mt19937 g(seed);
    std::uniform_int_distribution<int> threshold(0, kThresholdSpan - 1);
    for (int i = 0; i < reports; ++i) {
        const int t = threshold(g);
        const Choice c = s(t, g);
        if (c.value == 0) continue;  // pays nothing: no evidence either way
        if (e.observe({c.value, c.multiplier, kWater, t}).logOdds >= kHold) return i;
    }
    return -1;
}

// Ville's inequality: honest odds reach N at any time with a chance of at most 1 / N. 500
// honest accounts play ten tables each at the product's value mix, bosses included, with a
// stretch of second water now and then: none is held, the share that ever reached 100
// stays near or below 1 %, and none comes near the hold.
TEST(CatchEvidence, HonestPlayRarelyLooksLikeEvidence) {
    constexpr int kAccounts = 500, kReports = 10 * kTableUsed;
    int reached100 = 0, held = 0;
    double worst = 0;
    for (unsigned seed = 1; seed <= kAccounts; ++seed) {
        CatchEvidence e;
        std::mt19937 g(seed);
        std::uniform_int_distribution<int> threshold(0, kThresholdSpan - 1);
        double top = 0;
        for (int i = 0; i < kReports; ++i) {
            const int t = threshold(g);
            const Choice c = kHonest(t, g);
            const int water = i % 700 < 30 ? 3000 : kWater;  // 30 reports of second water
            top = std::max(top, e.observe({c.value, c.multiplier, water, t}).logOdds);
        }
        reached100 += top >= std::log(100.0);
        held += top >= kHold;
        worst = std::max(worst, top);
    }
    std::printf("honest accounts: %d of %d reached odds of 100, the highest reached %.3g\n", reached100, kAccounts,
                std::exp(worst));
    EXPECT_EQ(held, 0);
    EXPECT_LE(reached100, 12) << "of 500 honest accounts (at most 5 expected)";
    EXPECT_LT(worst, kHold / 2);
}

// What makes the hold bound hold: whatever the account did before and whatever it reports
// now, the odds' factor averaged over the 10,000 thresholds an honest client may meet is
// exactly 1. Checked from the states that strategies leave, whose bets are the boldest.
TEST(CatchEvidence, EveryReportsFactorAveragesOneOverTheThresholds) {
    struct History {
        const char* name;
        Strategy strategy;
    };
    const History histories[] = {
        {"honest", kHonest},
        {"padded 120", kPadding},
        {"boss picker", kBossPicker},
        {"largest value", [](int t, std::mt19937& g) { return Choice{largestCatch(t), anyMultiplier(g)}; }},
    };
    const CatchEvidence::Report next[] = {{2, 13, kWater, 0},   {120, 19, kWater, 0}, {500, 19, kWater, 0},
                                          {250, 13, kWater, 0}, {10, 16, 3000, 0},    {48, 19, kWater, 0}};
    for (const History& h : histories) {
        CatchEvidence e;
        std::mt19937 g(7);
        for (int i = 0; i < 1500; ++i) {
            const int t = int(g() % kThresholdSpan);
            const Choice c = h.strategy(t, g);
            if (c.value) e.observe({c.value, c.multiplier, kWater, t});
        }
        for (CatchEvidence::Report r : next) {
            double sum = 0;
            for (r.threshold = 0; r.threshold < kThresholdSpan; ++r.threshold) {
                CatchEvidence copy = e;
                sum += std::exp(copy.observe(r).logOdds - e.logOdds());
            }
            EXPECT_NEAR(sum / kThresholdSpan, 1.0, 1e-9) << h.name << ", then " << r.value << " at " << r.multiplierIndex;
        }
    }
}

// Each way of using the known thresholds is held within a bounded number of reports (the
// bounds leave room above what ten seeds take).
TEST(CatchEvidence, ClientsThatPickByTheThresholdAreHeld) {
    struct Case {
        const char* name;
        Strategy strategy;
        int within;
    };
    const Case cases[] = {
        {"the highest bet on catches, misses reported as worth nothing",
         [](int t, std::mt19937& g) {
             const int v = honestValue(g);
             return caught(t, kWater, v) ? Choice{v, 19} : Choice{0, 13};
         },
         400},
        {"the highest bet on catches, the lowest on misses",
         [](int t, std::mt19937& g) {
             const int v = honestValue(g);
             return Choice{v, caught(t, kWater, v) ? 19 : 13};
         },
         500},
        {"the largest value the threshold catches",
         [](int t, std::mt19937& g) { return Choice{largestCatch(t), anyMultiplier(g)}; }, 200},
        {"honest, but 120 whenever the threshold catches it",
         [](int t, std::mt19937& g) {
             Choice c = kHonest(t, g);
             if (c.value < 120 && caught(t, kWater, 120)) c.value = 120;
             return c;
         },
         2500},
        {"one value on its catching thresholds only",
         [](int t, std::mt19937&) { return Choice{caught(t, kWater, 10) ? 10 : 0, 19}; }, 200},
        {"120 at the highest bet where it catches and on half the rest, 2 at the lowest otherwise", kPadding, 8000},
        {"500 where it catches, 250 otherwise", kBossPicker, 4000},
    };
    for (const auto& c : cases) {
        std::printf("%s:", c.name);
        for (unsigned seed = 1; seed <= 10; ++seed) std::printf(" %d", heldAt(c.strategy, 12000, seed));
        std::printf("\n");
        for (unsigned seed = 1; seed <= 10; ++seed) {
            const int at = heldAt(c.strategy, 12000, seed);
            EXPECT_GE(at, 0) << c.name << ", seed " << seed << ": never held";
            EXPECT_LE(at, c.within) << c.name << ", seed " << seed;
        }
    }
    for (unsigned seed = 1; seed <= 10; ++seed) EXPECT_EQ(heldAt(kHonest, 6000, seed), -1) << seed;
}

// The boss picker against the boss wait as the product has it (55 s after the account's
// start and after each paid boss): it reports 500 only once the wait is over and the entry
// catches it, 250 at the lowest bet on the other entries, value 2 while it waits; boss
// reports inside the wait would be left out of the evidence. The wait bounds paid bosses
// per minute, not per report: at a slow pace the picker is held within ten tables, at a
// fast one it keeps a few paid 500s and is not. Either way it stays far above honest play
// (README.md, "Fair play", says why no test at these odds can hold it at its second 500).
TEST(CatchEvidence, TheBossWaitSlowsTheBossPickerButDoesNotBoundItsReturn) {
    constexpr int kReports = 10 * kTableUsed;
    constexpr int kBossWait = 55;
    for (double perSecond : {2.0, 5.0, 10.0, 20.0}) {
        int held = 0;
        double returns = 0, paidBosses = 0;
        for (unsigned seed = 1; seed <= 10; ++seed) {
            CatchEvidence e;
            std::mt19937 g(seed);
            std::uniform_int_distribution<int> threshold(0, kThresholdSpan - 1);
            double now = 0, lastBoss = 0, paid = 0, staked = 0;
            bool isHeld = false;
            for (int i = 0; i < kReports; ++i) {
                now += 1 / perSecond;
                const int t = threshold(g);
                const bool waited = now - lastBoss >= kBossWait;
                const int value = !waited ? 2 : caught(t, kWater, kBossHigh) ? kBossHigh : kBossLow;
                const int bet = value == kBossHigh ? 1000 : 150;
                staked += bet;
                if (isHeld) continue;
                const CatchEvidence::Outcome out = e.observe({value, value == kBossHigh ? 19 : 13, kWater, t});
                if (out.logOdds >= kHold) {
                    isHeld = true;
                    continue;
                }
                if (!out.caught) continue;
                paid += double(value) * bet;
                if (isBossValue(value)) lastBoss = now;
                paidBosses += value == kBossHigh;
            }
            held += isHeld;
            returns += paid / staked;
        }
        std::printf("boss picker at %.0f reports a second, boss wait on: %.0f %% over ten tables on average, %.1f "
                    "paid 500s, %d of 10 held\n",
                    perSecond, 10 * returns, paidBosses / 10, held);
        if (perSecond == 2.0) {
            EXPECT_EQ(held, 10) << "at a slow pace every picker is held within ten tables";
        }
        EXPECT_GT(returns / 10, 1.5) << "the wait alone does not bring it near honest play";
    }
}

// The odds are kept over days (Ville's bound holds for ever); a release starts them at 1
// and the counts stay, so that the next rich catch weighs at once.
TEST(CatchEvidence, AReleaseStartsTheOddsAgainAndKeepsTheCounts) {
    CatchEvidence e;
    double odds = 0;
    for (int i = 0; i < 12; ++i) odds = e.observe({120, 19, kWater, 5}).logOdds;
    EXPECT_GT(odds, 5.0);
    for (const EvidenceRow& row : e.reset()) EXPECT_EQ(row.a, 0.0);
    EXPECT_EQ(e.logOdds(), 0.0);
    EXPECT_GT(e.observe({120, 19, kWater, 5}).logOdds, 1.0);
}

// The stored rows give back the same evidence: an account that logs in again continues
// where it was.
TEST(CatchEvidence, StoredRowsRestoreTheEvidence) {
    CatchEvidence first;
    std::map<int, EvidenceRow> stored;
    std::mt19937 g(5);
    for (int i = 0; i < 500; ++i) {
        const int t = int(g() % kThresholdSpan);
        const Choice c = i % 3 ? kHonest(t, g) : Choice{largestCatch(t), anyMultiplier(g)};
        if (c.value == 0) continue;
        for (const EvidenceRow& row : first.observe({c.value, c.multiplier, kWater, t}).rows) stored[row.key] = row;
    }
    std::vector<EvidenceRow> rows, earlierForm;
    for (const auto& [key, row] : stored) {
        rows.push_back(row);
        if (key < ThresholdSpread::wealthKey(0, 0) || key >= ThresholdSpread::wealthKey(0, 0) + 100'000'000)
            earlierForm.push_back(row);
    }
    ASSERT_LT(earlierForm.size(), rows.size());
    CatchEvidence second;
    second.load(rows);
    EXPECT_DOUBLE_EQ(second.logOdds(), first.logOdds());
    // Rows stored before the spread test kept its edges' winnings: the odds are the same and
    // the evidence goes on from there.
    CatchEvidence older;
    older.load(earlierForm);
    EXPECT_DOUBLE_EQ(older.logOdds(), first.logOdds());
    for (int t : {3, 40, 900, 5000}) {
        const double next = first.observe({48, 15, kWater, t}).logOdds;
        EXPECT_DOUBLE_EQ(second.observe({48, 15, kWater, t}).logOdds, next) << t;
        EXPECT_TRUE(std::isfinite(older.observe({48, 15, kWater, t}).logOdds)) << t;
    }
}

// Accounts stored when the odds were the mean of the two tests' odds keep that mean, and
// the factors of both tests multiply it from there on: an account near the hold stays near
// it, one released stays at 1.
TEST(CatchEvidence, OddsStoredAsAMeanCarryOn) {
    CatchEvidence e;
    e.load({{CatchEvidence::kSummaryKey, std::log(100.0), 0}, {CatchEvidence::kSpreadSummaryKey, std::log(1e6), 0}});
    EXPECT_NEAR(e.logOdds(), std::log((100 + 1e6) / 2), 1e-9);
    const CatchEvidence::Outcome out = e.observe({2, 13, kWater, 9000});
    std::map<int, EvidenceRow> stored;
    for (const EvidenceRow& row : out.rows) stored[row.key] = row;
    ASSERT_TRUE(stored.count(CatchEvidence::kBaseKey));
    std::vector<EvidenceRow> rows = {stored[CatchEvidence::kSummaryKey], stored[CatchEvidence::kSpreadSummaryKey],
                                     stored[CatchEvidence::kBaseKey]};
    CatchEvidence again;
    again.load(rows);
    EXPECT_DOUBLE_EQ(again.logOdds(), out.logOdds);
    EXPECT_NEAR(out.logOdds, std::log((100 + 1e6) / 2), 0.1) << "one honest report moves the odds little";

    CatchEvidence released;
    released.load(CatchEvidence().reset());
    EXPECT_EQ(released.logOdds(), 0.0);
}

}  // namespace
}  // namespace server
