/*
 * The first due() after construction or restart() starts the clock; a granted attempt resets clock
 * and count together.
 */
#include "net/retry_pace.h"

namespace net {

bool RetryPace::due() {
    const auto now = std::chrono::steady_clock::now();
    if (!m_last) m_last = now;
    if (++m_count < m_frames || now - *m_last < kMinGap) return false;
    m_count = 0;
    m_last = now;
    return true;
}

void RetryPace::restart() {
    m_count = 0;
    m_last.reset();
}

}  // namespace net
