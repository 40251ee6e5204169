/*
 * Keeps one settings object for the whole process and passes its connect time-out to the hall and
 * game sockets whenever it is replaced.
 */
#include "net/net_settings.h"

#include "net/connections.h"

namespace net {
namespace {

NetSettings& settings() {
    static NetSettings s;
    return s;
}

}  // namespace

const NetSettings& currentSettings() { return settings(); }

void applySettings(const NetSettings& s) {
    settings() = s;
    const std::chrono::milliseconds timeout(s.tcpConnectTimeoutMs);
    hallSocket().SetConnectTimeout(timeout);
    gameSocket().SetConnectTimeout(timeout);
}

}  // namespace net
