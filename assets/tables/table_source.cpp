/*
 * Parses line-based table text into key and value entries, or into a plain list of lines.
 * forEachLine cuts, trims and numbers the lines from 1; parseTableSource takes each as a single
 * entry or as an @list that spreads its values over numbered keys. The first bad line stops the
 * parse with its number in the error, and entries read before it stay in the result.
 */
#include "table_source.h"

#include <charconv>

namespace tables {
namespace {

std::string_view trim(std::string_view s) {
    // The carriage return is here so that files with CRLF line ends read the same.
    const char* blanks = " \t\r";
    const auto first = s.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(blanks);
    return s.substr(first, last - first + 1);
}

// Lines arrive trimmed, so blank ones are empty here. A # counts only at the start: in "a = b # c"
// it stays in the value.
bool isComment(std::string_view line) { return line.empty() || line.front() == '#'; }

std::vector<std::string_view> splitWords(std::string_view s) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        size_t j = i;
        while (j < s.size() && s[j] != ' ' && s[j] != '\t') ++j;
        if (j > i) words.push_back(s.substr(i, j - i));
        i = j;
    }
    return words;
}

// The first percent sign must begin the only %d: "fish%d" passes, "a%d_%d" and "5%_%d" do not.
bool oneIndexField(std::string_view family) {
    const auto at = family.find("%d");
    return at != std::string_view::npos && family.find('%', at + 2) == std::string_view::npos &&
           family.find('%') == at;
}

// fn returns false to stop early. Text ending in a line break yields one more, empty line, which
// both callers skip.
template <typename Fn>
void forEachLine(std::string_view text, Fn fn) {
    int number = 0;
    size_t start = 0;
    while (start <= text.size()) {
        const auto end = text.find('\n', start);
        const auto line = text.substr(start, end == std::string_view::npos ? text.size() - start
                                                                             : end - start);
        ++number;
        if (!fn(number, trim(line))) return;
        if (end == std::string_view::npos) return;
        start = end + 1;
    }
}

}  // namespace

// family must contain %d, which parseTableSource checks through oneIndexField first; "fish%d" with
// 7 gives "fish7".
std::string expandFamily(std::string_view family, int index) {
    const auto at = family.find("%d");
    std::string out(family.substr(0, at));
    out += std::to_string(index);
    out += family.substr(at + 2);
    return out;
}

ParsedSource parseTableSource(std::string_view text) {
    ParsedSource parsed;
    forEachLine(text, [&](int number, std::string_view line) {
        if (isComment(line)) return true;
        auto fail = [&](std::string message) {
            parsed.error = SourceError{number, std::move(message)};
            return false;
        };
        // Only the first = splits the line, so a value may contain more of them.
        const auto eq = line.find('=');
        if (eq == std::string_view::npos) return fail("expected 'key = value'");
        const auto left = trim(line.substr(0, eq));
        const auto right = trim(line.substr(eq + 1));
        if (left.rfind("@list", 0) == 0) {
            const auto head = splitWords(left);
            int first = 0;
            if (head.size() != 3) return fail("expected '@list family FIRST = values'");
            const auto [ptr, ec] = std::from_chars(head[2].data(), head[2].data() + head[2].size(), first);
            // The pointer check rejects trailing characters, as in "3x".
            if (ec != std::errc() || ptr != head[2].data() + head[2].size())
                return fail("bad first index '" + std::string(head[2]) + "'");
            if (!oneIndexField(head[1])) return fail("a family needs exactly one %d");
            const auto values = splitWords(right);
            if (values.empty()) return fail("a family needs at least one value");
            // "@list fish%d 3 = a b" gives fish3 = a and fish4 = b.
            for (size_t i = 0; i < values.size(); ++i)
                parsed.entries.emplace_back(expandFamily(head[1], first + static_cast<int>(i)),
                                            std::string(values[i]));
            return true;
        }
        // Only the key is checked; an empty value is accepted.
        if (left.empty() || left.find_first_of(" \t") != std::string_view::npos)
            return fail("a key is one word");
        parsed.entries.emplace_back(std::string(left), std::string(right));
        return true;
    });
    return parsed;
}

std::vector<std::string> parseLineList(std::string_view text) {
    std::vector<std::string> items;
    forEachLine(text, [&](int, std::string_view line) {
        if (!isComment(line)) items.emplace_back(line);
        return true;
    });
    return items;
}

}  // namespace tables
