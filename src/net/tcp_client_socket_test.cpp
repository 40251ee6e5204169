/*
 * Drives the client against a loopback peer in the same thread, so waiting is done by polling
 * through eventually. The fixture gives each of its tests a fresh connected pair; the connect
 * tests build their own sockets, because they need refused, unanswered or invalid addresses.
 * Together the tests cover framing in both directions, frames split or joined by the stream, the
 * exact size limit, closing by either side, the unsent backlog, and the connect time-out with its
 * wait hook.
 */
#include "net/tcp_client_socket.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/platform/blocking_wait.h"
#include "engine/resource/resource_test_support.h"
#include "net/frame_taker.h"
#include "net/loopback_test_support.h"

namespace net {
namespace {

using testing::concat;
using testing::eventually;
using testing::frameBytes;
using testing::LoopbackPeer;

// Log lines of one test, kept off standard error.
class QuietLog : public eng::LogCapture {
public:
    // Standard error is switched back on in the destructor, so it is restored even when a failed
    // ASSERT leaves the test early.
    QuietLog() { eng::setLogToStderr(false); }
    ~QuietLog() { eng::setLogToStderr(true); }
};

class TcpClientSocketTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Connecting before accepting works in one thread because the kernel completes the
        // handshake for a listening socket.
        ASSERT_EQ(client.ConnectServer("127.0.0.1", peer.port()), 1);
        ASSERT_TRUE(peer.accept());
    }

    // Polls RecvPack until at least `count` bytes are held.
    bool receiveAtLeast(int count) {
        // RecvPack removes nothing, so its count grows over repeated polls until all parts have
        // arrived.
        return eventually([&] {
            const uint8_t* b = nullptr;
            int n = 0;
            client.RecvPack(b, n);
            return n >= count;
        });
    }

    // The peer is declared first because SetUp needs its port; members are destroyed in reverse,
    // so the client closes before it.
    LoopbackPeer peer;
    TcpClientSocket client{4096, "test"};
};

TEST_F(TcpClientSocketTest, SendMsgToSocketFramesThePayload) {
    std::vector<uint8_t> payload(90);
    for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<uint8_t>(i + 1);
    EXPECT_EQ(client.SendMsgToSocket(payload.data(), 82, 90), 1);
    const std::vector<uint8_t> got = peer.receive(98);
    ASSERT_EQ(got.size(), 98u);
    // Type 82 is 0x52 in the first byte, and length 90 is 0x5A in the last of the four length
    // bytes.
    EXPECT_EQ(std::vector<uint8_t>(got.begin(), got.begin() + 8),
              (std::vector<uint8_t>{0x52, 0, 0, 0, 0x00, 0x00, 0x00, 0x5A}));
    EXPECT_EQ(std::vector<uint8_t>(got.begin() + 8, got.end()), payload);

    // Only the low 8 bits of the type go out.
    const uint8_t one = 1;
    EXPECT_EQ(client.SendMsgToSocket(&one, 0x152, 1), 1);
    EXPECT_EQ(peer.receive(9), (std::vector<uint8_t>{0x52, 0, 0, 0, 0, 0, 0, 1, 1}));
}

TEST_F(TcpClientSocketTest, NothingIsSentForAnEmptyOrAbsentPayloadOrAClosedConnection) {
    const uint8_t one = 1;
    EXPECT_EQ(client.SendMsgToSocket(&one, 13, 0), 0);
    EXPECT_EQ(client.SendMsgToSocket(nullptr, 13, 1), 0);
    EXPECT_EQ(client.SendPack(&one, 0), 0);
    // The connection is still open here, so silence at the peer shows that the arguments alone
    // stopped the three sends.
    EXPECT_TRUE(peer.quiet());
    client.CloseSocket();
    EXPECT_EQ(client.SendMsgToSocket(&one, 13, 1), 0);
    EXPECT_EQ(client.SendPack(&one, 1), 0);
}

