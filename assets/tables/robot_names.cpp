#include "robot_names.h"

#include <algorithm>
#include <cctype>
#include <unordered_set>

#include "draw.h"

namespace tables {
namespace {

std::string lower(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

bool containsIgnoringCase(const std::string& text, const std::string& word) {
    return !word.empty() && lower(text).find(lower(word)) != std::string::npos;
}

std::vector<std::string> makeRobotNames(const NameParts& parts, int count, unsigned seed,
                                        const std::vector<std::string>& avoid) {
    std::vector<std::string> names;
    if (parts.onsets.empty() || parts.vowels.empty() || count <= 0) return names;
    std::vector<std::string> avoidLower;
    for (const auto& w : avoid)
        if (!w.empty()) avoidLower.push_back(lower(w));

    Draw draw(seed);
    std::unordered_set<std::string> seen;
    // Enough attempts for any sensible parts; bounded so that poor parts end the search.
    for (int attempt = 0; attempt < count * 200 && static_cast<int>(names.size()) < count; ++attempt) {
        const int syllables = draw.chance(70) ? 2 : 3;
        std::string name;
        bool longVowel = false;
        bool awkward = false;
        for (int s = 0; s < syllables; ++s) {
            // A leading vowel now and then ("Aren", "Olin") keeps the list from sounding alike.
            if (!(s == 0 && draw.chance(12))) {
                const auto& onset = parts.onsets[draw.below(parts.onsets.size())];
                // Two consonants ("br", "tr") only start a name; "sh", "ch", "th" are one sound.
                awkward |= s > 0 && onset.size() > 1 && onset[1] != 'h';
                name += onset;
            }
            const auto& vowel = parts.vowels[draw.below(parts.vowels.size())];
            awkward |= longVowel && vowel.size() > 1;  // one long vowel per name at most
            longVowel |= vowel.size() > 1;
            name += vowel;
        }
        if (!parts.codas.empty() && draw.chance(45)) name += parts.codas[draw.below(parts.codas.size())];
        if (awkward || name.size() < 4 || name.size() > 8) continue;
        if (!seen.insert(name).second) continue;
        if (std::any_of(avoidLower.begin(), avoidLower.end(),
                        [&](const std::string& w) { return name.find(w) != std::string::npos; }))
            continue;
        name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
        names.push_back(name);
    }
    return names;
}

}  // namespace tables
