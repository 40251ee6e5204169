#pragma once
// Writing generated files: a new file is written beside the old one and renamed over it, so
// an interrupted build never leaves half a table for the game to read.

#include <string>
#include <string_view>
#include <vector>

#include "table_source.h"

namespace tables {

// Returns an empty text on success, else what went wrong.
std::string writeFileAtomically(const std::string& path, std::string_view bytes);

// An XML property list whose root is a dictionary from key text to value text.
std::string plistXmlOfStrings(const std::vector<Entry>& entries);

}  // namespace tables
