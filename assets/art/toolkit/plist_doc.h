// Property lists through libplist: building dictionaries and writing them as XML, and
// reading them back (for the manifest check).
#pragma once

#include <plist/plist.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace art {

struct PlistFree {
  void operator()(plist_t p) const { plist_free(p); }
};
using PlistPtr = std::unique_ptr<void, PlistFree>;

// Adders for a dictionary node; each replaces an existing entry of the same key.
void putInt(plist_t dict, const std::string& key, int64_t value);
void putReal(plist_t dict, const std::string& key, double value);
void putBool(plist_t dict, const std::string& key, bool value);
void putString(plist_t dict, const std::string& key, const std::string& value);
void putReals(plist_t dict, const std::string& key, const std::vector<double>& values);
// A new empty dictionary stored under key; owned by `dict`.
plist_t putDict(plist_t dict, const std::string& key);

PlistPtr newDict();
std::string toXml(plist_t root);
// Parses XML or binary plist bytes; null on malformed input.
PlistPtr parsePlist(const std::string& bytes);

// Reading helpers (null-safe): a dictionary's keys, a child, a string value, an integer
// value (0 for a node that is not an integer).
std::vector<std::string> dictKeys(plist_t dict);
plist_t dictItem(plist_t dict, const std::string& key);
std::string stringValue(plist_t node);
int64_t intValue(plist_t node);

}  // namespace art
