/*
 * Builds, prints and reads libplist trees. newDict and parsePlist return the owner of a whole
 * tree, and whatever the put functions add belongs to the dictionary it went into. Nodes returned
 * by putDict and dictItem are therefore borrowed: they must not be freed and are valid only while
 * their root lives.
 */
#include "toolkit/plist_doc.h"

#include <cstdlib>

namespace art {

void putInt(plist_t dict, const std::string& key, int64_t value) {
  // libplist stores integers as 64-bit patterns; a negative value keeps its two's complement.
  plist_dict_set_item(dict, key.c_str(), plist_new_uint(static_cast<uint64_t>(value)));
}

void putReal(plist_t dict, const std::string& key, double value) {
  plist_dict_set_item(dict, key.c_str(), plist_new_real(value));
}

void putBool(plist_t dict, const std::string& key, bool value) {
  plist_dict_set_item(dict, key.c_str(), plist_new_bool(value ? 1 : 0));
}

void putString(plist_t dict, const std::string& key, const std::string& value) {
  plist_dict_set_item(dict, key.c_str(), plist_new_string(value.c_str()));
}

void putReals(plist_t dict, const std::string& key, const std::vector<double>& values) {
  plist_t array = plist_new_array();
  for (double v : values) plist_array_append_item(array, plist_new_real(v));
  // The dictionary takes over the array here, so it must not be freed separately.
  plist_dict_set_item(dict, key.c_str(), array);
}

plist_t putDict(plist_t dict, const std::string& key) {
  plist_dict_set_item(dict, key.c_str(), plist_new_dict());
  return plist_dict_get_item(dict, key.c_str());
}

PlistPtr newDict() { return PlistPtr(plist_new_dict()); }

std::string toXml(plist_t root) {
  char* xml = nullptr;
  uint32_t length = 0;
  plist_to_xml(root, &xml, &length);
  // If libplist produces no text, the result is an empty string.
  std::string out = xml ? std::string(xml, length) : std::string();
  if (xml) plist_to_xml_free(xml);
  return out;
}

PlistPtr parsePlist(const std::string& bytes) {
  if (bytes.empty()) return nullptr;
  plist_t root = nullptr;
  // On malformed input root stays null, and the returned pointer then frees nothing.
  plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
  return PlistPtr(root);
}

std::vector<std::string> dictKeys(plist_t dict) {
  std::vector<std::string> keys;
  if (!dict || plist_get_node_type(dict) != PLIST_DICT) return keys;
  plist_dict_iter it = nullptr;
  plist_dict_new_iter(dict, &it);
  for (;;) {
    char* key = nullptr;
    plist_t value = nullptr;
    plist_dict_next_item(dict, it, &key, &value);
    // The iterator signals its end with a null key, not through a return value.
    if (!key) break;
    keys.emplace_back(key);
    // Each key is a copy that belongs to the caller, unlike the value, which stays in the
    // dictionary.
    std::free(key);
  }
  std::free(it);
  return keys;
}

plist_t dictItem(plist_t dict, const std::string& key) {
  // Null for a null or non-dictionary node lets lookups be nested without checks in between.
  if (!dict || plist_get_node_type(dict) != PLIST_DICT) return nullptr;
  return plist_dict_get_item(dict, key.c_str());
}

std::string stringValue(plist_t node) {
  if (!node || plist_get_node_type(node) != PLIST_STRING) return {};
  char* s = nullptr;
  plist_get_string_val(node, &s);
  std::string out = s ? s : "";
  std::free(s);
  return out;
}

int64_t intValue(plist_t node) {
  uint64_t v = 0;
  if (node && plist_get_node_type(node) == PLIST_UINT) plist_get_uint_val(node, &v);
  // Reverses the cast in putInt: -1 is held as 2^64 - 1 and comes back as -1.
  return static_cast<int64_t>(v);
}

}  // namespace art
