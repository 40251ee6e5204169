#pragma once
// The evidence an account's catch reports give against honest play.
//
// An honest client aims at a fish, not at a table entry: the threshold of each attempt is
// uniform on 0..9999 and independent of the value and multiplier the client reports with
// it. So, per value class and multiplier, its reports catch at the rate the catch rule
// gives, and the thresholds of its catches are spread evenly below the class's limit. A
// client that knows its thresholds breaks one or both: it bets high where it will catch,
// reports high values on low thresholds, or keeps its catches for the entries that catch
// the most.
//
// Two tests weigh each report that can pay, each a likelihood ratio of what happened: the
// chance of it for a client that does as this account has done so far, against the chance
// for an honest client. The spread test (ThresholdSpread) asks whether the thresholds of
// each reported value lie where an honest client's would; the class test, given what the
// spread test's bet has told of the threshold, whether each value class and multiplier
// catches more often than the rule lets it, and whether its catches sit high below their
// limit. Under honest play each factor has expectation 1 given everything before it (a
// later bet of a report also given the outcome of the earlier ones), so the product of all
// of them, the account's odds, is a nonnegative martingale that starts at 1: by Ville's
// inequality it ever reaches N with a chance of at most 1/N, whatever the player does and
// however long it plays. README.md, "Fair play", has the derivation; the account is held
// when the odds reach the configured limit.

#include <array>
#include <cstdint>
#include <vector>

#include "server/catch_rule.h"
#include "server/store.h"
#include "server/threshold_spread.h"

namespace server {

class CatchEvidence {
public:
    static constexpr int kMultiplierIndices = 20;

    // One report the dealer matched, backed and did not find used before.
    struct Report {
        int value = 0;            // a payable value
        int multiplierIndex = 0;  // 0..19
        int water = 0;
        int threshold = 0;
    };
    struct Outcome {
        bool caught = false;
        double logOdds = 0;            // the account's odds after the report, natural log
        std::vector<EvidenceRow> rows;  // what changed, for the store
    };

    // Takes the rows the store holds for the account (none for a new one).
    void load(const std::vector<EvidenceRow>& rows);
    // Adds one report.
    Outcome observe(const Report& r);
    // Odds back to 1 (an operator's release); the counts stay.
    std::vector<EvidenceRow> reset();
    // The account's odds, natural log: the two tests' factors multiplied.
    double logOdds() const;
    // Whether the spread test has won more than the class test (what a hold is told by).
    bool spreadLeads() const { return m_logSpreadOdds > m_logOdds; }

    // Row keys, for tests and the store.
    static constexpr int kSummaryKey = -1;        // a = log of the class test's factors
    static constexpr int kSpreadSummaryKey = -2;  // a = log of the spread test's factors
    // a = log of the odds the account had when its rows were last of the form that averaged
    // the two tests (0 for newer accounts); rows without it are of that form.
    static constexpr int kBaseKey = -3;
    static int catchKey(int valueClass, int multiplierIndex) { return valueClass * kMultiplierIndices + multiplierIndex; }
    static int spreadKey(int valueClass) { return 1000 + valueClass; }

private:
    // Observed and expected counts of one class.
    struct Counts {
        double seen = 0;
        double expected = 0;
    };
    static double bet(double p, double ratio, bool happened);
    static double logMean(double a, double b);

    double m_logBase = 0;
    double m_logOdds = 0;        // the class test
    double m_logSpreadOdds = 0;  // the spread test
    ThresholdSpread m_spread;
    std::array<std::array<Counts, kMultiplierIndices>, kValueClasses> m_catch{};  // per value class and multiplier
    std::array<Counts, kValueClasses> m_catchByValue{};   // the sums over the multipliers
    Counts m_catchAll;                                    // the sum over everything
    std::array<Counts, kValueClasses> m_high{};           // catches in the upper half of their range
    Counts m_highAll;
};

}  // namespace server
