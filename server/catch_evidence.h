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
// for an honest client. The class test asks whether each value class and multiplier catches
// more often than the rule lets it, and whether its catches sit high below their limit; the
// spread test (ThresholdSpread) whether the thresholds of each reported value lie where an
// honest client's would. Under honest play each factor has expectation 1 given everything
// before it, so each test's odds are a nonnegative martingale that starts at 1, and so is
// their mean, the account's odds: by Ville's inequality they ever reach N with a chance of
// at most 1/N, whatever the player does and however long it plays. README.md, "Fair play",
// has the derivation; the account is held when the odds reach the configured limit.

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
    // The mean of the two tests' odds, natural log.
    double logOdds() const;
    // Whether the spread test's odds are above the class test's (what a hold is told by).
    bool spreadLeads() const { return m_logSpreadOdds > m_logOdds; }

    // Row keys, for tests and the store.
    static constexpr int kSummaryKey = -1;        // a = log odds of the class test
    static constexpr int kSpreadSummaryKey = -2;  // a = log odds of the spread test
    static int catchKey(int valueClass, int multiplierIndex) { return valueClass * kMultiplierIndices + multiplierIndex; }
    static int spreadKey(int valueClass) { return 1000 + valueClass; }

private:
    // Observed and expected counts of one class.
    struct Counts {
        double seen = 0;
        double expected = 0;
    };
    static double bet(double p, double ratio, bool happened);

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
