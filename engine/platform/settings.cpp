/*
 * Loads a flat property-list dictionary into m_values and answers typed lookups from it. The
 * getters all go through find: an absent key quietly gives the fallback, a value of an unusable
 * type gives it with a log line. The get overloads add the declared key and default, and for
 * integers a range check, so a caller gets a working value and never an error.
 */
#include "engine/platform/settings.h"

#include <system_error>

#include "engine/base/log.h"
#include "engine/resource/file_utils.h"
#include "engine/resource/plist.h"

namespace eng {
namespace {

// A settings file is a few hundred bytes; anything this big is not one.
constexpr std::uintmax_t kMaxFileBytes = 1 << 20;

// logOnce is keyed by the setting, and the range check and load use the same id, so the first
// complaint about a key mutes later ones. The copy gives %s the terminated string that a
// string_view does not promise.
void logWrongType(std::string_view key, const char* wanted) {
    std::string k(key);
    logOnce("settings:" + k, "settings: \"%s\" is not %s; using the default", k.c_str(), wanted);
}

}  // namespace

Settings& Settings::instance() {
    static Settings s;
    return s;
}

Settings::LoadResult Settings::load(const std::filesystem::path& path) {
    // Cleared before the existence test, so a missing file also drops the values of an earlier
    // load.
    clear();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        log("settings: no file %s; using the built-in defaults", path.c_str());
        return LoadResult::Missing;
    }
    auto damaged = [&](const char* why) {
        clear();
        log("settings: %s is damaged (%s); using the built-in defaults", path.c_str(), why);
        return LoadResult::Damaged;
    };
    std::uintmax_t size = std::filesystem::file_size(path, ec);
    // The size is tested before reading, so a huge file is never brought into memory; exactly
    // 1048576 bytes still passes.
    if (ec || size > kMaxFileBytes) return damaged("unreadable or too large");
    auto bytes = FileUtils::instance().readBytes(std::filesystem::absolute(path, ec).string());
    if (!bytes) return damaged("unreadable");
    if (bytes->empty()) return damaged("empty");

    auto parsed = parsePlist(*bytes);
    if (!parsed || !parsed->isDict()) return damaged("not a property-list dictionary");
    for (const auto& [key, value] : parsed->asDict()) {
        // Only plain values are kept. A nested array or dictionary costs just its own key: the
        // rest still loads and the result is Loaded.
        if (value.isBool() || value.isInt() || value.isReal() || value.isString())
            m_values.set(key, value);
        else
            logOnce("settings:" + key, "settings: \"%s\" has a type settings do not use; ignored",
                    key.c_str());
    }
    return LoadResult::Loaded;
}

const Value* Settings::find(std::string_view key) const {
    return m_values.contains(key) ? &m_values[key] : nullptr;
}

std::string Settings::getString(std::string_view key, std::string fallback) const {
    const Value* v = find(key);
    if (!v) return fallback;
    if (v->isString()) return v->asString();
    logWrongType(key, "a text");
    return fallback;
}

int64_t Settings::getInt(std::string_view key, int64_t fallback) const {
    const Value* v = find(key);
    if (!v) return fallback;
    if (v->isInt()) return v->asInt64();
    logWrongType(key, "an integer");
    return fallback;
}

double Settings::getDouble(std::string_view key, double fallback) const {
    const Value* v = find(key);
    if (!v) return fallback;
    if (v->isReal() || v->isInt()) return v->asReal();
    logWrongType(key, "a number");
    return fallback;
}

bool Settings::getBool(std::string_view key, bool fallback) const {
    const Value* v = find(key);
    if (!v) return fallback;
    if (v->isBool()) return v->asBool();
    if (v->isInt()) return v->asInt64() != 0;
    logWrongType(key, "a boolean");
    return fallback;
}

std::string Settings::get(const StringSetting& s) const { return getString(s.key, s.fallback); }

int Settings::get(const IntSetting& s) const {
    // Kept in 64 bits until the range is checked: 4294975376 narrowed first would become 8080 and
    // pass as a port. An absent key sends the fallback through the same check.
    int64_t v = getInt(s.key, s.fallback);
    if (v < s.min || v > s.max) {
        logOnce(std::string("settings:") + s.key, "settings: \"%s\" is out of range %d to %d; using %d",
                s.key, s.min, s.max, s.fallback);
        return s.fallback;
    }
    return static_cast<int>(v);
}

bool Settings::get(const BoolSetting& s) const { return getBool(s.key, s.fallback); }

}  // namespace eng
