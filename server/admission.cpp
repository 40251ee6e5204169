/*
 * Keeps each connection in one of two lists, unproven or logged in, and an entry per id that
 * remembers its place there, so moving or removing it needs no search. Each list has its own
 * counts per address, which change together with it. Evictions are only named here: the chosen ids
 * stay listed and counted until the caller passes them to forget.
 */
#include "server/admission.h"

namespace server {

bool Admission::admit(uint64_t id, const std::string& address, std::optional<uint64_t>& evict) {
    evict.reset();
    std::size_t& open = m_perAddress[address];
    if (open >= m_limits.perAddress) return false;
    ++open;
    // Chosen before the newcomer is appended, so it can never be picked itself.
    if (m_quiet.size() >= m_limits.unproven && !m_quiet.empty()) evict = m_quiet.front();
    m_quiet.push_back(id);
    m_entries[id] = Entry{address, false, std::prev(m_quiet.end())};
    return true;
}

void Admission::touch(uint64_t id) {
    const auto it = m_entries.find(id);
    if (it == m_entries.end()) return;
    std::list<uint64_t>& order = it->second.proven ? m_players : m_quiet;
    // splice relinks the node without invalidating the stored iterator, so `place` stays right.
    order.splice(order.end(), order, it->second.place);
}

std::vector<uint64_t> Admission::prove(uint64_t id, std::size_t room) {
    std::vector<uint64_t> evict;
    const auto it = m_entries.find(id);
    if (it == m_entries.end() || it->second.proven) return evict;
    Entry& e = it->second;
    m_quiet.erase(e.place);
    release(m_perAddress, e.address);
    e.proven = true;
    m_players.push_back(id);
    e.place = std::prev(m_players.end());
    const std::size_t sameAddress = ++m_loggedInPerAddress[e.address];

    // The quietest of this address first, then the quietest of all; the caller forgets them.
    if (sameAddress > m_limits.loggedInPerAddress) {
        for (uint64_t other : m_players) {
            if (other != id && m_entries[other].address == e.address) {
                evict.push_back(other);
                break;
            }
        }
    }
    // The one already chosen counts as gone: with room 2, four players and one chosen, 3 stay, so
    // a second must go.
    const std::size_t staying = m_players.size() - evict.size();
    if (staying > room) {
        for (uint64_t other : m_players) {
            if (other == id || (!evict.empty() && other == evict.front())) continue;
            evict.push_back(other);
            break;
        }
    }
    return evict;
}

void Admission::forget(uint64_t id) {
    const auto it = m_entries.find(id);
    if (it == m_entries.end()) return;
    if (it->second.proven) {
        m_players.erase(it->second.place);
        release(m_loggedInPerAddress, it->second.address);
    } else {
        m_quiet.erase(it->second.place);
        release(m_perAddress, it->second.address);
    }
    m_entries.erase(it);
}

void Admission::release(std::unordered_map<std::string, std::size_t>& counts, const std::string& address) {
    const auto open = counts.find(address);
    // Dropping a count at zero keeps the map from growing with every address ever seen.
    if (open != counts.end() && --open->second == 0) counts.erase(open);
}

std::size_t Admission::openFrom(const std::string& address) const {
    const auto it = m_perAddress.find(address);
    return it == m_perAddress.end() ? 0 : it->second;
}

}  // namespace server
