#pragma once
// The server's log: one line per connection event and per error on standard output, with
// a UTC time stamp. Safe to call from any thread. Never pass it a password or a hash.

#include <cstdio>
#include <string>
#include <string_view>

namespace server {

class Log {
public:
    explicit Log(std::FILE* out = stdout) : m_out(out) {}

    void line(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    // A line without time stamp (the start-up lines that scripts read).
    void raw(std::string_view text);

private:
    std::FILE* m_out;
};

// Peer-supplied text made safe for one log line: control bytes and non-ASCII bytes become
// \xNN, and the result is cut to `limit` characters.
std::string printable(std::string_view s, std::size_t limit = 64);

}  // namespace server
