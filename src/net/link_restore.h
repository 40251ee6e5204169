#pragma once
// Repairing a server link when the app returns to the foreground. A connection that
// survived the absence is left alone; a dropped one is connected again and logged in.
// Failures are silent: the polling screen notices the closed connection on its own.

#include <cstdint>
#include <string>

#include "net/payload.h"
#include "net/tcp_client_socket.h"

namespace net {

// Hall link: reconnects to `address`:`port` and sends one hall login. True when a login
// was sent.
bool restoreHallLink(TcpClientSocket& socket, const std::string& address, uint16_t port,
                     const Account& account);

// Game link: reconnects and sends one game login for the room `roomCode`
// (game::roomCode). True when a login was sent.
bool restoreGameLink(TcpClientSocket& socket, const std::string& address, uint16_t port,
                     uint8_t roomCode, const Account& account);

}  // namespace net
