#pragma once
// The server's log: one line per connection event and per error on standard output, with
// a UTC time stamp. Safe to call from any thread. Never pass it a password or a hash.
//
// A line is queued and written by a thread of the log's own, so that a slow reader of the
// output never holds up the caller (the event loop). The queue has a bound: beyond it
// ordinary lines are dropped, and "N log lines dropped" follows as soon as there is room. Lines that scripts and operators depend on (`keep`, `raw`: the listening
// lines, admin commands, holds) are never dropped.

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace server {

class Log {
public:
    static constexpr std::size_t kDefaultBound = 1 << 20;  // bytes waiting to be written

    explicit Log(std::FILE* out = stdout, std::size_t bound = kDefaultBound);
    // Writes what is waiting, then stops the writer.
    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    void line(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    // A line that is never dropped.
    void keep(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    // A line without time stamp (the start-up lines that scripts read); never dropped.
    void raw(std::string_view text);
    // Waits until every line queued so far is written.
    void flush();
    // Ordinary lines dropped for a slow reader since the log began.
    std::size_t droppedLines() const;

private:
    void add(std::string text, bool kept);
    void writer();

    std::FILE* m_out;
    std::size_t m_bound;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    struct Entry {
        std::string text;  // a whole line, newline included
        bool counted;      // against the bound
    };
    std::deque<Entry> m_queue;
    std::size_t m_bytes = 0;          // of the ordinary lines in m_queue
    std::size_t m_dropped = 0;        // since the last line that got in
    std::size_t m_droppedTotal = 0;
    bool m_writing = false;
    bool m_stop = false;
    std::thread m_thread;
};

// Peer-supplied text made safe for one log line: control bytes and non-ASCII bytes become
// \xNN, and the result is cut to `limit` characters.
std::string printable(std::string_view s, std::size_t limit = 64);

}  // namespace server
