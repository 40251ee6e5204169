/*
 * Tests the carousel rules at their borders: snapping, card scale, starting room, entry, unlocking
 * and the bit form of the unlocked rooms. Tests on the fixture write a table for the twelve rooms
 * to its writable directory, and roomInfo reads it back through the shared GameData. The remaining
 * tests call functions that need no table.
 */
#include "hall/room_rules.h"

#include <gtest/gtest.h>

#include "data/game_data.h"
#include "engine/resource/plist.h"
#include "engine/resource/resource_test_support.h"

namespace {

using namespace room_rules;

constexpr float kP = kCardWidth + kCardGap;

// The shipped rooms' ranges, levels and prices.
class RoomRulesTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameData::purge();
        eng::Value::Dict t;
        // The ranges overlap, so the starting room depends on the search order: index 9 fits rooms
        // 4 to 9.
        const int low[] = {1, 1, 3, 4, 5, 6, 7, 8, 9, 10, 12, 14}, high[] = {4, 6, 8, 10, 11, 12, 13, 14, 15, 16, 18, 20};
        const int level[] = {1, 3, 5, 8, 10, 12, 14, 16, 18, 21, 24, 28};
        const int price[] = {0, 20, 50, 80, 120, 160, 200, 260, 320, 400, 500, 600};
        for (int n = 1; n <= kRooms; ++n) {
            const size_t i = static_cast<size_t>(n - 1);
            t["boss_low_odd_" + std::to_string(n)] = std::to_string(low[i]);
            t["boss_high_" + std::to_string(n)] = std::to_string(high[i]);
            t["boss_low_level_" + std::to_string(n)] = std::to_string(level[i]);
            t["boss_diamond_num_" + std::to_string(n)] = std::to_string(price[i]);
        }
        ASSERT_TRUE(eng::writePlist(dirs.writable.file(GameData::kFileName), eng::Value(std::move(t))));
        // Dropped again now that the file is in place, so the next sharedGameData() call loads it
        // and not a table read earlier.
        GameData::purge();
    }
    void TearDown() override { GameData::purge(); }
    eng::ScopedFileDirs dirs;
};

// Within a quarter of a card the direction has no say; from there to three quarters it decides.
// 0.3 cards past room 2 gives room 3 on a left swipe and room 2 otherwise. -0.3 is the same band
// seen from the other side, 0.7 past room 1, so a left swipe stays at room 2 and the other goes
// back to 1.
TEST(RoomSnap, EachCardSnapsToItselfOrItsNeighbourByDistanceAndDirection) {
    // Offsets are fractions of a card past room n's resting offset (positive: further right
    // along the strip, towards room n + 1).
    struct Case {
        float past;
        bool swipeLeft;
        int step;  // the room snapped to, relative to n
    } cases[] = {
        {0.0f, true, 0},   {0.0f, false, 0},  {0.2f, true, 0},  {0.2f, false, 0},
        {0.3f, true, 1},   {0.3f, false, 0},  {0.7f, true, 1},  {0.7f, false, 0},
        {0.8f, true, 1},   {0.8f, false, 1},  {-0.2f, true, 0}, {-0.2f, false, 0},
        {-0.3f, true, 0},  {-0.3f, false, -1}, {-0.8f, false, -1}, {-0.8f, true, -1},
    };
    for (int n = 1; n <= kRooms; ++n) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "room " << n << ", " << c.past << " cards, swipe left " << c.swipeLeft);
            // The end rooms lack one neighbour: room 12 at 0.8 expects 12, and room 1 at -0.8
            // expects 1.
            const int expected = std::clamp(n + c.step, 1, kRooms);
            // Offsets fall as room numbers rise, so going further along the strip is a
            // subtraction.
            EXPECT_EQ(snapRoom(offsetOfRoom(n) - c.past * kP, c.swipeLeft), expected);
        }
    }
}

TEST(RoomSnap, BeyondTheEndsStaysInsideTheStrip) {
    EXPECT_EQ(snapRoom(200, true), 1);
    // Two cards past room 12 works out as room 14 before the clamp.
    EXPECT_EQ(snapRoom(offsetOfRoom(12) - 2 * kP, true), 12);
}

