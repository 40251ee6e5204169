/*
 * Checks the upgrade arithmetic on a table built in memory, and the reading of prices and stored
 * grades through real configuration and save files. The first group needs no set-up, because
 * offer, barFraction and pictureNumber work from their arguments alone. The second runs on the
 * dialog fixture, which supplies writeTable, and writes its input before each read.
 */
#include "hall/cannon_grades.h"

#include <gtest/gtest.h>

#include "data/save_file.h"
#include "engine/resource/resource_test_support.h"
#include "hall/dialog_test_support.h"

namespace {

using cannon_grades::Cannon;

// The product's step prices: 100, 150, 200, 300, 400.
cannon_grades::Table productPrices() {
    // Starts with every step unpriced, so both the price and its mark have to be filled in; with
    // prices alone, each open offer would come out as not priced.
    cannon_grades::Table t;
    const int prices[6] = {0, 100, 150, 200, 300, 400};
    for (int g = 1; g <= 5; ++g) {
        t.stepPrice[size_t(g)] = prices[g];
        t.stepPriced[size_t(g)] = true;
    }
    return t;
}

TEST(CannonGradesTest, OfferAtEachGradeBoundary) {
    const cannon_grades::Table t = productPrices();
    struct Case {
        const char* name;
        Cannon cannon;
        int stored, shown;
        bool open;
        int64_t price;
        int needLevel;
    };
    // The level is needed even when nothing is offered, so closed cases carry one too: laser grade
    // 2 needs 2 + 3 = 5. The price 350 is steps 2 and 3 (150 + 200), and 1150 is all five steps.
    const Case cases[] = {
        {"fresh scope cannon, grade 1", Cannon::Scope, 0, 1, true, 100, 3},
        {"fresh laser cannon, grade 1", Cannon::Laser, 0, 1, true, 100, 4},
        {"grade 1 stored, grade 3 bought in one step", Cannon::Scope, 1, 3, true, 350, 5},
        {"grade 4 to the top grade", Cannon::Scope, 4, 5, true, 400, 7},
        {"laser grade 4 to the top grade", Cannon::Laser, 4, 5, true, 400, 8},
        {"every grade at once", Cannon::Laser, 0, 5, true, 1150, 8},
        {"the stored grade itself", Cannon::Scope, 3, 3, false, 0, 5},
        {"a grade below the stored one", Cannon::Laser, 3, 2, false, 0, 5},
        {"the top grade stored", Cannon::Scope, 5, 5, false, 0, 7},
        {"a grade above 5 is the top grade", Cannon::Scope, 4, 9, true, 400, 7},
        {"a stored grade above 5 is the top grade", Cannon::Scope, 12, 5, false, 0, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const cannon_grades::Offer o = cannon_grades::offer(t, c.cannon, c.stored, c.shown);
        EXPECT_EQ(o.open, c.open);
        EXPECT_EQ(o.needLevel, c.needLevel);
        // Price and mark are compared for open offers only, since offer returns before the sum
        // when the shown grade is already owned.
        if (c.open) {
            EXPECT_TRUE(o.priced);
            EXPECT_EQ(o.price, c.price);
        }
    }
}

TEST(CannonGradesTest, AnUnpricedStepLocksEveryGradeAboveIt) {
    cannon_grades::Table t = productPrices();
    // Only the mark is cleared; the price of 200 stays in the table, so the result depends on the
    // mark. Raising 0 to 3 or 2 to 5 crosses step 3, while 3 to 4 pays for step 4 alone and
    // remains on sale.
    t.stepPriced[3] = false;
    EXPECT_TRUE(cannon_grades::offer(t, Cannon::Scope, 0, 2).priced);
    EXPECT_FALSE(cannon_grades::offer(t, Cannon::Scope, 0, 3).priced);
    EXPECT_FALSE(cannon_grades::offer(t, Cannon::Scope, 2, 5).priced);
    EXPECT_TRUE(cannon_grades::offer(t, Cannon::Scope, 3, 4).priced);
}

TEST(CannonGradesTest, BarFraction) {
    EXPECT_FLOAT_EQ(cannon_grades::barFraction(10, 20), 0.5f);
    EXPECT_FLOAT_EQ(cannon_grades::barFraction(20, 20), 1.0f);
    EXPECT_FLOAT_EQ(cannon_grades::barFraction(7, 0), 0.0f);   // no grade-5 figure: an empty bar
    EXPECT_FLOAT_EQ(cannon_grades::barFraction(7, -4), 0.0f);
    EXPECT_FLOAT_EQ(cannon_grades::barFraction(30, 20), 1.0f);  // never past the end
    EXPECT_FLOAT_EQ(cannon_grades::barFraction(-3, 20), 0.0f);
}

TEST(CannonGradesTest, PictureByGrade) {
    // The first entry is a filler that makes the index equal to the grade.
    const int expected[6] = {1, 1, 1, 2, 2, 3};
    for (int g = 1; g <= 5; ++g) EXPECT_EQ(cannon_grades::pictureNumber(g), expected[g]) << g;
}

// A suite name of its own, because GoogleTest does not allow TEST and TEST_F in the same suite.
class CannonGradesFilesTest : public test_support::DialogTest {};

TEST_F(CannonGradesFilesTest, ReadsTheTableAndKeepsBadPricesLocked) {
    // Each family gets its own run of numbers, so a value read from the wrong key shows up: at
    // grade 3 the scope time is 13 and the laser time 23.
    eng::Value::Dict d;
    for (int g = 1; g <= 5; ++g) {
        d["fwp_time_" + std::to_string(g)] = std::to_string(10 + g);
        d["jgp_time_" + std::to_string(g)] = std::to_string(20 + g);
        d["fwp_fanwei_" + std::to_string(g)] = std::to_string(100 * g);
        d["fwp_weili_" + std::to_string(g)] = std::to_string(50 * g);
        d["fwp_zuanshi_" + std::to_string(g)] = std::to_string(10 * g);
    }
    // The two ways a price can be unusable, put in after the loop so that they replace good
    // entries.
    d["fwp_zuanshi_2"] = "-5";
    d.erase("fwp_zuanshi_4");
    writeTable(eng::Value(d));
    const cannon_grades::Table t = cannon_grades::read();
    EXPECT_EQ(t.scope.time[3], 13);
    EXPECT_EQ(t.laser.time[3], 23);
    // Range has one key for both cannons, so the laser must show the same 100 * 5 that the scope
    // gets.
    EXPECT_EQ(t.laser.range[5], 500);
    EXPECT_EQ(t.scope.power[2], 100);
    EXPECT_TRUE(t.stepPriced[1]);
    EXPECT_FALSE(t.stepPriced[2]);  // negative
    EXPECT_FALSE(t.stepPriced[4]);  // missing
    EXPECT_EQ(t.stepPrice[2], 0);
}

TEST_F(CannonGradesFilesTest, StoredGradesAreTakenIntoRange) {
    struct Case {
        int written, read;
    };
    // Both ends of the range, and values beyond them: 6 is read as 5 and -2 as 0.
    for (const Case c : {Case{0, 0}, Case{3, 3}, Case{5, 5}, Case{6, 5}, Case{-2, 0}}) {
        data::writeSaveFile(data::kTypeJiGuang, c.written);
        data::writeSaveFile(data::kTypeFanWei, c.written);
        EXPECT_EQ(cannon_grades::storedGrade(Cannon::Scope), c.read) << c.written;
        EXPECT_EQ(cannon_grades::storedGrade(Cannon::Laser), c.read) << c.written;
    }
}

}  // namespace
