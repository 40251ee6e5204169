/*
 * Asks the address endpoints where the servers are, keeps the answer as text in LogoState, and
 * reconnects a link to what is kept there. Requests pass through askOne, which accepts an answer
 * only when both servers are usable, and requestUsableAddresses tries the second endpoint after
 * the first. ServerFailover::connect tries the learnt address first and asks again only after
 * enough failures in a row. Because LogoState is shared, an answer fetched for one link also
 * changes the address the other link uses next.
 */
#include "net/server_failover.h"

#include "engine/base/log.h"
#include "state/logo_state.h"

namespace net {
namespace {

// The learnt addresses as the start-up stored them.
ServerAddresses learnt() {
    ServerAddresses a;
    a.hallIp = LogoState::gHIpStr;
    // A text that is no port becomes 0, which connectLearnt takes as nothing learnt.
    a.hallPort = portFromText(LogoState::gHPortStr).value_or(0);
    a.gameIp = LogoState::gGIpStr;
    a.gamePort = portFromText(LogoState::gGPortStr).value_or(0);
    return a;
}

// One endpoint's answer, if usable; otherwise why not, naming the endpoint.
bool askOne(const NetSettings& settings, ServerAddresses& out, std::string& problem) {
    // Parsed into a local value, because a failed transfer can leave some fields filled; the
    // caller's value changes only on a usable answer.
    ServerAddresses a;
    std::string why;
    if (!requestServerAddresses(settings, a)) {
        why = "the address request failed";
    } else {
        why = unusableAddresses(a);
    }
    if (!why.empty()) {
        problem += (problem.empty() ? "" : "; ") + settings.serverHost + ": " + why;
        return false;
    }
    out = a;
    return true;
}

// The address of one server of the answer.
struct Address {
    std::string ip;
    uint16_t port = 0;
    bool operator==(const Address&) const = default;
};

Address addressOf(const ServerAddresses& a, ServerLink link) {
    return link == ServerLink::Hall ? Address{a.hallIp, a.hallPort} : Address{a.gameIp, a.gamePort};
}

}  // namespace

bool requestUsableAddresses(const NetSettings& settings, ServerAddresses& out, std::string& problem) {
    problem.clear();
    if (askOne(settings, out, problem)) return true;
    if (settings.secondServerHost.empty()) return false;
    NetSettings second = settings;
    second.serverHost = settings.secondServerHost;
    if (!askOne(second, out, problem)) return false;
    // Drops what the first endpoint's failure left in the text, so success comes with an empty
    // problem.
    problem.clear();
    return true;
}

bool learnServerAddresses(const NetSettings& settings, std::string& problem) {
    ServerAddresses a;
    if (!requestUsableAddresses(settings, a, problem)) return false;
    LogoState::gHIpStr = a.hallIp;
    LogoState::gHPortStr = std::to_string(a.hallPort);
    LogoState::gGIpStr = a.gameIp;
    LogoState::gGPortStr = std::to_string(a.gamePort);
    return true;
}

bool ServerFailover::connectLearnt(TcpClientSocket& socket) const {
    const Address a = addressOf(learnt(), m_link);
    // Closed before the check below, so the socket ends up closed even when there is no address to
    // try.
    socket.CloseSocket();
    if (a.ip.empty() || a.port == 0) return false;  // nothing learnt yet
    return socket.ConnectServer(a.ip.c_str(), a.port) == 1;
}

bool ServerFailover::connect(TcpClientSocket& socket) {
    if (connectLearnt(socket)) {
        m_failures = 0;
        return true;
    }
    // With a limit of 2, the first failure returns here and the second goes on to ask. The count
    // is not reset by failing, so the third and later ones ask too.
    if (++m_failures < kFailuresBeforeAsking) return false;
    const char* name = m_link == ServerLink::Hall ? "hall" : "game";
    const Address before = addressOf(learnt(), m_link);
    std::string problem;
    if (!learnServerAddresses(currentSettings(), problem)) {
        eng::log("%s: %d reconnections failed and no address endpoint answered: %s", name, m_failures,
                 problem.c_str());
        return false;
    }
    const Address now = addressOf(learnt(), m_link);
    // Only this link's address is compared; the other link's may have changed with the same
    // answer.
    if (now == before) return false;  // the same process: the next paced attempt tries it again
    eng::log("%s: %d reconnections failed; the address endpoint hands out %s:%u, moving there", name, m_failures,
             now.ip.c_str(), unsigned{now.port});
    // If this fails, the new address stays learnt and the count stands, so the next call starts
    // with the new address.
    if (!connectLearnt(socket)) return false;
    m_failures = 0;
    return true;
}

}  // namespace net
