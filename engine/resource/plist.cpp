/*
 * Converts between libplist's node trees and Value trees. Reading goes from readPlistDict through
 * parsePlist, which hands binary lists to their own parser and runs XML through libplist and
 * fromNode. Writing goes from writePlist through plistBytes, which builds nodes with toNode and
 * serialises them. Nodes live only inside parsePlist and plistBytes, and the results are copies
 * that do not depend on them.
 */
#include "engine/resource/plist.h"

#include <plist/plist.h>

#include <cstdlib>
#include <memory>

#include "engine/base/log.h"
#include "engine/resource/binary_plist.h"
#include "engine/resource/file_utils.h"
#include "engine/resource/missing_names.h"

namespace eng {
namespace {

// plist_free releases a whole tree from its root, so only the root is ever put in a PlistPtr.
struct PlistFree {
    void operator()(void* p) const { plist_free(static_cast<plist_t>(p)); }
};
using PlistPtr = std::unique_ptr<void, PlistFree>;

struct CFree {
    void operator()(char* p) const { std::free(p); }
};
using CString = std::unique_ptr<char, CFree>;

// Property lists are shallow in practice; the limit keeps damaged input from recursing
// the stack away.
constexpr int kMaxDepth = 128;

// Copies a node and all below it. The root has depth 0, so depth 128 is still read and 129 gives
// nothing. That failure passes up through every level, so a caller never gets a partial tree.
std::optional<Value> fromNode(plist_t node, int depth) {
    if (depth > kMaxDepth) return std::nullopt;
    switch (plist_get_node_type(node)) {
        case PLIST_BOOLEAN: {
            uint8_t b = 0;
            plist_get_bool_val(node, &b);
            return Value(b != 0);
        }
        case PLIST_UINT: {
            uint64_t u = 0;
            // For example, -3 arrives as 2^64 - 3 and the cast turns it back into -3. An unsigned
            // value of 2^63 or more becomes negative in the same way.
            plist_get_uint_val(node, &u);
            // Negative integers come back as their two's complement.
            return Value(static_cast<int64_t>(u));
        }
        // Becomes a plain integer, so writing the tree again gives an integer and not a UID.
        case PLIST_UID: {
            uint64_t u = 0;
            plist_get_uid_val(node, &u);
            return Value(static_cast<int64_t>(u));
        }
        case PLIST_REAL: {
            double d = 0;
            plist_get_real_val(node, &d);
            return Value(d);
        }
        case PLIST_DATE: {
            int32_t sec = 0, usec = 0;
            plist_get_date_val(node, &sec, &usec);
            // Second 1 with 500000 microseconds gives 1.5. A later write stores it as a real, not
            // as a date.
            return Value(static_cast<double>(sec) + usec / 1e6);
        }
        case PLIST_STRING:
        case PLIST_KEY: {
            uint64_t len = 0;
            const char* p = plist_get_string_ptr(node, &len);
            // The pointer belongs to the node, so the text is copied. Using the length keeps zero
            // bytes inside the text.
            return Value(std::string(p ? p : "", p ? len : 0));
        }
        case PLIST_DATA: {
            uint64_t len = 0;
            const char* p = plist_get_data_ptr(node, &len);
            const auto* b = reinterpret_cast<const uint8_t*>(p);
            return Value(Value::Bytes(b, b + (p ? len : 0)));
        }
        case PLIST_ARRAY: {
            Value out = Value::array();
            uint32_t n = plist_array_get_size(node);
            for (uint32_t i = 0; i < n; ++i) {
                auto item = fromNode(plist_array_get_item(node, i), depth + 1);
                if (!item) return std::nullopt;
                out.push(std::move(*item));
            }
            return out;
        }
        case PLIST_DICT: {
            Value out = Value::dict();
            plist_dict_iter it = nullptr;
            plist_dict_new_iter(node, &it);
            if (!it) return out;
            // Held as an optional so that a failure in the loop can reset it and break; a direct
            // return would leak the iterator, which is freed after the loop.
            std::optional<Value> result = out;
            for (;;) {
                // The key is fetched from the value's sibling, after checking its type:
                // libplist asserts (aborts) on a damaged binary list whose key is not a text.
                plist_t item = nullptr;
                plist_dict_next_item(node, it, nullptr, &item);
                if (!item) break;
                plist_t keyNode = plist_dict_item_get_key(item);
                if (!keyNode || plist_get_node_type(keyNode) != PLIST_KEY) {
                    result.reset();
                    break;
                }
                char* rawKey = nullptr;
                plist_get_key_val(keyNode, &rawKey);
                CString key(rawKey);
                auto v = fromNode(item, depth + 1);
                if (!v) {
                    result.reset();
                    break;
                }
                result->set(key ? key.get() : "", std::move(*v));
            }
            std::free(it);
            return result;
        }
        // An unknown type is not an error: it becomes a null value, which toNode leaves out again.
        default: return Value();
    }
}

// The caller owns the returned tree; nodes added to an array or dictionary belong to it from then
// on. A null value gives no node and is skipped, so the array [1, null, 2] is written as [1, 2]
// and later items move down.
plist_t toNode(const Value& v) {
    switch (v.type()) {
        case Value::Type::Null: return nullptr;
        case Value::Type::Bool: return plist_new_bool(v.asBool() ? 1 : 0);
        case Value::Type::Int: return plist_new_uint(static_cast<uint64_t>(v.asInt64()));
        case Value::Type::Real: return plist_new_real(v.asReal());
        case Value::Type::String: return plist_new_string(v.asString().c_str());
        case Value::Type::Data: {
            const auto& b = v.asData();
            return plist_new_data(reinterpret_cast<const char*>(b.data()), b.size());
        }
        case Value::Type::Array: {
            plist_t a = plist_new_array();
            for (const Value& item : v.asArray()) {
                if (plist_t n = toNode(item)) plist_array_append_item(a, n);
            }
            return a;
        }
        case Value::Type::Dict: {
            plist_t d = plist_new_dict();
            for (const auto& [key, item] : v.asDict()) {
                if (plist_t n = toNode(item)) plist_dict_set_item(d, key.c_str(), n);
            }
            return d;
        }
    }
    return nullptr;
}

}  // namespace

std::optional<Value> parsePlist(std::span<const uint8_t> bytes) {
    if (looksLikeBinaryPlist(bytes)) return parseBinaryPlist(bytes);
    // plist_from_xml takes a 32-bit length, so a larger buffer would be cut by the cast below.
    if (bytes.empty() || bytes.size() > UINT32_MAX) return std::nullopt;
    plist_t root = nullptr;
    plist_from_xml(reinterpret_cast<const char*>(bytes.data()), static_cast<uint32_t>(bytes.size()),
                   &root);
    if (!root) return std::nullopt;
    // Frees the nodes on return, after fromNode has copied everything out of them.
    PlistPtr owner(root);
    return fromNode(root, 0);
}

Value readPlistDict(std::string_view path) {
    FileUtils& fu = FileUtils::instance();
    std::string full = fu.fullPathForFilename(path);
    if (full.empty()) {
        MissingNames::report("file", path);
        return Value::dict();
    }
    auto bytes = fu.readBytes(full);
    if (!bytes) {
        // Reached for a missing absolute path, which fullPathForFilename returns without checking,
        // as well as for a file that cannot be read.
        MissingNames::report("file", full);
        return Value::dict();
    }
    auto v = parsePlist(*bytes);
    if (!v || !v->isDict()) {
        // The key holds the full path, so each damaged file gets its own line but repeated reads
        // add none.
        logOnce("plist-damaged:" + full, "damaged property list: %s", full.c_str());
        return Value::dict();
    }
    return std::move(*v);
}

std::vector<uint8_t> plistBytes(const Value& value, PlistFormat format) {
    plist_t root = toNode(value);
    // A null at the top has no node, so it is written as an empty dictionary.
    if (!root) root = plist_new_dict();
    PlistPtr owner(root);
    char* out = nullptr;
    uint32_t len = 0;
    if (format == PlistFormat::Xml) {
        plist_to_xml(root, &out, &len);
    } else {
        plist_to_bin(root, &out, &len);
    }
    // If libplist gave no output, `out` is null and the range is empty, so the caller gets no
    // bytes.
    std::vector<uint8_t> bytes(out, out + (out ? len : 0));
    std::free(out);
    return bytes;
}

bool writePlist(const std::string& path, const Value& value, PlistFormat format) {
    return FileUtils::instance().writeFileAtomic(path, plistBytes(value, format));
}

}  // namespace eng
