/*
 * Checks the odds parser with generated text in which number i of the two lists is i + 0.5, so a
 * value that lands in the wrong place shows up at once. The cases cover a full file, a short one,
 * split deliveries, odd number spellings and the end of the file.
 */
#include "net/odds_file.h"

#include <gtest/gtest.h>

#include <string>

namespace net {
namespace {

// 69 numbers: 33 + 33 per-kind values, two scalars and the second of the bonus roll.
std::string oddsText(int count = kOddsNumbers, int seconds = 30) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        if (i < 66) text += std::to_string(i) + ".5%";
        else if (i == 66) text += "1.25%";
        else if (i == 67) text += "12.5%";
        else text += std::to_string(seconds) + "%";
    }
    return text;
}

TEST(OddsFileTest, AWholeFileFillsEveryValue) {
    OddsFile f;
    ASSERT_TRUE(parseOddsFile(oddsText(), f));
    EXPECT_FLOAT_EQ(f.jian[0], 0.5f);
    EXPECT_FLOAT_EQ(f.jian[32], 32.5f);
    EXPECT_FLOAT_EQ(f.jia[0], 33.5f);
    EXPECT_FLOAT_EQ(f.jia[32], 65.5f);
    EXPECT_FLOAT_EQ(f.jianGailv, 1.25f);
    EXPECT_FLOAT_EQ(f.jiaGailv, 12.5f);
    EXPECT_EQ(f.shijian, 30);
}

TEST(OddsFileTest, AShortFileIsNotCompleteAndChangesNothing) {
    OddsFile f;
    // 77 differs from the default -1, so a parser that reset the struct on failure would be
    // noticed.
    f.shijian = 77;
    EXPECT_FALSE(parseOddsFile(oddsText(68), f));
    EXPECT_EQ(f.shijian, 77);
    EXPECT_FLOAT_EQ(f.jian[0], 0.0f);
    OddsFileParser p;
    p.feed(oddsText(68) + "30");  // the 69th number is not closed
    EXPECT_FALSE(p.complete());
}

TEST(OddsFileTest, DeliveriesContinueOneCount) {
    const std::string text = oddsText();
    OddsFileParser p;
    // Seven-byte pieces cut inside numbers: the second piece is "%2.5%3.", and the "5%" that
    // finishes 3.5 comes with the third.
    for (size_t i = 0; i < text.size(); i += 7) p.feed(std::string_view(text).substr(i, 7));
    ASSERT_TRUE(p.complete());
    EXPECT_FLOAT_EQ(p.result().jia[5], 38.5f);
    EXPECT_EQ(p.result().shijian, 30);
}

TEST(OddsFileTest, NumbersAreReadLikeTheCLibraryReadsThem) {
    struct Case {
        const char* name;
        std::string number;
        float value;
    };
    const Case cases[] = {
        {"empty", "", 0.0f},
        {"leading blanks and a line break", " \n 2.5", 2.5f},
        {"plus sign", "+4", 4.0f},
        {"negative", "-0.75", -0.75f},
        {"trailing junk", "3.5abc", 3.5f},
        {"not a number", "abc", 0.0f},
        {"ten characters keep the first nine", "1234567891", 123456789.0f},
    };
    for (const Case& c : cases) {
        // Swaps only number 0: the generated text loses everything up to its first "%", and the 68
        // numbers left still complete the file.
        std::string text = c.number + "%" + oddsText().substr(oddsText().find('%') + 1);
        OddsFile f;
        ASSERT_TRUE(parseOddsFile(text, f)) << c.name;
        EXPECT_FLOAT_EQ(f.jian[0], c.value) << c.name;
    }
}

TEST(OddsFileTest, TheSixtyNinthNumberIsAnIntegerAndEndsTheFile) {
    OddsFile f;
    // Integer reading stops at the dot, so 45.9 gives 45, and its "%" ends the file before 99 is
    // looked at.
    ASSERT_TRUE(parseOddsFile(oddsText(68) + "45.9%99%junk", f));
    EXPECT_EQ(f.shijian, 45);
    OddsFileParser p;
    p.feed(oddsText());
    // A delivery that starts after completion must be ignored too, not just the tail of the one
    // that completed the file.
    p.feed("1%2%3%");
    EXPECT_EQ(p.result().shijian, 30);
    EXPECT_FLOAT_EQ(p.result().jian[0], 0.5f);
}

}  // namespace
}  // namespace net
