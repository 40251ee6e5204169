#pragma once
// TcpClientSocket: the game's TCP client. A non-blocking IPv4 stream socket with a receive
// buffer, polled from the main thread by whichever screen is showing; every message travels
// in the frame format of frame.h. Main thread only; no call ever waits except ConnectServer.
//
// Beyond the plain byte interface the socket keeps the stream whole:
// - a frame whose announced size can never fit the receive buffer is a protocol error: the
//   connection is closed (the screens' reconnection takes over);
// - a send that the kernel cannot take at once keeps its unsent tail and sends it first on
//   the next send or poll, so a frame never leaves half-written; a backlog beyond
//   kMaxPendingSend closes the connection;
// - it counts which frame types the open screens take (see FrameTaker), so that a poll can
//   drop frames that nobody will ever take.

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "net/frame.h"
#include "net/recv_buffer.h"
#include "net/wire_tape.h"

namespace net {

class TcpClientSocket {
public:
    static constexpr size_t kMaxPendingSend = 64 * 1024;

    // `capacity`: the most bytes taken from the socket in one read; the receive buffer holds
    // twice that. `name` only labels log lines.
    explicit TcpClientSocket(int capacity, std::string name = "tcp");
    virtual ~TcpClientSocket();
    TcpClientSocket(const TcpClientSocket&) = delete;
    TcpClientSocket& operator=(const TcpClientSocket&) = delete;

    // Closes any connection, then connects to a dotted IPv4 address (no name lookup), waiting
    // at most the connect time-out (and calling eng::BlockingWait::whileBlocked meanwhile, so
    // that a window keeps answering). Returns 1 when connected, 0 otherwise.
    int ConnectServer(const char* address, unsigned short port);
    // Drops the connection, if any, and empties the receive buffer and the unsent backlog.
    void CloseSocket();
    // 1 while a connection is held, else 0.
    int IsConnect() const { return m_fd >= 0 ? 1 : 0; }

    // Reads what the socket has (at most one read) and reports the held bytes: `buffer`
    // points at the first held byte, `length` is their count. Returns 1 while the connection
    // is usable, 0 when there is none or it has just been closed (peer close, hard error,
    // oversized frame).
    int RecvPack(const uint8_t*& buffer, int& length);
    // Removes the first `n` held bytes; nothing when `n` < 1, everything when `n` >= held.
    void CleanRecvBuffer(int n);
    // Sends raw bytes. 1 when they were sent or kept for the next call, 0 when there is no
    // connection, nothing to send, or the connection failed (and was closed).
    int SendPack(const void* bytes, int size);
    // Frames `length` payload bytes with `type` (its low 8 bits) and sends the frame.
    // 0 without sending when closed, `length` < 1 or `payload` is null.
    int SendMsgToSocket(const void* payload, int type, int length);
    // Linger on with 0 s (close resets at once), address reuse, no-delay, non-blocking.
    static void SetSocketLingerOFF(int descriptor);

    void SetConnectTimeout(std::chrono::milliseconds timeout) { m_connectTimeout = timeout; }
    std::chrono::milliseconds ConnectTimeout() const { return m_connectTimeout; }

    // The first held frame, if complete. An oversized head closes the connection (logged).
    FrameStatus HeadFrame(Frame& out);
    int BufferedBytes() const { return static_cast<int>(m_recv.size()); }
    size_t PendingSendBytes() const { return m_pending.size() - m_pendingSent; }
    // Sends what an earlier call could not; 0 when the connection failed and was closed.
    int FlushPendingSend();

    // Frame types taken by the open screens (counted: several may take one type).
    void AddTaker(uint8_t type) { ++m_takers[type]; }
    void RemoveTaker(uint8_t type) {
        if (m_takers[type] > 0) --m_takers[type];
    }
    bool IsTaken(uint8_t type) const { return m_takers[type] > 0; }

    const std::string& Name() const { return m_name; }

private:
    // Stands for the descriptor of a connection held in a replay, where there is none.
    static constexpr int kReplayConnection = 1 << 30;

    bool checkHead();
    int connectTo(const char* address, unsigned short port);
    // The seam with the network (and the session tape): one recv, one send.
    ssize_t readSome(uint8_t* dst, size_t room);
    ssize_t sendSome(const uint8_t* bytes, size_t n);

    std::string m_name;
    RecvBuffer m_recv;
    int m_fd = -1;
    std::chrono::milliseconds m_connectTimeout{5000};
    std::vector<uint8_t> m_pending;  // unsent bytes are [m_pendingSent, size)
    size_t m_pendingSent = 0;
    std::vector<uint8_t> m_frame;    // scratch for SendMsgToSocket, reused
    std::array<uint16_t, 256> m_takers{};
    WireTape m_tape;
};

}  // namespace net