TEST_F(TcpClientSocketTest, AFrameSplitAcrossReadsIsTakenOnceComplete) {
    FrameTaker taker(client, {5});
    const std::vector<uint8_t> frame = frameBytes(5, {0xFF, 0xFE, 0x00, 0x32});
    // The first cut falls inside the 8-byte header, the second after two of the four payload
    // bytes, so both kinds of incomplete frame are polled.
    peer.send(std::vector<uint8_t>(frame.begin(), frame.begin() + 3));
    ASSERT_TRUE(receiveAtLeast(3));
    EXPECT_FALSE(taker.poll());
    peer.send(std::vector<uint8_t>(frame.begin() + 3, frame.begin() + 10));
    ASSERT_TRUE(receiveAtLeast(10));
    EXPECT_FALSE(taker.poll());
    peer.send(std::vector<uint8_t>(frame.begin() + 10, frame.end()));
    std::optional<Frame> got;
    ASSERT_TRUE(eventually([&] { return (got = taker.poll()).has_value(); }));
    EXPECT_EQ(got->type, 5);
    ASSERT_EQ(got->length, 4u);
    EXPECT_EQ(std::vector<uint8_t>(got->payload, got->payload + 4),
              (std::vector<uint8_t>{0xFF, 0xFE, 0x00, 0x32}));
    EXPECT_EQ(client.BufferedBytes(), 0);
}

TEST_F(TcpClientSocketTest, SeveralFramesInOneReadAreTakenOnePerPollWithoutLoss) {
    FrameTaker taker(client, {2, 5, 15});
    peer.send(concat({frameBytes(2, {1}), frameBytes(5, {0, 2, 0, 50}), frameBytes(15, {9, 9})}));
    // Each frame is an 8-byte header plus 1, 4 and 2 payload bytes, 31 in all. Waiting for all of
    // them puts the three frames in the buffer before the first poll.
    ASSERT_TRUE(receiveAtLeast(9 + 12 + 10));

    std::vector<std::pair<uint8_t, uint8_t>> seen;  // type, last payload byte
    for (int i = 0; i < 3; ++i) {
        std::optional<Frame> f = taker.poll();
        ASSERT_TRUE(f) << "poll " << i;
        seen.emplace_back(f->type, f->payload[f->length - 1]);
    }
    EXPECT_EQ(seen, (std::vector<std::pair<uint8_t, uint8_t>>{{2, 1}, {5, 50}, {15, 9}}));
    EXPECT_FALSE(taker.poll());
    EXPECT_EQ(client.IsConnect(), 1);
}

TEST_F(TcpClientSocketTest, CleanRecvBufferRemovesExactlyWhatItIsAsked) {
    peer.send(concat({frameBytes(2, {1, 2}), frameBytes(3, {4})}));
    // The frames take 10 and 9 bytes, so removing 10 later leaves exactly the second one.
    ASSERT_TRUE(receiveAtLeast(19));
    client.CleanRecvBuffer(0);
    EXPECT_EQ(client.BufferedBytes(), 19);
    client.CleanRecvBuffer(-5);
    EXPECT_EQ(client.BufferedBytes(), 19);
    client.CleanRecvBuffer(10);
    const uint8_t* b = nullptr;
    int n = 0;
    EXPECT_EQ(client.RecvPack(b, n), 1);
    ASSERT_EQ(n, 9);
    EXPECT_EQ(b[0], 3);  // the second frame now leads
    EXPECT_EQ(b[8], 4);
    // Asking for more than the 9 held bytes empties the buffer instead of failing.
    client.CleanRecvBuffer(100);
    EXPECT_EQ(client.BufferedBytes(), 0);
}

