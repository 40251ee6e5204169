#pragma once
// Reader of the authored table sources (gameinfo.txt and the word lists).
//
// Syntax of a table source, one statement per line:
//   # comment                       a line whose first non-blank character is '#'
//   key = value                     one entry; the value is the rest of the line, trimmed
//                                   (it may itself contain '#', the game's line separator)
//   @list family FIRST = v1 v2 ...  a numbered family: `family` holds one "%d", the values
//                                   are whitespace-separated and take the indices FIRST,
//                                   FIRST + 1, ... in order
// Blank lines are ignored. Entries keep the order in which they are written.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tables {

using Entry = std::pair<std::string, std::string>;

struct SourceError {
    int line = 0;  // 1-based line of the offending statement, 0 for the whole file
    std::string message;
};

struct ParsedSource {
    std::vector<Entry> entries;
    std::optional<SourceError> error;  // set on the first bad statement; entries stop there
};

ParsedSource parseTableSource(std::string_view text);

// One item per non-blank, non-comment line, trimmed (the word and name lists).
std::vector<std::string> parseLineList(std::string_view text);

// Fills the single "%d" of `family` with `index`.
std::string expandFamily(std::string_view family, int index);

}  // namespace tables
