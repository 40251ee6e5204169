#pragma once
// The headless script language: one command per line, words separated by blanks.
//
//   wait 30
//   tap 512 384
//   text "player one"
//   # a comment; blank lines are ignored too
//
// A word in double quotes may hold blanks; \" and \\ stand for " and \ inside quotes.
// Commands are looked up in a CommandTable, which says how many words each takes and
// checks them, so a whole script is checked before anything runs. Commands whose argument
// is free text (log) take the rest of the line as it stands.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class HeadlessRunner;

struct ScriptLine {
    int number = 0;    // from 1
    std::string text;  // the line as written, without surrounding blanks
    std::string command;
    std::vector<std::string> args;
};

enum class ArgStyle {
    Words,      // blank-separated words, quotes group
    RestOfLine  // one argument: everything after the command (may be empty)
};

struct ScriptCommand {
    ArgStyle style = ArgStyle::Words;
    int minArgs = 0;
    int maxArgs = 0;
    // How to write it, for error messages: "tap X Y".
    std::string usage;
    // Checks the arguments before any frame runs; returns "" or what is wrong.
    std::function<std::string(const std::vector<std::string>& args)> check;
    // Runs the line; returns false with `error` set to fail the run.
    std::function<bool(HeadlessRunner& runner, const ScriptLine& line, std::string& error)> run;
};

using CommandTable = std::map<std::string, ScriptCommand, std::less<>>;

struct ScriptError {
    int line = 0;
    std::string text;
    std::string message;
    // "line 3: unknown command "tapp" (tapp 10 20)"
    std::string describe() const;
};

struct ParsedScript {
    std::vector<ScriptLine> lines;
    std::optional<ScriptError> error;  // the first bad line; `lines` is then empty
    bool ok() const { return !error.has_value(); }
};

ParsedScript parseScript(std::string_view text, const CommandTable& commands);

// Splits into words (quotes group, see above); nullopt for an unterminated quote.
std::optional<std::vector<std::string>> splitWords(std::string_view text);

// Argument helpers for checks and handlers.
// A finite decimal number ("12", "-3.5", "1e2").
std::optional<double> parseNumber(std::string_view word);
// A whole number from 0 up.
std::optional<int64_t> parseCount(std::string_view word);
// "" when every argument is a number, else what is wrong with the first that is not.
std::string checkNumbers(const std::vector<std::string>& args);

}  // namespace eng