TEST_F(TcpClientSocketTest, AnOversizedFrameClosesTheConnectionAndIsLogged) {
    QuietLog log;
    // The header alone is sent: the size it announces is enough to refuse the frame before any
    // payload arrives.
    std::vector<uint8_t> header(8);
    writeFrameHeader(header.data(), 77, 8185);  // 8193 bytes can never fit 8192
    peer.send(header);
    ASSERT_TRUE(eventually([&] {
        const uint8_t* b = nullptr;
        int n = 0;
        return client.RecvPack(b, n) == 0;
    }));
    EXPECT_EQ(client.IsConnect(), 0);
    EXPECT_EQ(client.BufferedBytes(), 0);
    EXPECT_TRUE(log.anyContains("type 77 announces 8185 payload bytes"));
}

TEST_F(TcpClientSocketTest, TheLargestFrameThatFitsIsDelivered) {
    FrameTaker taker(client, {2});
    // With the header this makes 8192 bytes, exactly twice the capacity of 4096 and one byte less
    // than the refused size.
    std::vector<uint8_t> payload(8184);
    // Multiplying by 7 gives 256 different values before the pattern repeats, so shifted or
    // swapped bytes would show.
    for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<uint8_t>(i * 7);
    peer.send(frameBytes(2, payload));
    std::optional<Frame> got;
    ASSERT_TRUE(eventually([&] { return (got = taker.poll()).has_value(); }));
    EXPECT_EQ(std::vector<uint8_t>(got->payload, got->payload + got->length), payload);
}

TEST_F(TcpClientSocketTest, APeerCloseClosesTheConnectionAndEmptiesTheBuffer) {
    peer.send({2, 0, 0});  // part of a header
    ASSERT_TRUE(receiveAtLeast(3));
    peer.closeClient();
    const uint8_t* b = nullptr;
    // Starting at -1 shows that RecvPack itself sets the length to 0 when it closes.
    int n = -1;
    ASSERT_TRUE(eventually([&] { return client.RecvPack(b, n) == 0; }));
    EXPECT_EQ(n, 0);
    EXPECT_EQ(client.IsConnect(), 0);
    EXPECT_EQ(client.BufferedBytes(), 0);
    EXPECT_EQ(client.RecvPack(b, n), 0);
}

TEST_F(TcpClientSocketTest, FramesThatArrivedBeforeThePeerClosedAreStillTaken) {
    FrameTaker taker(client, {19, 23});
    peer.send(concat({frameBytes(19, {0, 5}), frameBytes(23, {0, 0, 0, 9})}));
    peer.closeClient();
    std::optional<Frame> first;
    ASSERT_TRUE(eventually([&] { return (first = taker.poll()).has_value(); }));
    EXPECT_EQ(first->type, 19);
    // Closing empties the receive buffer, so the second frame survives only if it is handed out
    // before the close takes effect. This single poll, without retries, pins that down.
    std::optional<Frame> second = taker.poll();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->type, 23);
    // Once both frames are out, further polls must still notice the close.
    EXPECT_TRUE(eventually([&] {
        taker.poll();
        return client.IsConnect() == 0;
    }));
}

TEST_F(TcpClientSocketTest, SendingToAClosedPeerFailsWithoutKillingTheProcess) {
    peer.closeClient();
    std::vector<uint8_t> bytes(1000, 0x11);
    // The first sends may still be accepted locally; the reset then makes one fail.
    EXPECT_TRUE(eventually([&] { return client.SendPack(bytes.data(), 1000) == 0; }));
    EXPECT_EQ(client.IsConnect(), 0);
}

