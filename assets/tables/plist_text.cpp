/*
 * Converts between key and text pairs and property lists through libplist. Writing builds a
 * dictionary and prints it as XML; reading walks the root dictionary and turns each value into
 * text. Nodes belong to their tree and go with its root, while keys, strings and the iterator
 * handed out by the library are freed one by one.
 */
#include "plist_text.h"

#include <plist/plist.h>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace tables {

std::string plistXmlOfStrings(const std::vector<Entry>& entries) {
    std::unique_ptr<void, void (*)(plist_t)> dict(plist_new_dict(), plist_free);
    for (const auto& [key, value] : entries)
        plist_dict_set_item(dict.get(), key.c_str(), plist_new_string(value.c_str()));
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(dict.get(), &xml, &length);
    std::string out(xml ? xml : "", length);
    plist_to_xml_free(xml);
    return out;
}

std::optional<std::vector<Entry>> readPlistAsText(const std::string& data) {
    plist_t root = nullptr;
    plist_from_memory(data.data(), static_cast<uint32_t>(data.size()), &root);
    // Taken over before the check, so a root that is not a dictionary is freed too.
    std::unique_ptr<void, void (*)(plist_t)> owner(root, plist_free);
    if (!root || plist_get_node_type(root) != PLIST_DICT) return std::nullopt;
    std::vector<Entry> entries;
    plist_dict_iter it = nullptr;
    plist_dict_new_iter(root, &it);
    bool ok = true;
    for (;;) {
        char* key = nullptr;
        plist_t node = nullptr;
        plist_dict_next_item(root, it, &key, &node);
        if (!key) break;
        std::string text;
        switch (plist_get_node_type(node)) {
            case PLIST_STRING: {
                char* s = nullptr;
                plist_get_string_val(node, &s);
                text = s ? s : "";
                std::free(s);
                break;
            }
            case PLIST_UINT: {
                uint64_t v = 0;
                plist_get_uint_val(node, &v);
                text = std::to_string(v);
                break;
            }
            case PLIST_REAL: {
                double v = 0;
                plist_get_real_val(node, &v);
                // Whole reals lose their fraction: 3.0 becomes "3", while 1.5 becomes "1.500000".
                text = v == std::floor(v) ? std::to_string(static_cast<long long>(v)) : std::to_string(v);
                break;
            }
            case PLIST_BOOLEAN: {
                uint8_t v = 0;
                plist_get_bool_val(node, &v);
                text = v ? "1" : "0";
                break;
            }
            // The walk goes on after an unsupported value so that its key and the iterator are
            // still freed; the entries are dropped afterwards.
            default: ok = false; break;
        }
        entries.emplace_back(key, text);
        std::free(key);
    }
    std::free(it);
    if (!ok) return std::nullopt;
    return entries;
}

}  // namespace tables
