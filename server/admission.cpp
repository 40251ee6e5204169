/*
 * Keeps the unproven ids in a list ordered by last activity; each entry stores its own position
 * there, so touch, prove and forget need no search of the list.
 */
#include "server/admission.h"

namespace server {

bool Admission::admit(uint64_t id, const std::string& address, std::optional<uint64_t>& evict) {
    evict.reset();
    std::size_t& open = m_perAddress[address];
    if (open >= m_limits.perAddress) return false;
    ++open;
    // Picked before the newcomer is appended, so it can't name itself. With a limit of 3 and 1, 2,
    // 3 waiting, admitting 4 names 1, which stays listed until forget(1).
    if (m_quiet.size() >= m_limits.unproven && !m_quiet.empty()) evict = m_quiet.front();
    m_quiet.push_back(id);
    m_entries[id] = Entry{address, std::prev(m_quiet.end())};
    return true;
}

void Admission::touch(uint64_t id) {
    const auto it = m_entries.find(id);
    if (it == m_entries.end() || !it->second.quiet) return;
    // Splicing relinks the node without copying it, so the stored iterator stays valid.
    m_quiet.splice(m_quiet.end(), m_quiet, *it->second.quiet);
}

void Admission::prove(uint64_t id) {
    const auto it = m_entries.find(id);
    if (it == m_entries.end() || !it->second.quiet) return;
    m_quiet.erase(*it->second.quiet);
    // Without this, a later touch or forget would use an iterator to an erased node.
    it->second.quiet.reset();
}

void Admission::forget(uint64_t id) {
    const auto it = m_entries.find(id);
    if (it == m_entries.end()) return;
    if (it->second.quiet) m_quiet.erase(*it->second.quiet);
    const auto open = m_perAddress.find(it->second.address);
    // The count goes with the address's last connection, so past addresses don't pile up in the
    // map.
    if (open != m_perAddress.end() && --open->second == 0) m_perAddress.erase(open);
    m_entries.erase(it);
}

std::size_t Admission::openFrom(const std::string& address) const {
    const auto it = m_perAddress.find(address);
    return it == m_perAddress.end() ? 0 : it->second;
}

}  // namespace server
