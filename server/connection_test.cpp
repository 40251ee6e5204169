/*
 * Drives a real Connection over a loopback TCP pair while the test decides when storage commits.
 * The client socket writes frames, a short run of the io_context lets the connection read them,
 * the Echo session answers each one, and the reply bytes are counted back at the client. The loop
 * turns only while a test runs it, so a test has to run it after sending before it looks at the
 * outcome.
 */
#include "server/connection.h"

#include <asio/connect.hpp>
#include <asio/io_context.hpp>
#include <asio/read.hpp>
#include <asio/write.hpp>
#include <gtest/gtest.h>

#include "server/log.h"
#include "server/wire.h"

namespace server {
namespace {

// Storage that commits only when the test says so.
class ManualDurability : public Durability {
public:
    bool pending() const override { return open; }
    void afterCommit(std::function<void(bool)> done) override { waiting.push_back(std::move(done)); }
    void commit(bool ok) {
        open = false;
        // The list is moved out before the callbacks run, so one that calls afterCommit again
        // joins the next round instead of growing the vector being walked. By then pending() is
        // already false.
        auto w = std::move(waiting);
        waiting.clear();
        for (auto& d : w) d(ok);
    }
    bool open = false;
    std::vector<std::function<void(bool)>> waiting;
};

// Answers every frame with the same frame.
class Echo : public Session {
public:
    explicit Echo(Peer& p) : m_peer(p) {}
    void onFrame(const Frame& f) override { m_peer.send(f.type, f.payload); }
    void onClosed() override { closed = true; }
    bool closed = false;

private:
    Peer& m_peer;
};

class ConnectionTest : public ::testing::Test {
protected:
    // Port 0 lets the system pick a free port, which local_endpoint() then reports. The blocking
    // connect can come before accept because the listening socket completes the handshake on its
    // own.
    ConnectionTest() : acceptor(io, asio::ip::tcp::endpoint(asio::ip::address_v4::loopback(), 0)), client(io) {
        rules.lengths = {{3, 2}};
        client.connect(acceptor.local_endpoint());
        asio::ip::tcp::socket server(io);
        acceptor.accept(server);
        connection = std::make_shared<Connection>(std::move(server), "test", rules, 64, durability, log,
                                                  Connection::Events{.active = {}, .loggedIn = {}, .gone = [this](Connection*) { gone = true; }});
        connection->start([this](Peer& p) {
            auto s = std::make_shared<Echo>(p);
            // The raw pointer owns nothing: echo is usable only while the session returned here is
            // kept alive.
            echo = s.get();
            return s;
        });
    }

    void sendFrame(std::vector<uint8_t> payload, uint8_t type = 3) {
        std::vector<uint8_t> bytes;
        appendFrame(bytes, type, payload);
        asio::write(client, asio::buffer(bytes));
    }
    // Bytes the client has received after letting the loop run for a moment.
    std::size_t received() {
        io.run_for(std::chrono::milliseconds(50));
        asio::error_code ec;
        const std::size_t n = client.available(ec);
        // Reading drains the socket, so each call counts only the bytes that came since the last
        // one.
        std::vector<uint8_t> b(n);
        if (n) asio::read(client, asio::buffer(b), ec);
        return n;
    }

    // Members are destroyed in reverse order, so the connection pointer is released before the
    // log, durability and io_context handed to it.
    asio::io_context io;
    asio::ip::tcp::acceptor acceptor;
    asio::ip::tcp::socket client;
    FrameRules rules;
    ManualDurability durability;
    Log log{stderr};
    std::shared_ptr<Connection> connection;
    Echo* echo = nullptr;
    bool gone = false;
};

TEST_F(ConnectionTest, RepliesWaitForTheCommit) {
    sendFrame({0, 1});
    // An echoed frame is 8 header bytes plus 2 payload bytes.
    EXPECT_EQ(received(), 10u);  // nothing open: the reply leaves at once

    durability.open = true;
    sendFrame({0, 2});
    sendFrame({0, 3});
    EXPECT_EQ(received(), 0u);  // held while the batch is open
    durability.commit(true);
    EXPECT_EQ(received(), 20u);
}

TEST_F(ConnectionTest, AFailedCommitWithdrawsItsReplies) {
    durability.open = true;
    sendFrame({0, 2});
    EXPECT_EQ(received(), 0u);
    durability.commit(false);
    EXPECT_EQ(received(), 0u);
    EXPECT_FALSE(connection->open());
    EXPECT_TRUE(echo->closed);
    EXPECT_TRUE(gone);
}

TEST_F(ConnectionTest, APeerThatDoesNotReadIsDropped) {
    durability.open = true;  // replies pile up, as for a peer that never reads
    // Six replies would make 60 bytes and still fit; the seventh brings them to 70.
    for (int i = 0; i < 7; ++i) sendFrame({0, 1});
    io.run_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(connection->open());  // 7 replies of 10 bytes pass the limit of 64
}

TEST_F(ConnectionTest, AMalformedFrameClosesTheConnection) {
    // The rules give type 3 exactly 2 payload bytes, so 3 bytes break them.
    sendFrame({1, 2, 3}, 3);
    io.run_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(connection->open());
    EXPECT_TRUE(echo->closed);
}

}  // namespace
}  // namespace server
