#pragma once
// Property lists (XML and binary) to and from Value trees. libplist reads XML and writes
// both formats; binary lists are read by binary_plist.h.
//
// Dates read as reals (seconds since 2001-01-01, the property-list epoch); null values
// are left out when writing, because property lists have no null.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/resource/value.h"

namespace eng {

enum class PlistFormat { Xml, Binary };

// Parses the bytes of an XML or binary property list; nothing when they are not one.
std::optional<Value> parsePlist(std::span<const uint8_t> bytes);

// Reads a property-list file whose top level is a dictionary. `path` is absolute or a name
// for FileUtils::fullPathForFilename. A missing file, a damaged one or one whose top level
// is not a dictionary gives an empty dictionary and one log line; it never fails harder.
Value readPlistDict(std::string_view path);

std::vector<uint8_t> plistBytes(const Value& value, PlistFormat format = PlistFormat::Xml);
// Writes atomically (FileUtils::writeFileAtomic); false when the file cannot be written.
bool writePlist(const std::string& path, const Value& value,
                PlistFormat format = PlistFormat::Xml);

}  // namespace eng
