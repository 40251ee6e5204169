/*
 * Reads and edits a value that holds one of several types. Readers do not fail on a wrong type:
 * they give the caller's default, an empty container or a shared null value. Writers such as set
 * and push instead turn the value into the container they need.
 */
#include "engine/resource/value.h"

#include <climits>

namespace eng {
namespace {

// Lookups return references, so a miss needs an object that outlives the call. Because it is a
// Value itself, chains such as v["a"]["b"] work when "a" is absent.
const Value& nullValue() {
    static const Value v;
    return v;
}

}  // namespace

bool Value::asBool(bool def) const {
    switch (type()) {
        case Type::Bool: return std::get<bool>(m_v);
        case Type::Int: return std::get<int64_t>(m_v) != 0;
        case Type::Real: return std::get<double>(m_v) != 0.0;
        // Text is not interpreted: a string "true" gives the default.
        default: return def;
    }
}

int64_t Value::asInt64(int64_t def) const {
    switch (type()) {
        case Type::Bool: return std::get<bool>(m_v) ? 1 : 0;
        case Type::Int: return std::get<int64_t>(m_v);
        case Type::Real: {
            double d = std::get<double>(m_v);
            if (!(d == d)) return def;  // NaN
            // Converting a double outside the int64 range is undefined, so values near the limit
            // of about 9.22e18 are clamped first. Within the range the fraction is cut off: -2.7
            // becomes -2.
            if (d >= 9.2e18) return INT64_MAX;
            if (d <= -9.2e18) return INT64_MIN;
            return static_cast<int64_t>(d);
        }
        default: return def;
    }
}

int Value::asInt(int def) const {
    if (!isNumber()) return def;
    int64_t v = asInt64(def);
    // Large numbers are clamped and do not wrap: 3000000000 becomes 2147483647.
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

double Value::asReal(double def) const {
    switch (type()) {
        case Type::Bool: return std::get<bool>(m_v) ? 1.0 : 0.0;
        // Integers beyond 2^53 may be rounded, since a double cannot hold each of them.
        case Type::Int: return static_cast<double>(std::get<int64_t>(m_v));
        case Type::Real: return std::get<double>(m_v);
        default: return def;
    }
}

std::string Value::asString(std::string_view def) const {
    if (const auto* s = std::get_if<std::string>(&m_v)) return *s;
    return std::string(def);
}

const Value::Bytes& Value::asData() const {
    // The static object keeps the returned reference valid after the call.
    static const Bytes empty;
    if (const auto* b = std::get_if<Bytes>(&m_v)) return *b;
    return empty;
}

const Value::Array& Value::asArray() const {
    static const Array empty;
    if (const auto* a = std::get_if<Array>(&m_v)) return *a;
    return empty;
}

const Value::Dict& Value::asDict() const {
    static const Dict empty;
    if (const auto* d = std::get_if<Dict>(&m_v)) return *d;
    return empty;
}

const Value& Value::operator[](std::string_view key) const {
    const auto* d = std::get_if<Dict>(&m_v);
    if (!d) return nullValue();
    auto it = d->find(key);
    return it == d->end() ? nullValue() : it->second;
}

bool Value::contains(std::string_view key) const {
    const auto* d = std::get_if<Dict>(&m_v);
    return d && d->find(key) != d->end();
}

Value& Value::set(std::string_view key, Value v) {
    // A value that is not a dictionary becomes an empty one here and loses what it held.
    Dict& d = mutableDict();
    auto it = d.find(key);
    if (it == d.end()) {
        return d.emplace(std::string(key), std::move(v)).first->second;
    }
    it->second = std::move(v);
    return it->second;
}

bool Value::erase(std::string_view key) {
    auto* d = std::get_if<Dict>(&m_v);
    // Unlike set, this leaves a value of another type untouched.
    if (!d) return false;
    auto it = d->find(key);
    if (it == d->end()) return false;
    d->erase(it);
    return true;
}

const Value& Value::at(size_t index) const {
    const auto* a = std::get_if<Array>(&m_v);
    // An index equal to the size is already out of range: with 3 elements, at(3) gives the null
    // value.
    if (!a || index >= a->size()) return nullValue();
    return (*a)[index];
}

Value& Value::push(Value v) {
    Array& a = mutableArray();
    a.push_back(std::move(v));
    return a.back();
}

size_t Value::size() const {
    if (const auto* a = std::get_if<Array>(&m_v)) return a->size();
    if (const auto* d = std::get_if<Dict>(&m_v)) return d->size();
    // Strings and raw data also report 0; only elements of containers are counted.
    return 0;
}

Value::Dict& Value::mutableDict() {
    // The existing dictionary is kept, so repeated calls to set add to it.
    if (!isDict()) m_v = Dict{};
    return std::get<Dict>(m_v);
}

Value::Array& Value::mutableArray() {
    // Pushing onto a dictionary or a number discards it and starts a new array.
    if (!isArray()) m_v = Array{};
    return std::get<Array>(m_v);
}

}  // namespace eng
