#include "gameinfo_builder.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <unordered_set>

#include "robot_names.h"

namespace tables {
namespace {

std::vector<std::string> words(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// The whole text has to be a number: "12a" and "" both fail. After a failure such as "12a", out
// may already hold the 12, so callers must look at the result first.
bool toInt(const std::string& s, int& out) {
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && ptr == s.data() + s.size();
}

// Index of a key "prefix<number>", or -1.
int suffixIndex(const std::string& key, const std::string& prefix) {
    // The bare prefix gives -1 as well: "weight64" yields 64, while "weight" and "weightx" yield
    // -1.
    if (key.rfind(prefix, 0) != 0 || key.size() == prefix.size()) return -1;
    int n = 0;
    return toInt(key.substr(prefix.size()), n) ? n : -1;
}

}  // namespace

std::vector<Circle> bodyCircles(int w, int h) {
    // For a body 150 wide and 300 long the radius is 63 and the centres are (75, 75), (75, 150)
    // and (75, 225). On a short, wide body h / 3 caps the radius instead.
    const int r = static_cast<int>(std::lround(0.42 * w));
    std::vector<Circle> circles;
    for (double f : {0.25, 0.5, 0.75})
        circles.push_back({w / 2, static_cast<int>(std::lround(f * h)), std::min(r, h / 3)});
    return circles;
}

namespace {

// The art generator's keys, sorted by what they replace.
struct ArtFigures {
    std::map<std::string, std::string> counts;  // "hall_boss_%d_num"
    std::set<int> bodies;                       // appearance numbers with their own body
    std::vector<Entry> bodyKeys;                // sizes and circles of those bodies
    std::vector<Entry> names;                   // "fish_baike_%d_name"
};

ArtFigures sortArtFigures(const std::vector<Entry>& figures, std::vector<std::string>& errors) {
    ArtFigures art;
    const std::regex count("hall_boss_[0-9]+_num");
    const std::regex name("fish_baike_[0-9]+_name");
    // The body number lands in group 2 for QuanNum, weight and height, in group 3 for Dian and in
    // group 4 for Radius: "Dian65x1" gives 65 in group 3.
    const std::regex body("(QuanNum|weight|height)([0-9]+)|Dian([0-9]+)[xy][0-9]+|Radius([0-9]+)_[0-9]+");
    // Runs parallel to bodyKeys: owners[i] is the body number of bodyKeys[i], so both must grow
    // together.
    std::vector<int> owners;
    for (const auto& [key, value] : figures) {
        std::smatch m;
        if (std::regex_match(key, count)) {
            art.counts[key] = value;
        } else if (std::regex_match(key, name)) {
            art.names.emplace_back(key, value);
        } else if (std::regex_match(key, m, body)) {
            const int index = std::stoi(m[2].matched ? m[2].str() : m[3].matched ? m[3].str() : m[4].str());
            // Only QuanNum marks a body as drawn. For Dian and Radius keys group 1 is unmatched
            // and compares as an empty text.
            if (m[1] == "QuanNum") art.bodies.insert(index);
            art.bodyKeys.emplace_back(key, value);
            owners.push_back(index);
        } else {
            errors.push_back("the art figures hold an unexpected key '" + key + "'");
        }
    }
    // Checked after the loop because a body's QuanNum may come later in the list than its circles.
    for (size_t i = 0; i < owners.size(); ++i)
        if (!art.bodies.count(owners[i]))
            errors.push_back("the art figures give '" + art.bodyKeys[i].first + "' without QuanNum" + std::to_string(owners[i]));
    return art;
}

bool replacedByArt(const ArtFigures& art, const std::string& key) {
    // A key of neither family gives index -1, which is never in bodies, as the pattern there
    // admits digits only.
    return art.bodies.count(suffixIndex(key, "weight")) || art.bodies.count(suffixIndex(key, "height"));
}

void appendRobotNames(const std::string& partsText, const std::vector<std::string>& avoid, GameInfoBuild& out) {
    const auto partsSource = parseTableSource(partsText);
    if (partsSource.error) {
        out.errors.push_back("name parts:" + std::to_string(partsSource.error->line) + ": " + partsSource.error->message);
        return;
    }
    std::map<std::string, std::string> byKey(partsSource.entries.begin(), partsSource.entries.end());
    // A missing key reads as an empty text here, which gives an empty list of parts; a missing
    // seed fails the number check below.
    const NameParts parts{words(byKey["onsets"]), words(byKey["vowels"]), words(byKey["codas"])};
    int seed = 0;
    if (!toInt(byKey["seed"], seed)) out.errors.push_back("name parts: 'seed' must be a number");
    // Numbers 1..2999 name robots and players; the match field draws its entrants' numbers
    // from 0, so 0 has a name too: the one made last, so that 1..2999 keep theirs.
    const auto names = makeRobotNames(parts, kRobotNameCount + 1, static_cast<unsigned>(seed), avoid);
    if (static_cast<int>(names.size()) < kRobotNameCount + 1)
        out.errors.push_back("name parts make only " + std::to_string(names.size()) + " names");
    // Position 0 becomes number 1, position 2998 becomes 2999, and position 2999 wraps round to 0.
    // When too few names were made, those that exist are still added beside the error.
    for (size_t i = 0; i < names.size(); ++i)
        out.entries.emplace_back(expandFamily("robotNName%d", (static_cast<int>(i) + 1) % (kRobotNameCount + 1)), names[i]);
}

// Circles for every stand-in body, from its "weight%d" and "height%d".
void appendStandInCircles(const std::vector<Entry>& source, const ArtFigures& art, GameInfoBuild& out) {
    std::map<int, std::pair<int, int>> sizes;  // index -> (w, h), -1 while unknown
    for (const auto& [key, value] : source) {
        if (replacedByArt(art, key)) continue;
        for (const char* prefix : {"weight", "height"}) {
            const int index = suffixIndex(key, prefix);
            if (index < 0) continue;
            int v = 0;
            if (!toInt(value, v) || v <= 0) {
                out.errors.push_back(key + " must be a positive number");
                continue;
            }
            // Width and height may come in either order: the first one seen creates the pair, the
            // second fills the remaining -1.
            auto& wh = sizes.try_emplace(index, -1, -1).first->second;
            (prefix[0] == 'w' ? wh.first : wh.second) = v;
        }
    }
    for (const auto& [index, wh] : sizes) {
        if (wh.first < 0 || wh.second < 0) {
            out.errors.push_back("body " + std::to_string(index) + " needs both weight and height");
            continue;
        }
        const auto circles = bodyCircles(wh.first, wh.second);
        const auto k = std::to_string(index);
        out.entries.emplace_back("QuanNum" + k, std::to_string(circles.size()));
        // The keys count circles from 1, so the first circle of body 64 is written as Dian64x1,
        // Dian64y1 and Radius64_1.
        for (size_t i = 0; i < circles.size(); ++i) {
            const auto n = std::to_string(i + 1);
            out.entries.emplace_back("Dian" + k + "x" + n, std::to_string(circles[i].x));
            out.entries.emplace_back("Dian" + k + "y" + n, std::to_string(circles[i].y));
            out.entries.emplace_back("Radius" + k + "_" + n, std::to_string(circles[i].radius));
        }
    }
}

}  // namespace

GameInfoBuild buildGameInfo(const GameInfoSources& sources) {
    GameInfoBuild out;
    const auto source = parseTableSource(sources.gameinfo);
    if (source.error) {
        out.errors.push_back("gameinfo.txt:" + std::to_string(source.error->line) + ": " + source.error->message);
        return out;
    }
    ArtFigures art = sortArtFigures(sources.artFigures, out.errors);
    for (const auto& [key, value] : source.entries) {
        if (auto it = art.counts.find(key); it != art.counts.end()) {
            out.entries.emplace_back(key, it->second);
            art.counts.erase(it);
        } else if (!replacedByArt(art, key)) {
            out.entries.emplace_back(key, value);
        }
    }
    out.entries.insert(out.entries.end(), art.counts.begin(), art.counts.end());

    const auto sensitive = parseLineList(sources.sensitiveWords);
    for (size_t i = 0; i < sensitive.size(); ++i)
        out.entries.emplace_back(expandFamily("minganku%d", static_cast<int>(i)), sensitive[i]);
    // The sensitive words serve twice: as table entries above and as the words the robot names
    // must avoid.
    appendRobotNames(sources.nameParts, sensitive, out);
    appendStandInCircles(source.entries, art, out);
    out.entries.insert(out.entries.end(), art.bodyKeys.begin(), art.bodyKeys.end());
    // The encyclopedia's names belong to the species list the fish are drawn from: a name
    // in gameinfo.txt as well is reported below as a key given twice.
    out.entries.insert(out.entries.end(), art.names.begin(), art.names.end());

    std::unordered_set<std::string> seen;
    for (const auto& [key, value] : out.entries) {
        // The first entry of a key goes unreported and each repeat adds one error. The entries
        // stay in the result, so callers have to check errors before using them.
        if (!seen.insert(key).second) out.errors.push_back("key '" + key + "' is given twice");
        if (value.empty()) out.errors.push_back("key '" + key + "' has no value");
    }
    return out;
}

}  // namespace tables
