#include "server/catch_evidence.h"

#include <algorithm>
#include <cmath>

namespace server {
namespace {

// Each estimate starts as if its class had already seen this many expected events happen
// at the rate of the level above it (all classes of the value, then the whole account):
// one lucky catch does not make the next bet large, and a class with few reports borrows
// what the account has shown elsewhere.
constexpr double kPrior = 0.5;
// The alternative's chance stays below p + kMaxShare * (1 - p), so that one miss costs the
// odds at most a factor of ten.
constexpr double kMaxShare = 0.9;
// A class is bet on only by the part of its estimate that lies this many standard errors
// above honest: noise in honest classes is rarely bet on, and costs the odds little.
constexpr double kMargin = 1.0;

}  // namespace

double CatchEvidence::bet(double p, double ratio, bool happened) {
    // Only "more often than honest" is bet on: a client that does worse only loses itself.
    const double q = std::clamp(ratio * p, p, p + kMaxShare * (1 - p));
    return happened ? q / p : (1 - q) / (1 - p);
}

void CatchEvidence::load(const std::vector<EvidenceRow>& rows) {
    *this = CatchEvidence();
    bool multiplied = false;
    for (const EvidenceRow& row : rows) {
        if (row.key == kSummaryKey) {
            m_logOdds = row.a;
        } else if (row.key == kSpreadSummaryKey) {
            m_logSpreadOdds = row.a;
        } else if (row.key == kBaseKey) {
            m_logBase = row.a;
            multiplied = true;
        } else if (row.key >= 0 && row.key < kValueClasses * kMultiplierIndices) {
            m_catch[size_t(row.key / kMultiplierIndices)][size_t(row.key % kMultiplierIndices)] = {row.a, row.b};
        } else if (row.key >= spreadKey(0) && row.key < spreadKey(kValueClasses)) {
            m_high[size_t(row.key - spreadKey(0))] = {row.a, row.b};
        }
    }
    if (!multiplied) {
        // Rows stored when the account's odds were the mean of the two tests' odds: that
        // mean is a martingale up to now, and the factors of both tests from here on carry
        // it on.
        m_logBase = logMean(m_logOdds, m_logSpreadOdds);
        m_logOdds = 0;
        m_logSpreadOdds = 0;
    }
    m_spread.load(rows);
    for (int v = 0; v < kValueClasses; ++v) {
        for (const Counts& c : m_catch[size_t(v)]) {
            m_catchByValue[size_t(v)].seen += c.seen;
            m_catchByValue[size_t(v)].expected += c.expected;
        }
        m_catchAll.seen += m_catchByValue[size_t(v)].seen;
        m_catchAll.expected += m_catchByValue[size_t(v)].expected;
        m_highAll.seen += m_high[size_t(v)].seen;
        m_highAll.expected += m_high[size_t(v)].expected;
    }
}

double CatchEvidence::logMean(double a, double b) {
    // log((e^a + e^b) / 2), without overflow.
    const double top = std::max(a, b);
    return top + std::log((std::exp(a - top) + std::exp(b - top)) / 2);
}

double CatchEvidence::logOdds() const { return m_logBase + m_logOdds + m_logSpreadOdds; }

CatchEvidence::Outcome CatchEvidence::observe(const Report& r) {
    Outcome out;
    const int v = valueClass(r.value);
    const int m = std::clamp(r.multiplierIndex, 0, kMultiplierIndices - 1);
    const int limit = caughtThresholds(r.water, r.value);
    out.caught = r.threshold < limit;

    // The spread test bets first, on the whole range; each later bet is judged inside what
    // the bets before it have told of the threshold (thresholds known..end - 1), where an
    // honest threshold is still uniform. So every factor has expectation 1 given all before
    // it, and the factors of the two tests multiply.
    int known = 0, end = kThresholdSpan;
    const auto chance = [&](int from, int to) {  // of a threshold in from..to - 1, given what is known
        return std::clamp(std::min(to, end) - std::max(from, known), 0, end - known) / double(end - known);
    };
    const auto learn = [&](int from, int to) {
        known = std::max(known, from);
        end = std::min(end, to);
    };
    if (limit > 0) {
        const ThresholdSpread::Bet spread = m_spread.observe(r.value, r.water, r.threshold, out.rows);
        m_logSpreadOdds += spread.logFactor;
        if (spread.limit >= 0) r.threshold < spread.limit ? learn(0, spread.limit) : learn(spread.limit, kThresholdSpan);
        out.rows.push_back({kSpreadSummaryKey, m_logSpreadOdds, 0});
    }
    if (v >= 0 && limit > 0) {
        const auto ratio = [](const Counts& c, double above) { return (c.seen + kPrior * above) / (c.expected + kPrior); };
        // The lower confidence bound of a class's ratio (Poisson counts).
        const auto cautious = [&](const Counts& c, double above) {
            const double r = ratio(c, above);
            return r - kMargin * std::sqrt(r / (c.expected + kPrior));
        };
        const auto count = [](Counts& c, bool happened, double p) {
            c.seen += happened ? 1 : 0;
            c.expected += p;
        };

        // Does this account catch more often than the rule lets an honest client?
        const double p = chance(0, limit);
        if (p > 0 && p < 1) {
            Counts& cell = m_catch[size_t(v)][size_t(m)];
            const double byValue = ratio(m_catchByValue[size_t(v)], ratio(m_catchAll, 1));
            m_logOdds += std::log(bet(p, cautious(cell, byValue), out.caught));
            count(cell, out.caught, p);
            count(m_catchByValue[size_t(v)], out.caught, p);
            count(m_catchAll, out.caught, p);
            out.rows.push_back({catchKey(v, m), cell.seen, cell.expected});
        }
        out.caught ? learn(0, limit) : learn(limit, kThresholdSpan);

        // Do its catches sit high in their range, as when the largest value that still
        // catches is reported?
        const int half = (limit + 1) / 2;
        const double ph = chance(half, limit);
        if (out.caught && ph > 0 && ph < 1) {
            const bool high = r.threshold >= half;
            Counts& spread = m_high[size_t(v)];
            m_logOdds += std::log(bet(ph, cautious(spread, ratio(m_highAll, 1)), high));
            count(spread, high, ph);
            count(m_highAll, high, ph);
            out.rows.push_back({spreadKey(v), spread.seen, spread.expected});
        }
    }
    out.rows.push_back({kSummaryKey, m_logOdds, 0});
    out.rows.push_back({kBaseKey, m_logBase, 0});
    out.logOdds = logOdds();
    return out;
}

std::vector<EvidenceRow> CatchEvidence::reset() {
    m_logBase = 0;
    m_logOdds = 0;
    m_logSpreadOdds = 0;
    return {{kSummaryKey, 0, 0}, {kSpreadSummaryKey, 0, 0}, {kBaseKey, 0, 0}};
}

}  // namespace server
