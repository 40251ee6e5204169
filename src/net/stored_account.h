#pragma once
// The hall account as the device keeps it: name and password together in the two private
// copies of account_copies.h (never in the clear key-value store, never in a log). An
// account an earlier installation kept under "UserName" (key-value store) and
// "UserPassWard" (credential store, or in the clear) is moved into the copies the first
// time it is read. Main thread only.

#include <cstdint>
#include <string>

#include "data/stored_keys.h"
#include "net/payload.h"
#include "net/tcp_client_socket.h"

namespace net {

inline constexpr const char* kAccountNameKey = data::kUserName;
inline constexpr const char* kAccountPasswordKey = data::kUserPassWard;

// The stored account; empty texts when none is stored whole. A damaged copy is rebuilt
// from the other.
Account storedAccount();

// Stores a new account (hall message 81) in both copies. False when a copy could not be
// written.
bool storeAccount(const Account& account);

// With no account stored: whether an old one has left traces (a damaged copy, a name or
// password in the old places, progress in the save files). The start-up then asks the
// player before it makes a new account, which would leave the old one behind.
bool accountTraces();

// The foreground repairs with the stored account (see link_restore.h).
bool restoreHallLink(TcpClientSocket& socket, const std::string& address, uint16_t port);
bool restoreGameLink(TcpClientSocket& socket, const std::string& address, uint16_t port,
                     uint8_t roomCode);

}  // namespace net
