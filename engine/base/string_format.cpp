/*
 * Formats in two passes: one measures the text, the next writes it.
 */
#include "engine/base/string_format.h"

#include <cstdio>

namespace eng {

std::string stringFormatV(const char* fmt, va_list ap) {
    va_list copy;
    // Measuring uses up an argument list, so it works on a copy.
    va_copy(copy, ap);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    if (n <= 0) return {};
    std::string out(static_cast<size_t>(n), '\0');
    // For "abc", n is 3 and the limit 4, leaving room for the terminator.
    std::vsnprintf(out.data(), out.size() + 1, fmt, ap);
    return out;
}

std::string stringFormat(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::string out = stringFormatV(fmt, ap);
    va_end(ap);
    return out;
}

}  // namespace eng
