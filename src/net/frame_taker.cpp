/*
 * Hands a screen the head frame of a connection that several takers share. The constructor
 * registers types on the socket and the destructor removes them, so the takers alive at the moment
 * decide whether poll() leaves a foreign frame in place or drops it. Each poll sends the backlog
 * first, then judges head frames until it can return.
 */
#include "net/frame_taker.h"

#include <string>

#include "engine/base/log.h"

namespace net {

FrameTaker::FrameTaker(TcpClientSocket& socket, std::initializer_list<uint8_t> types)
    : m_socket(socket) {
    for (uint8_t t : types) {
        // A type listed twice registers once, so {86, 86} matches the destructor's single
        // RemoveTaker per set bit.
        if (m_types.test(t)) continue;
        m_types.set(t);
        m_socket.AddTaker(t);
    }
}

FrameTaker::~FrameTaker() {
    for (size_t t = 0; t < m_types.size(); ++t) {
        if (m_types.test(t)) m_socket.RemoveTaker(static_cast<uint8_t>(t));
    }
}

std::optional<Frame> FrameTaker::poll() {
    m_socket.FlushPendingSend();
    bool readOnce = false;
    for (;;) {
        Frame f;
        const FrameStatus status = m_socket.HeadFrame(f);
        if (status == FrameStatus::Complete) {
            if (takes(f.type)) {
                // Consuming never moves bytes, so `f` stays valid for the caller.
                m_socket.CleanRecvBuffer(static_cast<int>(f.wireSize()));
                return f;
            }
            if (m_socket.IsTaken(f.type)) return std::nullopt;  // an open window's frame
            eng::logOnce("net-drop-" + m_socket.Name() + "-" + std::to_string(f.type),
                         "net: %s dropped a frame of type %u that no open screen takes",
                         m_socket.Name().c_str(), unsigned{f.type});
            m_socket.CleanRecvBuffer(static_cast<int>(f.wireSize()));
            continue;
        }
        // readOnce stays set across drops, so one call reads the socket at most once however many
        // frames it discards.
        if (status == FrameStatus::Oversized || readOnce || !m_socket.IsConnect()) {
            return std::nullopt;
        }
        readOnce = true;
        const uint8_t* bytes = nullptr;
        int length = 0;
        if (!m_socket.RecvPack(bytes, length)) return std::nullopt;
    }
}

}  // namespace net
