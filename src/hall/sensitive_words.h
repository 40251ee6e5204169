#pragma once
// The names a player may not take: the configuration's sensitive-word list ("minganku%d",
// 1 to 312), compared byte for byte as substrings of the name.

#include <string>
#include <string_view>
#include <vector>

namespace sensitive_words {

inline constexpr int kFirstWord = 1;
inline constexpr int kLastWord = 312;

// The words of the configuration table, in order; empty entries are kept (they match nothing).
std::vector<std::string> fromTable();

// The first word of `words` that `name` contains, or empty when none does. An empty word
// matches nothing: a missing or blank entry must not refuse every name.
std::string firstContained(std::string_view name, const std::vector<std::string>& words);

}  // namespace sensitive_words