TEST_F(TcpClientSocketTest, ASendThatWouldBlockKeepsTheStreamWhole) {
    // Numbered frames until the kernel stops taking them and the client holds a backlog.
    std::vector<uint8_t> payload(1000);
    // The count goes into the first two payload bytes, high byte first: frame 300 carries 1 and
    // 44. The cap of 100000 ends the loop if the kernel never stops taking data.
    int sent = 0;
    while (client.PendingSendBytes() == 0 && sent < 100000) {
        payload[0] = static_cast<uint8_t>(sent >> 8);
        payload[1] = static_cast<uint8_t>(sent);
        ASSERT_EQ(client.SendMsgToSocket(payload.data(), 3, 1000), 1);
        ++sent;
    }
    ASSERT_GT(client.PendingSendBytes(), 0u) << "the kernel took everything";
    ASSERT_LE(client.PendingSendBytes(), TcpClientSocket::kMaxPendingSend);
    // One more frame joins the backlog behind the tail, never in the middle of it.
    payload[0] = static_cast<uint8_t>(sent >> 8);
    payload[1] = static_cast<uint8_t>(sent);
    ASSERT_EQ(client.SendMsgToSocket(payload.data(), 3, 1000), 1);
    ++sent;

    // Each frame is 1000 payload bytes plus the 8-byte header.
    const size_t total = static_cast<size_t>(sent) * 1008;
    std::vector<uint8_t> got;
    // Flushing and receiving must alternate: the peer's reading makes room in the kernel, and only
    // then can the client send more of its backlog.
    ASSERT_TRUE(eventually([&] {
        client.FlushPendingSend();
        const std::vector<uint8_t> more = peer.receive(total - got.size(), 5);
        got.insert(got.end(), more.begin(), more.end());
        return got.size() == total;
    }, 5000)) << got.size() << " of " << total << " connected " << client.IsConnect()
               << " pending " << client.PendingSendBytes();
    EXPECT_EQ(client.PendingSendBytes(), 0u);
    for (int i = 0; i < sent; ++i) {
        const uint8_t* f = got.data() + static_cast<size_t>(i) * 1008;
        ASSERT_EQ(f[0], 3) << "frame " << i;
        // The low length byte of 1000 is 232; a lost or doubled byte earlier in the stream would
        // shift it out of place.
        ASSERT_EQ(f[7], 1000 & 0xFF) << "frame " << i;
        // The number has only 16 bits, so the index is reduced in the same way before comparing.
        ASSERT_EQ((f[8] << 8) | f[9], i & 0xFFFF) << "frame " << i;
    }
}

TEST_F(TcpClientSocketTest, ABacklogThePeerNeverTakesClosesTheConnection) {
    QuietLog log;
    std::vector<uint8_t> payload(4000, 0x22);
    int result = 1;
    // The peer never reads. Once the kernel takes nothing more, 17 sends of 4000 bytes would make
    // 68000, above the limit of 65536, so the connection must close.
    for (int i = 0; i < 100000 && result == 1; ++i) {
        result = client.SendPack(payload.data(), static_cast<int>(payload.size()));
    }
    EXPECT_EQ(result, 0);
    EXPECT_EQ(client.IsConnect(), 0);
    EXPECT_EQ(client.PendingSendBytes(), 0u);
    EXPECT_TRUE(log.anyContains("peer has not taken"));
}

TEST_F(TcpClientSocketTest, ReconnectingStartsAFreshStream) {
    peer.send({2, 0, 0, 0});  // stale half frame of the old connection
    ASSERT_TRUE(receiveAtLeast(4));
    // No CloseSocket comes first: ConnectServer itself has to drop the old connection and its four
    // held bytes.
    ASSERT_EQ(client.ConnectServer("127.0.0.1", peer.port()), 1);
    EXPECT_EQ(client.BufferedBytes(), 0);
    ASSERT_TRUE(peer.accept());

    FrameTaker taker(client, {2});
    // Had the stale bytes stayed, they would be read as the start of this frame's header and the
    // type and length would be wrong.
    peer.send(frameBytes(2, {7}));
    std::optional<Frame> got;
    ASSERT_TRUE(eventually([&] { return (got = taker.poll()).has_value(); }));
    EXPECT_EQ(got->payload[0], 7);
    const uint8_t one = 1;
    EXPECT_EQ(client.SendMsgToSocket(&one, 13, 1), 1);
    EXPECT_EQ(peer.receive(9).size(), 9u);
}

