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
// Every report that can pay multiplies the account's odds by a likelihood ratio: the
// chance of what happened for a client that catches (and catches low) as often as this
// account has so far, against the chance for an honest client. Under honest play each
// factor has expectation 1 given everything before it, so the odds are a nonnegative
// martingale that starts at 1 each day; by Ville's inequality they reach N within a day
// with a chance of at most 1/N, whatever the player does. README.md, "Fair play", has the
// derivation; the account is held when the odds reach the configured limit.

#include <array>
#include <cstdint>
#include <vector>

#include "server/catch_rule.h"
#include "server/store.h"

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
    // Adds one report made on local day `day`.
    Outcome observe(const Report& r, int64_t day);
    // Odds back to 1 (an operator's release); the class counts stay.
    EvidenceRow reset(int64_t day);
    double logOdds() const { return m_logOdds; }

    // Row keys, for tests and the store.
    static constexpr int kSummaryKey = -1;  // a = log odds, b = day
    static int catchKey(int valueClass, int multiplierIndex) { return valueClass * kMultiplierIndices + multiplierIndex; }
    static int spreadKey(int valueClass) { return 1000 + valueClass; }

private:
    // Observed and expected counts of one class.
    struct Counts {
        double seen = 0;
        double expected = 0;
    };
    static double bet(double p, double ratio, bool happened);

    double m_logOdds = 0;
    int64_t m_day = 0;
    std::array<std::array<Counts, kMultiplierIndices>, kValueClasses> m_catch{};  // per value class and multiplier
    std::array<Counts, kValueClasses> m_catchByValue{};   // the sums over the multipliers
    Counts m_catchAll;                                    // the sum over everything
    std::array<Counts, kValueClasses> m_high{};           // catches in the upper half of their range
    Counts m_highAll;
};

}  // namespace server
