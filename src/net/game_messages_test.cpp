/*
 * Checks the game message builders and readers against bytes written out by hand, so that a
 * changed width, order or sign shows up as a mismatch. Builder cases compare whole payloads;
 * reader cases decode values picked so that a wrong sign or offset gives a different number. The
 * last test puts the readers through one table of minimum lengths: one byte short, with a null
 * pointer, and then exactly long enough. Its steps must stay in that order, because the successful
 * reads overwrite the markers checked before them.
 */
#include "net/game_messages.h"

#include <gtest/gtest.h>

#include <functional>

#include "net/hex_test_support.h"

namespace net::game {
namespace {

using net::testing::bytesOf;
using net::testing::field;
using net::testing::hex;

using net::testing::join;

TEST(GameMessagesTest, RoomCodes) {
    struct Case {
        int room;
        bool relief;
        uint8_t code;
    };
    // 80 is the last room that is shifted by one, and 90 appears with and without the flag. The
    // pair 3 and true shows that the flag has no effect on an ordinary room.
    const Case cases[] = {
        {0, false, 1}, {3, false, 4}, {11, false, 12}, {80, false, 81},
        {92, false, 92}, {90, false, 90}, {90, true, 89}, {3, true, 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(roomCode(c.room, c.relief), c.code) << "room " << c.room << " relief " << c.relief;
    }
}

TEST(GameMessagesTest, BuildersWriteTheExactPayloads) {
    // The five values all differ, so two swapped fields would change the bytes: 1234 is 04 D2, 10
    // is 00 0A and 3000 is 00 00 0B B8.
    CatchReport report;
    report.cursor = 7;
    report.entry = 1234;
    report.fishValue = 3;  // a kind 5 fish
    report.multiplier = 10;
    report.water = 3000;

    struct Case {
        const char* name;
        std::vector<uint8_t> built;
        std::vector<uint8_t> expected;
    };
    // bytesOf brings payloads of different sizes to one vector type so they can share a table.
    // Some values test a width: 70000 is 00 01 11 70 and would not fit in 16 bits. Negative ones
    // show two's complement: -300 is FE D4.
    const Case cases[] = {
        {"1 login, two-letter account in room 3", bytesOf(buildLogin(roomCode(3, false), {"ab", "pw"})),
         join({hex("04"), field("ab", 30), field("pw", 60)})},
        {"13 keep-alive", bytesOf(buildKeepAlive()), hex("01")},
        {"3 shot at 100", bytesOf(buildShot(100)), hex("00 64")},
        {"3 shot at 1000", bytesOf(buildShot(1000)), hex("03 E8")},
        {"4 catch report", bytesOf(buildCatchReport(report)),
         hex("00 07 04 D2 00 03 00 0A 00 00 0B B8")},
        {"14 table request", bytesOf(buildTableRequest()), hex("01")},
        {"6 level-up", bytesOf(buildLevelUp(70000, 500, 2)), hex("00 01 11 70 01 F4 00 02")},
        {"8 price 0", bytesOf(buildMultiplierUnlock(0)), hex("00 00")},
        {"8 price 100", bytesOf(buildMultiplierUnlock(100)), hex("FF 9C")},
        {"8 price 300", bytesOf(buildMultiplierUnlock(300)), hex("FE D4")},
        {"10 a use for 50 diamonds", bytesOf(buildSkill(-50)), hex("FF CE")},
        {"10 a use for 100 diamonds", bytesOf(buildSkill(-100)), hex("FF 9C")},
        {"10 a free first use", bytesOf(buildSkill(0)), hex("00 00")},
        {"11 mission 3", bytesOf(buildMission(3, 2000, 20)), hex("03 00 07 D0 00 14")},
        {"16 online reward 2", bytesOf(buildOnlineReward(2)), hex("02")},
        {"64 VIP gift", bytesOf(buildVipGift()), hex("01")},
        {"18 first match", bytesOf(buildFirstMatch()), hex("01")},
        {"21 final rank 57", bytesOf(buildMatchRank(57)), hex("00 00 00 39")},
    };
    for (const Case& c : cases) EXPECT_EQ(c.built, c.expected) << c.name;
    // An empty password must still take up its whole field, so the size stays 1 + 30 + 60.
    EXPECT_EQ(buildLogin(4, {"ab", ""}).size(), 91u);
}

// A table whose entry i holds i - 300, so signs and order both show.
std::vector<uint8_t> tableBytes() {
    std::vector<uint8_t> out;
    for (int i = 0; i < 600; ++i) {
        // The cast gives the two's complement bits and the pushes put the high byte first: entry 0
        // is -300, stored as FE D4.
        const auto v = static_cast<uint16_t>(i - 300);
        out.push_back(static_cast<uint8_t>(v >> 8));
        out.push_back(static_cast<uint8_t>(v));
    }
    return out;
}

TEST(GameMessagesTest, LoginReplyCarriesTableWaterRankAndBalances) {
    const std::vector<uint8_t> p =
        join({tableBytes(), hex("00 00 0B B8 00 00 00 05 00 01 86 A0 FF FF FF F6")});
    // 1200 table bytes plus 16 for the four numbers. This checks the test's own input, so a
    // mistake in building it is not blamed on the reader.
    ASSERT_EQ(p.size(), 1216u);
    LoginReply r;
    ASSERT_TRUE(readLoginReply(p.data(), p.size(), r));
    // Both ends and the zero crossing are checked, so a table read shifted by one entry or with
    // its bytes swapped would fail.
    EXPECT_EQ(r.table[0], -300);
    EXPECT_EQ(r.table[300], 0);
    EXPECT_EQ(r.table[599], 299);
    EXPECT_EQ(r.water, 3000);
    EXPECT_EQ(r.rank, 5);
    EXPECT_EQ(r.coins, 100000);
    EXPECT_EQ(r.diamonds, -10);

    TableRefresh t;
    // Reuses the same buffer cut to 1204 bytes, since table and water come first in both messages;
    // the rank and balances lie beyond the given length.
    ASSERT_TRUE(readTable(p.data(), 1204, t));
    EXPECT_EQ(t.table[1], -299);
    EXPECT_EQ(t.water, 3000);
}

TEST(GameMessagesTest, RepliesAreReadWithTheirSigns) {
    Credit credit;
    // FF FE is -2 and 00 32 is 50, so the product is -100; an unsigned read of the first factor
    // would give a large positive credit.
    const auto p5 = hex("FF FE 00 32");
    ASSERT_TRUE(readCredit(p5.data(), p5.size(), credit));
    EXPECT_EQ(credit.coins(), -100);

    Reward reward;
    const auto p17 = hex("FF FF 00 03");
    ASSERT_TRUE(readReward(p17.data(), p17.size(), reward));
    EXPECT_EQ(reward.coins, 65535);
    EXPECT_EQ(reward.diamonds, 3);

    SecondWater water;
    const auto p20 = hex("00 00 13 88 03");
    ASSERT_TRUE(readSecondWater(p20.data(), p20.size(), water));
    EXPECT_EQ(water.water, 5000);
    EXPECT_EQ(water.attempts, 3);

    PlayerState state;
    // The AA bytes fill the reserved positions 1-3. If the reader did not skip them, the
    // experience would start with AA instead of being 00 00 01 00, which is 256.
    const auto p7 = hex("01 AA AA AA 00 00 01 00 00 00 02 00 00 00 00 03 0A");
    ASSERT_TRUE(readPlayerState(p7.data(), p7.size(), state));
    EXPECT_EQ(state.status, 1);  // non-zero: the scene changes nothing
    EXPECT_EQ(state.experience, 256);
    EXPECT_EQ(state.coins, 512);
    EXPECT_EQ(state.diamonds, 3);
    EXPECT_EQ(state.level, 10);

    int8_t maxIndex = 0;
    const auto p9 = hex("0B");
    ASSERT_TRUE(readMaxMultiplier(p9.data(), p9.size(), maxIndex));
    EXPECT_EQ(maxIndex, 11);

    Balances balances;
    const auto p12 = hex("00 00 00 00 00 00 27 10 00 00 00 05");
    ASSERT_TRUE(readBalances(p12.data(), p12.size(), balances));
    EXPECT_EQ(balances.status, 0);
    EXPECT_EQ(balances.coins, 10000);
    EXPECT_EQ(balances.diamonds, 5);

    uint16_t coins19 = 0;
    // 32768 is the smallest value that a signed 16-bit read would turn negative.
    const auto p19 = hex("80 00");
    ASSERT_TRUE(readCoinsReward(p19.data(), p19.size(), coins19));
    EXPECT_EQ(coins19, 32768);

    CoinsAndDiamonds adjust;
    // The first number is -100 and must keep its sign across all 32 bits.
    const auto p22 = hex("FF FF FF 9C 00 00 00 01");
    ASSERT_TRUE(readCoinsAndDiamonds(p22.data(), p22.size(), adjust));
    EXPECT_EQ(adjust.coins, -100);
    EXPECT_EQ(adjust.diamonds, 1);

    int32_t coins23 = 0;
    const auto p23 = hex("00 0F 42 40");
    ASSERT_TRUE(readSetCoins(p23.data(), p23.size(), coins23));
    EXPECT_EQ(coins23, 1'000'000);
}

TEST(GameMessagesTest, ShortPayloadsAreRefusedAndLeaveTheResultUntouched) {
    // Longer than the largest minimum, 1216, so the reads stay inside the buffer. The filler
    // differs from the marker 7 in every width: one byte reads as 17, two as 4369.
    const std::vector<uint8_t> big(1300, 0x11);
    // One field of each result is set to 7 beforehand, so a refused read that still wrote to it
    // would be noticed.
    LoginReply login;
    login.water = 7;
    TableRefresh table;
    table.water = 7;
    SecondWater second;
    second.water = 7;
    Credit credit;
    credit.a = 7;
    PlayerState state;
    state.coins = 7;
    int8_t maxIndex = 7;
    Balances balances;
    balances.coins = 7;
    Reward reward;
    reward.coins = 7;
    uint16_t coins19 = 7;
    int32_t coins23 = 7;
    CoinsAndDiamonds pair;
    pair.coins = 7;
    struct Case {
        const char* name;
        size_t minimum;
        std::function<bool(const uint8_t*, size_t)> read;
    };
    // Each minimum is the sum of the layout's fields and skipped bytes, for example 1 + 3 + 4 + 4
    // + 4 + 1 = 17 for message 7. The lambdas capture by reference, so the reads act on the marked
    // results above.
    const Case cases[] = {
        {"2", 1216, [&](const uint8_t* p, size_t n) { return readLoginReply(p, n, login); }},
        {"15", 1204, [&](const uint8_t* p, size_t n) { return readTable(p, n, table); }},
        {"20", 5, [&](const uint8_t* p, size_t n) { return readSecondWater(p, n, second); }},
        {"5", 4, [&](const uint8_t* p, size_t n) { return readCredit(p, n, credit); }},
        {"7", 17, [&](const uint8_t* p, size_t n) { return readPlayerState(p, n, state); }},
        {"9", 1, [&](const uint8_t* p, size_t n) { return readMaxMultiplier(p, n, maxIndex); }},
        {"12", 12, [&](const uint8_t* p, size_t n) { return readBalances(p, n, balances); }},
        {"17", 4, [&](const uint8_t* p, size_t n) { return readReward(p, n, reward); }},
        {"19", 2, [&](const uint8_t* p, size_t n) { return readCoinsReward(p, n, coins19); }},
        {"22/65", 8, [&](const uint8_t* p, size_t n) { return readCoinsAndDiamonds(p, n, pair); }},
        {"23", 4, [&](const uint8_t* p, size_t n) { return readSetCoins(p, n, coins23); }},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(c.read(big.data(), c.minimum - 1)) << c.name;
        // The length is sufficient here, so only the null pointer can be the reason for the
        // refusal.
        EXPECT_FALSE(c.read(nullptr, c.minimum)) << c.name;
    }
    EXPECT_EQ(login.water, 7);
    EXPECT_EQ(table.water, 7);
    EXPECT_EQ(second.water, 7);
    EXPECT_EQ(credit.a, 7);
    EXPECT_EQ(state.coins, 7);
    EXPECT_EQ(maxIndex, 7);
    EXPECT_EQ(balances.coins, 7);
    EXPECT_EQ(reward.coins, 7);
    EXPECT_EQ(coins19, 7);
    EXPECT_EQ(coins23, 7);
    EXPECT_EQ(pair.coins, 7);
    // Must come after the marker checks, since these reads replace the sevens. Accepting the
    // minimum after refusing one byte less pins the limit exactly.
    for (const Case& c : cases) EXPECT_TRUE(c.read(big.data(), c.minimum)) << c.name;
}

}  // namespace
}  // namespace net::game
