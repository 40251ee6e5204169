/*
 * Exercises FrameTaker over a loopback connection: the peer sends raw frames, arrive() waits until
 * the client has buffered them, and the tests poll takers to see who gets what. The fixture's hall
 * taker stays open for the whole test, while window takers come and go inside it. Most results are
 * compared as frame types, with -1 for a poll that returned nothing.
 */
#include "net/frame_taker.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/base/log.h"
#include "net/loopback_test_support.h"

namespace net {
namespace {

using testing::concat;
using testing::eventually;
using testing::frameBytes;
using testing::LoopbackPeer;

// The hall takes 83 and 65; the windows over it take 86 (login reward) and 88 (red packet).
class FrameTakerTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::setLogToStderr(false);
        ASSERT_EQ(client.ConnectServer("127.0.0.1", peer.port()), 1);
        ASSERT_TRUE(peer.accept());
    }
    void TearDown() override { eng::setLogToStderr(true); }

    // Reads until the client holds at least as many bytes as were sent, so later polls do not
    // depend on how TCP split or delayed them.
    void arrive(const std::vector<uint8_t>& bytes) {
        peer.send(bytes);
        ASSERT_TRUE(eventually([&] {
            const uint8_t* b = nullptr;
            int n = 0;
            client.RecvPack(b, n);
            return n >= static_cast<int>(bytes.size());
        }));
    }

    static int typeOf(const std::optional<Frame>& f) { return f ? f->type : -1; }

    LoopbackPeer peer;
    // hall keeps a reference to client, so client must stay declared before it: constructed first,
    // destroyed later.
    TcpClientSocket client{4096, "hall"};
    FrameTaker hall{client, {83, 65}};
};

TEST_F(FrameTakerTest, AFrameNoOpenScreenTakesIsDroppedAndTheNextOneIsTaken) {
    arrive(concat({frameBytes(99, {1, 2, 3}), frameBytes(200, {}), frameBytes(83, {4})}));
    EXPECT_EQ(typeOf(hall.poll()), 83);
    EXPECT_EQ(client.BufferedBytes(), 0);
}

TEST_F(FrameTakerTest, AFrameAnOpenWindowTakesWaitsForThatWindow) {
    FrameTaker loginWindow(client, {86});
    arrive(concat({frameBytes(86, {0, 100, 0, 0}), frameBytes(83, {4})}));
    EXPECT_EQ(typeOf(hall.poll()), -1);  // the hall leaves 86 alone...
    EXPECT_EQ(typeOf(hall.poll()), -1);
    EXPECT_EQ(typeOf(loginWindow.poll()), 86);  // ...for the window
    EXPECT_EQ(typeOf(hall.poll()), 83);
}

TEST_F(FrameTakerTest, AWindowsFrameIsDroppedOnceTheWindowHasClosed) {
    auto redPacket = std::make_unique<FrameTaker>(client, std::initializer_list<uint8_t>{88});
    arrive(concat({frameBytes(88, {0, 5, 0, 0, 0, 0, 0, 1}), frameBytes(65, {0, 0, 0, 1, 0, 0, 0, 2})}));
    EXPECT_EQ(typeOf(hall.poll()), -1);
    redPacket.reset();
    EXPECT_EQ(typeOf(hall.poll()), 65);
}

TEST_F(FrameTakerTest, ATypeStaysTakenWhileAnyOfItsTakersIsOpen) {
    auto first = std::make_unique<FrameTaker>(client, std::initializer_list<uint8_t>{86, 86});
    FrameTaker second(client, {86});
    // The duplicate 86 counted once, so this removes only first's own registration and second
    // still holds the type.
    first.reset();
    arrive(concat({frameBytes(86, {}), frameBytes(83, {})}));
    EXPECT_EQ(typeOf(hall.poll()), -1);
    EXPECT_EQ(typeOf(second.poll()), 86);
}

TEST_F(FrameTakerTest, AtMostOneFramePerPoll) {
    arrive(concat({frameBytes(83, {1}), frameBytes(65, {2}), frameBytes(83, {3})}));
    std::vector<int> lastBytes;
    for (int i = 0; i < 4; ++i) {
        std::optional<Frame> f = hall.poll();
        lastBytes.push_back(f ? f->payload[0] : -1);
    }
    EXPECT_EQ(lastBytes, (std::vector<int>{1, 2, 3, -1}));
}

TEST_F(FrameTakerTest, ADroppedFrameIsLoggedOncePerType) {
    std::vector<std::string> lines;
    // Another test also drops type 99 on "hall" and so uses the same log key; without the reset,
    // its line could suppress this one.
    eng::resetLogOnce();
    auto previous = eng::setLogSink([&](const std::string& l) { lines.push_back(l); });
    arrive(concat({frameBytes(99, {}), frameBytes(99, {}), frameBytes(83, {})}));
    EXPECT_EQ(typeOf(hall.poll()), 83);
    // The sink captures lines by reference, so it must be replaced before lines goes out of scope.
    eng::setLogSink(previous);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("type 99"), std::string::npos);
}

TEST_F(FrameTakerTest, ANewFrameIsReadWhenTheBufferHeldOnlyDroppedFrames) {
    arrive(frameBytes(99, {}));
    peer.send(frameBytes(65, {1}));
    std::optional<Frame> f;
    // Frame 65 may still be in transit when the first poll drops 99 and makes its one read, so
    // polling repeats until it comes.
    ASSERT_TRUE(eventually([&] { return (f = hall.poll()).has_value(); }));
    EXPECT_EQ(f->type, 65);
}

}  // namespace
}  // namespace net
