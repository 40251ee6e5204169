#pragma once
// Value: the tree a property list is read into (and written from). A value is null, a bool,
// an integer, a real, a text, a block of bytes, an array or a dictionary.
//
// The typed getters never fail: a value of another type gives the default. Numbers convert
// among themselves (an int read as a real, a real read as an int truncates, a bool reads as
// 0 or 1); texts and numbers do not convert into each other, because tables that store
// numbers as text convert them with their own rules.

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace eng {

class Value {
public:
    enum class Type { Null, Bool, Int, Real, String, Data, Array, Dict };
    using Bytes = std::vector<uint8_t>;
    using Array = std::vector<Value>;
    using Dict = std::map<std::string, Value, std::less<>>;

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : m_v(b) {}
    Value(int i) : m_v(static_cast<int64_t>(i)) {}
    Value(int64_t i) : m_v(i) {}
    Value(double d) : m_v(d) {}
    Value(float f) : m_v(static_cast<double>(f)) {}
    Value(std::string s) : m_v(std::move(s)) {}
    Value(std::string_view s) : m_v(std::string(s)) {}
    Value(const char* s) : m_v(std::string(s)) {}
    Value(Bytes b) : m_v(std::move(b)) {}
    Value(Array a) : m_v(std::move(a)) {}
    Value(Dict d) : m_v(std::move(d)) {}

    static Value dict() { return Value(Dict{}); }
    static Value array() { return Value(Array{}); }
    // A dictionary from pairs: Value::dict({{"x", 1}, {"name", "a"}}).
    static Value dict(std::initializer_list<std::pair<const std::string, Value>> items) {
        return Value(Dict(items));
    }

    Type type() const { return static_cast<Type>(m_v.index()); }
    bool isNull() const { return type() == Type::Null; }
    bool isBool() const { return type() == Type::Bool; }
    bool isInt() const { return type() == Type::Int; }
    bool isReal() const { return type() == Type::Real; }
    bool isNumber() const { return isInt() || isReal() || isBool(); }
    bool isString() const { return type() == Type::String; }
    bool isData() const { return type() == Type::Data; }
    bool isArray() const { return type() == Type::Array; }
    bool isDict() const { return type() == Type::Dict; }

    bool asBool(bool def = false) const;
    int64_t asInt64(int64_t def = 0) const;
    // Clamped to the int range.
    int asInt(int def = 0) const;
    double asReal(double def = 0.0) const;
    float asFloat(float def = 0.0f) const { return static_cast<float>(asReal(def)); }
    // The text of a string value; `def` for every other type.
    std::string asString(std::string_view def = {}) const;
    // Empty views for values of another type.
    const Bytes& asData() const;
    const Array& asArray() const;
    const Dict& asDict() const;

    // Dictionary access. A missing key, or a value that is not a dictionary, gives a null value.
    const Value& operator[](std::string_view key) const;
    bool contains(std::string_view key) const;
    // Shorthands for (*this)[key].asX(def).
    bool getBool(std::string_view key, bool def = false) const { return (*this)[key].asBool(def); }
    int getInt(std::string_view key, int def = 0) const { return (*this)[key].asInt(def); }
    double getReal(std::string_view key, double def = 0.0) const { return (*this)[key].asReal(def); }
    float getFloat(std::string_view key, float def = 0.0f) const { return (*this)[key].asFloat(def); }
    std::string getString(std::string_view key, std::string_view def = {}) const {
        return (*this)[key].asString(def);
    }
    // Sets a key; a value that is not a dictionary becomes an empty one first.
    Value& set(std::string_view key, Value v);
    bool erase(std::string_view key);

    // Array access. Out of range, or not an array, gives a null value.
    const Value& at(size_t index) const;
    // Appends; a value that is not an array becomes an empty one first.
    Value& push(Value v);
    // Elements of an array or entries of a dictionary; 0 for every other type.
    size_t size() const;

    bool operator==(const Value& o) const { return m_v == o.m_v; }

private:
    Dict& mutableDict();
    Array& mutableArray();

    std::variant<std::monostate, bool, int64_t, double, std::string, Bytes, Array, Dict> m_v;
};

}  // namespace eng