TEST(TcpClientSocketConnectTest, OnlyADottedIpv4AddressConnects) {
    LoopbackPeer peer;
    TcpClientSocket client(4096);
    // The list covers an empty text, a name, too few and too many parts, a part above 255, an IPv6
    // address and a leading blank.
    for (const char* address : {"", "localhost", "127.0.0", "127.0.0.1.1", "256.0.0.1", "::1",
                                " 127.0.0.1"}) {
        EXPECT_EQ(client.ConnectServer(address, peer.port()), 0) << '"' << address << '"';
        EXPECT_EQ(client.IsConnect(), 0);
    }
    EXPECT_EQ(client.ConnectServer(nullptr, peer.port()), 0);
    EXPECT_EQ(client.ConnectServer("127.0.0.1", peer.port()), 1);
    EXPECT_EQ(client.IsConnect(), 1);
}

TEST(TcpClientSocketConnectTest, ARefusedConnectionFails) {
    uint16_t port;
    {
        // The inner scope ends the listener but keeps its port number, so the connect meets a port
        // where nothing listens any more.
        LoopbackPeer gone;
        port = gone.port();
    }
    TcpClientSocket client(4096);
    EXPECT_EQ(client.ConnectServer("127.0.0.1", port), 0);
    EXPECT_EQ(client.IsConnect(), 0);
}

// A listener whose queue is full drops further connection requests unanswered.
class UnansweredPeer {
public:
    UnansweredPeer() {
        // The fillers use up the queue. Those that get no answer give up after 200 ms each, so the
        // constructor can take up to about 800 ms.
        for (int i = 0; i < 4; ++i) {
            auto s = std::make_unique<TcpClientSocket>(64);
            s->SetConnectTimeout(std::chrono::milliseconds(200));
            s->ConnectServer("127.0.0.1", m_peer.port());
            m_fillers.push_back(std::move(s));
        }
    }
    uint16_t port() const { return m_peer.port(); }

private:
    LoopbackPeer m_peer{0};
    // The fillers are kept so that the connections they made stay open; being declared last, they
    // close before the listener goes.
    std::vector<std::unique_ptr<TcpClientSocket>> m_fillers;
};

TEST(TcpClientSocketConnectTest, AnUnansweredConnectGivesUpAtTheTimeOut) {
    QuietLog log;
    UnansweredPeer peer;
    TcpClientSocket client(4096, "late");
    client.SetConnectTimeout(std::chrono::milliseconds(200));
    // The clock starts after the peer is built, so the fillers' own time-outs do not count. The
    // limit of 3 seconds leaves a slow machine ample room over the 200 ms.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(client.ConnectServer("127.0.0.1", peer.port()), 0);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(client.IsConnect(), 0);
    EXPECT_LT(waited, std::chrono::seconds(3));  // not the system's own minute-long give-up
    EXPECT_TRUE(log.anyContains("late connect to 127.0.0.1"));
}

TEST(TcpClientSocketConnectTest, AWaitingConnectKeepsCallingTheWaitHookToTheTimeOut) {
    QuietLog log;
    UnansweredPeer peer;
    int calls = 0;
    // The hook is installed after the peer is built, so the waits of the fillers add no calls.
    eng::BlockingWait::Scope hook([&] { ++calls; });
    TcpClientSocket client(4096, "late");
    client.SetConnectTimeout(std::chrono::milliseconds(600));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(client.ConnectServer("127.0.0.1", peer.port()), 0);
    const auto waited = std::chrono::steady_clock::now() - start;
    // The bound is below the 600 ms time-out to leave some slack for rounding and timers.
    EXPECT_GE(waited, std::chrono::milliseconds(500)) << "the hook does not shorten the wait";
    EXPECT_LT(waited, std::chrono::seconds(3));
    // About one call per BlockingWait::kInterval; a wait that slept through would make none.
    EXPECT_GE(calls, 10);
}

}  // namespace
}  // namespace net
