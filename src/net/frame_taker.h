#pragma once
// FrameTaker: how a screen polls a connection. A screen (or a window over it) holds one for
// as long as it is open, naming the frame types it handles; each poll hands it at most one
// complete frame of those types.
//
// Several takers share one connection (the hall and the windows over it read the hall
// connection), so a frame at the head of the buffer is:
// - handed out when the polling taker handles its type;
// - left in place when another open taker handles its type: that window takes it on its own
//   poll, and the frames behind it wait for that;
// - dropped (logged once per type) when no open taker handles its type at all. Such a frame
//   could only ever block the connection, and no open window waits for it. A frame that
//   arrives while no screen polls is not judged until someone polls.

#include <bitset>
#include <initializer_list>
#include <optional>

#include "net/frame.h"
#include "net/tcp_client_socket.h"

namespace net {

class FrameTaker {
public:
    // `socket` must outlive the taker (the process-wide connections are never destroyed).
    FrameTaker(TcpClientSocket& socket, std::initializer_list<uint8_t> types);
    ~FrameTaker();
    FrameTaker(const FrameTaker&) = delete;
    FrameTaker& operator=(const FrameTaker&) = delete;

    // One poll: sends any unsent backlog, reads the socket once if the head frame is not
    // yet complete, drops the frames nobody takes, and returns the head frame when it is one
    // of ours. The returned frame is already removed from the buffer; its payload stays
    // readable until the next poll or read of this socket. At most one frame per call.
    std::optional<Frame> poll();

    bool takes(uint8_t type) const { return m_types.test(type); }
    TcpClientSocket& socket() const { return m_socket; }

private:
    TcpClientSocket& m_socket;
    std::bitset<256> m_types;
};

}  // namespace net
