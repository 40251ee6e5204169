#pragma once
// The hall account as the stores keep it: the name in the key-value store under
// "UserName", the password in the credential store under "UserPassWard" (never in the
// clear store, never in a log). Main thread only.

#include <cstdint>
#include <string>

#include "data/stored_keys.h"
#include "net/payload.h"
#include "net/tcp_client_socket.h"

namespace net {

inline constexpr const char* kAccountNameKey = data::kUserName;
inline constexpr const char* kAccountPasswordKey = data::kUserPassWard;

// The stored account; empty texts when none was stored. A password left in the clear
// key-value store by an earlier installation is moved into the credential store the first
// time it is read (it stays where it was if the credential store cannot take it).
Account storedAccount();

// Stores a new account (hall message 81). False when either store refused it; when the
// credential store refuses the password the stored account stays the earlier one, whole.
bool storeAccount(const Account& account);

// The foreground repairs with the stored account (see link_restore.h).
bool restoreHallLink(TcpClientSocket& socket, const std::string& address, uint16_t port);
bool restoreGameLink(TcpClientSocket& socket, const std::string& address, uint16_t port,
                     uint8_t roomCode);

}  // namespace net
