#include "server/dealer.h"

#include <algorithm>

namespace server {

Dealer::Dealer(Draw draw) : m_draw(std::move(draw)) {}

std::shared_ptr<CatchTable> Dealer::nextTable(int water) {
    auto table = std::make_shared<CatchTable>();
    table->water = water;
    table->generation = ++m_generation;
    table->thresholds.reserve(kTableSize);
    table->serials.reserve(kTableSize);
    if (m_current) {
        for (int i = m_used; i < kTableUsed; ++i) {
            if (reported(m_current->serials[i])) continue;  // used through an older table
            table->thresholds.push_back(m_current->thresholds[i]);
            table->serials.push_back(m_current->serials[i]);
        }
    }
    while (int(table->thresholds.size()) < kTableSize) {
        table->thresholds.push_back(static_cast<uint16_t>(m_draw()));
        table->serials.push_back(m_nextSerial++);
    }
    table->minSerial = *std::min_element(table->serials.begin(), table->serials.end());
    return table;
}

const CatchTable& Dealer::deal(int water) {
    const auto table = nextTable(water);
    // Reports still on their way may use the previous table; older ones are forgotten.
    // The client keeps its second-water count over a new table.
    const auto previous = m_current;
    std::erase_if(m_candidates, [&](const Candidate& c) { return c.table != previous; });
    std::vector<Candidate> fresh;
    const auto add = [&](const Candidate& c) {
        if (std::find(fresh.begin(), fresh.end(), c) == fresh.end()) fresh.push_back(c);
    };
    for (const Candidate& c : m_candidates) add(Candidate{table, 0, c.secondWaterLeft, c.onTheirWay});
    if (fresh.empty()) add(Candidate{table, 0, 0});
    for (const Candidate& c : m_candidates)
        if (c.cursor != 0) add(Candidate{table, c.cursor, c.secondWaterLeft, c.onTheirWay});
    m_candidates.insert(m_candidates.begin(), fresh.begin(), fresh.end());
    if (int(m_candidates.size()) > kMaxCandidates) m_candidates.resize(kMaxCandidates);
    m_current = table;
    m_used = 0;
    m_wrapped = false;
    forgetDeadSerials();
    return *m_current;
}

const CatchTable& Dealer::dealForLogin(int water) {
    const auto table = nextTable(water);
    m_candidates = {Candidate{table, 0, 0}};
    m_shots.clear();
    m_current = table;
    m_used = 0;
    m_wrapped = false;
    forgetDeadSerials();
    return *m_current;
}

// Serials of tables no position refers to can never be reported again. This runs at every
// new table of every client, so it costs a binary search and a cut, not a pass over the
// serials.
void Dealer::forgetDeadSerials() {
    uint64_t live = m_current->minSerial;
    for (const Candidate& c : m_candidates) live = std::min(live, c.table->minSerial);
    m_reported.erase(m_reported.begin(), std::lower_bound(m_reported.begin(), m_reported.end(), live));
    // A threshold carried from table to table by logins that never reach it holds the cut
    // back; then, rarely, the dead serials are swept one by one.
    if (m_reported.size() <= size_t(kMaxCandidates + 1) * kTableSize) return;
    std::vector<uint64_t> inLive(m_current->serials.begin(), m_current->serials.end());
    for (const Candidate& c : m_candidates) inLive.insert(inLive.end(), c.table->serials.begin(), c.table->serials.end());
    std::sort(inLive.begin(), inLive.end());
    std::erase_if(m_reported, [&](uint64_t s) { return !std::binary_search(inLive.begin(), inLive.end(), s); });
}

void Dealer::markReported(uint64_t serial) {
    // Reports come mostly in ascending serials: the insertion point is near the end.
    const auto at = std::lower_bound(m_reported.begin(), m_reported.end(), serial);
    if (at == m_reported.end() || *at != serial) m_reported.insert(at, serial);
}

void Dealer::recordShot(int multiplier) {
    for (auto& [m, n] : m_shots) {
        if (m == multiplier) {
            n = std::min(n + 1, kMaxShotsPerMultiplier);
            return;
        }
    }
    m_shots.emplace_back(multiplier, 1);
}

bool Dealer::takeShot(int multiplier) {
    for (auto& [m, n] : m_shots) {
        if (m == multiplier && n > 0) {
            --n;
            return true;
        }
    }
    return false;
}

int Dealer::unusedShots(int multiplier) const {
    for (const auto& [m, n] : m_shots)
        if (m == multiplier) return n;
    return 0;
}

void Dealer::armSecondWater(int water, int count) {
    m_secondWater = water;
    for (Candidate& c : m_candidates) {
        c.secondWaterLeft = std::max(count, 0);
        c.onTheirWay = kReportsOnTheirWay;
    }
}

bool Dealer::waterFits(const Candidate& c, int water) const {
    if (c.secondWaterLeft > 0 && water == m_secondWater) return true;
    // While the second water is armed the table's water is taken only from reports that
    // were on their way: a client that goes on with it is not paid as that water gives.
    return water == c.table->water && (c.secondWaterLeft == 0 || c.onTheirWay > 0);
}

Judgement Dealer::judge(const CatchReport& report, bool payable) {
    Judgement j;
    if (report.cursor < 0 || report.cursor >= kTableUsed) return j;
    const auto fits = [&](const Candidate& c) {
        return c.cursor == report.cursor && c.table->thresholds[c.cursor] == report.entry && waterFits(c, report.water);
    };
    j.matched = std::any_of(m_candidates.begin(), m_candidates.end(), fits);
    if (!j.matched) return j;
    // The bullet comes first: without one the client cannot have made this attempt.
    j.backed = takeShot(report.multiplier);
    if (!j.backed) return j;

    std::vector<Candidate> next;
    uint64_t matchedGeneration = 0;
    const uint64_t* unused = nullptr;  // the serial a paying report uses, newest table first
    for (const Candidate& c : m_candidates) {
        if (!fits(c)) continue;
        matchedGeneration = std::max(matchedGeneration, c.table->generation);
        if (!unused && !reported(c.table->serials[c.cursor])) unused = &c.table->serials[c.cursor];
        // The client moves to the next entry, wrapping after the last one it uses, and an
        // attempt under the second water counts one of its attempts.
        const bool second = c.secondWaterLeft > 0 && report.water == m_secondWater;
        Candidate moved{c.table, c.cursor + 1 == kTableUsed ? 0 : c.cursor + 1, c.secondWaterLeft - (second ? 1 : 0),
                        second || c.secondWaterLeft == 0 ? 0 : c.onTheirWay - 1};
        if (c.table == m_current) {
            m_used = std::max(m_used, c.cursor + 1);
            if (c.cursor + 1 == kTableUsed) m_wrapped = true;
        }
        next.push_back(moved);
        if (!payable) next.push_back(c);
    }
    if (payable) {
        j.replayed = unused == nullptr;
        if (unused) markReported(*unused);
    }
    // A client still on an older table will move to the newer one when it arrives, so
    // positions on newer tables than the one just used stay open.
    for (const Candidate& c : m_candidates)
        if (c.table->generation > matchedGeneration) next.push_back(c);

    // Keep the newest table's positions first when there are too many.
    std::stable_sort(next.begin(), next.end(), [&](const Candidate& a, const Candidate& b) {
        return (a.table == m_current) > (b.table == m_current);
    });
    std::vector<Candidate> unique;
    for (const Candidate& c : next)
        if (std::find(unique.begin(), unique.end(), c) == unique.end()) unique.push_back(c);
    if (int(unique.size()) > kMaxCandidates) unique.resize(kMaxCandidates);
    m_candidates = std::move(unique);

    j.caught = payable && !j.replayed && caught(report.entry, report.water, report.value);
    return j;
}

}  // namespace server
