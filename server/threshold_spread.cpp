#include "server/threshold_spread.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "server/catch_rule.h"

namespace server {
namespace {

// The values whose catch limits cut 0..9999 into the bins every report is judged in: every
// value class below the bosses and the two ends of the boss range.
constexpr std::array<int, 21> kEdgeValues = {2,  3,  4,  5,  6,  7,  8,  9,   10,  18, 20,
                                             27, 30, 35, 40, 48, 75, 80, 120, 250, 500};
// An estimate starts as if this many reports had already come at the honest rate.
constexpr double kPrior = 1.0;
// An edge is bet on once betting on it alone would have won this much (natural log) and
// more than any other edge of the value: with a score of edges whose winnings wander under
// honest play, a smaller lead makes the bet follow noise.
constexpr double kLead = 1.0;
// An edge is bet on only by the part of its estimate beyond this many honest standard
// errors, so that the noise of honest play is rarely bet on.
constexpr double kMargin = 0.5;
// A bet never costs more than a factor of ten on either outcome.
constexpr double kMaxLoss = 0.1;

double logFactor(double p, double q, bool happened) { return happened ? std::log(q / p) : std::log((1 - q) / (1 - p)); }

}  // namespace

std::vector<int> ThresholdSpread::edgesFor(int value) {
    std::vector<int> edges(kEdgeValues.begin(), kEdgeValues.end());
    if (isBossValue(value) && value != kBossLow && value != kBossHigh) edges.push_back(value);
    return edges;
}

ThresholdSpread::Bet ThresholdSpread::observe(int value, int water, int threshold, std::vector<EvidenceRow>& changed) {
    if (water < 0 || water >= 100'000 || value <= 0 || value > kBossHigh) return {};
    PerValue& per = m_values[value];
    const std::vector<int> edges = edgesFor(value);

    // Every edge's bet, made from earlier reports only. Only the limits of the value itself
    // and of richer values are bet on: a client gains by keeping low thresholds for rich
    // values, never by moving a value off the thresholds where it would miss. The edge that
    // would have won the most so far is the report's bet, once it is ahead by kLead.
    int leader = -1;
    double lead = kLead;
    for (int edge : edges) {
        const auto it = per.below.find(edge);
        if (it != per.below.end() && it->second.logWealth > lead) {
            lead = it->second.logWealth;
            leader = edge;
        }
    }
    Bet bet;
    for (int edge : edges) {
        const double p = caughtThresholds(water, edge) / double(kThresholdSpan);
        if (p <= 0 || p >= 1 || per.reports == 0 || edge < value) continue;
        Counts& c = per.below[edge];
        const double mean = c.expected / per.reports;  // the honest chance, over the waters seen
        const double ratio = (c.seen + kPrior * mean) / (c.expected + kPrior * mean);
        const double spread = std::sqrt(c.expected * (1 - mean)) / (c.expected + kPrior * mean);
        const double cautious = ratio > 1 ? std::max(1.0, ratio - kMargin * spread) : std::min(1.0, ratio + kMargin * spread);
        const double q = std::clamp(cautious * p, kMaxLoss * p, 1 - kMaxLoss * (1 - p));
        const double f = logFactor(p, q, threshold < caughtThresholds(water, edge));
        if (edge == leader) bet = {f, caughtThresholds(water, edge)};
        if (q != p) {
            c.logWealth += f;
            changed.push_back({wealthKey(value, edge), c.logWealth, 0});
        }
    }

    per.reports += 1;
    for (int edge : edges) {
        const int limit = caughtThresholds(water, edge);
        Counts& c = per.below[edge];
        c.expected += limit / double(kThresholdSpan);
        if (threshold < limit) {
            c.seen += 1;
            changed.push_back({belowKey(value, edge), c.seen, 0});
        }
    }
    // The expected counts are rebuilt from the reports per water when the rows are loaded.
    double& atWater = m_reportsAtWater[{value, water}];
    atWater += 1;
    changed.push_back({reportsKey(value, water), atWater, 0});
    return bet;
}

void ThresholdSpread::load(const std::vector<EvidenceRow>& rows) {
    *this = ThresholdSpread();
    for (const EvidenceRow& row : rows) {
        if (row.key >= reportsKey(0, 0) && row.key < 400'000'000) {
            const int value = (row.key - 300'000'000) / 100'000;
            const int water = (row.key - 300'000'000) % 100'000;
            if (value <= 0 || value > kBossHigh) continue;
            m_reportsAtWater[{value, water}] = row.a;
            PerValue& per = m_values[value];
            per.reports += row.a;
            for (int edge : edgesFor(value))
                per.below[edge].expected += row.a * caughtThresholds(water, edge) / double(kThresholdSpan);
        }
    }
    for (const EvidenceRow& row : rows) {
        if (row.key >= wealthKey(0, 0) && row.key < wealthKey(0, 0) + 100'000'000) {
            const int value = (row.key - wealthKey(0, 0)) / 1000;
            const int edge = (row.key - wealthKey(0, 0)) % 1000;
            const auto it = m_values.find(value);
            if (it != m_values.end()) it->second.below[edge].logWealth = row.a;
        }
        if (row.key >= belowKey(0, 0) && row.key < reportsKey(0, 0)) {
            const int value = (row.key - 200'000'000) / 1000;
            const int edge = (row.key - 200'000'000) % 1000;
            const auto it = m_values.find(value);
            if (it != m_values.end()) it->second.below[edge].seen = row.a;
        }
    }
}

}  // namespace server
