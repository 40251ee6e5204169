#pragma once
// The process-wide clock. Game code asks it for wall time (seconds since the epoch, as the
// C library's time()) and for a monotonic reading. Tests and headless runs install a
// ManualClock so that time only moves when they say so.

#include <cstdint>
#include <memory>

namespace eng {

class Clock {
public:
    virtual ~Clock() = default;
    // Whole and fractional seconds since the epoch.
    virtual double wallSeconds() const = 0;
    // Seconds from an arbitrary start; never goes back.
    virtual double monotonicSeconds() const = 0;

    int64_t nowSeconds() const { return static_cast<int64_t>(wallSeconds()); }

    // The process-wide instance (a SystemClock until replaced).
    static Clock& instance();
    // Installs a clock; returns the previous one. Null restores the system clock.
    static std::shared_ptr<Clock> install(std::shared_ptr<Clock> clock);
};

class SystemClock : public Clock {
public:
    double wallSeconds() const override;
    double monotonicSeconds() const override;
};

// A clock that moves only by advance(); both readings move together.
class ManualClock : public Clock {
public:
    explicit ManualClock(double wallStart = 1'800'000'000.0) : m_wall(wallStart) {}
    double wallSeconds() const override { return m_wall; }
    double monotonicSeconds() const override { return m_mono; }
    void advance(double seconds) { m_wall += seconds; m_mono += seconds; }
    void setWall(double seconds) { m_wall = seconds; }

private:
    double m_wall;
    double m_mono = 0;
};

// Installs a clock for a scope (a run) and puts the one before back when it ends, however
// it ends.
class ClockSwap {
public:
    explicit ClockSwap(std::shared_ptr<Clock> clock) : m_previous(Clock::install(std::move(clock))) {}
    ~ClockSwap() { Clock::install(m_previous); }
    ClockSwap(const ClockSwap&) = delete;
    ClockSwap& operator=(const ClockSwap&) = delete;

private:
    std::shared_ptr<Clock> m_previous;
};

}  // namespace eng
