/*
 * Turns received bytes into frames that are views into one buffer. feed() appends, and next()
 * reads the header at m_start, has judge() check it and moves m_start on once the payload is
 * complete. The first error is final: later bytes are dropped and no more frames come out.
 */
#include "server/frame_decoder.h"

#include "server/wire.h"

namespace server {

void FrameDecoder::feed(std::span<const uint8_t> bytes) {
    if (!m_error.empty()) return;
    // Erasing shifts the remaining bytes to the front, which is why payloads handed out earlier
    // end here.
    if (m_start > 0) {
        // Everything before m_start has been handed out and consumed.
        m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(m_start));
        m_start = 0;
    }
    m_buffer.insert(m_buffer.end(), bytes.begin(), bytes.end());
}

bool FrameDecoder::judge(uint8_t type, uint32_t length) {
    if (length > m_rules.maxFrame) {
        m_error = "frame of " + std::to_string(length) + " bytes is larger than the limit of " +
                  std::to_string(m_rules.maxFrame);
        return false;
    }
    const auto it = m_rules.lengths.find(type);
    if (it == m_rules.lengths.end()) {
        m_error = "unknown message type " + std::to_string(type);
        return false;
    }
    if (it->second != length) {
        m_error = "message " + std::to_string(type) + " with " + std::to_string(length) +
                  " bytes, expected " + std::to_string(it->second);
        return false;
    }
    return true;
}

bool FrameDecoder::next(Frame& out) {
    if (!m_error.empty()) return false;
    const std::span<const uint8_t> rest(m_buffer.data() + m_start, m_buffer.size() - m_start);
    const auto header = readHeader(rest);
    if (!header) return false;
    if (!judge(header->type, header->length)) return false;
    // m_start has not moved, so the next call reads and judges the same header again. With 9 bytes
    // buffered and a length of 2, 9 - 8 = 1 is too few.
    if (rest.size() - kHeaderSize < header->length) return false;
    out.type = header->type;
    out.payload = rest.subspan(kHeaderSize, header->length);
    m_start += kHeaderSize + header->length;
    return true;
}

}  // namespace server
