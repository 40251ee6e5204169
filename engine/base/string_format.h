#pragma once
// printf-style formatting into a std::string, for names built from numbers
// ("fish_%d_%d.png") and log lines.

#include <cstdarg>
#include <string>

namespace eng {

std::string stringFormat(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string stringFormatV(const char* fmt, va_list ap);

}  // namespace eng
