#pragma once
// Settings of a desktop program, read from a property-list file. The program lists its
// keys with their built-in defaults (StringSetting, IntSetting, BoolSetting), so a missing
// file, a damaged file or a missing key still gives working values.
//
// Values are never logged (tokens may live here); only key names are.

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
