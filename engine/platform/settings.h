#pragma once
// Settings of the desktop build, read from a property-list file: where the servers are,
// the analytics tokens, the store pages, the network time-outs, what the desktop host
// reports. Every known key and its built-in default is listed here, so a missing file, a
// damaged file or a missing key still gives a working game aimed at the local server.
//
// Values are never logged (tokens live here); only key names are.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/resource/value.h"

namespace eng {

struct StringSetting {
    const char* key;
    const char* fallback;
};
struct IntSetting {
    const char* key;
    int fallback;
    int min;  // values outside [min, max] fall back, with a log line
    int max;
};
struct BoolSetting {
    const char* key;
    bool fallback;
};

namespace settings {

// HTTP endpoints of the game server (address request, room packages, odds files).
inline constexpr StringSetting kServerHost{"serverHost", "127.0.0.1"};
inline constexpr IntSetting kServerPort{"serverPort", 8080, 1, 65535};
// Target of the connectivity check made before a match (a full http or https URL).
inline constexpr StringSetting kConnectivityCheckUrl{"connectivityCheckUrl",
                                                     "http://127.0.0.1:8080/"};

// The install-attribution service: the app token (12 characters) and the event tokens
// (6 characters each).
inline constexpr StringSetting kAnalyticsAppToken{"analyticsAppToken", "reefshot0app"};
inline constexpr StringSetting kAnalyticsEnvironment{"analyticsEnvironment", "production"};
inline constexpr StringSetting kAnalyticsEventRating{"analyticsEventRating", "rate01"};
inline constexpr StringSetting kAnalyticsEventMoreGames{"analyticsEventMoreGames", "more01"};
// The first three rooms of the hall, in room order.
inline constexpr StringSetting kAnalyticsEventRoom[3] = {
    {"analyticsEventRoom1", "room01"},
    {"analyticsEventRoom2", "room02"},
    {"analyticsEventRoom3", "room03"},
};
// The four match tiers, in tier order.
inline constexpr StringSetting kAnalyticsEventMatchTier[4] = {
    {"analyticsEventMatchTier1", "tier01"},
    {"analyticsEventMatchTier2", "tier02"},
    {"analyticsEventMatchTier3", "tier03"},
    {"analyticsEventMatchTier4", "tier04"},
};

// Store pages opened from the game: its own page (rating) and the more-games page.
inline constexpr StringSetting kStorePageUrl{"storePageUrl", "http://127.0.0.1:8080/store/reefshot"};
inline constexpr StringSetting kMoreGamesUrl{"moreGamesUrl", "http://127.0.0.1:8080/store/more"};

// Network time-outs: every request blocks the frame loop, so each one is bounded.
inline constexpr IntSetting kConnectTimeoutSeconds{"connectTimeoutSeconds", 5, 1, 3600};
inline constexpr IntSetting kRequestTimeoutSeconds{"requestTimeoutSeconds", 30, 1, 86400};
// A download is given up when it stays below this speed for this long.
inline constexpr IntSetting kDownloadLowSpeedBytesPerSecond{"downloadLowSpeedBytesPerSecond",
                                                            1024, 1, 1 << 30};
inline constexpr IntSetting kDownloadLowSpeedSeconds{"downloadLowSpeedSeconds", 20, 1, 86400};

// What the desktop host reports: the network kind ("wifi" or anything else for "not on
// Wi-Fi") and whether music and effects are on at launch.
inline constexpr StringSetting kNetworkType{"networkType", "wifi"};
inline constexpr BoolSetting kSoundOnAtLaunch{"soundOnAtLaunch", true};

}  // namespace settings

class Settings {
public:
    enum class LoadResult {
        Loaded,   // the file was read
        Missing,  // no such file: built-in defaults
        Damaged,  // unreadable or not a dictionary: built-in defaults, with a log line
    };

    // Replaces every value with those of the file at `path`.
    LoadResult load(const std::filesystem::path& path);

    // A known key: the file's value, or its default when absent, of the wrong type or
    // out of range (the last two with one log line per key).
    std::string get(const StringSetting& s) const;
    int get(const IntSetting& s) const;
    bool get(const BoolSetting& s) const;

    // Any key, with the caller's fallback. Integers are accepted where a real is asked,
    // and 0 / non-zero integers where a boolean is.
    std::string getString(std::string_view key, std::string fallback = {}) const;
    int64_t getInt(std::string_view key, int64_t fallback = 0) const;
    double getDouble(std::string_view key, double fallback = 0) const;
    bool getBool(std::string_view key, bool fallback = false) const;
    bool has(std::string_view key) const { return m_values.contains(key); }

    // Overrides one value in memory (headless runs, tests).
    void setString(std::string_view key, std::string value) { m_values.set(key, std::move(value)); }
    void setInt(std::string_view key, int64_t value) { m_values.set(key, value); }
    void setBool(std::string_view key, bool value) { m_values.set(key, value); }
    void clear() { m_values = Value::dict(); }

    // The process-wide settings (built-in defaults until loaded).
    static Settings& instance();

private:
    const Value* find(std::string_view key) const;

    Value m_values = Value::dict();
};

}  // namespace eng
