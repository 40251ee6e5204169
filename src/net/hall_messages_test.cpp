/*
 * Pins the hall messages byte for byte in both directions. Expected payloads are put together from
 * hex text and zero-padded text fields and compared with what the builders return. The other way
 * round, handmade payloads go through the readers and the decoded fields are compared with known
 * numbers. The last test drives the readers from one table, just below and exactly at their
 * minimum lengths. The tests share no state, so their order does not matter.
 */
#include "net/hall_messages.h"

#include <gtest/gtest.h>

#include <functional>

#include "net/hex_test_support.h"

namespace net::hall {
namespace {

using net::testing::bytesOf;
using net::testing::field;
using net::testing::hex;

using net::testing::join;

TEST(HallMessagesTest, BuildersWriteTheExactPayloads) {
    ProfileUpload profile;
    profile.account = "abcdefghijklmnopqrs";  // 19 characters: the field's whole text room
    profile.playerName = "Nemo";
    profile.avatar = 3;
    profile.level = 12;
    profile.experience = 0x01020304;
    profile.coins = 200;
    profile.diamonds = -1;
    profile.scopeGrade = 2;
    profile.laserGrade = 1;
    profile.maxMultiplierIndex = 9;
    profile.playerVip = 1;
    // Only the VIP byte is compared for this copy. It sits at offset 67: 20 bytes of account, 30
    // of player name, then 17 from the avatar to the multiplier index. A playerVip of 1 goes out
    // there as 02, the 2 set here as 00.
    ProfileUpload notVip = profile;
    notVip.playerVip = 2;  // only 1 marks a VIP

    struct Case {
        const char* name;
        std::vector<uint8_t> built;
        std::vector<uint8_t> expected;
    };
    // Numbers go out high byte first: 300 is 0x012C and becomes 00 00 01 2C. A multiplier price is
    // negated into 16 bits, so 100 becomes 65536 - 100 = 0xFF9C. A 40-character name in a 30-byte
    // field is cut to 29 to leave room for its NUL.
    const Case cases[] = {
        {"80 new account", bytesOf(buildNewAccount()), hex("01")},
        {"82 login ab, empty password", bytesOf(buildLogin({"ab", ""})),
         join({field("ab", 30), field("", 60)})},
        {"82 login name and password", bytesOf(buildLogin({"user7", "s3cret"})),
         join({field("user7", 30), field("s3cret", 60)})},
        {"82 long texts keep their closing NUL",
         bytesOf(buildLogin({std::string(40, 'n'), std::string(70, 'p')})),
         join({field(std::string(29, 'n'), 30), field(std::string(59, 'p'), 60)})},
        {"93 profile upload", bytesOf(buildProfileUpload(profile)),
         join({field("abcdefghijklmnopqrs", 20), field("Nemo", 30),
               hex("03 0C 01 02 03 04 00 00 00 C8 FF FF FF FF 02 01 09 02 00 00 00 00")})},
        {"93 profile upload without VIP", {buildProfileUpload(notVip)[67]}, hex("00")},
        {"84 player info", bytesOf(buildPlayerInfo("Dory", 5)), join({field("Dory", 30), hex("05")})},
        {"89 rated", bytesOf(buildRated()), hex("01")},
        {"87 red packet grab", bytesOf(buildRedPacketGrab(1'700'000'000)), hex("65 53 F1 00")},
        {"85 login reward day 4", bytesOf(buildLoginRewardClaim(4)), hex("04")},
        {"64 VIP gift", bytesOf(buildVipGift()), hex("01")},
        {"91 laser upgrade for 300", bytesOf(buildCannonUpgrade(300, SpecialCannon::Laser)),
         hex("00 00 01 2C 00 00 00 02")},
        {"91 scope upgrade for 50", bytesOf(buildCannonUpgrade(50, SpecialCannon::Scope)),
         hex("00 00 00 32 00 00 00 01")},
        {"92 room unlock for 1000", bytesOf(buildRoomUnlock(1000)), hex("00 00 03 E8")},
        {"8 multiplier price 0", bytesOf(buildMultiplierUnlock(0)), hex("00 00")},
        {"8 multiplier price 100", bytesOf(buildMultiplierUnlock(100)), hex("FF 9C")},
        {"8 multiplier price 300", bytesOf(buildMultiplierUnlock(300)), hex("FE D4")},
    };
    for (const Case& c : cases) EXPECT_EQ(c.built, c.expected) << c.name;
}

// Both texts fill their fields: the account takes bytes 0 to 18 with its NUL at 19, the name bytes
// 20 to 48 with its NUL at 49. A limit off by one would change a byte checked here.
TEST(HallMessagesTest, ProfileUploadPutsTheNineteenCharacterAccountBeforeItsNul) {
    ProfileUpload p;
    p.account = std::string(19, 'x');
    p.playerName = std::string(29, 'y');
    const auto built = buildProfileUpload(p);
    EXPECT_EQ(built[18], 'x');
    EXPECT_EQ(built[19], 0);
    EXPECT_EQ(built[20], 'y');
    EXPECT_EQ(built[48], 'y');
    EXPECT_EQ(built[49], 0);
}

// Exactly 56 bytes: 30 of name and 26 of numbers. DE AD BE EF fills bytes 44 to 47, which belong
// to no field of LoginReply, so a reader that did not skip them would take the login day from the
// wrong place.
std::vector<uint8_t> loginReplyFixture() {
    return join({field("Nemo", 30),
                 hex("05 0C 00 00 30 39 00 01 86 A0 00 00 00 2A DE AD BE EF 03 04 01 07 65 53 F1 00")});
}

TEST(HallMessagesTest, LoginReplyFieldsAreReadFromTheirOffsets) {
    const std::vector<uint8_t> p = loginReplyFixture();
    ASSERT_EQ(p.size(), 56u);
    LoginReply r;
    ASSERT_TRUE(readLoginReply(p.data(), p.size(), r));
    EXPECT_EQ(r.playerName, "Nemo");
    EXPECT_EQ(r.avatar, 5);
    EXPECT_EQ(r.level, 12);
    EXPECT_EQ(r.experience, 12345);
    EXPECT_EQ(r.coins, 100000);
    EXPECT_EQ(r.diamonds, 42);
    EXPECT_EQ(r.loginDay, 3);
    EXPECT_EQ(r.scopeGrade, 4);  // byte 49
    EXPECT_EQ(r.laserGrade, 1);  // byte 50
    EXPECT_EQ(r.maxMultiplierIndex, 7);
    EXPECT_EQ(r.lastRedPacketTime, 1'700'000'000);
}

TEST(HallMessagesTest, RepliesAreReadWithTheirSigns) {
    Account account;
    const std::vector<uint8_t> p81 = join({field("guest123", 30), hex("70 61 73 73 00 7A")});
    ASSERT_TRUE(readAccount(p81.data(), p81.size(), account));
    EXPECT_EQ(account.name, "guest123");
    EXPECT_EQ(account.password, "pass");  // the text ends at its NUL

    const std::vector<uint8_t> p81NoNul = join({field("g", 30), hex("61 62 63")});
    ASSERT_TRUE(readAccount(p81NoNul.data(), p81NoNul.size(), account));
    EXPECT_EQ(account.password, "abc");  // or at the end of the payload

    // 0xFF9C is 65436 unsigned; as a signed 16-bit number it is 65436 - 65536 = -100.
    int16_t coins = 0;
    const auto p90 = hex("FF 9C");
    ASSERT_TRUE(readMissionCoins(p90.data(), p90.size(), coins));
    EXPECT_EQ(coins, -100);

    LoginRewardReply reward;
    const auto p86 = hex("00 64 FF FF");
    ASSERT_TRUE(readLoginRewardReply(p86.data(), p86.size(), reward));
    EXPECT_EQ(reward.coins, 100);
    EXPECT_EQ(reward.diamonds, -1);

    RedPacketReply packet;
    // The leading FF FF would be -1 if read as signed. Bytes 12 34 lie between the coins and the
    // time and reach no field, so the time has to come from offset 4.
    const auto p88 = hex("FF FF 12 34 65 53 F1 00");
    ASSERT_TRUE(readRedPacketReply(p88.data(), p88.size(), packet));
    EXPECT_EQ(packet.coins, 65535);  // unsigned
    EXPECT_EQ(packet.grabTime, 1'700'000'000);

    CoinsAndDiamonds vip;
    const auto p65 = hex("00 00 27 10 FF FF FF FE");
    ASSERT_TRUE(readCoinsAndDiamonds(p65.data(), p65.size(), vip));
    EXPECT_EQ(vip.coins, 10000);
    EXPECT_EQ(vip.diamonds, -2);

    const auto p94 = hex("00 00 00 00 00 00 00 00");
    EXPECT_TRUE(readProfileStored(p94.data(), p94.size()));
}

TEST(HallMessagesTest, ShortPayloadsAreRefusedAndLeaveTheResultUntouched) {
    // Longer than the largest minimum, 56, so the memory behind the pointer is real whatever
    // length is passed, and the length argument alone decides the refusal.
    const std::vector<uint8_t> big(64, 0x11);
    struct Case {
        const char* name;
        size_t minimum;
        std::function<bool(const uint8_t*, size_t)> read;
    };
    // The results are declared before the table because its lambdas capture them by reference.
    // Their preset values reveal a write made by a refused read.
    LoginReply reply;
    reply.playerName = "kept";
    Account account{"kept", "kept"};
    int16_t coins = 7;
    RedPacketReply packet;
    packet.coins = 7;
    LoginRewardReply reward;
    reward.coins = 7;
    CoinsAndDiamonds vip;
    vip.coins = 7;
    const Case cases[] = {
        {"81", 30, [&](const uint8_t* p, size_t n) { return readAccount(p, n, account); }},
        {"83", 56, [&](const uint8_t* p, size_t n) { return readLoginReply(p, n, reply); }},
        {"90", 2, [&](const uint8_t* p, size_t n) { return readMissionCoins(p, n, coins); }},
        {"88", 8, [&](const uint8_t* p, size_t n) { return readRedPacketReply(p, n, packet); }},
        {"86", 4, [&](const uint8_t* p, size_t n) { return readLoginRewardReply(p, n, reward); }},
        {"65", 8, [&](const uint8_t* p, size_t n) { return readCoinsAndDiamonds(p, n, vip); }},
        {"94", 8, [&](const uint8_t* p, size_t n) { return readProfileStored(p, n); }},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(c.read(big.data(), c.minimum - 1)) << c.name;
        // A length of 64 would satisfy every reader in the table, so this refusal has to come from
        // the null pointer.
        EXPECT_FALSE(c.read(nullptr, 64)) << c.name;
    }
    EXPECT_EQ(reply.playerName, "kept");
    EXPECT_EQ(account.name, "kept");
    EXPECT_EQ(coins, 7);
    EXPECT_EQ(packet.coins, 7);
    EXPECT_EQ(reward.coins, 7);
    EXPECT_EQ(vip.coins, 7);
    // Has to follow the checks above, since a successful read overwrites the preset values. For
    // message 81 the minimum of 30 covers the name alone and leaves the password empty.
    for (const Case& c : cases) EXPECT_TRUE(c.read(big.data(), c.minimum)) << c.name;
}

}  // namespace
}  // namespace net::hall
