/*
 * Runs the script parser and its helpers on tables of inputs, with no runner or game involved. The
 * command table built here has fixed word counts, argument checks and one free-text command, which
 * is enough to reach the parser's different errors. One group of tests looks at whole scripts,
 * good and bad, and the other at splitWords and the number parsers on their own.
 */
#include "engine/platform/headless_script.h"

#include <gtest/gtest.h>

namespace eng {
namespace {

// A small table shaped like the runner's: fixed counts, a number check, free text.
CommandTable table() {
    CommandTable t;
    // Parsing does not call the handlers, so a single one that does nothing serves the whole
    // table.
    auto run = [](HeadlessRunner&, const ScriptLine&, std::string&) { return true; };
    ScriptCommand tap{ArgStyle::Words, 2, 2, "tap X Y", checkNumbers, run};
    ScriptCommand wait{ArgStyle::Words, 1, 1, "wait FRAMES",
                       [](const std::vector<std::string>& a) -> std::string {
                           // a[0] exists because the limits of one and one are enforced before the
                           // check runs.
                           return parseCount(a[0]) ? "" : "\"" + a[0] + "\" is not a number of frames";
                       },
                       run};
    ScriptCommand text{ArgStyle::Words, 1, 1, "text \"...\"", nullptr, run};
    ScriptCommand quit{ArgStyle::Words, 0, 0, "quit", nullptr, run};
    // The limits of 0 are not consulted for this style; the rest of the line still arrives as one
    // argument.
    ScriptCommand log{ArgStyle::RestOfLine, 0, 0, "log TEXT", nullptr, run};
    t.emplace("tap", tap);
    t.emplace("wait", wait);
    t.emplace("text", text);
    t.emplace("quit", quit);
    t.emplace("log", log);
    return t;
}

// The message is a part of the expected text, so a case may leave out the usage hint at the end.
struct BadCase {
    const char* script;
    int line;
    const char* message;
};

TEST(HeadlessScriptTest, TheFirstBadLineIsNamedWithItsNumberAndText) {
    const BadCase cases[] = {
        {"wait 1\ntapp 10 20\n", 2, "unknown command \"tapp\""},
        {"# intro\n\nwait 2\ntap 10\n", 4, "tap takes 2 arguments, got 1; write: tap X Y"},
        {"tap 10 twenty", 1, "\"twenty\" is not a number; write: tap X Y"},
        {"tap 10 nan", 1, "\"nan\" is not a number"},
        {"wait -5", 1, "\"-5\" is not a number of frames"},
        {"wait 2.5", 1, "\"2.5\" is not a number of frames"},
        {"text \"unfinished", 1, "a quote is not closed"},
        {"quit now", 1, "quit takes 0 arguments, got 1"},
        {"wait 1\r\nwait x\r\n", 2, "\"x\" is not a number of frames"},
        {"wait 1\nfoo\nbar\n", 2, "unknown command \"foo\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        ParsedScript p = parseScript(c.script, table());
        // Stops the test here on a wrong success, since the error is dereferenced below.
        ASSERT_FALSE(p.ok());
        EXPECT_TRUE(p.lines.empty());
        EXPECT_EQ(p.error->line, c.line);
        EXPECT_NE(p.error->message.find(c.message), std::string::npos) << p.error->message;
    }
    ParsedScript p = parseScript("wait 1\n  tapp 1 2  \n", table());
    // The quoted line has lost the blanks around it.
    EXPECT_EQ(p.error->describe(), "line 2: unknown command \"tapp\" (tapp 1 2)");
}

TEST(HeadlessScriptTest, AGoodScriptKeepsItsLinesAndArguments) {
    // Of the eight lines, the comment and the empty one are skipped. Six commands remain, the
    // first numbered 3 and the last, which has no newline, numbered 8.
    ParsedScript p = parseScript(
        "# set-up\n"
        "\n"
        "  wait 30\n"
        "tap 512 384.5\n"
        "text \"player \\\"one\\\"\"\n"
        "log   hello # not a comment \"here\"\n"
        "log\n"
        "quit",
        table());
    ASSERT_TRUE(p.ok()) << p.error->describe();
    ASSERT_EQ(p.lines.size(), 6u);
    EXPECT_EQ(p.lines[0].number, 3);
    EXPECT_EQ(p.lines[0].args, std::vector<std::string>{"30"});
    EXPECT_EQ(p.lines[1].args, (std::vector<std::string>{"512", "384.5"}));
    EXPECT_EQ(p.lines[2].args, std::vector<std::string>{"player \"one\""});
    // Free text keeps its # and its quotes; just the blanks between the command and the text are
    // removed.
    EXPECT_EQ(p.lines[3].args, std::vector<std::string>{"hello # not a comment \"here\""});
    // A bare log has one empty argument, not none.
    EXPECT_EQ(p.lines[4].args, std::vector<std::string>{""});
    EXPECT_EQ(p.lines[5].command, "quit");
    EXPECT_EQ(p.lines[5].number, 8);

    EXPECT_TRUE(parseScript("", table()).ok());
    EXPECT_TRUE(parseScript("\n\n# only comments\n", table()).lines.empty());
}

struct WordsCase {
    const char* text;
    std::vector<std::string> words;
};

TEST(HeadlessScriptTest, WordsSplitOnBlanksAndQuotesGroupThem) {
    // A pair of quotes with nothing inside is one empty word, while empty text has no words at
    // all. Quotes in the middle of a word join on to it, and \n within quotes stays a backslash
    // and an n.
    const WordsCase cases[] = {
        {"a  b\tc", {"a", "b", "c"}},
        {"\"two words\" x", {"two words", "x"}},
        {"\"\"", {""}},
        {"say\" it\"", {"say it"}},
        {"\"back\\\\slash\"", {"back\\slash"}},
        {"\"keep \\n as is\"", {"keep \\n as is"}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto w = splitWords(c.text);
        ASSERT_TRUE(w);
        EXPECT_EQ(*w, c.words);
    }
    EXPECT_FALSE(splitWords("\"open"));
    // The last quote is escaped and belongs to the word, so the opening one is never closed.
    EXPECT_FALSE(splitWords("\"escaped end\\\""));
}

TEST(HeadlessScriptTest, NumbersAndCounts) {
    EXPECT_EQ(parseNumber("-3.5"), -3.5);
    EXPECT_EQ(parseNumber("1e2"), 100.0);
    EXPECT_FALSE(parseNumber("12px"));
    EXPECT_FALSE(parseNumber(""));
    // from_chars does read inf as a number; the test for a finite value is what rejects it.
    EXPECT_FALSE(parseNumber("inf"));
    EXPECT_EQ(parseCount("36060"), 36060);
    EXPECT_FALSE(parseCount("+1"));
    // Twenty nines exceed the largest 64-bit value, about 9.2e18, and give no result instead of a
    // clipped one.
    EXPECT_FALSE(parseCount("99999999999999999999"));
}

}  // namespace
}  // namespace eng
