#include "server/connection.h"

#include <asio/buffer.hpp>
#include <asio/write.hpp>

#include "server/log.h"
#include "server/wire.h"

namespace server {
namespace {
constexpr std::size_t kReadChunk = 4096;
}

Connection::Connection(asio::ip::tcp::socket socket, const std::string& protocol, const FrameRules& rules,
                       std::size_t maxOutput, Durability& durability, Log& log, Events events)
    : m_socket(std::move(socket)),
      m_decoder(rules),
      m_pausedLimit(2 * (std::size_t(rules.maxFrame) + kHeaderSize)),
      m_maxOutput(maxOutput),
      m_durability(durability),
      m_log(log),
      m_events(std::move(events)),
      m_readBuffer(kReadChunk),
      m_lastActivity(Clock::now()) {
    asio::error_code ec;
    // The peer may have gone already: the error code avoids an exception, and the address becomes
    // "?".
    const auto remote = m_socket.remote_endpoint(ec);
    m_address = ec ? std::string("?") : remote.address().to_string();
    m_label = protocol + " " + (ec ? m_address : m_address + ":" + std::to_string(remote.port()));
    m_socket.set_option(asio::ip::tcp::no_delay(true), ec);
}

void Connection::start(const MakeSession& make) {
    m_session = make(*this);
    m_log.line("%s connected", m_label.c_str());
    read();
}

void Connection::read() {
    if (!m_open || m_reading) return;
    if (m_paused && m_decoder.pending() >= m_pausedLimit) return;
    m_reading = true;
    m_socket.async_read_some(asio::buffer(m_readBuffer), [self = shared_from_this()](asio::error_code ec, std::size_t n) {
        self->m_reading = false;
        if (!self->m_open) return;
        if (ec) {
            if (self->m_paused)
                self->close(ec == asio::error::eof ? "peer closed while its request was in progress"
                                                   : "read error: " + ec.message());
            else if (self->m_decoder.pending() > 0)
                self->close("truncated frame: the peer left " + std::to_string(self->m_decoder.pending()) +
                            " bytes of an unfinished frame");
            else
                self->close(ec == asio::error::eof ? "peer closed" : "read error: " + ec.message());
            return;
        }
        self->m_lastActivity = Clock::now();
        // The quietest makes room, among those without a login and among the players alike.
        if (self->m_events.active) self->m_events.active(self.get());
        self->m_decoder.feed(std::span<const uint8_t>(self->m_readBuffer.data(), n));
        self->dispatch();
    });
}

void Connection::dispatch() {
    // A session may call resume() from inside onFrame(); the loop already running then goes on,
    // without nesting.
    if (m_dispatching) return;
    m_dispatching = true;
    const auto keep = shared_from_this();
    Frame frame;
    while (m_open && !m_paused && m_decoder.next(frame)) m_session->onFrame(frame);
    m_dispatching = false;
    if (!m_open) return;
    if (!m_decoder.error().empty()) {
        close("malformed frame: " + m_decoder.error());
        return;
    }
    read();
}

void Connection::loggedIn() {
    if (!m_open || m_loggedIn) return;
    m_loggedIn = true;
    if (m_events.loggedIn) m_events.loggedIn(this);
}

void Connection::resume() {
    m_paused = false;
    if (!m_dispatching && m_open) dispatch();
}

void Connection::send(uint8_t type, std::span<const uint8_t> payload) {
    if (!m_open) return;
    // Once one reply is held, later ones must queue behind it even if no batch is pending, or they
    // would overtake it.
    const bool hold = m_durability.pending() || !m_held.empty();
    std::vector<uint8_t>& target = hold ? m_held : m_out;
    const bool firstHeld = hold && m_held.empty();
    appendFrame(target, type, payload);
    // Counts all three buffers, the new frame included; a total equal to the limit is still
    // accepted.
    if (m_out.size() + m_held.size() + m_writing.size() > m_maxOutput) {
        close("peer does not read its replies (" + std::to_string(m_out.size() + m_held.size() + m_writing.size()) +
              " bytes waiting)");
        return;
    }
    // One callback per filling of m_held is enough, as release() empties it whole. The weak
    // pointer lets the connection die before the commit.
    if (firstHeld) {
        std::weak_ptr<Connection> self = shared_from_this();
        m_durability.afterCommit([self](bool committed) {
            if (auto me = self.lock()) me->release(committed);
        });
    }
    if (!hold) write();
}

void Connection::release(bool committed) {
    if (!m_open) return;
    if (!committed) {
        m_held.clear();
        close("storage failure: replies withdrawn");
        return;
    }
    // What is in m_out was queued before the held replies, so they go after it.
    m_out.insert(m_out.end(), m_held.begin(), m_held.end());
    m_held.clear();
    write();
}

void Connection::write() {
    // m_writing must stay unchanged until its write completes; replies made meanwhile gather in
    // m_out and leave together in the next write.
    if (!m_open || !m_writing.empty() || m_out.empty()) return;
    m_writing.swap(m_out);
    asio::async_write(m_socket, asio::buffer(m_writing), [self = shared_from_this()](asio::error_code ec, std::size_t) {
        self->m_writing.clear();
        if (!self->m_open) return;
        if (ec) {
            self->close("write error: " + ec.message());
            return;
        }
        self->write();
    });
}

void Connection::close(const std::string& reason) {
    if (!m_open) return;
    const auto keep = shared_from_this();  // the owner may drop its reference in m_gone
    // Cleared first, so that a close() or send() made from onClosed() or gone returns at once.
    m_open = false;
    asio::error_code ec;
    m_socket.shutdown(asio::ip::tcp::socket::shutdown_both, ec);
    m_socket.close(ec);
    m_log.line("%s closed: %s", m_label.c_str(), reason.c_str());
    if (m_session) m_session->onClosed();
    if (m_events.gone) m_events.gone(this);
}

}  // namespace server
