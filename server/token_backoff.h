#pragma once
// Slows down the guessing of a token: after a wrong token, its address is refused without
// a look at the token for a while that doubles with each further wrong one (from
// `first`, at most `longest`); a right token starts it over. Every HTTP connection serves
// one request, so closing a connection would slow nothing: the wait is per address.
//
// Thread-safe. The table forgets addresses whose wait is long over, and holds at most
// `maxAddresses` of them (the oldest go first), so that many addresses cannot fill it.

#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace server {

class TokenBackoff {
public:
    using Clock = std::chrono::steady_clock;
    struct Limits {
        std::chrono::milliseconds first{200};
        std::chrono::milliseconds longest{30000};
        std::size_t maxAddresses = 4096;
    };
    TokenBackoff() = default;
    explicit TokenBackoff(Limits limits) : m_limits(limits) {}

    // True when `address` must wait; `retryAfter` is how long, in whole seconds (at least 1).
    bool waiting(const std::string& address, Clock::time_point now, int& retryAfter);
    // A wrong token from `address`.
    void wrong(const std::string& address, Clock::time_point now);
    // A right token from `address`.
    void right(const std::string& address);

private:
    struct Entry {
        int wrong = 0;
        Clock::time_point until;
    };
    void prune(Clock::time_point now);

    Limits m_limits;
    std::mutex m_mutex;
    std::unordered_map<std::string, Entry> m_entries;
};

}  // namespace server
