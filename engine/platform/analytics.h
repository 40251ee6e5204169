#pragma once
// The install-attribution service of the desktop build. Nothing leaves the machine: the
// service appends one line per notification to a log file (in the writable directory),
// "<seconds since the epoch> <what> <detail>". The app token identifies the build and is
// checked but never written or logged; event tokens name events and are written.
// Main thread only.

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace eng {

class Analytics {
public:
    struct Config {
        std::string appToken;                   // 12 letters or digits
        std::string environment = "production";  // "production" or "sandbox"
        bool verbose = false;                   // also echo every line to the engine log
    };

    ~Analytics();

    // Starts the service on `logFile`; starting sends the resume notification as well.
    // False, with a log line and nothing recorded, when the token or the environment is
    // malformed or the file cannot be opened. A second start restarts it.
    bool start(const std::filesystem::path& logFile, const Config& config);
    // The app went to the background / came back.
    void onPause();
    void onResume();
    // Records the event `eventToken` (6 letters or digits). False when the service is not
    // started or the token is malformed (logged once per token).
    bool trackEvent(std::string_view eventToken);

    bool isStarted() const { return m_file != nullptr; }
    // Closes the log file; later calls record nothing until the next start.
    void stop();

    static Analytics& instance();

    static bool isValidAppToken(std::string_view token);
    static bool isValidEventToken(std::string_view token);

private:
    void write(std::string_view what, std::string_view detail);

    std::FILE* m_file = nullptr;
    bool m_verbose = false;
};

}  // namespace eng
