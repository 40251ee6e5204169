#pragma once
// The record of names that could not be found: textures, sprite frames, animations, files.
// Each name is logged the first time it is reported and kept in a list, so that tests and
// the product-data checks can ask which names the game asked for and did not get.
// Process-wide; safe to call from any thread.

#include <string>
#include <string_view>
#include <vector>

namespace eng {

struct MissingName {
    std::string kind;  // "texture", "frame", "animation", "file", ...
    std::string name;
    bool operator==(const MissingName&) const = default;
};

class MissingNames {
public:
    // Records `name` of `kind`; logs one line the first time this pair is seen.
    static void report(std::string_view kind, std::string_view name);
    // Every pair reported since the last clear(), in order of first report.
    static std::vector<MissingName> list();
    static bool contains(std::string_view kind, std::string_view name);
    // Forgets the record; a name reported again afterwards is logged again.
    static void clear();
};

}  // namespace eng
