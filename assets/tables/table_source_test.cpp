/*
 * Checks the source parser on small literal texts: one good source is compared entry by entry, a
 * table of bad ones must each report the right line, and a word list must lose its blank and
 * comment lines.
 */
#include "table_source.h"

#include <gtest/gtest.h>

namespace tables {
namespace {

TEST(TableSourceTest, ReadsKeysFamiliesAndComments) {
    const auto parsed = parseTableSource(
        "# a comment\n"
        "\n"
        "title = Open#for %d coins  \n"
        "@list rate_%d 3 = 10 20\t30\n"
        "   # indented comment\n"
        "bs_room_%d_x = literal\n");
    ASSERT_FALSE(parsed.error);
    // The '#' inside the title survives because it does not start the line, and the tab separates
    // values as a space does, so indices 3, 4 and 5 take 10, 20 and 30.
    const std::vector<Entry> expected{{"title", "Open#for %d coins"},
                                      {"rate_3", "10"},
                                      {"rate_4", "20"},
                                      {"rate_5", "30"},
                                      {"bs_room_%d_x", "literal"}};
    EXPECT_EQ(parsed.entries, expected);
}

TEST(TableSourceTest, NamesTheLineOfABadStatement) {
    struct Case {
        const char* text;
        int line;
    };
    const Case cases[] = {
        {"a = 1\nno equals sign\n", 2},
        {"two words = 1\n", 1},
        {"a = 1\n\n@list fam_%d x = 1 2\n", 3},      // the first index is not a number
        {"@list fam 1 = 1 2\n", 1},                   // no %d
        {"@list fam_%d_%d 1 = 1\n", 1},               // two fields
        {"@list fam_%d 1 =\n", 1},                    // no values
        {"@list fam_%d = 1 2\n", 1},                  // no first index
    };
    for (const auto& c : cases) {
        const auto parsed = parseTableSource(c.text);
        // Must be an ASSERT, since the next line dereferences the error.
        ASSERT_TRUE(parsed.error) << c.text;
        EXPECT_EQ(parsed.error->line, c.line) << c.text;
    }
}

TEST(TableSourceTest, ListsSkipBlanksAndComments) {
    EXPECT_EQ(parseLineList("# header\n admin \n\nfree coins\n#x\n"),
              (std::vector<std::string>{"admin", "free coins"}));
}

}  // namespace
}  // namespace tables
