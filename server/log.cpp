/*
 * Writes whole log lines to one stream and turns foreign text into printable ASCII. Both writers
 * take the same process-wide lock and flush before releasing it, so lines from different threads,
 * or different Log objects, do not mix.
 */
#include "server/log.h"

#include <cstdarg>
#include <ctime>
#include <mutex>

namespace server {
namespace {
std::mutex g_logMutex;
}

void Log::line(const char* fmt, ...) {
    char body[1024];
    va_list args;
    va_start(args, fmt);
    // Longer messages are cut to 1023 characters.
    std::vsnprintf(body, sizeof body, fmt, args);
    va_end(args);

    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &tm);

    std::lock_guard lock(g_logMutex);
    std::fprintf(m_out, "%s %s\n", stamp, body);
    std::fflush(m_out);
}

void Log::raw(std::string_view text) {
    std::lock_guard lock(g_logMutex);
    std::fwrite(text.data(), 1, text.size(), m_out);
    std::fputc('\n', m_out);
    std::fflush(m_out);
}

std::string printable(std::string_view s, std::size_t limit) {
    std::string out;
    // Unsigned, so that byte 0x80 prints as \x80 and is not sign-extended.
    for (unsigned char c : s) {
        if (out.size() >= limit) {
            out += "...";
            break;
        }
        // The backslash is escaped too, which keeps a literal "\x41" distinct from an escaped
        // byte.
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
