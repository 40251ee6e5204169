/*
 * Checks the odds texts from three sides: the built-in defaults must pass the same check that
 * turns malformed text away, and filling in missing files must leave an existing one as it was.
 * The samples are built by hand around the count of 69, so they depend on kOddsNumbers.
 */
#include "server/odds_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace server {
namespace {

TEST(OddsFiles, DefaultsAreReadableByTheClient) {
    const Settings s = Settings::defaults();
    for (int tier = 0; tier < kOddsTiers; ++tier) {
        const std::string text = defaultOdds(tier, s);
        std::string why;
        EXPECT_TRUE(validOdds(text, why)) << why;
        EXPECT_EQ(std::count(text.begin(), text.end(), '%'), kOddsNumbers);
        // The last two numbers are the bonus percent and the bonus second of the tier.
        const std::string tail = std::to_string(s.oddsBonusPercent[tier]) + "%" + std::to_string(s.oddsBonusSecond[tier]) + "%";
        EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    }
}

TEST(OddsFiles, UnreadableFilesAreRejected) {
    std::string good;
    // 68 times "1.5%" and the closing "30%" make exactly 69 numbers. The last two cases below put
    // a bad number in front, which gives 70, so a short count cannot be what rejects them.
    for (int i = 0; i < kOddsNumbers - 1; ++i) good += "1.5%";
    good += "30%";
    struct Case {
        std::string text;
        const char* why;
    };
    const Case cases[] = {
        {"1%2%3%", "only 3 of 69"},
        {"1234567890%" + good, "longer than 9"},
        {"abc%" + good, "is not a number"},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_FALSE(validOdds(c.text, why)) << c.text;
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
    std::string why;
    EXPECT_TRUE(validOdds(good, why)) << why;
    EXPECT_TRUE(validOdds("%" + good.substr(4), why)) << why;  // an empty number reads as 0
    // Cutting three characters removes "30%". A fraction is fine in the other places, as "1.5%"
    // shows, so only its position makes this text wrong.
    EXPECT_FALSE(validOdds(good.substr(0, good.size() - 3) + "2.5%", why));  // the last one is a whole second
}

TEST(OddsFiles, MissingFilesAreWrittenAndEditedOnesKept) {
    // The process id keeps test runs at the same time apart; a directory left under a reused id is
    // removed first.
    const auto dir = std::filesystem::temp_directory_path() / ("odds_test_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    { std::ofstream(dir / oddsFileName(2)) << "operator's own"; }
    std::string error;
    ASSERT_TRUE(ensureOddsFiles(dir.string(), Settings::defaults(), error)) << error;
    for (int tier = 0; tier < kOddsTiers; ++tier) EXPECT_TRUE(std::filesystem::exists(dir / oddsFileName(tier)));
    std::ifstream kept(dir / oddsFileName(2));
    std::string text;
    std::getline(kept, text);
    EXPECT_EQ(text, "operator's own");
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace server
