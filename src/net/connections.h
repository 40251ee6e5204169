#pragma once
// The two process-wide server connections: created on first use with a 4096-byte read
// capacity and never destroyed, so references to them stay valid for the whole run.
// Main thread only.

#include "net/tcp_client_socket.h"

namespace net {

inline constexpr int kConnectionCapacity = 4096;

TcpClientSocket& hallSocket();
TcpClientSocket& gameSocket();

}  // namespace net
