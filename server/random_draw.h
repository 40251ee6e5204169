#pragma once
// Uniform random numbers below a bound from libsodium's generator, fetched in blocks.
//
// libsodium asks the kernel for every call, so 600 draws of a catch table cost 600 system
// calls; when every player needs a new table at once that alone stalls the event loop. A
// block of 1 KB serves some 500 draws. One thread only.

#include <array>
#include <cstddef>
#include <cstdint>

namespace server {

class RandomDraw {
public:
    // Draws in [0, bound); `bound` must be in 1..65536.
    explicit RandomDraw(uint32_t bound);
    uint32_t operator()();

private:
    std::array<uint16_t, 512> m_block{};
    std::size_t m_next;
    uint32_t m_bound;
    uint32_t m_limit;  // the largest multiple of the bound that 16 bits reach; above it, draw again
};

}  // namespace server
