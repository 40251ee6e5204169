#pragma once
// A small fixed pseudo-random generator for the table generators. The standard engines are
// specified bit for bit but the standard distributions are not, so generated tables would
// differ between library versions; this one gives the same tables everywhere.

#include <cstddef>
#include <cstdint>

namespace tables {

class Draw {
public:
    explicit Draw(uint32_t seed) : m_state(seed * 2654435761u + 1u) {}

    uint32_t next() {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return m_state;
    }
    size_t below(size_t n) { return n == 0 ? 0 : next() % n; }
    bool chance(int percent) { return static_cast<int>(next() % 100) < percent; }
    // Uniform in [lo, hi].
    double between(double lo, double hi) { return lo + (hi - lo) * (next() / 4294967295.0); }

private:
    uint32_t m_state;
};

}  // namespace tables
