/*
 * Checks that the two shared connections are distinct, lasting, and follow the connect time-out
 * setting.
 */
#include "net/connections.h"

#include <gtest/gtest.h>

#include "net/net_settings.h"

namespace net {
namespace {

TEST(ConnectionsTest, TwoLastingConnectionsThatTakeTheConnectTimeOutSetting) {
    TcpClientSocket& hall = hallSocket();
    TcpClientSocket& game = gameSocket();
    EXPECT_NE(&hall, &game);
    EXPECT_EQ(&hall, &hallSocket());
    EXPECT_EQ(hall.ConnectTimeout(), std::chrono::milliseconds(NetSettings{}.tcpConnectTimeoutMs));

    const NetSettings before = currentSettings();
    NetSettings s;
    s.tcpConnectTimeoutMs = 1234;
    s.serverHost = "10.0.0.1:9000";
    applySettings(s);
    // Both sockets already exist, so the new value has to reach them, not only later ones.
    EXPECT_EQ(hall.ConnectTimeout(), std::chrono::milliseconds(1234));
    EXPECT_EQ(game.ConnectTimeout(), std::chrono::milliseconds(1234));
    EXPECT_EQ(currentSettings().serverHost, "10.0.0.1:9000");
    // Settings are process-wide; other tests need the old ones back.
    applySettings(before);
}

}  // namespace
}  // namespace net
