/*
 * Drives TokenBackoff with made-up time points instead of sleeping, so the limits of each wait are
 * checked to the millisecond.
 */
#include "server/token_backoff.h"

#include <gtest/gtest.h>

namespace server {
namespace {

using namespace std::chrono_literals;

TEST(TokenBackoffTest, EachWrongTokenDoublesTheWaitOfItsAddressOnly) {
    TokenBackoff b({100ms, 1000ms, 16});
    const auto t0 = TokenBackoff::Clock::now();
    int retry = 0;
    EXPECT_FALSE(b.waiting("10.0.0.1", t0, retry));
    struct Step {
        std::chrono::milliseconds wait;  // after this many wrong tokens in a row
    };
    const Step steps[] = {{100ms}, {200ms}, {400ms}, {800ms}, {1000ms}, {1000ms}};
    auto now = t0;
    // Each wrong token comes exactly when the previous wait ends, which shows that an expired wait
    // still counts towards the doubling.
    for (const Step& s : steps) {
        b.wrong("10.0.0.1", now);
        EXPECT_TRUE(b.waiting("10.0.0.1", now + s.wait - 1ms, retry)) << s.wait.count();
        EXPECT_GE(retry, 1);
        EXPECT_FALSE(b.waiting("10.0.0.1", now + s.wait, retry)) << s.wait.count();
        EXPECT_FALSE(b.waiting("10.0.0.2", now, retry));
        now += s.wait;
    }
    b.right("10.0.0.1");
    b.wrong("10.0.0.1", now);
    // Without the reset this seventh wrong token would wait 1000 ms, not 100.
    EXPECT_FALSE(b.waiting("10.0.0.1", now + 100ms, retry)) << "a right token starts the waits over";
}

TEST(TokenBackoffTest, ManyAddressesDoNotGrowTheTableBeyondItsBound) {
    TokenBackoff b({100ms, 1000ms, 4});
    const auto t0 = TokenBackoff::Clock::now();
    // Address i waits until t0 + i + 100 ms, so at t0 + 99 ms no wait has run out: an address that
    // is not waiting was pushed out of the table.
    for (int i = 0; i < 100; ++i) b.wrong("10.0.1." + std::to_string(i), t0 + std::chrono::milliseconds(i));
    int retry = 0;
    int waiting = 0;
    for (int i = 0; i < 100; ++i) waiting += b.waiting("10.0.1." + std::to_string(i), t0 + 99ms, retry);
    EXPECT_LE(waiting, 4);
    EXPECT_TRUE(b.waiting("10.0.1.99", t0 + 99ms, retry)) << "the newest is kept";
}

}  // namespace
}  // namespace server
