/*
 * Turns a refused request into a log line or a closed connection, and does nothing once the
 * session is closed.
 */
#include "server/session_base.h"

#include "server/counters.h"
#include "server/log.h"
#include "server/settings.h"

namespace server {

void SessionBase::refuse(const std::string& why, bool counted) {
    if (m_closed) return;
    m_s.log.line("%s refused: %s", m_peer.label().c_str(), why.c_str());
    // At a limit of 20, the twentieth counted refusal closes the connection.
    if (counted && ++m_refusals >= m_s.settings.maxRefusals) m_peer.close("too many refused requests");
}

void SessionBase::passwordWorkRefused(const std::string& why, bool live) {
    if (m_closed) return;
    m_s.counters.refused(LoginRefusal::PasswordQueue);
    if (live) return refuse(why, false);
    m_peer.close(why);
}

}  // namespace server
