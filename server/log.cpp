/*
 * Turns formatted messages into whole lines and hands them from the calling threads to one writer
 * thread, through a queue under a mutex. Callers format their text before they take the lock and
 * then just append it; the writer swaps the whole queue out and does the slow output unlocked. One
 * condition variable serves both the writer, waiting for work, and flush, waiting for the writer
 * to go idle, hence notify_all throughout.
 */
#include "server/log.h"

#include <cstdarg>
#include <ctime>
#include <vector>

namespace server {
namespace {

std::string stamped(const char* fmt, va_list args) {
    // A longer message is cut to 1023 characters; the newline is added afterwards, so a cut
    // message still ends its line.
    char body[1024];
    std::vsnprintf(body, sizeof body, fmt, args);
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return std::string(stamp) + " " + body + "\n";
}

std::string stampedf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string stampedf(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string s = stamped(fmt, args);
    va_end(args);
    return s;
}

}  // namespace

// The thread starts inside the initialiser list and uses the queue and the flags at once, so
// m_thread has to stay the last member declared.
Log::Log(std::FILE* out, std::size_t bound) : m_out(out), m_bound(bound), m_thread([this] { writer(); }) {}

Log::~Log() {
    {
        std::lock_guard lock(m_mutex);
        if (m_dropped > 0) m_queue.push_back({stampedf("%zu log lines dropped", m_dropped), false});
        m_dropped = 0;
        m_stop = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void Log::line(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string text = stamped(fmt, args);
    va_end(args);
    add(std::move(text), false);
}

void Log::keep(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string text = stamped(fmt, args);
    va_end(args);
    add(std::move(text), true);
}

void Log::raw(std::string_view text) { add(std::string(text) + "\n", true); }

void Log::add(std::string text, bool kept) {
    {
        std::lock_guard lock(m_mutex);
        // Bytes of a batch still being written count here too. With 60000 bytes pending and a
        // bound of 65536, a line of 5536 bytes still enters and one of 5537 is dropped.
        if (!kept && m_bytes + text.size() > m_bound) {
            ++m_dropped;
            ++m_droppedTotal;
            return;
        }
        if (m_dropped > 0) {
            m_queue.push_back({stampedf("%zu log lines dropped", m_dropped), false});
            m_dropped = 0;
        }
        // Kept lines are rare and never wait for room; they are not counted against it.
        if (!kept) m_bytes += text.size();
        m_queue.push_back({std::move(text), !kept});
    }
    m_changed.notify_all();
}

std::size_t Log::droppedLines() const {
    std::lock_guard lock(m_mutex);
    return m_droppedTotal;
}

void Log::flush() {
    std::unique_lock lock(m_mutex);
    // A batch that was swapped out leaves the queue empty while its lines are still unwritten,
    // hence the second condition.
    m_changed.wait(lock, [this] { return m_queue.empty() && !m_writing; });
}

void Log::writer() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_stop || !m_queue.empty(); });
        if (m_queue.empty()) return;  // stopping, and everything is written
        std::deque<Entry> batch;
        batch.swap(m_queue);
        m_writing = true;
        lock.unlock();
        std::size_t freed = 0;
        for (const Entry& e : batch) {
            if (e.counted) freed += e.text.size();
            std::fwrite(e.text.data(), 1, e.text.size(), m_out);
        }
        std::fflush(m_out);
        lock.lock();
        m_bytes -= freed;
        m_writing = false;
        // Room again: say what was dropped without waiting for the next line.
        if (m_dropped > 0) {
            m_queue.push_back({stampedf("%zu log lines dropped", m_dropped), false});
            m_dropped = 0;
        }
        m_changed.notify_all();
    }
}

std::string printable(std::string_view s, std::size_t limit) {
    std::string out;
    for (unsigned char c : s) {
        if (out.size() >= limit) {
            out += "...";
            break;
        }
        // The backslash is escaped as well, so that a literal \x41 in the input cannot pass for an
        // escaped byte.
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        }
    }
    return out;
}

}  // namespace server
