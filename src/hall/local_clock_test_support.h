#pragma once
// For the tests of the daily rules (header-only): local time taken as UTC and a manual clock
// installed for as long as the holder lives.

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <memory>

#include "engine/base/clock.h"

namespace test_support {

inline constexpr int64_t kFeb1Noon = 1801483200;  // 2027-02-01 12:00:00 UTC
inline constexpr int64_t kDay = 86400;

class LocalClock {
public:
    explicit LocalClock(int64_t start = kFeb1Noon) {
        setenv("TZ", "UTC", 1);
        tzset();
        clock = std::make_shared<eng::ManualClock>(static_cast<double>(start));
        m_previous = eng::Clock::install(clock);
    }
    ~LocalClock() { eng::Clock::install(m_previous); }
    LocalClock(const LocalClock&) = delete;
    LocalClock& operator=(const LocalClock&) = delete;

    std::shared_ptr<eng::ManualClock> clock;

private:
    std::shared_ptr<eng::Clock> m_previous;
};

}  // namespace test_support
