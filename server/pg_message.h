#pragma once
// libpq's messages end in a newline and may go on with lines of detail: errors and the log
// take their first line.

#include <string>

namespace server {

inline std::string firstLine(const char* message) {
    std::string s = message ? message : "";
    return s.substr(0, s.find('\n'));
}

}  // namespace server
