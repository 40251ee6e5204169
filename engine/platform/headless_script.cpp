/*
 * Turns script text into a list of checked commands without running any of them. parseScript cuts
 * the text into lines, looks up the first word in the command table, splits the rest with
 * splitWords or keeps it whole, and then applies the argument count and the command's own check.
 * The first line that fails ends the parse and leaves no lines in the result, so a caller cannot
 * play half a script. The number parsers serve such checks and also the handlers that run later.
 */
#include "engine/platform/headless_script.h"

#include <charconv>
#include <cmath>

namespace eng {
namespace {

// The carriage return counts as a blank so that files with CRLF line ends parse like the others.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The result points into the caller's text and is valid just as long as that text is.
std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

std::string countText(int n) { return n == 1 ? "1 argument" : std::to_string(n) + " arguments"; }

}  // namespace

std::string ScriptError::describe() const {
    return "line " + std::to_string(line) + ": " + message + " (" + text + ")";
}

std::optional<std::vector<std::string>> splitWords(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    // inWord is kept apart from word being empty, so that "" still yields one empty word.
    bool inWord = false, quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (quoted) {
            // A backslash before anything else is an ordinary character: \n inside quotes stays
            // two characters.
            if (c == '\\' && i + 1 < text.size() && (text[i + 1] == '"' || text[i + 1] == '\\')) {
                word += text[++i];
            } else if (c == '"') {
                // A closing quote does not end the word, so say" it" becomes the single word: say
                // it.
                quoted = false;
            } else {
                word += c;
            }
        } else if (c == '"') {
            quoted = inWord = true;
        } else if (isBlank(c)) {
            if (inWord) words.push_back(std::move(word));
            // The string may have been moved from, which leaves its content unspecified until it
            // is cleared.
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (quoted) return std::nullopt;
    if (inWord) words.push_back(std::move(word));
    return words;
}

std::optional<double> parseNumber(std::string_view word) {
    double v = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
    // from_chars stops at the first character that does not fit, so 12px is caught by comparing
    // the end. It also reads inf and nan, which isfinite turns down.
    if (ec != std::errc() || end != word.data() + word.size() || word.empty() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<int64_t> parseCount(std::string_view word) {
    int64_t v = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
    // A value too large for 64 bits is reported through ec; a leading plus is not accepted by
    // from_chars.
    if (ec != std::errc() || end != word.data() + word.size() || word.empty() || v < 0)
        return std::nullopt;
    return v;
}

std::string checkNumbers(const std::vector<std::string>& args) {
    for (const auto& a : args)
        if (!parseNumber(a)) return "\"" + a + "\" is not a number";
    return {};
}

ParsedScript parseScript(std::string_view text, const CommandTable& commands) {
    ParsedScript out;
    int number = 0;
    // Reads number by reference and so reports the line being parsed at that moment. Lines parsed
    // earlier are dropped.
    auto fail = [&](std::string_view lineText, std::string message) {
        out.lines.clear();
        out.error = ScriptError{number, std::string(lineText), std::move(message)};
        return out;
    };
    size_t pos = 0;
    for (bool last = false; !last;) {
        size_t nl = text.find('\n', pos);
        last = nl == std::string_view::npos;
        std::string_view line = trim(text.substr(pos, last ? std::string_view::npos : nl - pos));
        // On the last line nl is npos and the sum wraps to 0, but pos is not read again.
        pos = nl + 1;
        ++number;
        if (line.empty() || line.front() == '#') continue;

        size_t cut = 0;
        while (cut < line.size() && !isBlank(line[cut])) ++cut;
        std::string name(line.substr(0, cut));
        std::string_view rest = trim(line.substr(cut));

        auto it = commands.find(name);
        if (it == commands.end()) return fail(line, "unknown command \"" + name + "\"");
        const ScriptCommand& cmd = it->second;

        ScriptLine parsed;
        parsed.number = number;
        parsed.text = std::string(line);
        parsed.command = name;
        if (cmd.style == ArgStyle::RestOfLine) {
            // There is one argument even when the rest is empty, and the argument limits do not
            // apply.
            parsed.args.emplace_back(rest);
        } else {
            auto words = splitWords(rest);
            if (!words) return fail(line, "a quote is not closed");
            parsed.args = std::move(*words);
            int n = static_cast<int>(parsed.args.size());
            if (n < cmd.minArgs || n > cmd.maxArgs) {
                std::string want = cmd.minArgs == cmd.maxArgs
                                       ? countText(cmd.minArgs)
                                       : std::to_string(cmd.minArgs) + " to " + countText(cmd.maxArgs);
                return fail(line, name + " takes " + want + ", got " + std::to_string(n) +
                                      (cmd.usage.empty() ? "" : "; write: " + cmd.usage));
            }
        }
        // Runs after the count has been accepted, so a check may index its arguments up to
        // minArgs.
        if (cmd.check) {
            std::string problem = cmd.check(parsed.args);
            if (!problem.empty())
                return fail(line, problem + (cmd.usage.empty() ? "" : "; write: " + cmd.usage));
        }
        out.lines.push_back(std::move(parsed));
    }
    return out;
}

}  // namespace eng
