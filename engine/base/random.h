#pragma once
// The process-wide random generator. One seedable source for the whole game so that a
// headless run with a fixed seed repeats frame for frame.

#include <cstdint>
#include <random>

namespace eng {

class Random {
public:
    explicit Random(uint32_t seed = 5489u) : m_engine(seed) {}

    // A uniformly distributed 31-bit number, 0 to 2^31 - 1 (what rand() gives on the target).
    uint32_t next31() { return static_cast<uint32_t>(m_engine() >> 1); }
    // The engine's uniform random number in [0, 1].
    float uniform01() { return static_cast<float>(m_engine()) / 4294967295.0f; }
    void seed(uint32_t s) { m_engine.seed(s); }

    static Random& instance();

private:
    std::mt19937 m_engine;
};

}  // namespace eng