TEST(RoomCards, ScaleGrowsTowardsTheMiddleAndStaysInItsRange) {
    const float c = 512;
    EXPECT_FLOAT_EQ(cardScaleAt(c, c), kCentreScale);
    EXPECT_FLOAT_EQ(cardScaleAt(c - kP, c), kSmallScale);
    EXPECT_FLOAT_EQ(cardScaleAt(c + kP, c), kSmallScale);
    // A quarter card is 79.5 units, and 79.5 / 636 = 0.125. At this distance neither limit cuts in
    // yet, so the slope itself is measured.
    EXPECT_NEAR(cardScaleAt(c - 0.25f * kP, c), kSmallScale + 0.125f, 1e-4);
    EXPECT_NEAR(cardScaleAt(c + 0.25f * kP, c), kCentreScale - 0.125f, 1e-4);
    // The sweep runs two cards to either side, well past the points where the slopes end.
    for (float x = c - 2 * kP; x <= c + 2 * kP; x += 7) {
        EXPECT_GE(cardScaleAt(x, c), kSmallScale);
        EXPECT_LE(cardScaleAt(x, c), kCentreScale);
    }
}

TEST_F(RoomRulesTest, StartRoomIsTheHighestInstalledRoomThatFitsTheCannon) {
    auto none = [](int) { return false; };
    auto all = [](int) { return true; };
    EXPECT_EQ(chooseStartRoom(0, all), 3) << "no room fits index 0: room 3";
    // Index 2 fits rooms 1 and 2, and the higher wins; neither is put to the installed check.
    EXPECT_EQ(chooseStartRoom(2, none), 2);
    EXPECT_EQ(chooseStartRoom(9, none), 3) << "rooms above 3 are not installed";
    EXPECT_EQ(chooseStartRoom(9, all), 9);
    EXPECT_EQ(chooseStartRoom(20, all), 12);
    // Rooms 9 to 6 fit as well but are not installed, so the search goes down to 5.
    EXPECT_EQ(chooseStartRoom(9, [](int n) { return n == 5; }), 5);
    EXPECT_FLOAT_EQ(offsetOfRoom(3), -636);
}

// Borders are tried from both sides: the ceiling itself still enters and one coin more does not,
// while an index equal to the room's lowest is enough.
TEST_F(RoomRulesTest, EntryRulesOneShortAndExactlyMet) {
    struct Case {
        int room;
        int32_t coins;
        int maxIndex;
        Entry expected;
    } cases[] = {
        {1, 10000, 1, Entry::Enter},       {1, 10001, 1, Entry::TooRich},
        {2, 80000, 1, Entry::Enter},       {2, 80001, 1, Entry::TooRich},
        {3, 2000000000, 3, Entry::Enter},  // room 3 has no ceiling
        {5, 200, 5, Entry::Enter},         {5, 200, 4, Entry::WeakCannon},
        {12, 0, 14, Entry::Enter},         {12, 0, 13, Entry::WeakCannon},
        {1, 0, 0, Entry::WeakCannon},      {1, 10001, 0, Entry::TooRich},  // the ceiling is looked at first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "room " << c.room << ", " << c.coins << " coins, index " << c.maxIndex);
        // entryFor receives the lower limit only, so an index above the room's range is no
        // obstacle.
        EXPECT_EQ(entryFor(c.room, c.coins, c.maxIndex, roomInfo(c.room).lowIndex), c.expected);
    }
}

// At level 9 the answer is LevelLow with 1000 diamonds as with none, since the level is checked
// first.
TEST_F(RoomRulesTest, UnlockNeedsTheLevelThenTheDiamonds) {
    const RoomInfo room5 = roomInfo(5);  // level 10, 120 diamonds
    struct Case {
        int level;
        int32_t diamonds;
        Unlock expected;
    } cases[] = {
        {9, 1000, Unlock::LevelLow}, {10, 119, Unlock::DiamondsLow}, {10, 120, Unlock::Confirm},
        {9, 0, Unlock::LevelLow},    {49, 120, Unlock::Confirm},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << ", " << c.diamonds << " diamonds");
        EXPECT_EQ(unlockFor(c.level, c.diamonds, room5), c.expected);
    }
}

TEST(RoomUnlockBits, RoomsMapToBitsAndBack) {
    std::array<bool, kRooms> open{};
    EXPECT_EQ(unlockBits(open), 0);
    // Index 4 stands for room 5, whose bit is 1 << 4 = 16; opening room 1 adds 1.
    open[4] = true;
    EXPECT_EQ(unlockBits(open), 16);
    open[0] = true;
    EXPECT_EQ(unlockBits(open), 17);
    EXPECT_EQ(unlockedRooms(17), open);
    EXPECT_EQ(unlockBits(unlockedRooms(-1)), 4095) << "bits beyond the twelve rooms are ignored";
}

}  // namespace
