#pragma once
// The two sides of one connection: the transport (Peer) that carries frames, and the
// protocol state (Session) that answers them. Sessions never see sockets, so they can be
// tested against a recording peer.

#include <cstdint>
#include <span>
#include <string>

#include "server/frame_decoder.h"

namespace server {

class Peer {
public:
    virtual ~Peer() = default;
    // Frames and sends one message; held back while a storage batch is open.
    virtual void send(uint8_t type, std::span<const uint8_t> payload) = 0;
    // Closes the connection with a log line giving the reason.
    virtual void close(const std::string& reason) = 0;
    // Stops handing over frames until resume() (while a password is being checked).
    virtual void pause() = 0;
    virtual void resume() = 0;
    // "hall 127.0.0.1:40312": how log lines name this connection.
    virtual const std::string& label() const = 0;
    // The peer's address without the port ("127.0.0.1"): what limits per peer count by.
    virtual const std::string& address() const {
        static const std::string unknown;
        return unknown;
    }
    // The session has logged in: the connection is a player's now, no longer anyone's.
    virtual void loggedIn() {}
};

class Session {
public:
    virtual ~Session() = default;
    virtual void onFrame(const Frame& frame) = 0;
    // The connection is gone; the peer must not be used any more.
    virtual void onClosed() = 0;
};

}  // namespace server
