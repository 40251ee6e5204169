#pragma once
// Property lists whose root is a dictionary of texts, the form of the game's tables.

#include <optional>
#include <string>
#include <vector>

#include "table_source.h"

namespace tables {

// XML, keys in the order given.
std::string plistXmlOfStrings(const std::vector<Entry>& entries);

// The entries of a dictionary property list (XML or binary); numbers and booleans become
// their decimal text. nullopt when `data` is not a dictionary or holds other values.
std::optional<std::vector<Entry>> readPlistAsText(const std::string& data);

}  // namespace tables
