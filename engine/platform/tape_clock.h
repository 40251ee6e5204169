#pragma once
// The clock's seam with the session tape: recording, every reading of the inner clock goes
// on the tape; replaying, every reading comes from it (the inner clock only stands in once
// the replay has left the recording).

#include <cstdint>
#include <memory>

#include "engine/base/clock.h"

namespace eng {

class TapeClock : public Clock {
public:
    explicit TapeClock(std::shared_ptr<Clock> inner) : m_inner(std::move(inner)) {}
    double wallSeconds() const override { return read('w', m_inner->wallSeconds()); }
    double monotonicSeconds() const override { return read('m', m_inner->monotonicSeconds()); }

private:
    double read(char kind, double live) const;

    std::shared_ptr<Clock> m_inner;
    mutable uint64_t m_calls = 0;
};

}  // namespace eng
