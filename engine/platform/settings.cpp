#include "engine/platform/settings.h"

#include <plist/plist.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <system_error>

#include "engine/base/log.h"

namespace eng {
namespace {

// A settings file is a few hundred bytes; anything this big is not one.
constexpr std::uintmax_t kMaxFileBytes = 1 << 20;

struct PlistFree {
    void operator()(void* p) const { plist_free(p); }
};
using PlistPtr = std::unique_ptr<void, PlistFree>;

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
    m_values.clear();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        log("settings: no file %s; using the built-in defaults", path.c_str());
        return LoadResult::Missing;
    }
    auto damaged = [&](const char* why) {
        m_values.clear();
        log("settings: %s is damaged (%s); using the built-in defaults", path.c_str(), why);
        return LoadResult::Damaged;
    };
    std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec || size > kMaxFileBytes) return damaged("unreadable or too large");
    std::ifstream in(path, std::ios::binary);
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) return damaged("read error");
    if (data.empty()) return damaged("empty");

    plist_t raw = nullptr;
    plist_from_memory(data.data(), static_cast<uint32_t>(data.size()), &raw);
    PlistPtr root(raw);
    if (!root || plist_get_node_type(root.get()) != PLIST_DICT)
        return damaged("not a property-list dictionary");

    plist_dict_iter it = nullptr;
    plist_dict_new_iter(root.get(), &it);
    for (;;) {
        char* rawKey = nullptr;
        plist_t node = nullptr;
        plist_dict_next_item(root.get(), it, &rawKey, &node);
        if (!node) {
            std::free(rawKey);
            break;
        }
        std::string key(rawKey ? rawKey : "");
        std::free(rawKey);
        switch (plist_get_node_type(node)) {
        case PLIST_BOOLEAN: {
            uint8_t b = 0;
            plist_get_bool_val(node, &b);
            m_values[key] = b != 0;
            break;
        }
        case PLIST_UINT: {
            // Negative integers are kept as their two's complement.
            uint64_t u = 0;
            plist_get_uint_val(node, &u);
            m_values[key] = static_cast<int64_t>(u);
            break;
        }
        case PLIST_REAL: {
            double d = 0;
            plist_get_real_val(node, &d);
            m_values[key] = d;
            break;
        }
        case PLIST_STRING: {
            uint64_t len = 0;
            const char* s = plist_get_string_ptr(node, &len);
            m_values[key] = std::string(s ? s : "", s ? len : 0);
            break;
        }
        default:
            logOnce("settings:" + key, "settings: \"%s\" has a type settings do not use; ignored",
                    key.c_str());
            break;
        }
    }
    std::free(it);
    return LoadResult::Loaded;
}

const Settings::Value* Settings::find(std::string_view key) const {
    auto it = m_values.find(key);
    return it == m_values.end() ? nullptr : &it->second;
}

std::string Settings::getString(std::string_view key, std::string fallback) const {
    const Value* v = find(key);
    if (!v) return fallback;
    if (const auto* s = std::get_if<std::string>(v)) return *s;
    logWrongType(key, "a text");
    return fallback;
}

int64_t Settings::getInt(std::string_view key, int64_t fallback) const {
    const Value* v = find(key);
    if (!v) return fallback;
    if (const auto* i = std::get_if<int64_t>(v)) return *i;
    logWrongType(key, "an integer");
    return fallback;
}

double Settings::getDouble(std::string_view key, double fallback) const {
    const Value* v = find(key);
    if (!v) return fallback;
    if (const auto* d = std::get_if<double>(v)) return *d;
    if (const auto* i = std::get_if<int64_t>(v)) return static_cast<double>(*i);
    logWrongType(key, "a number");
    return fallback;
}

bool Settings::getBool(std::string_view key, bool fallback) const {
    const Value* v = find(key);
    if (!v) return fallback;
    if (const auto* b = std::get_if<bool>(v)) return *b;
    if (const auto* i = std::get_if<int64_t>(v)) return *i != 0;
    logWrongType(key, "a boolean");
    return fallback;
}

std::string Settings::get(const StringSetting& s) const { return getString(s.key, s.fallback); }

int Settings::get(const IntSetting& s) const {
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
