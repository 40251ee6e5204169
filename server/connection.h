#pragma once
// One framed TCP connection on the event loop: reads and judges frames, hands them to its
// session one at a time, and writes the session's replies.
//
// Memory per connection is bounded: the decoder holds at most one frame of the largest
// allowed size (two while the session is paused), and a peer whose unsent replies pass the
// output limit is dropped. Replies made while a storage batch is open are held and leave
// only after its commit.
//
// A paused connection keeps reading (up to that bound) so that a peer that hangs up while
// its password is checked is noticed at once and its work dropped.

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

    // What the owner is told; each may be empty.
    struct Events {
        std::function<void(Connection*)> active;    // bytes came in
        std::function<void(Connection*)> loggedIn;  // the session logged in
        std::function<void(Connection*)> gone;      // closed; the last call
    };

    // `rules`, `durability` and `log` are borrowed and must outlive the connection.
    Connection(asio::ip::tcp::socket socket, const std::string& protocol, const FrameRules& rules,
               std::size_t maxOutput, Durability& durability, Log& log, Events events);

    void start(const MakeSession& make);

    void send(uint8_t type, std::span<const uint8_t> payload) override;
    void close(const std::string& reason) override;
    void pause() override { m_paused = true; }
    void resume() override;
    const std::string& label() const override { return m_label; }
    const std::string& address() const override { return m_address; }
    void loggedIn() override;

    bool open() const { return m_open; }
    Clock::time_point lastActivity() const { return m_lastActivity; }

private:
    void read();
    void dispatch();
    void write();
    void release(bool committed);

    asio::ip::tcp::socket m_socket;
    std::string m_label;
    std::string m_address;
    FrameDecoder m_decoder;
    std::size_t m_pausedLimit;  // bytes read ahead while paused
    std::size_t m_maxOutput;
    Durability& m_durability;
    Log& m_log;
    Events m_events;
    std::shared_ptr<Session> m_session;

    std::vector<uint8_t> m_readBuffer;
    std::vector<uint8_t> m_out;      // ready to be written
    std::vector<uint8_t> m_held;     // waiting for the open storage batch
    std::vector<uint8_t> m_writing;  // being written
    bool m_open = true;
    bool m_paused = false;
    bool m_reading = false;
    bool m_dispatching = false;
    bool m_loggedIn = false;
    Clock::time_point m_lastActivity;
};

}  // namespace server
