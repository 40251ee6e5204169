/*
 * Queues received bytes: space() and commit() append at the back, while head() and consume() take
 * frames from the front.
 */
#include "net/recv_buffer.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace net {

RecvBuffer::RecvBuffer(size_t capacity)
    : m_capacity(capacity), m_storage(std::make_unique<uint8_t[]>(2 * capacity)) {}

uint8_t* RecvBuffer::space(size_t& room) {
    if (m_head > 0) {
        const size_t held = size();
        // The old and new places can overlap, which memcpy would not allow.
        if (held > 0) std::memmove(m_storage.get(), m_storage.get() + m_head, held);
        m_head = 0;
        m_fill = held;
    }
    // With capacity 16 and 20 bytes held, room is 32 - 20 = 12.
    room = std::min(m_capacity, storageSize() - m_fill);
    return m_storage.get() + m_fill;
}

void RecvBuffer::commit(size_t n) {
    assert(m_fill + n <= storageSize());
    m_fill += n;
}

void RecvBuffer::consume(size_t n) {
    if (n >= size()) {
        clear();
        return;
    }
    m_head += n;
}

void RecvBuffer::clear() {
    m_head = 0;
    m_fill = 0;
}

FrameStatus RecvBuffer::head(Frame& out) const {
    return splitFrame(data(), size(), storageSize(), out);
}

}  // namespace net
