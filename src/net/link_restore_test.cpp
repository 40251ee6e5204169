/*
 * Exercises both repair functions against a real loopback listener. The peer's side shows what
 * went over the wire: nothing for a live link, exactly one login for a dropped one.
 */
#include "net/link_restore.h"

#include <gtest/gtest.h>

#include "net/hex_test_support.h"
#include "net/loopback_test_support.h"

namespace net {
namespace {

using testing::field;
using testing::LoopbackPeer;

using net::testing::join;

const Account kAccount{"guest42", "pw"};

TEST(LinkRestoreTest, ALinkThatSurvivedIsNotTouched) {
    LoopbackPeer peer;
    TcpClientSocket socket(4096);
    ASSERT_EQ(socket.ConnectServer("127.0.0.1", peer.port()), 1);
    ASSERT_TRUE(peer.accept());
    EXPECT_FALSE(restoreHallLink(socket, "127.0.0.1", peer.port(), kAccount));
    EXPECT_FALSE(restoreGameLink(socket, "127.0.0.1", peer.port(), 4, kAccount));
    EXPECT_TRUE(peer.quiet());
    EXPECT_FALSE(peer.accept(50));  // no second connection either
    EXPECT_EQ(socket.IsConnect(), 1);
}

TEST(LinkRestoreTest, ADroppedHallLinkReconnectsAndSendsExactlyOneLogin) {
    LoopbackPeer peer;
    // A socket that was never connected plays the dropped link.
    TcpClientSocket socket(4096);
    ASSERT_TRUE(restoreHallLink(socket, "127.0.0.1", peer.port(), kAccount));
    ASSERT_TRUE(peer.accept());
    // 98 bytes are an 8-byte header and the 90-byte login: 0x52 is message 82 and 0x5A is the
    // length 90.
    EXPECT_EQ(peer.receive(98),
              join({testing::hex("52 00 00 00 00 00 00 5A"), field("guest42", 30), field("pw", 60)}));
    EXPECT_TRUE(peer.quiet());
}

TEST(LinkRestoreTest, ADroppedGameLinkReconnectsAndLogsInToTheRoom) {
    LoopbackPeer peer;
    TcpClientSocket socket(4096);
    ASSERT_TRUE(restoreGameLink(socket, "127.0.0.1", peer.port(), 12, kAccount));
    ASSERT_TRUE(peer.accept());
    // The game login is one byte longer, 0x5B = 91, because room code 12 (0C) precedes the name.
    EXPECT_EQ(peer.receive(99), join({testing::hex("01 00 00 00 00 00 00 5B 0C"), field("guest42", 30),
                                      field("pw", 60)}));
    EXPECT_TRUE(peer.quiet());
}

TEST(LinkRestoreTest, AFailedReconnectionIsSilent) {
    uint16_t port;
    {
        // The peer exists only inside this block, which leaves a port number that nobody listens
        // on any more.
        LoopbackPeer gone;
        port = gone.port();
    }
    TcpClientSocket socket(4096);
    EXPECT_FALSE(restoreHallLink(socket, "127.0.0.1", port, kAccount));
    EXPECT_FALSE(restoreGameLink(socket, "", port, 1, kAccount));
    EXPECT_EQ(socket.IsConnect(), 0);
}

}  // namespace
}  // namespace net
