/*
 * Reconnects a dropped socket and sends one login over it; the hall and game variants differ only
 * in the login message and the room code.
 */
#include "net/link_restore.h"

#include "net/game_messages.h"
#include "net/hall_messages.h"

namespace net {
namespace {

// False covers both a link that is still up and a failed connection; in either case the callers
// send no login.
bool reconnect(TcpClientSocket& socket, const std::string& address, uint16_t port) {
    if (socket.IsConnect()) return false;
    socket.CloseSocket();
    return socket.ConnectServer(address.c_str(), port) == 1;
}

}  // namespace

bool restoreHallLink(TcpClientSocket& socket, const std::string& address, uint16_t port,
                     const Account& account) {
    if (!reconnect(socket, address, port)) return false;
    return hall::sendLogin(socket, account) == 1;
}

bool restoreGameLink(TcpClientSocket& socket, const std::string& address, uint16_t port,
                     uint8_t roomCode, const Account& account) {
    if (!reconnect(socket, address, port)) return false;
    return game::sendLogin(socket, roomCode, account) == 1;
}

}  // namespace net
