#include "net/connections.h"

#include "net/net_settings.h"

namespace net {
namespace {

TcpClientSocket* makeConnection(const char* name) {
    auto* socket = new TcpClientSocket(kConnectionCapacity, name);
    socket->SetConnectTimeout(std::chrono::milliseconds(currentSettings().tcpConnectTimeoutMs));
    return socket;
}

}  // namespace

// Deliberately leaked: screens may still poll during static destruction at exit.
TcpClientSocket& hallSocket() {
    static TcpClientSocket* socket = makeConnection("hall");
    return *socket;
}

TcpClientSocket& gameSocket() {
    static TcpClientSocket* socket = makeConnection("game");
    return *socket;
}

}  // namespace net
