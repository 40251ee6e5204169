/*
 * Tests the word search on hand-made lists and the loading of the list from a table file. The
 * loading test writes its own table, purges the shared GameData around it, and then feeds the
 * loaded list to the same search.
 */
#include "hall/sensitive_words.h"

#include <gtest/gtest.h>

#include "data/game_data.h"
#include "engine/base/log.h"
#include "engine/resource/plist.h"
#include "engine/resource/resource_test_support.h"

namespace {

using sensitive_words::firstContained;

TEST(SensitiveWords, AWordAnywhereInTheNameIsFoundAsBytes) {
    const std::vector<std::string> words = {"admin", "gm", "\xe7\xae\xa1"};  // the last one a CJK character
    struct Case {
        const char* name;
        const char* found;
    } cases[] = {
        {"admin", "admin"},         {"xxadminyy", "admin"}, {"myadmin", "admin"},
        {"Admin", ""},              {"adm in", ""},         {"gmail", "gm"},
        {"a\xe7\xae\xa1z", "\xe7\xae\xa1"},                 {"", ""},
        {"\xff\xfe\xe7", ""},       // not UTF-8: compared as bytes all the same
    };
    // Matching respects case and spaces, and "gmail" is refused for its first two letters. The
    // last row ends in the first byte of the CJK word only, which is no match.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(firstContained(c.name, words), c.found);
    }
}

TEST(SensitiveWords, AnEmptyEntryMatchesNothing) {
    EXPECT_EQ(firstContained("Nemo", {"", "", ""}), "");
    EXPECT_EQ(firstContained("Nemo", {}), "");
    EXPECT_EQ(firstContained("bad Nemo", {"", "bad"}), "bad");
}

TEST(SensitiveWords, TheTableListIsReadFromOneTo312AndMissingEntriesStayEmpty) {
    eng::ScopedFileDirs dirs;
    eng::setLogToStderr(false);
    eng::resetLogOnce();
    GameData::purge();
    // Entries 0 and 313 lie just outside the range, so reading one too many at either end would
    // show.
    ASSERT_TRUE(eng::writePlist(dirs.writable.file(GameData::kFileName),
                                eng::Value::dict({{"minganku0", "never read"}, {"minganku1", "shark"},
                                                  {"minganku312", "whale"}, {"minganku313", "never read"}})));
    GameData::purge();
    const std::vector<std::string> words = sensitive_words::fromTable();
    ASSERT_EQ(words.size(), 312u);
    EXPECT_EQ(words.front(), "shark");
    EXPECT_EQ(words.back(), "whale");
    EXPECT_EQ(firstContained("Nemo", words), "") << "310 empty entries must not refuse a name";
    EXPECT_EQ(firstContained("never read", words), "");
    GameData::purge();
    // The log setting is shared by the whole process, so it is restored for later tests.
    eng::setLogToStderr(true);
}

}  // namespace
