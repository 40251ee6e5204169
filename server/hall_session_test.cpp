/*
 * Feeds raw frames to a HallSession and checks what it sends to a fake peer and what ends up in
 * the store. A refusal shows as silence: nothing in peer.sent and an unchanged account. The
 * fixture supplies the settings, the clock (now) and the random number (nextRandom), so amounts
 * and waiting times are exact. Password work is finished by the time send() returns, which is why
 * a reply can be taken on the next line. Within a test the steps build on each other, as they
 * share one session and one store.
 */
#include "server/hall_session.h"

#include "server/fake_peer.h"
#include "server/protocol.h"

namespace server {
namespace {

using testing_support::SessionFixture;

class HallSessionTest : public SessionFixture {
protected:
    // Has to be owned by a shared_ptr: account creation and login call shared_from_this(), which
    // throws for an object without such an owner.
    HallSessionTest() : session(std::make_shared<HallSession>(*services, peer)) {}

    // Calls the handler directly, with no connection in between that could hold frames back, so a
    // pause shows just in peer.paused.
    void send(uint8_t type, const std::vector<uint8_t>& payload) { session->onFrame(frame(type, payload)); }

    std::vector<uint8_t> loginPayload(const std::string& name, const std::string& password) {
        PayloadWriter w(90);
        w.text(name, 30).text(password, 60);
        return w.bytes();
    }
    // Logs in and drops the login reply.
    void login(const Account& a, const std::string& password) {
        send(hall::Login, loginPayload(a.name, password));
        peer.take(hall::LoginReply);
    }

    // Declared before session, which keeps a reference to it: members are built in this order and
    // destroyed in reverse.
    testing_support::FakePeer peer;
    std::shared_ptr<HallSession> session;
};

TEST_F(HallSessionTest, StartUpExchangeCreatesUploadsAndLogsIn) {
    // Set after the session was built, which works because storeAccount() reads the settings when
    // the request is handled.
    settings.startCoins = 300;
    settings.startDiamonds = 7;
    send(hall::NewAccount, {1});
    const auto madeBytes = peer.take(hall::AccountMade);
    PayloadReader made(madeBytes);
    const std::string name = made.text(30);
    const std::string password = made.text(60);
    ASSERT_TRUE(made.ok());
    EXPECT_LE(name.size(), 19u);  // fits the profile's 20-byte field
    EXPECT_GE(password.size(), 32u);
    EXPECT_FALSE(peer.paused);
    const auto stored = store->findByName(name);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->passwordHash.find(password), std::string::npos);

    // An edited save file uploads a rich profile; only the name and the avatar are taken.
    PayloadWriter profile(72);
    // The avatar is 3. The values after it (7, 1234, 50000, 77 and so on) differ from what the
    // login reply below must show in their place, so a field taken over by mistake would be
    // noticed.
    profile.text(name, 20).text("Nemo", 30).u8(3).u8(7).s32(1234).s32(50000).s32(77).u8(3).u8(1).u8(9).u8(2);
    send(hall::Profile, profile.bytes());
    EXPECT_EQ(peer.take(hall::ProfileStored).size(), 8u);

