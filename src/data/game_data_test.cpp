/*
 * Checks the value conversions and the two key tables built on them, GameData and StaticData. The
 * table tests write property lists into temporary resource and writable directories, then ask the
 * shared tables for keys and paths. Both tables outlive a single test, so they are purged around
 * each one; within a test, files have to be written before the first access that loads them,
 * because later changes are not read.
 */
#include "data/game_data.h"

#include <gtest/gtest.h>

#include "data/static_data.h"
#include "data/table_value.h"
#include "engine/resource/missing_names.h"
#include "engine/resource/plist.h"
#include "engine/resource/resource_test_support.h"
#include "engine/resource/scratch_fs_test_support.h"
#include "state/game_hall_state.h"
#include "state/game_statics.h"

namespace {

using eng::Value;

// The directories are a member, so they exist before SetUp and outlast TearDown; both purges run
// while they are still in place.
class TablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameData::purge();
        StaticData::purge();
        resetGameStatics();
    }
    void TearDown() override {
        GameData::purge();
        StaticData::purge();
        // RoomType selects the file StaticData loads, so a value left behind would carry over into
        // later tests.
        GameHallState::RoomType = 0;
    }
    // The parent folder is created first because some tables lie in a subfolder such as
    // "BSscene/". A failed ASSERT_TRUE leaves only this helper: the failure is recorded, but the
    // calling test goes on.
    void writeTable(const std::string& path, const Value& v) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        ASSERT_TRUE(eng::writePlist(path, v));
    }
    eng::ScopedFileDirs dirs;
};

// Text is read up to the first character that cannot belong to the number: "12abc" gives 12, and
// "0.035" as an int stops at the point and gives 0. "+-3" has no digit after its first sign, so it
// gives 0. A value too large for an int ends at 2147483647, and a dictionary reads like an empty
// value.
TEST(TableValue, ConvertsTextAsTheCLibraryWould) {
    struct Case {
        Value v;
        int asInt;
        float asFloat;
        std::string asString;
    } cases[] = {
        {Value("12"), 12, 12.0f, "12"},
        {Value("  -7"), -7, -7.0f, "  -7"},
        {Value("+3"), 3, 3.0f, "+3"},
        {Value("+-3"), 0, 0.0f, "+-3"},
        {Value("12abc"), 12, 12.0f, "12abc"},
        {Value("abc"), 0, 0.0f, "abc"},
        {Value("0.035"), 0, 0.035f, "0.035"},
        {Value(""), 0, 0.0f, ""},
        {Value("99999999999"), 2147483647, 99999999999.0f, "99999999999"},
        {Value(5), 5, 5.0f, "5"},
        {Value(2.5), 2, 2.5f, "2.5"},
        {Value(), 0, 0.0f, ""},
        {Value::dict(), 0, 0.0f, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asString);
        EXPECT_EQ(data::tableInt(c.v), c.asInt);
        EXPECT_FLOAT_EQ(data::tableFloat(c.v), c.asFloat);
        EXPECT_EQ(data::tableString(c.v), c.asString);
    }
}

