#include "engine/platform/analytics.h"

#include <algorithm>
#include <cctype>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstring>
#include <string>

#include "engine/base/clock.h"
#include "engine/base/log.h"

namespace eng {
namespace {

constexpr size_t kAppTokenLength = 12;
constexpr size_t kEventTokenLength = 6;

// Letters and digits only: a token can then never break a line of the log file.
bool isAlnum(std::string_view s) {
    // std::isalnum needs a value in the range of unsigned char, so a char that may be negative is
    // cast first. An empty string passes; both callers check the length beforehand.
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

}  // namespace

Analytics& Analytics::instance() {
    static Analytics a;
    return a;
}

Analytics::~Analytics() { stop(); }

bool Analytics::isValidAppToken(std::string_view token) {
    return token.size() == kAppTokenLength && isAlnum(token);
}

bool Analytics::isValidEventToken(std::string_view token) {
    return token.size() == kEventTokenLength && isAlnum(token);
}

bool Analytics::start(const std::filesystem::path& logFile, const Config& config) {
    stop();
    if (!isValidAppToken(config.appToken)) {
        log("analytics: the app token is not %zu letters or digits; analytics are off",
            kAppTokenLength);
        return false;
    }
    if (config.environment != "production" && config.environment != "sandbox") {
        log("analytics: unknown environment; analytics are off");
        return false;
    }
    m_file = std::fopen(logFile.c_str(), "a");
    if (!m_file) {
        log("analytics: cannot open %s; analytics are off", logFile.c_str());
        return false;
    }
    m_verbose = config.verbose;
    write("start", "environment=" + config.environment);
    write("resume", "");
    return true;
}

void Analytics::stop() {
    if (m_file) std::fclose(m_file);
    m_file = nullptr;
}

void Analytics::onPause() { write("pause", ""); }

void Analytics::onResume() { write("resume", ""); }

bool Analytics::trackEvent(std::string_view eventToken) {
    // The token is checked before the state, so a malformed one is reported even when the service
    // is off.
    if (!isValidEventToken(eventToken)) {
        std::string t(eventToken.substr(0, 32));
        // The token may be anything at all: keep only what can be shown safely.
        std::replace_if(t.begin(), t.end(),
                        [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '?');
        // The cleaned text is part of the key, so tokens that look alike after the replacement,
        // such as "a b" and "a?b", are logged once between them.
        logOnce("analytics:" + t, "analytics: malformed event token \"%s\"; event dropped",
                t.c_str());
        return false;
    }
    if (!m_file) return false;
    write("event", eventToken);
    return true;
}

void Analytics::write(std::string_view what, std::string_view detail) {
    if (!m_file) return;
    int64_t now = Clock::instance().nowSeconds();
    char head[32];
    std::snprintf(head, sizeof head, "%" PRId64 " ", now);
    std::string line = head;
    line.append(what);
    if (!detail.empty()) line.append(" ").append(detail);
    line += '\n';
    // One line per notification reaches the file at once, in one write: a crash loses
    // nothing. A full disk may take only part of it; the part is cut off again, so the file
    // never holds half a line that the next one would run into.
    const int fd = ::fileno(m_file);
    const off_t end = ::lseek(fd, 0, SEEK_END);
    const ssize_t written = ::write(fd, line.data(), line.size());
    if (written != static_cast<ssize_t>(line.size())) {
        const int reason = written < 0 ? errno : ENOSPC;
        if (written > 0 && end >= 0 && ::ftruncate(fd, end) != 0) {
            log("analytics: a line was cut short and cannot be removed");
        }
        logOnce("analytics-write", "analytics: a line cannot be written (%s); it is dropped", std::strerror(reason));
    }
    if (m_verbose)
        log("analytics: %.*s %.*s", static_cast<int>(what.size()), what.data(),
            static_cast<int>(detail.size()), detail.data());
}

}  // namespace eng
