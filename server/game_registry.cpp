/*
 * Keeps one entry per account: attach() stores the session weakly and the play by shared
 * ownership, so a closed session leaves its play for the next login. detach() stamps the leaving
 * time, from which forget() counts before it drops the entry.
 */
#include "server/game_registry.h"

namespace server {

std::shared_ptr<AccountPlay> GameRegistry::attach(int64_t account, const std::shared_ptr<GameSession>& session,
                                                  std::shared_ptr<GameSession>& replaced) {
    Entry& e = m_entries[account];
    replaced = e.session.lock();
    // Attaching the same session again must not report it as replaced, or the caller would close
    // the connection it is serving.
    if (replaced == session) replaced.reset();
    e.session = session;
    if (!e.play) {
        e.play = std::make_shared<AccountPlay>(m_draw);
        e.play->reportsUnsaved = firstEvidenceBatchStart(account);
    }
    return e.play;
}

void GameRegistry::detach(int64_t account, const GameSession* session, int64_t now) {
    const auto it = m_entries.find(account);
    if (it == m_entries.end()) return;
    const auto live = it->second.session.lock();
    // A replaced session closes after its successor attached; clearing the entry then would take
    // the live session offline.
    if (live && live.get() != session) return;  // a newer session has taken over
    it->second.session.reset();
    it->second.leftAt = now;
}

std::shared_ptr<GameSession> GameRegistry::online(int64_t account) const {
    const auto it = m_entries.find(account);
    return it == m_entries.end() ? nullptr : it->second.session.lock();
}

std::shared_ptr<AccountPlay> GameRegistry::play(int64_t account) const {
    const auto it = m_entries.find(account);
    return it == m_entries.end() ? nullptr : it->second.play;
}

std::size_t GameRegistry::onlineCount() const {
    std::size_t n = 0;
    for (const auto& [id, e] : m_entries)
        if (!e.session.expired()) ++n;
    return n;
}

void GameRegistry::forget(int64_t now, int64_t keepSeconds) {
    // With keepSeconds 600 and leftAt 1000, the entry survives at 1599 and goes at 1600.
    std::erase_if(m_entries, [&](const auto& kv) {
        return kv.second.session.expired() && now - kv.second.leftAt >= keepSeconds;
    });
}

}  // namespace server
