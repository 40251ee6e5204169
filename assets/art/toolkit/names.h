// Frame and file names with numbers in them ("fish_%d_%d.png").
#pragma once

#include <cstdio>
#include <string>

namespace art {

// The printf pattern with one or two integers filled in; a second integer the pattern does not
// ask for is ignored.
inline std::string numbered(const char* pattern, int a, int b = 0) {
  char buf[128];
  std::snprintf(buf, sizeof buf, pattern, a, b);
  return buf;
}

}  // namespace art
