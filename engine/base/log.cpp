/*
 * Formats a line and passes it to standard error, the sink, or both. One mutex guards the settings
 * and the keys logOnce() has seen, while formatting and output happen outside it.
 */
#include "engine/base/log.h"

#include "engine/base/string_format.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <set>

namespace eng {
namespace {

struct LogState {
    std::mutex mutex;
    LogSink sink;
    bool toStderr = true;
    std::set<std::string, std::less<>> seen;
};

LogState& state() {
    static LogState s;
    return s;
}

void emit(const std::string& line) {
    LogState& s = state();
    LogSink sink;
    bool toStderr;
    {
        std::lock_guard lock(s.mutex);
        // The sink is copied so that it runs without the lock; a sink that itself calls log()
        // would otherwise deadlock.
        sink = s.sink;
        toStderr = s.toStderr;
    }
    if (toStderr) std::fprintf(stderr, "%s\n", line.c_str());
    if (sink) sink(line);
}

}  // namespace

void log(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::string line = stringFormatV(fmt, ap);
    va_end(ap);
    emit(line);
}

void logOnce(std::string_view key, const char* fmt, ...) {
    {
        LogState& s = state();
        std::lock_guard lock(s.mutex);
        // The key is recorded before the line is formatted, so of several threads using the same
        // key one logs.
        if (!s.seen.emplace(key).second) return;
    }
    va_list ap;
    va_start(ap, fmt);
    std::string line = stringFormatV(fmt, ap);
    va_end(ap);
    emit(line);
}

LogSink setLogSink(LogSink sink) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    std::swap(s.sink, sink);
    return sink;
}

void setLogToStderr(bool on) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.toStderr = on;
}

void resetLogOnce() {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.seen.clear();
}

}  // namespace eng
