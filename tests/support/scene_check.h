#pragma once
// What a player would call broken on a screen, read from a scene dump and from the game's
// output (header-only): a label with nothing to read, a picture or text left at the corner
// of the screen because nobody placed it, and a name the game asked for and did not get.

#include <nlohmann/json.hpp>

#include <cmath>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace e2e {

// A node that stands at the origin of the screen on purpose: matched by its class and, when
// given, its sprite frame; the reason says why it may.
struct AtOriginOnPurpose {
    std::string cls;
    std::string frame;  // empty: any frame of that class
    std::string reason;
};

// A node that shows something: a picture, a text or particles.
inline bool showsSomething(const nlohmann::json& n) {
    return n.contains("frame") || n.contains("text") || n.contains("texture") || n.contains("particles");
}

// Each fault of one dump, as a line naming the node: an empty label, and a node that shows
// something and sits on the origin without ever having been placed (its position never set,
// so that it stands where it was made), unless `allowed` names it.
inline std::vector<std::string> sceneFaults(const nlohmann::json& dump, const std::vector<AtOriginOnPurpose>& allowed) {
    std::vector<std::string> faults;
    auto describe = [](const nlohmann::json& n) {
        std::ostringstream s;
        s << n.value("class", "?") << " #" << n.value("index", -1);
        if (n.contains("frame")) s << " frame " << n["frame"].get<std::string>();
        if (n.contains("parent")) s << " (parent #" << n["parent"].get<int>() << ")";
        return s.str();
    };
    for (const nlohmann::json& n : dump.value("nodes", nlohmann::json::array())) {
        if (n.value("opacity", 255) == 0) continue;
        if (n.contains("text") && n["text"].is_string() && n["text"].get<std::string>().empty())
            faults.push_back("an empty label: " + describe(n));
        if (!showsSomething(n) || n.value("placed", true)) continue;
        // An emitter has no size of its own: what it draws is its live particles.
        const nlohmann::json& box = n.value("box", nlohmann::json::object());
        const bool drawsNothing = n.contains("particles") ? n.value("particles", 0) == 0
                                                          : box.value("width", 0.0) == 0 || box.value("height", 0.0) == 0;
        if (drawsNothing) continue;
        const nlohmann::json& at = n.value("at", nlohmann::json::object());
        if (std::abs(at.value("x", 1.0)) > 0.5 || std::abs(at.value("y", 1.0)) > 0.5) continue;
        bool onPurpose = false;
        for (const AtOriginOnPurpose& a : allowed)
            onPurpose |= a.cls == n.value("class", "") && (a.frame.empty() || a.frame == n.value("frame", ""));
        if (!onPurpose) faults.push_back("never placed, at the origin: " + describe(n));
    }
    return faults;
}

// The drawn box of the first node showing sprite frame `frame`; nothing when none does.
inline std::optional<nlohmann::json> boxOfFrame(const nlohmann::json& dump, const std::string& frame) {
    for (const nlohmann::json& n : dump.value("nodes", nlohmann::json::array()))
        if (n.value("frame", "") == frame) return n["box"];
    return std::nullopt;
}

// True when two boxes of a dump share some area.
inline bool overlap(const nlohmann::json& a, const nlohmann::json& b) {
    auto lo = [](const nlohmann::json& box, const char* axis) { return box.value(axis, 0.0); };
    auto hi = [](const nlohmann::json& box, const char* axis, const char* size) {
        return box.value(axis, 0.0) + box.value(size, 0.0);
    };
    return lo(a, "x") < hi(b, "x", "width") && lo(b, "x") < hi(a, "x", "width") && lo(a, "y") < hi(b, "y", "height") &&
           lo(b, "y") < hi(a, "y", "height");
}

// The names the game asked for and did not find, from its output's "missing KIND: NAME"
// lines (one per name: the record logs a name once).
inline std::vector<std::string> missingNames(const std::string& output) {
    std::vector<std::string> found;
    static const std::regex line("missing (texture|frame|animation|sound|text|font|particle|file): ([^\\n]*)");
    for (auto it = std::sregex_iterator(output.begin(), output.end(), line); it != std::sregex_iterator(); ++it)
        found.push_back((*it)[1].str() + " " + (*it)[2].str());
    return found;
}

}  // namespace e2e
