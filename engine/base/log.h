#pragma once
// The engine's log call: printf-style lines, diagnostic only. Lines go to standard error
// and to an optional sink (tests capture lines through it). A line's control characters
// (line breaks included) are written as \xNN: text a server chose often ends up in a line,
// and must not forge lines of its own or drive the terminal.

#include <functional>
#include <string>
#include <string_view>

namespace eng {

void log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Logs only the first time `key` is seen in this process (missing files, bad names).
void logOnce(std::string_view key, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

// `text` with every control character (below 0x20, and 0x7F) as \xNN; other bytes as they are.
std::string escapeControls(std::string_view text);

using LogSink = std::function<void(const std::string& line)>;
// Replaces the sink; returns the previous one. A null sink means standard error only.
LogSink setLogSink(LogSink sink);
// Silences standard error (the sink still receives lines); for noisy tests.
void setLogToStderr(bool on);
// Forgets the keys seen by logOnce.
void resetLogOnce();

}  // namespace eng
