#pragma once
// The receive buffer of one connection: bytes read from the socket wait here until the
// screens take them frame by frame. Knows nothing of sockets, so it can be tested and fuzzed
// on its own.
//
// Invariants: the held bytes are [head, fill) of a storage of twice the read capacity; the
// first held byte is always the start of a frame, because bytes leave only whole frames at a
// time (or all at once). Consuming never moves bytes, so a frame taken from the buffer stays
// readable until the next call of space().

#include <cstddef>
#include <cstdint>
#include <memory>

#include "net/frame.h"

namespace net {

class RecvBuffer {
public:
    // `capacity`: the most bytes taken from the socket in one read; storage is twice that.
    explicit RecvBuffer(size_t capacity);

    size_t capacity() const { return m_capacity; }
    size_t storageSize() const { return 2 * m_capacity; }

    const uint8_t* data() const { return m_storage.get() + m_head; }
    size_t size() const { return m_fill - m_head; }

    // Moves the held bytes to the front and returns where the next read goes; `room` is set
    // to how much it may bring: at most the capacity, never more than the free space (0 when
    // full).
    uint8_t* space(size_t& room);
    // Records that `n` bytes were written at space(). `n` must not exceed the room given.
    void commit(size_t n);

    // Removes the first `n` held bytes; all of them when `n` is not below size().
    void consume(size_t n);
    void clear();

    // The first held frame; Oversized when it announces more than the storage can ever hold.
    FrameStatus head(Frame& out) const;

private:
    size_t m_capacity;
    std::unique_ptr<uint8_t[]> m_storage;
    size_t m_head = 0;
    size_t m_fill = 0;
};

}  // namespace net
