/*
 * Checks how path text becomes paths and how the store files those paths. The LocusParser tests
 * hand text straight to parseLocusFile and classifySmallPath. The GameDataXuTest tests write an
 * archive into a scoped writable directory, run a loader on a fresh store and read the maps back
 * through the getters. Those getters return copies, so a test must fetch a map again after a
 * change to see it. The x of a sample often serves as a marker that tells which file a path came
 * from.
 */
#include "fishing/game_data_xu.h"

#include <gtest/gtest.h>

#include "engine/resource/resource_test_support.h"
#include "fishing/locus_test_support.h"

namespace {

// The two axes scale by different factors, 1024 / 960 = 1.0667 and 768 / 640 = 1.2, so a mix-up of
// width and height would show in the results.
const eng::Size k1024x768(1024, 768);

// x becomes 480 * 1024 / 960 = 512 and y 320 * 768 / 640 = 384, while the angle stays at 90
// because it is in degrees and not a length. With the group argument false, elapsed starts at 0
// although the interval is 2.5.
TEST(LocusParser, SampleIsScaledToTheVisibleSize) {
    LocusParse p = parseLocusFile("(480,320)90]3|{1,4}2.5E", k1024x768, false);
    ASSERT_EQ(p.paths.size(), 1u);
    const locusInfo& path = p.paths[0];
    ASSERT_EQ(path.points.size(), 1u);
    EXPECT_FLOAT_EQ(path.points[0].x, 512.0f);
    EXPECT_FLOAT_EQ(path.points[0].y, 384.0f);
    EXPECT_FLOAT_EQ(path.points[0].angle, 90.0f);
    EXPECT_EQ(path.fishKinds, std::vector<int32_t>{3});
    EXPECT_EQ(path.minCount, 1);
    EXPECT_EQ(path.maxCount, 4);
    EXPECT_FLOAT_EQ(path.interval, 2.5f);
    EXPECT_FALSE(path.isCreate);
    EXPECT_FLOAT_EQ(path.elapsed, 0.0f);
    EXPECT_FALSE(p.droppedOpenPath);
    EXPECT_FALSE(p.textAfterWord);
}

// The two flags tell apart the ways a file can end early. A line break after N ends the word with
// text still behind it, which sets textAfterWord; text glued to E does not, because E has already
// closed the file. droppedOpenPath needs a path that was begun, so empty text and plain white
// space leave it false.
TEST(LocusParser, FileShapes) {
    struct Case {
        const char* what;
        const char* text;
        size_t paths;
        bool dropped;
        bool after;
    } cases[] = {
        {"two paths", "(1,2)3]1|{1,2}1N(4,5)6]2|{1,2}2E", 2, false, false},
        {"leading white space is skipped", " \t\n(1,2)3]1|{1,2}1E", 1, false, false},
        {"a line break ends the file", "(1,2)3]1|{1,2}1N\n(4,5)6]2|{1,2}2E", 1, false, true},
        {"text after E is ignored", "(1,2)3]1|{1,2}1Egarbage(4,5)6]N", 1, false, false},
        {"path not closed is dropped", "(1,2)3]1|{1,2}1N(4,5)6]", 1, true, false},
        {"end of word without E still keeps closed paths", "(1,2)3]1|{1,2}1N", 1, false, false},
        {"empty", "", 0, false, false},
        {"only white space", " \n ", 0, false, false},
        {"readability brackets and letters skipped", "[(1,2)3]]x1|y{1,2}z1E", 1, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LocusParse p = parseLocusFile(c.text, eng::Size(960, 640), false);
        EXPECT_EQ(p.paths.size(), c.paths);
        EXPECT_EQ(p.droppedOpenPath, c.dropped);
        EXPECT_EQ(p.textAfterWord, c.after);
    }
}

TEST(LocusParser, NumbersAsTheCLibraryReadsThem) {
    // 960 x 640 keeps the scale at 1.
    LocusParse p = parseLocusFile("(-12.5,.5)-90]-3|12.9|--4|{2,7}0.025N(1-2,3..4)5]E",
                                  eng::Size(960, 640), false);
    // Reading a number stops at the first character that does not fit: 12.9 as a kind gives 12,
    // "1-2" gives 1 and "3..4" gives 3. "--4" has no leading number and gives kind 0, which is
    // kept in the list and not skipped. The second path names no kinds and no interval, so it
    // closes with an empty list and 0.
    ASSERT_EQ(p.paths.size(), 2u);
    const locusInfo& a = p.paths[0];
    EXPECT_FLOAT_EQ(a.points[0].x, -12.5f);
    EXPECT_FLOAT_EQ(a.points[0].y, 0.5f);
    EXPECT_FLOAT_EQ(a.points[0].angle, -90.0f);
    EXPECT_EQ(a.fishKinds, (std::vector<int32_t>{-3, 12, 0}));
    EXPECT_FLOAT_EQ(a.interval, 0.025f);
    const locusInfo& b = p.paths[1];
    EXPECT_FLOAT_EQ(b.points[0].x, 1.0f);
    EXPECT_FLOAT_EQ(b.points[0].y, 3.0f);
    EXPECT_TRUE(b.fishKinds.empty());
    EXPECT_FLOAT_EQ(b.interval, 0.0f);
}

TEST(LocusParser, BracesAndStateResetBetweenPaths) {
    // After N the braces flag is reset: the "," of the second path's sample is an x again.
    LocusParse p = parseLocusFile("{3,5}1N(7,8)9]E", eng::Size(960, 640), false);
    ASSERT_EQ(p.paths.size(), 2u);
    EXPECT_EQ(p.paths[0].minCount, 3);
    EXPECT_EQ(p.paths[0].maxCount, 5);
    // The second path has no braces of its own, so 0 here shows that the 3 of the first path was
    // not carried over.
    EXPECT_EQ(p.paths[1].minCount, 0);
    ASSERT_EQ(p.paths[1].points.size(), 1u);
    EXPECT_FLOAT_EQ(p.paths[1].points[0].x, 7.0f);
}

// A valid float near its largest value scaled by 768 / 640 is infinite: once a fuzzer
// crash, now the path is dropped and the next one kept.
TEST(LocusParser, CoordinateBeyondFloatRangeAfterScalingDropsThePath) {
    // One row for each axis. For y, 3.24e38 * 1.2 is about 3.89e38, and for x, -3.4e38 * 1280 /
    // 960 is about -4.53e38; both lie beyond the float limit of about 3.4e38, although the
    // unscaled numbers fit.
    const struct {
        const char* what;
        const char* first;
    } cases[] = {
        {"y", "(1,324000000000000000000000000000000000000)3]1|{1,2}1N"},
        {"x", "(-340000000000000000000000000000000000000,2)3]1|{1,2}1N"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LocusParse p = parseLocusFile(std::string(c.first) + "(4,5)6]2|{1,2}2E", eng::Size(1280, 768), false);
        ASSERT_EQ(p.paths.size(), 1u);
        EXPECT_EQ(p.droppedNonFinite, 1);
        EXPECT_FLOAT_EQ(p.paths[0].points[0].x, 4.0f * 1280 / 960);
    }
    // A coordinate read before a path's end belongs to the next path's first sample (a
    // fuzzer found it carrying the infinity past the dropped path).
    LocusParse carried = parseLocusFile("(1,324000000000000000000000000000000000000)N3]1|{1,2}1E", eng::Size(1280, 768), false);
    ASSERT_EQ(carried.paths.size(), 1u);  // the first path, closed before any sample
    EXPECT_TRUE(carried.paths[0].points.empty());
    EXPECT_EQ(carried.droppedNonFinite, 1);  // the second, whose sample is infinite
    // At scale 1 the same number is a finite coordinate and stays.
    LocusParse same = parseLocusFile("(1,324000000000000000000000000000000000000)3]1|{1,2}1E", eng::Size(960, 640), false);
    EXPECT_EQ(same.paths.size(), 1u);
    EXPECT_EQ(same.droppedNonFinite, 0);
}

// The group argument is what makes elapsed copy the interval, 0.75 here; the same text parsed
// without it would start at 0.
TEST(LocusParser, GroupPathsStartWithElapsedAtTheirInterval) {
    LocusParse p = parseLocusFile("(1,2)3]4|{5,5}0.75E", k1024x768, true);
    ASSERT_EQ(p.paths.size(), 1u);
    EXPECT_FLOAT_EQ(p.paths[0].elapsed, 0.75f);
}

// The rows sit on the borders 7 / 8, 14 / 15 and 19 / 20. {14, 15} counts one medium and one
// large, a tie, so it belongs to no map. In {20, 8} the 20 is not counted, which leaves medium
// ahead with a single kind.
TEST(LocusParser, SmallPathClassification) {
    struct Case {
        std::vector<int32_t> kinds;
        int map;
    } cases[] = {
        {{3, 9, 9}, 1},       // medium reaches 2 first
        {{3, 9}, -1},         // tie 1 : 1
        {{1, 2, 9, 9}, 0},    // small reaches 2 first; the rest is not counted
        {{15, 3, 16}, 2},
        {{-5}, 0},            // negative kinds count as small
        {{7}, 0},
        {{8}, 1},
        {{14, 15}, -1},
        {{19}, 2},
        {{20, 25}, -1},       // kinds beyond 19 count for nothing: 0 : 0 : 0
        {{}, -1},
        {{20, 8}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.kinds));
        EXPECT_EQ(classifySmallPath(c.kinds), c.map);
    }
}

// Gives every test its own directories and its own store. sharedStaticData() is left out on
// purpose: it lives as long as the process, so paths and in-use flags would leak from one test
// into the next.
class GameDataXuTest : public ::testing::Test {
protected:
    void writeArchive(const std::vector<test_support::Member>& members) {
        // ASSERT_TRUE in a helper returns from the helper alone. After a failed write the test is
        // marked as failed but still runs on.
        ASSERT_TRUE(test_support::writeArchive(dirs.writable.file(GameDataXu::kArchiveName), members));
    }
    // Builds a path with one sample at angle 0, counts 1 to 2 and interval 1. The kinds must bring
    // their own closing bar, as in "3|9|". Pass "N" when another path is appended, since the
    // default "E" closes the file and the parser would ignore what follows.
    static std::string one(float x, float y, const char* kinds, const char* end = "E") {
        return "(" + std::to_string(x) + "," + std::to_string(y) + ")0]" + kinds + "{1,2}1" + end;
    }
    eng::ScopedFileDirs dirs;
    GameDataXu store;
};

TEST_F(GameDataXuTest, SeriesTwoFollowsTheFirstMissingFileAndIdsContinue) {
    writeArchive({
        {"boss/boss0.txt", one(1, 1, "22|", "N") + one(2, 2, "22|")},
        // boss/boss1.txt missing: boss2 is never read
        {"boss/boss2.txt", one(9, 9, "22|")},
        {"boss/reboss0.txt", one(3, 3, "22|")},
        {"boss/reboss1.txt", ""},  // empty: series 2 stops
        {"boss/reboss2.txt", one(8, 8, "22|")},
    });
    store.loadBossLocusData();
    LocusMap m = store.getLocusMap(FishTypeBoss);
    // Two paths come from boss0 and one from reboss0. Ids run on across the series, so the reboss0
    // path gets id 2 and its x of 3 reads as 3.2 at a width of 1024.
    ASSERT_EQ(m.size(), 3u);
    EXPECT_FLOAT_EQ(m.at(0).points[0].x, 1.0f * 1024 / 960);
    EXPECT_FLOAT_EQ(m.at(1).points[0].x, 2.0f * 1024 / 960);
    EXPECT_FLOAT_EQ(m.at(2).points[0].x, 3.0f * 1024 / 960);
}

TEST_F(GameDataXuTest, SmallFilesAreSortedIntoThreeMapsWithTheirOwnIds) {
    writeArchive({
        {"small/small0.txt", one(1, 0, "1|2|", "N") + one(2, 0, "3|9|9|", "N") + one(3, 0, "3|9|")},
        {"small/resmall0.txt", one(4, 0, "15|16|", "N") + one(5, 0, "4|")},
    });
    store.loadLocusData();
    LocusMap small = store.getLocusMap(FishTypeSmall);
    LocusMap medium = store.getLocusMap(FishTypeMedium);
    LocusMap large = store.getLocusMap(FishTypeLarge);
    // Ids are counted per map, not per file: the path with kind 4 is the fifth one read but gets
    // id 1 in the small map. The path with kinds 3 and 9 is a tie, is dropped and uses up no id.
    ASSERT_EQ(small.size(), 2u);
    ASSERT_EQ(medium.size(), 1u);
    ASSERT_EQ(large.size(), 1u);
    EXPECT_EQ(small.at(0).fishKinds, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(small.at(1).fishKinds, (std::vector<int32_t>{4}));
    EXPECT_EQ(medium.at(0).fishKinds, (std::vector<int32_t>{3, 9, 9}));
    EXPECT_EQ(large.at(0).fishKinds, (std::vector<int32_t>{15, 16}));
}

TEST_F(GameDataXuTest, LoadersFillOnceAndKeepFlags) {
    writeArchive({{"big/big0.txt", one(1, 1, "20|")}, {"small/small0.txt", one(1, 1, "1|2|")}});
    store.loadBigLocusData();
    store.setLocusIsCreate(0, true, FishTypeBig);
    // The new archive holds two paths where the first held one, so a second read would show as a
    // size of 2 or as a cleared flag.
    writeArchive({{"big/big0.txt", one(1, 1, "20|", "N") + one(2, 2, "20|")}});
    store.loadBigLocusData();  // map not empty: not read again
    LocusMap big = store.getLocusMap(FishTypeBig);
    ASSERT_EQ(big.size(), 1u);
    EXPECT_TRUE(big.at(0).isCreate);

    // The medium and large maps stay empty, so the small files are read at each call; what
    // is already in map 0 stays as it is.
    writeArchive({{"small/small0.txt", one(1, 1, "1|2|")}});
    store.loadLocusData();
    store.setLocusIsCreate(0, true, FishTypeSmall);
    store.loadLocusData();
    LocusMap small = store.getLocusMap(FishTypeSmall);
    // A repeated read that appended would give two paths, and one that overwrote id 0 would clear
    // the flag set before it; both checks are needed.
    ASSERT_EQ(small.size(), 1u);
    EXPECT_TRUE(small.at(0).isCreate);
}

TEST_F(GameDataXuTest, GroupFilesHaveNoSecondSeries) {
    writeArchive({
        {"group/group0-0.txt", one(1, 1, "4|", "N") + one(2, 2, "4|")},
        {"group/group0-1.txt", one(3, 3, "4|")},
        {"group/regroup0-0.txt", one(4, 4, "4|")},
    });
    store.loadFirstGroupData(static_cast<EnumGroupType>(1));
    EXPECT_TRUE(store.getGroupMap(GroupTypeFirst).empty());
    store.loadFirstGroupData(GroupTypeFirst);
    LocusMap g = store.getGroupMap(GroupTypeFirst);
    // Two paths from group0-0 and one from group0-1. The regroup file would add a fourth if a
    // second series were read.
    ASSERT_EQ(g.size(), 3u);
    EXPECT_FLOAT_EQ(g.at(2).points[0].x, 3.0f * 1024 / 960);
    EXPECT_FLOAT_EQ(g.at(0).elapsed, g.at(0).interval);
}

TEST_F(GameDataXuTest, MissingOrDamagedArchiveLeavesMapsEmpty) {
    // The first load finds no archive at all. The second finds a file that opens with the letters
    // of a zip file but has no archive behind them. The log capture starts between the two, so its
    // count covers the damaged file and not the absent one.
    store.loadBossLocusData();
    EXPECT_TRUE(store.getLocusMap(FishTypeBoss).empty());
    dirs.writable.write(GameDataXu::kArchiveName, "PK not really");
    eng::LogCapture log;
    store.loadBossLocusData();
    EXPECT_TRUE(store.getLocusMap(FishTypeBoss).empty());
    EXPECT_EQ(log.count(GameDataXu::kArchiveName), 1u);
}

TEST_F(GameDataXuTest, DamagedPathFileLoadsWhatCanBeReadAndLogs) {
    writeArchive({{"welfare/welfare0.txt", one(1, 1, "3|", "N") + "(5,5)5]3|{1,"},
                  {"welfare/welfare1.txt", one(2, 2, "3|", "N") + "\r\n" + one(9, 9, "3|")}});
    eng::LogCapture log;
    store.loadWelfareLocusData();
    // Each file gives its one closed path. In welfare0 the second path breaks off inside the
    // braces, and in welfare1 the line break ends the word before the path at (9, 9). Damage in
    // welfare0 does not stop the series, or welfare1 would be missing.
    EXPECT_EQ(store.getLocusMap(FishTypeWelfare).size(), 2u);
    EXPECT_EQ(log.count("welfare/welfare0.txt"), 1u);
    EXPECT_EQ(log.count("welfare/welfare1.txt"), 1u);
}

TEST_F(GameDataXuTest, SinglePlayBarsPathsOverTheCannon) {
    // x is given for the 960 field: 480 -> 512 on a 1024-wide screen.
    writeArchive({{"special/special0.txt",
                   one(480, 0, "23|", "N") +       // (512, 0): barred
                   one(480, 200, "23|", "N") +     // too high
                   one(100, 5, "23|", "N") +       // beside the strip
                   one(386.25f, 9, "23|", "N") +   // x 412 exactly, y 9 * 1.2 = 10.8: too high
                   one(386.25f, 8, "23|")}});      // (412, 9.6): barred at the edge
    store.loadSpecialLocusData();
    // The middle of the 1024-wide field is 512, so the strip runs from x 412 to 612. The bar is
    // set on paths, so they have to be loaded first. Path 2 lands at about (106.7, 6): its height
    // is within range and x alone keeps it open.
    store.initMapForSingle();
    LocusMap m = store.getLocusMap(FishTypeSpecial);
    ASSERT_EQ(m.size(), 5u);
    EXPECT_TRUE(m.at(0).isCreate);
    EXPECT_FALSE(m.at(1).isCreate);
    EXPECT_FALSE(m.at(2).isCreate);
    EXPECT_FALSE(m.at(3).isCreate);
    EXPECT_TRUE(m.at(4).isCreate);
    // The end of the scene opens every path again; in a match initMapForSingle is not run.
    store.resetAllMapData();
    EXPECT_FALSE(store.getLocusMap(FishTypeSpecial).at(0).isCreate);
}

TEST_F(GameDataXuTest, InUseFlagsAndCopies) {
    writeArchive({{"double/double0.txt", one(1, 1, "5|", "N") + one(2, 2, "5|")},
                  {"group/group0-0.txt", one(1, 1, "4|")}});
    store.loadDoubleLocusData();
    store.loadFirstGroupData(GroupTypeFirst);
    LocusMap copy = store.getLocusMap(FishTypeDouble);
    copy.at(0).isCreate = true;  // a copy: the store is not changed
    EXPECT_FALSE(store.getLocusMap(FishTypeDouble).at(0).isCreate);
    store.setLocusIsCreate(1, true, FishTypeDouble);
    // The ids -1 and 7 and the type 12 aim at nothing that exists. The size of 2 checked below
    // shows that the map did not grow an entry for a wrong id, as indexing a std::map with
    // operator[] would do.
    store.setLocusIsCreate(-1, true, FishTypeDouble);
    store.setLocusIsCreate(7, true, FishTypeDouble);  // no such path: nothing is added
    store.setLocusIsCreate(0, true, static_cast<EnumFishType>(12));
    LocusMap m = store.getLocusMap(FishTypeDouble);
    ASSERT_EQ(m.size(), 2u);
    EXPECT_FALSE(m.at(0).isCreate);
    EXPECT_TRUE(m.at(1).isCreate);
    EXPECT_TRUE(store.getLocusMap(static_cast<EnumFishType>(-1)).empty());
    // resetAllMapData leaves the group map alone.
    store.resetAllMapData();
    EXPECT_FALSE(store.getLocusMap(FishTypeDouble).at(1).isCreate);
}

TEST_F(GameDataXuTest, FixtureArchiveLoadsEveryFamily) {
    // Three files are needed because the small-fish files have to fill three maps; with fewer, one
    // of them would stay empty and the loop below would fail.
    writeArchive(test_support::fullArchive(3, 2, 20));  // three files: small, medium, large kinds
    store.loadAllMaps();
    for (int t = 0; t < kFishTypeCount; ++t) {
        SCOPED_TRACE(t);
        LocusMap m = store.getLocusMap(static_cast<EnumFishType>(t));
        EXPECT_FALSE(m.empty());
        for (const auto& [id, path] : m) EXPECT_EQ(path.points.size(), 20u);
    }
    // Three group files with two paths each make six.
    EXPECT_EQ(store.getGroupMap(GroupTypeFirst).size(), 6u);
}

}  // namespace
