/*
 * Keeps one entry per address under a single mutex: wrong() lengthens the wait, waiting() only
 * reads it, and right() drops the entry together with its count.
 */
#include "server/token_backoff.h"

#include <algorithm>

namespace server {

bool TokenBackoff::waiting(const std::string& address, Clock::time_point now, int& retryAfter) {
    std::lock_guard lock(m_mutex);
    const auto it = m_entries.find(address);
    if (it == m_entries.end() || now >= it->second.until) return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(it->second.until - now).count();
    // Rounds up to whole seconds: 1500 ms left gives 2, and a remainder under 1 ms, cut to 0
    // above, still gives 1.
    retryAfter = int(std::max<long long>(1, (left + 999) / 1000));
    return true;
}

void TokenBackoff::wrong(const std::string& address, Clock::time_point now) {
    std::lock_guard lock(m_mutex);
    // Makes room before operator[] inserts; an address already in the table needs none.
    if (m_entries.size() >= m_limits.maxAddresses && !m_entries.count(address)) prune(now);
    Entry& e = m_entries[address];
    e.wrong = std::min(e.wrong + 1, 30);
    // With first at 200 ms the third wrong token waits 800 ms; the capped shift keeps the product
    // from overflowing.
    const auto wait = std::min<std::chrono::milliseconds>(m_limits.first * (1LL << std::min(e.wrong - 1, 20)),
                                                          m_limits.longest);
    e.until = now + wait;
}

void TokenBackoff::right(const std::string& address) {
    std::lock_guard lock(m_mutex);
    m_entries.erase(address);
}

// The caller holds m_mutex.
void TokenBackoff::prune(Clock::time_point now) {
    // Waits that are long over are forgotten; if none are, the one ending soonest goes.
    std::erase_if(m_entries, [&](const auto& kv) { return now - kv.second.until > m_limits.longest; });
    if (m_entries.size() < m_limits.maxAddresses) return;
    const auto soonest = std::min_element(m_entries.begin(), m_entries.end(),
                                          [](const auto& a, const auto& b) { return a.second.until < b.second.until; });
    m_entries.erase(soonest);
}

}  // namespace server