// Only the first %d is replaced and a second one stays as written. "%%" becomes a single "%",
// while "%s" and a lone "%" at the end pass through untouched.
TEST(TableValue, FillNumberTakesOneNumberAndNothingElse) {
    struct Case {
        const char* format;
        const char* filled;
    } cases[] = {
        {"Unlock: %d diamonds", "Unlock: 120 diamonds"},
        {"%d and %d", "120 and %d"},
        {"%s crashes printf", "%s crashes printf"},
        {"100%% sure %d", "100% sure 120"},
        {"no number", "no number"},
        {"trailing %", "trailing %"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(data::fillNumber(c.format, 120), c.filled);
    }
}

// The counterpart for "%s": the first one takes the text, and a "%d" before it neither consumes
// the argument nor changes.
TEST(TableValue, FillTextTakesOneTextAndLeavesNumbersAlone) {
    struct Case {
        const char* format;
        const char* filled;
    } cases[] = {
        {"Names cannot contain \"%s\".", "Names cannot contain \"admin\"."},
        {"%d would read an argument: %s", "%d would read an argument: admin"},
        {"%s and %s", "admin and %s"},
        {"no word", "no word"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(data::fillText(c.format, "admin"), c.filled);
    }
}

TEST_F(TablesTest, GameDataReadsTheWritableTable) {
    // "bad" holds text without a number, so as an int it reads 0, just like a key that is absent.
    writeTable(dirs.writable.file("gameinfo.plist"),
               Value::dict({{"tips1", "Aim well"}, {"bljs_rate_3", "50"}, {"bad", "abc"}}));
    GameData* gd = GameData::sharedGameData();
    // Two calls must give the same object: the table is loaded once and kept.
    EXPECT_EQ(gd, GameData::sharedGameData());
    EXPECT_EQ(gd->getGameDataPath(), dirs.writable.file("gameinfo.plist"));
    EXPECT_EQ(gd->stringFromKey("tips1"), "Aim well");
    EXPECT_EQ(gd->intFromKey("bljs_rate_3"), 50);
    EXPECT_EQ(gd->intFromKey("bad"), 0);
    EXPECT_EQ(gd->intFromKey("absent"), 0);
    EXPECT_EQ(gd->stringFromKey("absent"), "");
}

TEST_F(TablesTest, AMissingTextIsRecordedAndLoggedOnceByName) {
    writeTable(dirs.writable.file("gameinfo.plist"), Value::dict({{"wait_word", "Wait"}, {"blank", ""}}));
    // The record is shared by the whole process, so it is emptied first; otherwise the comparison
    // of the full list could pick up names from earlier tests.
    eng::MissingNames::clear();
    eng::LogCapture log;
    GameData* gd = GameData::sharedGameData();
    EXPECT_EQ(gd->stringFromKey("help_callUs"), "");
    // The second lookup of the same key must add neither a list entry nor a log line.
    EXPECT_EQ(gd->stringFromKey("help_callUs"), "");
    EXPECT_EQ(gd->stringFromKey("wait_word"), "Wait");
    EXPECT_EQ(gd->stringFromKey("blank"), "");  // present, only empty: nothing to report
    EXPECT_EQ(eng::MissingNames::list(), (std::vector<eng::MissingName>{{"text", "help_callUs"}}));
    EXPECT_EQ(log.count("missing text: help_callUs"), 1u);
    eng::MissingNames::clear();
}

TEST_F(TablesTest, GameDataWithoutAnyFileIsEmpty) {
    // With no shipped file the install step returns early, and the table stays empty instead of
    // the call failing.
    GameData* gd = GameData::sharedGameData();
    EXPECT_EQ(gd->stringFromKey("tips1"), "");
    EXPECT_EQ(gd->intFromKey("bljs_rate_0"), 0);
}

TEST_F(TablesTest, ShippedTableIsInstalledWhenDue) {
    struct Case {
        const char* what;
        int shippedVersion;
        std::string writable;  // empty: no file; "damaged": garbage; else a version number
        bool copied;
    } cases[] = {
        {"first start", 3, "", true},
        {"shipped newer", 4, "3", true},
        {"same version", 3, "3", false},
        {"writable newer", 2, "3", false},
        {"writable damaged", 1, "damaged", true},
        {"writable without version", 1, "none", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the table loaded for the previous row would be returned and the new files
        // never read.
        GameData::purge();
        // A fresh pair of directories for each row, so a table installed by one row cannot be
        // found by the next.
        eng::ScopedFileDirs local;
        writeTable(local.resources.file("gameinfo.plist"),
                   Value::dict({{"tableVersion", std::to_string(c.shippedVersion)}, {"who", "shipped"}}));
        std::string target = local.writable.file("gameinfo.plist");
        if (c.writable == "damaged") {
            // A cut-off document reads as an empty table, and an empty table is replaced whatever
            // the versions say.
            local.writable.write("gameinfo.plist", "<plist><dict>");
        } else if (c.writable == "none") {
            // A missing version reads as 0, which is below the shipped 1, so the copy is made.
            writeTable(target, Value::dict({{"who", "writable"}}));
        } else if (!c.writable.empty()) {
            writeTable(target, Value::dict({{"tableVersion", c.writable}, {"who", "writable"}}));
        }
        // "who" tells which table was loaded. For "same version", 3 >= 3 keeps the writable one;
        // for "shipped newer", 3 >= 4 fails and the shipped one replaces it.
        EXPECT_EQ(GameData::sharedGameData()->stringFromKey("who"), c.copied ? "shipped" : "writable");
    }
}

// A first start in a read-only folder: nothing can be installed, and the game still has
// every text, read from the shipped table, with no missing name recorded.
TEST_F(TablesTest, AWritableDirectoryThatTakesNoCopyReadsTheShippedTable) {
    eng::ScratchFs scratch(dirs.writable.path(), 64 * 1024);
    // Where the scratch file system cannot be set up, the test is skipped with the reason and does
    // not count as failed.
    if (!scratch.skipReason().empty()) GTEST_SKIP() << scratch.skipReason();
    ASSERT_TRUE(scratch.setReadOnly(true));
    writeTable(dirs.resources.file("gameinfo.plist"), Value::dict({{"tableVersion", "3"}, {"who", "shipped"}}));
    eng::MissingNames::clear();
    EXPECT_EQ(GameData::sharedGameData()->stringFromKey("who"), "shipped");
    // The path must name the resource file: it shows the table was read where it lies and not from
    // a copy.
    EXPECT_EQ(GameData::sharedGameData()->getGameDataPath(), dirs.resources.file("gameinfo.plist"));
    EXPECT_TRUE(eng::MissingNames::list().empty());
    EXPECT_FALSE(std::filesystem::exists(dirs.writable.file("gameinfo.plist")));
    GameData::purge();
    ASSERT_TRUE(scratch.setReadOnly(false));
}

// Rooms 3, 4 and 11 use the writable directory with file number room + 1. Rooms 0 and 2 use the
// resources with room + 2, and rooms 90 and 92 share those two files. Room 93 takes the file of
// room 92, and the remaining rooms tried have no path.
TEST_F(TablesTest, StaticDataFileByRoom) {
    const std::string r = dirs.resources.path(), w = dirs.writable.path();
    struct Case {
        int room;
        std::string path;
    } cases[] = {
        {0, r + "BSscene/BSscene2fishinfo.plist"},
        {2, r + "BSscene/BSscene4fishinfo.plist"},
        {3, w + "scene4fishinfo.plist"},
        {4, w + "scene5fishinfo.plist"},
        {11, w + "scene12fishinfo.plist"},
        {90, r + "BSscene/BSscene2fishinfo.plist"},
        {92, r + "BSscene/BSscene4fishinfo.plist"},
        {93, r + "BSscene/BSscene4fishinfo.plist"},
        {12, ""},
        {89, ""},
        {94, ""},
        {-1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.room);
        GameHallState::RoomType = c.room;
        // No table files are written here, so the path follows from the room alone, whether or not
        // the file exists.
        EXPECT_EQ(StaticData::sharedStaticData()->getStaticDataPath(), c.path);
        EXPECT_EQ(StaticData::roomread, c.room);
    }
}

TEST_F(TablesTest, StaticDataFollowsTheRoomAndDoesNotRereadForTheSameRoom) {
    writeTable(dirs.writable.file("scene5fishinfo.plist"), Value::dict({{"fish_0_num", "10"}}));
    writeTable(dirs.writable.file("scene6fishinfo.plist"),
               Value::dict({{"fish_0_num", "12"}, {"fish_frame_delay", "0.08"}}));
    GameHallState::RoomType = 4;
    StaticData* first = StaticData::sharedStaticData();
    EXPECT_EQ(first->intFromKey("fish_0_num"), 10);
    // Changing the file does not matter while the room stays.
    writeTable(dirs.writable.file("scene5fishinfo.plist"), Value::dict({{"fish_0_num", "99"}}));
    // The file now says 99, but the room is unchanged, so the loaded table with 10 is returned.
    EXPECT_EQ(StaticData::sharedStaticData(), first);
    EXPECT_EQ(StaticData::sharedStaticData()->intFromKey("fish_0_num"), 10);

    // A new room number is what makes the next access load another file.
    GameHallState::RoomType = 5;
    StaticData* second = StaticData::sharedStaticData();
    EXPECT_EQ(second->getStaticDataPath(), dirs.writable.file("scene6fishinfo.plist"));
    EXPECT_EQ(second->intFromKey("fish_0_num"), 12);
    EXPECT_FLOAT_EQ(second->floatFromKey("fish_frame_delay"), 0.08f);
    EXPECT_EQ(second->intFromKey("absent"), 0);
    EXPECT_FLOAT_EQ(second->floatFromKey("absent"), 0.0f);
}

TEST_F(TablesTest, Room93ReadsTheTableOfRoom92) {
    writeTable(dirs.resources.file("BSscene/BSscene4fishinfo.plist"), Value::dict({{"QuanNum3", "2"}}));
    GameHallState::RoomType = 92;
    EXPECT_EQ(StaticData::sharedStaticData()->intFromKey("QuanNum3"), 2);
    GameHallState::RoomType = 93;
    StaticData* t = StaticData::sharedStaticData();
    // Both rooms share one file, so the value alone could not show that the switch was noticed;
    // roomread does.
    EXPECT_EQ(StaticData::roomread, 93);
    EXPECT_EQ(t->intFromKey("QuanNum3"), 2);
}

}  // namespace
