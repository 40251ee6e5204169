#include "net/retry_pace.h"

#include <gtest/gtest.h>

#include <thread>

namespace net {
namespace {

// Frames that take no time (a headless run) wait the real-time gap; slow frames wait their count.
TEST(RetryPace, WaitsForBothTheFramesAndTheRealTimeGap) {
    RetryPace pace(10);
    int fastAttempts = 0;
    const auto begun = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - begun < std::chrono::milliseconds(2500)) {
        if (pace.due()) ++fastAttempts;
    }
    EXPECT_GE(fastAttempts, 1);
    EXPECT_LE(fastAttempts, 2);  // counted in frames alone: hundreds of thousands

    RetryPace slow(3);
    slow.restart();
    int frame = 0;
    while (!slow.due()) {
        ++frame;
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
    }
    EXPECT_EQ(frame, 2);  // the third frame, 1.2 s after the first: both limits met
}

TEST(RetryPace, ALossCountsFromItsOwnStart) {
    RetryPace pace(1);
    EXPECT_FALSE(pace.due());  // the loss starts now
    std::this_thread::sleep_for(RetryPace::kMinGap + std::chrono::milliseconds(50));
    EXPECT_TRUE(pace.due());
    pace.restart();
    std::this_thread::sleep_for(RetryPace::kMinGap + std::chrono::milliseconds(50));
    EXPECT_FALSE(pace.due());  // the time up before this loss does not count
}

}  // namespace
}  // namespace net
