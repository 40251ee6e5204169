#pragma once
// Player names for robots and for the random-name button: short, pronounceable, distinct.

#include <string>
#include <vector>

namespace tables {

struct NameParts {
    std::vector<std::string> onsets;  // consonant starts of a syllable
    std::vector<std::string> vowels;  // syllable nuclei
    std::vector<std::string> codas;   // consonants that may close the last syllable
};

// `count` distinct names, the same for the same parts and seed. A name never contains one of
// `avoid` (compared without case), so a random name is never refused by the name filter.
// Returns fewer names when the parts cannot make enough.
std::vector<std::string> makeRobotNames(const NameParts& parts, int count, unsigned seed,
                                        const std::vector<std::string>& avoid);

// True when `text` contains `word`, ignoring ASCII case.
bool containsIgnoringCase(const std::string& text, const std::string& word);

}  // namespace tables
