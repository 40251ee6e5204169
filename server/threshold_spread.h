#pragma once
// Whether the thresholds of an account's reports are spread as an honest client's are.
//
// An honest client aims at a fish, not at a table entry, so the threshold of each of its
// reports is uniform on 0..9999 whatever value it reports: a report of value 2 lands below
// the catch limit of the 120 fish as often as any other, a report of 500 below its own
// limit with the chance of that limit. A client that reads its thresholds breaks this: it
// keeps the low thresholds for the rich values and pads them with cheap ones, or reports a
// boss value only on the entries that catch it.
//
// For every reported value (each boss value apart) the test counts how often the threshold
// lay below the catch limit of every value class and of the two boss extremes (and of the
// value itself), against how often it would for an honest client at the report's water.
// Every edge of the value's own limit and richer ones keeps what betting on it alone would
// have won; each report bets on the edge that has won the most, once it is clearly ahead.
// The bet depends only on earlier reports, so each factor has expectation exactly 1 for an
// honest client and the product is a nonnegative martingale that starts at 1 and, by
// Ville's inequality, ever reaches N with a chance of at most 1/N. It is never reset.

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "server/store.h"

namespace server {

class ThresholdSpread {
public:
    // What one report's bet was: the log of its factor, and the edge it was on (the count of
    // thresholds below it), which the factor tells whether the threshold lay below; -1 when
    // the report was not bet on.
    struct Bet {
        double logFactor = 0;
        int limit = -1;
    };
    // Adds one report with its validated water; returns its bet and appends the rows that
    // changed.
    Bet observe(int value, int water, int threshold, std::vector<EvidenceRow>& changed);
    // Restores the counts from stored rows (rows of other keys are ignored).
    void load(const std::vector<EvidenceRow>& rows);

    // Row keys: the count of reports of a value at a water, and how many of them lay below
    // an edge's limit.
    static int reportsKey(int value, int water) { return 300'000'000 + value * 100'000 + water; }
    static int belowKey(int value, int edge) { return 200'000'000 + value * 1000 + edge; }
    // What betting on an edge alone would have won so far, natural log.
    static int wealthKey(int value, int edge) { return 400'000'000 + value * 1000 + edge; }
    static bool ownsKey(int key) { return key >= 200'000'000 && key < 500'000'000; }

    // The edges a report of `value` is judged at: the values whose catch limits bound the bins.
    static std::vector<int> edgesFor(int value);

private:
    struct Counts {
        double seen = 0;      // reports below the edge
        double expected = 0;  // the sum of their honest chances of that
        double logWealth = 0;  // what betting on this edge alone would have won, natural log
    };
    struct PerValue {
        double reports = 0;
        std::map<int, Counts> below;  // edge value -> counts
    };
    std::map<int, PerValue> m_values;
    std::map<std::pair<int, int>, double> m_reportsAtWater;  // (value, water) -> reports
};

}  // namespace server
