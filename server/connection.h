#pragma once
// One framed TCP connection on the event loop: reads and judges frames, hands them to its
// session one at a time, and writes the session's replies.
//
// Memory per connection is bounded: the decoder holds at most one frame of the largest
// allowed size, and a peer whose unsent replies pass the output limit is dropped. Replies
// made while a storage batch is open are held and leave only after its commit.

#include <asio/ip/tcp.hpp>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "server/durability.h"
#include "server/frame_decoder.h"
#include "server/peer.h"

namespace server {

class Log;

class Connection : public Peer, public std::enable_shared_from_this<Connection> {
public:
    using Clock = std::chrono::steady_clock;
    using MakeSession = std::function<std::shared_ptr<Session>(Peer&)>;
    using Gone = std::function<void(Connection*)>;

    // `rules`, `durability` and `log` are borrowed and must outlive the connection.
    Connection(asio::ip::tcp::socket socket, const std::string& protocol, const FrameRules& rules,
               std::size_t maxOutput, Durability& durability, Log& log, Gone gone);

    void start(const MakeSession& make);

    void send(uint8_t type, std::span<const uint8_t> payload) override;
    void close(const std::string& reason) override;
    void pause() override { m_paused = true; }
    void resume() override;
    const std::string& label() const override { return m_label; }

    bool open() const { return m_open; }
    Clock::time_point lastActivity() const { return m_lastActivity; }

private:
    void read();
    void dispatch();
    void write();
    void release(bool committed);

    asio::ip::tcp::socket m_socket;
    std::string m_label;
    FrameDecoder m_decoder;
    std::size_t m_maxOutput;
    Durability& m_durability;
    Log& m_log;
    Gone m_gone;
    std::shared_ptr<Session> m_session;

    std::vector<uint8_t> m_readBuffer;
    std::vector<uint8_t> m_out;      // ready to be written
    std::vector<uint8_t> m_held;     // waiting for the open storage batch
    std::vector<uint8_t> m_writing;  // being written
    bool m_open = true;
    bool m_paused = false;
    bool m_reading = false;
    bool m_dispatching = false;
    Clock::time_point m_lastActivity;
};

}  // namespace server
