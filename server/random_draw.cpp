#include "server/random_draw.h"

#include <sodium.h>

namespace server {

RandomDraw::RandomDraw(uint32_t bound) : m_next(m_block.size()), m_bound(bound), m_limit(65536 / bound * bound) {}

uint32_t RandomDraw::operator()() {
    while (true) {
        if (m_next == m_block.size()) {
            randombytes_buf(m_block.data(), sizeof m_block);
            m_next = 0;
        }
        const uint32_t v = m_block[m_next++];
        // Rejecting the top values keeps every result equally likely.
        if (v < m_limit) return v % m_bound;
    }
}

}  // namespace server
