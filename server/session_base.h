#pragma once
// What the hall and game sessions share: the peer, the services and the rule that a refused
// request gets no reply, one log line, and that too many of them close the connection.

#include <atomic>
#include <memory>
#include <string>

#include "server/passwords.h"
#include "server/peer.h"
#include "server/services.h"

namespace server {

class SessionBase : public Session {
public:
    void onClosed() override {
        m_closed = true;
        *m_gone = true;
    }

protected:
    SessionBase(Services& s, Peer& peer) : m_s(s), m_peer(peer) {}

    // `counted` false: a refusal the game's own play can cause (it is logged, never closes).
    void refuse(const std::string& why, bool counted = true);
    // Password work the rations turned down: the request can never be answered, so a
    // connection without a login is closed at once (the game connects again and retries,
    // and never takes a close for a wrong password); a player's live connection (`live`)
    // stays open and only the request is refused.
    void passwordWorkRefused(const std::string& why, bool live);
    void send(uint8_t type, std::span<const uint8_t> payload) {
        if (!m_closed) m_peer.send(type, payload);
    }
    // This connection as the asker of password work, which is dropped once it has closed.
    Passwords::Requester requester() const { return {m_peer.address(), m_gone}; }

    Services& m_s;
    Peer& m_peer;  // valid until onClosed()
    bool m_closed = false;
    std::shared_ptr<std::atomic<bool>> m_gone = std::make_shared<std::atomic<bool>>(false);
    int m_refusals = 0;
};

}  // namespace server
