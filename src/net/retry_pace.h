#pragma once
// RetryPace: when a lost connection is tried again. An attempt is due after a number of
// frames and at least kMinGap of real time since the loss or the last attempt, whatever
// the frame rate: counted in frames alone, a headless run (whose frames take no time)
// would reconnect to a failing server a thousand times a minute.

#include <chrono>
#include <optional>

namespace net {

class RetryPace {
public:
    static constexpr std::chrono::milliseconds kMinGap{1000};

    explicit RetryPace(int frames) : m_frames(frames) {}

    // Counts one frame while the connection is down; true when an attempt is due now.
    bool due();
    // The connection is up again: the next loss counts from its own start.
    void restart();

private:
    int m_frames;
    int m_count = 0;
    std::optional<std::chrono::steady_clock::time_point> m_last;  // the loss or the last attempt
};

}  // namespace net