    // Creating the account was no login. Using the name and password just as they arrived proves
    // that the pair in the reply matches the stored hash.
    send(hall::Login, loginPayload(name, password));
    const auto replyBytes = peer.take(hall::LoginReply);
    PayloadReader reply(replyBytes);
    EXPECT_EQ(reply.text(30), "Nemo");
    EXPECT_EQ(reply.s8(), 3);    // avatar
    EXPECT_EQ(reply.s8(), 1);    // level
    EXPECT_EQ(reply.s32(), 0);   // experience
    EXPECT_EQ(reply.s32(), 300); // the start values
    EXPECT_EQ(reply.s32(), 7);
    reply.skip(4);
    EXPECT_EQ(reply.s8(), 1);   // login day 1 may be claimed
    EXPECT_EQ(reply.s8(), 0);   // scope grade
    EXPECT_EQ(reply.s8(), 0);   // laser grade
    EXPECT_EQ(reply.s8(), 0);   // unlocked multipliers
    EXPECT_EQ(reply.s32(), 0);  // no red packet yet
    EXPECT_TRUE(reply.ok());
    EXPECT_FALSE(store->findByName(name)->vip);
    int64_t coins = 0, rows = 0;
    // Reads the ledger and not the balance: 300 coins that bypassed it would pass the checks above
    // and fail here.
    ASSERT_TRUE(store->ledgerSum(stored->id, "start", coins, rows));
    EXPECT_EQ(coins, 300) << "the start balance is in the books";
    EXPECT_EQ(rows, 1);
}

TEST_F(HallSessionTest, ProfileUploadOnlyForTheOwnFreshAccount) {
    const Account other = makeAccount("someoneelse", "pw", 10);
    send(hall::NewAccount, {1});
    const auto madeBytes = peer.take(hall::AccountMade);
    PayloadReader made(madeBytes);
    const std::string name = made.text(30);

    PayloadWriter foreign(72);
    // The six skipped bytes are two single bytes and a 32-bit number (1 + 1 + 4), so the large
    // value lands where 50000 stood in the upload of the first test.
    foreign.text(other.name, 20).text("Thief", 30).skip(6).s32(99999999);
    send(hall::Profile, foreign.bytes());
    EXPECT_TRUE(peer.sent.empty());
    EXPECT_EQ(reload(other).playerName, "");

    PayloadWriter own(72);
    own.text(name, 20).text("Nemo", 30).skip(6).s32(100);
    send(hall::Profile, own.bytes());
    peer.take(hall::ProfileStored);
    // The name is the right one this time, so the refusal can come just from the profile being set
    // already. The first upload's name and the start coins must remain.
    PayloadWriter again(72);
    again.text(name, 20).text("Other", 30).skip(6).s32(99999999);
    send(hall::Profile, again.bytes());
    EXPECT_TRUE(peer.sent.empty());
    EXPECT_EQ(store->findByName(name)->playerName, "Nemo");
    EXPECT_EQ(store->findByName(name)->coins, settings.startCoins);
}

TEST_F(HallSessionTest, WrongPasswordGetsNoReply) {
    const Account a = makeAccount("alice", "right", 10);
    send(hall::Login, loginPayload(a.name, "wrong"));
    EXPECT_TRUE(peer.sent.empty());
    send(hall::Login, loginPayload("nobody", "right"));
    EXPECT_TRUE(peer.sent.empty());
    send(hall::LoginReward, {1});  // still not logged in
    EXPECT_TRUE(peer.sent.empty());
    EXPECT_EQ(reload(a).coins, 10);
    // The wrong password paused the peer for the check; the refusal must still end in a resume.
    EXPECT_FALSE(peer.paused);
}

TEST_F(HallSessionTest, NameAndAvatarChangesAreTakenAfterLoginOnly) {
    const Account a = makeAccount("alice", "pw", 10);
    PayloadWriter change(31);
    change.text("Dory", 30).u8(6);
    send(hall::SetName, change.bytes());  // not logged in: refused
    EXPECT_NE(reload(a).playerName, "Dory");
    login(a, "pw");
    send(hall::SetName, change.bytes());
    EXPECT_EQ(reload(a).playerName, "Dory");
    EXPECT_EQ(reload(a).avatar, 6);
    PayloadWriter again(31);
    again.text("Marlin", 30).u8(2);
    send(hall::SetName, again.bytes());  // every later change is taken, unlike the one upload
    EXPECT_EQ(reload(a).playerName, "Marlin");
    EXPECT_EQ(reload(a).avatar, 2);
    EXPECT_EQ(reload(a).coins, 10) << "a name change moves no balance";
    EXPECT_TRUE(peer.sent.empty()) << "84 has no reply";
}

TEST_F(HallSessionTest, EveryRewardIsRefusedTheSecondTime) {
    struct Case {
        const char* name;
        uint8_t request;
        std::vector<uint8_t> payload;
        uint8_t reply;
        int64_t coins, diamonds;
    };
    nextRandom = 5;  // red packet of min + 5
    const Case cases[] = {
        {"login reward", hall::LoginReward, {1}, hall::LoginRewardPaid, 100, 10},
        {"red packet", hall::RedPacket, {0, 0, 0, 0}, hall::RedPacketPaid, 105, 0},
        {"rating", hall::Rating, {1}, hall::RatingPaid, 1000, 0},
        {"VIP gift", hall::VipGift, {1}, hall::VipGiftPaid, 5000, 50},
    };
    const Account a = makeAccount("alice", "pw", 0, true);
    login(a, "pw");
    for (const auto& c : cases) {
        // Taken anew for each row, because earlier rewards have already raised the balance.
        const Account before = reload(a);
        send(c.request, c.payload);
        ASSERT_EQ(peer.sent.size(), 1u) << c.name;
        EXPECT_EQ(peer.sent[0].type, c.reply) << c.name;
        peer.sent.clear();
        EXPECT_EQ(reload(a).coins - before.coins, c.coins) << c.name;
        EXPECT_EQ(reload(a).diamonds - before.diamonds, c.diamonds) << c.name;

        // The clock has not moved, so the login day is the same and the red packet period has not
        // passed: the repeat has to be refused.
        send(c.request, c.payload);
        EXPECT_TRUE(peer.sent.empty()) << c.name;
        EXPECT_EQ(reload(a).coins - before.coins, c.coins) << c.name << " paid twice";
    }
    int64_t coins = 0, rows = 0;
    ASSERT_TRUE(store->ledgerSum(a.id, "red_packet", coins, rows));
    EXPECT_EQ(rows, 1);
}

TEST_F(HallSessionTest, RewardPayloadsCarryTheAmounts) {
    const Account a = makeAccount("alice", "pw", 0);
    login(a, "pw");
    send(hall::RedPacket, {0, 0, 0, 1});
    const auto packetBytes = peer.take(hall::RedPacketPaid);
    PayloadReader packet(packetBytes);
    EXPECT_EQ(packet.u16(), 100);  // red_packet.min with the fixed random number 0
    packet.skip(2);
    EXPECT_EQ(packet.u32(), uint32_t(now));  // the server's time of the packet

    // The next packet waits for the period; then it is paid again.
    now += settings.redPacketPeriod - 1;
    send(hall::RedPacket, {0, 0, 0, 1});
    EXPECT_TRUE(peer.sent.empty());
    // Now exactly one period has passed, and the check refuses only shorter gaps.
    now += 1;
    send(hall::RedPacket, {0, 0, 0, 1});
    peer.take(hall::RedPacketPaid);
}

TEST_F(HallSessionTest, LoginLadderDayComesFromTheServer) {
    const Account a = makeAccount("alice", "pw", 0);
    login(a, "pw");
    // Day 1 is due. The refusal must not use up the claim, since the right day is paid just after
    // it.
    send(hall::LoginReward, {3});  // not the due day
    EXPECT_TRUE(peer.sent.empty());
    send(hall::LoginReward, {1});
    const auto paidBytes = peer.take(hall::LoginRewardPaid);
    PayloadReader paid(paidBytes);
    EXPECT_EQ(paid.s16(), 100);
    EXPECT_EQ(paid.s16(), 10);

    // One day of seconds moves localDay() on by one, and as day 1 was claimed the day before, day
    // 2 is due.
    now += 86400;
    send(hall::Login, loginPayload(a.name, "pw"));
    const auto reply = peer.take(hall::LoginReply);
    // Byte 48 follows 30 of name, 2 of avatar and level, 12 of numbers and a gap of 4.
    EXPECT_EQ(reply.at(48), 2);  // the next day of the ladder
    send(hall::LoginReward, {2});
    const auto secondBytes = peer.take(hall::LoginRewardPaid);
    PayloadReader second(secondBytes);
    EXPECT_EQ(second.s16(), 200);
    EXPECT_EQ(second.s16(), 20);
}

TEST_F(HallSessionTest, SpendingIsCheckedAgainstThePriceTable) {
    Account a = makeAccount("alice", "pw", 0);
    // Enough for the purchases below, 250 + 5 + 20 = 275; with the 25 left, the room for 50 must
    // be refused.
    a.diamonds = 300;
    a.level = 2;
    a.maxMultiplier = 0;
    a.rooms = 0;
    ASSERT_TRUE(store->save(a));
    login(a, "pw");

    // The rows run in order on one account, so a refused row repeats the state of the row before
    // it. Payload numbers are big-endian two's complement: {0xFF, 0xEC} is -20, {0xFF, 0xFB} is
    // -5. Room and upgrade requests carry the price in 32 bits, multiplier unlocks the balance
    // change in 16, negative for a purchase.
    struct Case {
        const char* name;
        uint8_t type;
        std::vector<uint8_t> payload;
        int64_t diamonds;  // spent; 0 for a refusal
        int scope, laser, multipliers;
    };
    // Scope grades cost 100, 150, ...; multiplier entries 0, 5, 5, ...; rooms 0, 20, 50, ...
    const Case cases[] = {
        {"scope grades 1 and 2 in one step", hall::SpendUpgrade, {0, 0, 0, 250, 0, 0, 0, 1}, 250, 2, 0, 0},
        {"laser grade 1 for nothing", hall::SpendUpgrade, {0, 0, 0, 0, 0, 0, 0, 2}, 0, 2, 0, 0},
        {"scope grade 3 below its price", hall::SpendUpgrade, {0, 0, 0, 150, 0, 0, 0, 1}, 0, 2, 0, 0},
        {"unknown cannon", hall::SpendUpgrade, {0, 0, 0, 100, 0, 0, 0, 3}, 0, 2, 0, 0},
        {"multiplier entry 1 at its price of 0", hall::SpendUnlock, {0, 0}, 0, 2, 0, 1},
        {"multiplier entry 2 for nothing", hall::SpendUnlock, {0, 0}, 0, 2, 0, 1},
        {"multiplier entry 2 overpaid", hall::SpendUnlock, {0xFF, 0xEC}, 0, 2, 0, 1},
        {"multiplier entry 2", hall::SpendUnlock, {0xFF, 0xFB}, 5, 2, 0, 2},
        {"unlock that adds diamonds", hall::SpendUnlock, {0, 5}, 0, 2, 0, 2},
        {"room at a price no room has", hall::SpendRoom, {0, 0, 0, 11}, 0, 2, 0, 2},
        {"room 1", hall::SpendRoom, {0, 0, 0, 20}, 20, 2, 0, 2},
        {"room above the stored diamonds", hall::SpendRoom, {0, 0, 0, 50}, 0, 2, 0, 2},
        {"negative spending", hall::SpendRoom, {0xFF, 0xFF, 0xFF, 0xF0}, 0, 2, 0, 2},
    };
    int64_t diamonds = 300;
    for (const auto& c : cases) {
        send(c.type, c.payload);
        diamonds -= c.diamonds;
        const Account after = reload(a);
        EXPECT_EQ(after.diamonds, diamonds) << c.name;
        EXPECT_EQ(after.scopeGrade, c.scope) << c.name;
        EXPECT_EQ(after.laserGrade, c.laser) << c.name;
        EXPECT_EQ(after.maxMultiplier, c.multipliers) << c.name;
    }
    EXPECT_EQ(diamonds, 25);
    EXPECT_EQ(reload(a).rooms, 1 << 1) << "the room its price named";
    EXPECT_TRUE(peer.sent.empty());
}

TEST_F(HallSessionTest, UnlockNeedsTheLevelOfTheEntry) {
    struct Case {
        const char* name;
        int level;
        int multipliers;  // after the request
        int64_t diamonds;
    };
    // Entry 9 is next: level 10, 20 diamonds.
    const Case cases[] = {
        {"two levels short", 8, 8, 100},
        {"one level short", 9, 8, 100},
        {"at the level", 10, 9, 80},
    };
    for (const Case& c : cases) {
        // A new account for each level, so no row inherits an unlock. The same session logs in to
        // one after the other, and the latest login decides which account pays.
        Account a = makeAccount(std::string("diver") + std::to_string(c.level), "pw", 0);
        a.diamonds = 100;
        a.level = c.level;
        a.maxMultiplier = 8;
        ASSERT_TRUE(store->save(a));
        login(a, "pw");
        send(hall::SpendUnlock, {0xFF, 0xEC});  // -20
        const Account after = reload(a);
        EXPECT_EQ(after.maxMultiplier, c.multipliers) << c.name;
        EXPECT_EQ(after.diamonds, c.diamonds) << c.name;
    }
    EXPECT_TRUE(peer.sent.empty());
}

// No login comes first, so loggedIn() refuses each request. The third refusal reaches the limit of
// 3 and closes the connection; no fourth is needed.
TEST_F(HallSessionTest, TooManyRefusalsCloseTheConnection) {
    settings.maxRefusals = 3;
    for (int i = 0; i < 3; ++i) send(hall::Rating, {1});
    EXPECT_TRUE(peer.closed);
    EXPECT_EQ(peer.closeReason, "too many refused requests");
}

}  // namespace
}  // namespace server
