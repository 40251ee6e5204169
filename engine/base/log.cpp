/*
 * Formats printf-style lines, escapes their control characters and hands them to standard error
 * and an optional sink. Both log and logOnce end in emit, which escapes the finished line, so the
 * arguments are covered as well as the format. One mutex guards the shared state and is not held
 * while a line is written out.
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

void emit(std::string line) {
    line = escapeControls(line);
    LogState& s = state();
    LogSink sink;
    bool toStderr;
    {
        std::lock_guard lock(s.mutex);
        // Copied so that the sink runs without the lock; a sink that itself logs would otherwise
        // deadlock on this non-recursive mutex.
        sink = s.sink;
        toStderr = s.toStderr;
    }
    if (toStderr) std::fprintf(stderr, "%s\n", line.c_str());
    if (sink) sink(line);
}

}  // namespace

std::string escapeControls(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        // Where char is signed, UTF-8 bytes are negative and would count as below 0x20.
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F) {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else {
            out += ch;
        }
    }
    return out;
}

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
        // The lock ends with this block because emit takes the same mutex.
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
