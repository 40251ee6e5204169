/*
 * Runs the builder on a small set of sources and checks the entries and errors it returns. Each
 * test starts from a fresh copy of the same sources and changes only what it is about, by adding
 * art figures or extra authored lines. Most then turn the entries into a map for lookup by key.
 */
#include "gameinfo_builder.h"

#include <gtest/gtest.h>

#include <map>

namespace tables {
namespace {

GameInfoSources smallSources() {
    GameInfoSources s;
    s.gameinfo =
        "tableVersion = 3\n"
        "@list hall_boss_%d_num 1 = 8 8\n"
        "@list weight%d 64 = 150 160\n"
        "@list height%d 64 = 300 320\n";
    s.sensitiveWords = "admin\nfree coins\n";
    s.nameParts = "onsets = b d k l m n r s t v\nvowels = a e i o u\ncodas = n r\nseed = 3\n";
    return s;
}

// Repeated keys collapse in the map, so a map smaller than the entry list reveals a key written
// twice.
std::map<std::string, std::string> asMap(const GameInfoBuild& b) { return {b.entries.begin(), b.entries.end()}; }

TEST(GameInfoBuilderTest, DerivesCirclesForStandInBodies) {
    const auto build = buildGameInfo(smallSources());
    ASSERT_TRUE(build.errors.empty()) << build.errors.front();
    const auto t = asMap(build);
    EXPECT_EQ(t.at("QuanNum64"), "3");
    // The second circle sits at the centre of the 150 by 300 body: 150 / 2 = 75 and 0.5 * 300 =
    // 150.
    EXPECT_EQ(t.at("Dian64x2"), "75");
    EXPECT_EQ(t.at("Dian64y2"), "150");
    EXPECT_EQ(t.at("minganku1"), "free coins");
    EXPECT_EQ(t.count("robotNName0"), 1u);
    EXPECT_EQ(t.count("robotNName2999"), 1u);
    EXPECT_EQ(t.count("robotNName3000"), 0u);
}

TEST(GameInfoBuilderTest, TheDrawnBossesReplaceTheStandIns) {
    auto sources = smallSources();
    // QuanNum65 makes body 65 a drawn one, so its authored 160 by 320 is dropped; hall_boss_2_num
    // changes only that one count.
    sources.artFigures = {{"hall_boss_2_num", "12"}, {"QuanNum65", "1"},   {"Dian65x1", "90"},
                          {"Dian65y1", "170"},       {"Radius65_1", "60"}, {"weight65", "181"},
                          {"height65", "341"}};
    const auto build = buildGameInfo(sources);
    ASSERT_TRUE(build.errors.empty()) << build.errors.front();
    const auto t = asMap(build);
    EXPECT_EQ(t.at("hall_boss_1_num"), "8");
    EXPECT_EQ(t.at("hall_boss_2_num"), "12");
    EXPECT_EQ(t.at("QuanNum65"), "1");
    EXPECT_EQ(t.at("weight65"), "181");
    EXPECT_EQ(t.count("Dian65x2"), 0u) << "a stand-in circle survived beside the drawn ones";
    EXPECT_EQ(t.at("QuanNum64"), "3") << "bodies the art does not draw keep their stand-ins";
    EXPECT_EQ(build.entries.size(), t.size()) << "a key is written twice";
}

TEST(GameInfoBuilderTest, RefusesArtFiguresItDoesNotKnow) {
    struct Case {
        std::vector<Entry> figures;
    };
    const Case cases[] = {
        {{{"bljs_rate_1", "7"}}},                        // not the art's to set
        {{{"Dian66x1", "10"}}},                          // circles without their count
        {{{"QuanNum66", "1"}, {"tips1", "x"}}},          // a text that is not a fish name
    };
    // One message is enough for a case to pass; the last key of the case labels a failure.
    for (const auto& c : cases) {
        auto sources = smallSources();
        sources.artFigures = c.figures;
        EXPECT_FALSE(buildGameInfo(sources).errors.empty()) << c.figures.back().first;
    }
}

TEST(GameInfoBuilderTest, FishNamesComeFromTheArtAndOnlyFromIt) {
    auto sources = smallSources();
    sources.artFigures = {{"fish_baike_0_name", "Sprat"}, {"fish_baike_23_name", "Carp"}};
    auto build = buildGameInfo(sources);
    ASSERT_TRUE(build.errors.empty()) << build.errors.front();
    EXPECT_EQ(asMap(build).at("fish_baike_23_name"), "Carp");

    // The builder copies this authored line like any other, so the art's name for the same fish
    // becomes the second entry and causes the single error.
    sources.gameinfo += "fish_baike_0_name = Minnow\n";  // a second source of the same name
    build = buildGameInfo(sources);
    ASSERT_EQ(build.errors.size(), 1u);
    EXPECT_NE(build.errors[0].find("fish_baike_0_name"), std::string::npos);
}

TEST(GameInfoBuilderTest, ReportsDuplicatesAndEmptyValues) {
    auto sources = smallSources();
    sources.gameinfo += "tableVersion = 4\nempty =\n";
    const auto build = buildGameInfo(sources);
    // The final check walks the entries in order, so the repeated tableVersion is reported before
    // the empty value that follows it.
    ASSERT_EQ(build.errors.size(), 2u);
    EXPECT_NE(build.errors[0].find("tableVersion"), std::string::npos);
    EXPECT_NE(build.errors[1].find("empty"), std::string::npos);
}

}  // namespace
}  // namespace tables
