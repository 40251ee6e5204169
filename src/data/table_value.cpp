/*
 * Converts table values to int, float or text, fills one value into a configured text and bounds
 * counts. Each converter looks at the stored type first, so numbers skip the text parsing and
 * unsupported types fall through to zero or empty text. Both fill functions share one scanner that
 * differs only in the conversion letter.
 */
#include "data/table_value.h"

#include <charconv>
#include <climits>
#include <cstdio>
#include <string_view>

#include "engine/base/log.h"

namespace data {
namespace {

// Skips the space and the characters from tab to carriage return, the same set as isspace in the C
// locale.
std::string_view skipLeading(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r'))) ++i;
    return s.substr(i);
}

}  // namespace

int tableInt(const eng::Value& v) {
    if (v.isNumber()) return v.asInt();
    if (!v.isString()) return 0;
    std::string text = v.asString();
    std::string_view s = skipLeading(text);
    bool negative = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    int64_t n = 0;
    for (char c : s) {
        if (c < '0' || c > '9') break;
        n = n * 10 + (c - '0');
        // Holding n at 2147483648 keeps a long run of digits from overflowing the 64-bit sum. The
        // cap is one above INT_MAX so that "-2147483648" still comes out exactly; without a minus
        // sign the return line lowers it to 2147483647.
        if (n > int64_t{INT_MAX} + 1) n = int64_t{INT_MAX} + 1;
    }
    if (negative) n = -n;
    return n > INT_MAX ? INT_MAX : static_cast<int>(n);
}

float tableFloat(const eng::Value& v) {
    if (v.isNumber()) return v.asFloat();
    if (!v.isString()) return 0.0f;
    std::string text = v.asString();
    std::string_view s = skipLeading(text);
    // from_chars accepts a leading minus but no plus, so the plus is removed by hand.
    if (!s.empty() && s[0] == '+') {
        s.remove_prefix(1);
        // atof takes one sign only; from_chars would read the "-" of "+-5".
        if (!s.empty() && s[0] == '-') return 0.0f;
    }
    float out = 0.0f;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    (void)end;
    // Text without a leading number and a number outside the range of float both set ec, so "abc"
    // and "1e99" give 0.
    return ec == std::errc() ? out : 0.0f;
}

std::string tableString(const eng::Value& v) {
    switch (v.type()) {
        case eng::Value::Type::String: return v.asString();
        case eng::Value::Type::Int: return std::to_string(v.asInt64());
        case eng::Value::Type::Real: {
            char buf[32];
            // %g keeps six significant digits and drops trailing zeros: 0.5 gives "0.5", 1234567.0
            // gives "1.23457e+06".
            std::snprintf(buf, sizeof buf, "%g", v.asReal());
            return buf;
        }
        default: return {};
    }
}

namespace {

// The first "%<conversion>" becomes `value`; "%%" becomes "%"; the rest is kept as written.
std::string fillFirst(const std::string& format, char conversion, const std::string& value) {
    // The output is built apart from the format, so a percent sign inside the value is not scanned
    // again. With 'd' and 5, "%d of %d%%" becomes "5 of %d%". A lone percent sign at the end is
    // copied.
    std::string out;
    bool filled = false;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size()) {
            if (format[i + 1] == '%') {
                out += '%';
                ++i;
                continue;
            }
            if (format[i + 1] == conversion && !filled) {
                out += value;
                filled = true;
                ++i;
                continue;
            }
        }
        out += format[i];
    }
    return out;
}

}  // namespace

std::string fillNumber(const std::string& format, int value) { return fillFirst(format, 'd', std::to_string(value)); }

std::string fillText(const std::string& format, const std::string& value) { return fillFirst(format, 's', value); }

int boundedCount(int n, int max, const std::string& key, const std::string& source) {
    if (n >= 1 && n <= max) return n;
    // The log key joins the count's name and its file, so the same count refused in another file
    // gets its own line.
    eng::logOnce("count:" + key + "@" + source, "%s in %s is %d, outside 1..%d; refused", key.c_str(),
                 source.empty() ? "(no file)" : source.c_str(), n, max);
    return 0;
}

}  // namespace data
