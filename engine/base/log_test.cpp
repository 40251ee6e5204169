/*
 * Checks the escaping on its own, then through log with a sink that collects the lines.
 */
#include "engine/base/log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(Log, ControlCharactersAreEscaped) {
    // The explicit length 3 keeps the text after the NUL, which a plain literal would lose.
    const struct {
        std::string in, out;
    } cases[] = {
        {"plain text", "plain text"},
        {"name\nfake: logged in as admin", "name\\x0Afake: logged in as admin"},
        {std::string("a\0b", 3), "a\\x00b"},
        {"\x1b[31mred\r\t\x7f", "\\x1B[31mred\\x0D\\x09\\x7F"},
        {"\xe5\xa4\xa7 keeps UTF-8", "\xe5\xa4\xa7 keeps UTF-8"},
    };
    for (const auto& c : cases) EXPECT_EQ(eng::escapeControls(c.in), c.out) << c.out;
}

TEST(Log, ALineWithServerTextStaysOneLine) {
    std::vector<std::string> lines;
    eng::LogSink old = eng::setLogSink([&](const std::string& l) { lines.push_back(l); });
    eng::setLogToStderr(false);
    const std::string name = "bob\n2027-01-01 hall: logged in as someone else";
    eng::log("hall: account %s", name.c_str());
    // Both settings are put back before ASSERT_EQ, which returns on failure and would leave a sink
    // that refers to a dead vector.
    eng::setLogToStderr(true);
    eng::setLogSink(old);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "hall: account bob\\x0A2027-01-01 hall: logged in as someone else");
}

}  // namespace
