#pragma once
// Writing generated files: a new file is written beside the old one and renamed over it, so
// an interrupted build never leaves half a table for the game to read.

#include <string>
#include <string_view>

namespace tables {

// Returns an empty text on success, else what went wrong.
std::string writeFileAtomically(const std::string& path, std::string_view bytes);

}  // namespace tables
