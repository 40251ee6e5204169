/*
 * Keeps the current clock in one replaceable slot and reads system time through std::chrono.
 */
#include "engine/base/clock.h"

#include <chrono>

namespace eng {
namespace {
// Built on first use, so it works even during static initialisation.
std::shared_ptr<Clock>& slot() {
    static std::shared_ptr<Clock> c = std::make_shared<SystemClock>();
    return c;
}
}  // namespace

Clock& Clock::instance() { return *slot(); }

std::shared_ptr<Clock> Clock::install(std::shared_ptr<Clock> clock) {
    if (!clock) clock = std::make_shared<SystemClock>();
    // After the swap, `clock` holds the previous one, ready to return.
    std::swap(slot(), clock);
    return clock;
}

double SystemClock::wallSeconds() const {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

double SystemClock::monotonicSeconds() const {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace eng
