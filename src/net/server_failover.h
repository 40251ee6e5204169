#pragma once
// Finding a server process to play on, and moving to another one when the process in use has
// gone away. The address endpoint names the hall and game servers; the settings may name a
// second endpoint, asked when the first does not answer with usable addresses. What an
// endpoint hands out becomes the addresses every link connects to (LogoState).
//
// A link that keeps failing to reconnect asks the endpoints again and goes where they say.
// The move is as safe as any reconnection: the link logs in anew, the new process deals a new
// table, and the bets the old one left unanswered are refunded at that login.
// Main thread only: the requests and connects block the frame loop, as every other one does.

#include <string>

#include "net/net_settings.h"
#include "net/server_addresses.h"
#include "net/tcp_client_socket.h"

namespace net {

// The first usable answer: of the configured endpoint, else of the second one when there is
// one. False when none gave usable addresses; `problem` then says what each endpoint gave,
// naming it, for the log.
bool requestUsableAddresses(const NetSettings& settings, ServerAddresses& out, std::string& problem);

// requestUsableAddresses, and on success the answer becomes the learnt addresses (LogoState);
// on failure they stay as they were.
bool learnServerAddresses(const NetSettings& settings, std::string& problem);

enum class ServerLink { Hall, Game };

// One link's reconnections. Each attempt connects to the link's learnt address; from the
// kFailuresBeforeAsking-th failure in a row on, each failure asks the endpoints again (an
// endpoint may go on naming a process for a moment after it has died), and when they name
// another address the link connects to it at once.
class ServerFailover {
public:
    // Reconnections are paced about a second apart (RetryPace), so a link starts to move two
    // seconds after it lost its process; a process that only restarts is back by then.
    static constexpr int kFailuresBeforeAsking = 2;

    explicit ServerFailover(ServerLink link) : m_link(link) {}

    // Closes `socket` and connects it. True when connected; the caller then logs in.
    bool connect(TcpClientSocket& socket);

private:
    bool connectLearnt(TcpClientSocket& socket) const;

    ServerLink m_link;
    int m_failures = 0;  // failed connects since the last success
};

}  // namespace net
