#include "server/game_session.h"

#include <functional>

#include "server/admin.h"
#include "server/fake_peer.h"
#include "server/protocol.h"
#include "server/threshold_spread.h"

namespace server {
namespace {

using testing_support::FakePeer;
using testing_support::SessionFixture;

class GameSessionTest : public SessionFixture {
protected:
    GameSessionTest() : session(std::make_shared<GameSession>(*services, peer)) {}
    ~GameSessionTest() override {
        session->onClosed();
    }

    void send(uint8_t type, const std::vector<uint8_t>& payload) { session->onFrame(frame(type, payload)); }

    static std::vector<uint8_t> loginPayload(int room, const std::string& name, const std::string& password) {
        PayloadWriter w(91);
        w.u8(static_cast<uint8_t>(room)).text(name, 30).text(password, 60);
        return w.bytes();
    }
    // Logs in to a room and keeps the dealt thresholds, the reply's coins and what came
    // behind the reply; the client's cursor starts at 0.
    void login(const Account& a, int room = 1) {
        send(game::Login, loginPayload(room, a.name, "pw"));
        ASSERT_FALSE(peer.sent.empty());
        ASSERT_EQ(peer.sent[0].type, game::LoginReply);
        const auto reply = peer.sent[0].payload;
        afterReply.assign(peer.sent.begin() + 1, peer.sent.end());
        peer.sent.clear();
        ASSERT_EQ(reply.size(), 1216u);
        PayloadReader r(reply);
        table.clear();
        for (int i = 0; i < 600; ++i) table.push_back(r.u16());
        water = r.s32();
        replyRank = r.s32();
        replyCoins = r.s32();
        cursor = 0;
    }
    void bet(int amount) {
        PayloadWriter w(2);
        w.u16(static_cast<uint16_t>(amount));
        send(game::Bet, w.bytes());
    }
    void report(int cursor, int entry, int value, int multiplier, int reportWater) {
        PayloadWriter w(12);
        w.s16(static_cast<int16_t>(cursor)).u16(static_cast<uint16_t>(entry)).s16(static_cast<int16_t>(value));
        w.s16(static_cast<int16_t>(multiplier)).s32(reportWater);
        send(game::CatchReport, w.bytes());
    }
    // The next attempt as the client makes it.
    void attempt(int value, int multiplier) {
        report(cursor, table[cursor], value, multiplier, water);
        cursor = cursor + 1 == 590 ? 0 : cursor + 1;
    }

    // One operator command, as the admin port runs it.
    std::string admin(const std::string& line) {
        Admin commands(*services, "token", [] { return std::string(); });
        bool authed = true;
        return commands.execute(line, authed);
    }
    int64_t catchCredits(const Account& a) {
        int64_t coins = 0, rows = 0;
        EXPECT_TRUE(store->ledgerSum(a.id, "catch", coins, rows));
        return rows;
    }

    FakePeer peer;
    std::shared_ptr<GameSession> session;
    std::vector<int> table;
    int water = 0;
    int replyRank = 0;
    int cursor = 0;
    int replyCoins = 0;
    std::vector<testing_support::Sent> afterReply;
};

TEST_F(GameSessionTest, LoginDealsATableWithTheRoomWaterAndTheBalances) {
    nextThreshold = 1234;
    nextRandom = 7;
    const Account a = makeAccount("alice", "pw", 5000);
    send(game::Login, loginPayload(5, a.name, "pw"));
    // The reply, then the unlocked multiplier count, which the reply does not carry.
    ASSERT_EQ(peer.sent.size(), 2u);
    EXPECT_EQ(peer.sent[1].type, game::SetMaxMultiplier);
    EXPECT_EQ(peer.sent[1].payload, std::vector<uint8_t>{20});
    ASSERT_EQ(peer.sent[0].type, game::LoginReply);
    const auto reply = peer.sent[0].payload;
    peer.sent.clear();
    ASSERT_EQ(reply.size(), 1216u);
    PayloadReader r(reply);
    for (int i = 0; i < 600; ++i) ASSERT_EQ(r.u16(), 1234) << i;
    EXPECT_EQ(r.s32(), settings.roomWater[4]);
    EXPECT_EQ(r.s32(), settings.targetRankMin + 7);
    EXPECT_EQ(r.s32(), 5000);
    EXPECT_EQ(r.s32(), 100);
}

TEST_F(GameSessionTest, LoginIsRefusedForBadRoomsAndPasswords) {
    const Account a = makeAccount("alice", "pw", 5000);
    send(game::Login, loginPayload(13, a.name, "pw"));
    send(game::Login, loginPayload(1, a.name, "nope"));
    bet(1);
    EXPECT_TRUE(peer.sent.empty());
    EXPECT_EQ(reload(a).coins, 5000);
}

TEST_F(GameSessionTest, RealCatchesAreCreditedAndForgedOnesAreNot) {
    const Account a = makeAccount("alice", "pw", 1000);
    login(a);  // room 0: multipliers 1, 2, 5, 10; every threshold 0 catches

    bet(10);
    attempt(20, 10);
    const auto credit = peer.take(game::Credit);
    PayloadReader c(credit);
    EXPECT_EQ(c.s16(), 20);
    EXPECT_EQ(c.s16(), 10);
    EXPECT_EQ(reload(a).coins, 1000 - 10 + 200);

    struct Case {
        const char* name;
        int cursorShift, entry, value, multiplier, water;
        bool withShot;
    };
    // Forged reports come with a bet each, so that only the forgery can be refused; the
    // one without a shot comes first, while no unused shot is left over. None of them moves
    // the position the server expects next.
    const Case forged[] = {
        {"no shot was fired", 0, -1, 20, 10, -1, false},
        {"entry the server did not deal", 0, 777, 20, 10, -1, true},
        {"cursor skipped ahead", 3, -1, 20, 10, -1, true},
        {"water of its own", 0, -1, 20, 10, 0, true},
        {"multiplier of another room", 0, -1, 20, 100, -1, true},
        {"value no fish has", 0, -1, 21, 10, -1, true},
    };
    for (const auto& f : forged) {
        if (f.withShot) bet(10);
        const int64_t before = reload(a).coins;
        const int at = cursor + f.cursorShift;
        report(at, f.entry < 0 ? table[at] : f.entry, f.value, f.multiplier, f.water < 0 ? water : f.water);
        EXPECT_TRUE(peer.sent.empty()) << f.name;
        EXPECT_EQ(reload(a).coins, before) << f.name;
    }
    attempt(20, 10);  // the honest report at the expected position, with a bet left over
    peer.take(game::Credit);
    int64_t coins = 0, rows = 0;
    ASSERT_TRUE(store->ledgerSum(a.id, "catch", coins, rows));
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(coins, 400);
}

TEST_F(GameSessionTest, AMissIsNotCredited) {
    nextThreshold = 9999;
    const Account a = makeAccount("alice", "pw", 1000);
    login(a);
    bet(10);
    attempt(2, 10);
    EXPECT_TRUE(peer.sent.empty());
    EXPECT_EQ(reload(a).coins, 990);
}

TEST_F(GameSessionTest, BetsMustBeARoomMultiplierCoveredByTheCoins) {
    const Account a = makeAccount("alice", "pw", 7);
    login(a);
    bet(3);   // not a multiplier
    bet(20);  // not in room 0
    bet(10);  // more than stored
    EXPECT_EQ(reload(a).coins, 7);
    bet(5);
    EXPECT_EQ(reload(a).coins, 2);
    EXPECT_EQ(reload(a).wagered, 5);
}

TEST_F(GameSessionTest, NewTablesOnlyOnceTheTableIsUsed) {
    const Account a = makeAccount("alice", "pw", 100000);
    login(a);
    send(game::TableRequest, {1});
    EXPECT_TRUE(peer.sent.empty());
    for (int i = 0; i < 590; ++i) {
        bet(1);
        attempt(2, 1);
    }
    peer.sent.clear();  // the credits
    send(game::TableRequest, {1});
    const auto fresh = peer.take(game::Table);
    EXPECT_EQ(fresh.size(), 1204u);
}

TEST_F(GameSessionTest, EveryRewardIsRefusedTheSecondTime) {
    struct Case {
        const char* name;
        uint8_t request;
        std::vector<uint8_t> payload;
        uint8_t reply;
        int64_t coins, diamonds;
    };
    const Case cases[] = {
        {"online claim 2", game::OnlineReward, {2}, game::OnlineRewardPaid, 200, 20},
        {"VIP gift", game::VipGift, {1}, game::VipGiftPaid, 5000, 50},
        {"first match", game::FirstMatch, {1}, game::FirstMatchPaid, 2000, 0},
    };
    const Account a = makeAccount("alice", "pw", 0, true);
    login(a, 90);
    for (const auto& c : cases) {
        const Account before = reload(a);
        send(c.request, c.payload);
        ASSERT_EQ(peer.sent.size(), 1u) << c.name;
        EXPECT_EQ(peer.sent[0].type, c.reply) << c.name;
        peer.sent.clear();
        send(c.request, c.payload);
        EXPECT_TRUE(peer.sent.empty()) << c.name;
        EXPECT_EQ(reload(a).coins - before.coins, c.coins) << c.name;
        EXPECT_EQ(reload(a).diamonds - before.diamonds, c.diamonds) << c.name;
    }
    // The VIP gift is one a day for the hall and the scene together; a new day brings it back.
    now += 86400;
    send(game::VipGift, {1});
    peer.take(game::VipGiftPaid);
    send(game::OnlineReward, {4});  // only three claims a day
    EXPECT_TRUE(peer.sent.empty());
}

TEST_F(GameSessionTest, MatchRankPaysTheTierRewardOncePerMatch) {
    settings.matchMinSeconds = 290;
    const Account a = makeAccount("alice", "pw", 0);
    login(a, 91);  // tier 2
    const std::vector<uint8_t> rank1 = {0, 0, 0, 1};
    now += 100;
    send(game::MatchRank, rank1);  // far too early for a match of 4:59
    EXPECT_EQ(reload(a).coins, 0);
    now += 200;
    send(game::MatchRank, rank1);
    EXPECT_EQ(reload(a).coins, 200000);
    EXPECT_EQ(reload(a).diamonds, 100 + 1500);
    EXPECT_EQ(reload(a).lastRank, 1);
    // The paid reward goes to the game, which shows and adds it.
    const auto pushed = peer.take(game::AddBalance);
    PayloadReader paidReward(pushed);
    EXPECT_EQ(paidReward.s32(), 200000);
    EXPECT_EQ(paidReward.s32(), 1500);
    send(game::MatchRank, rank1);
    EXPECT_EQ(reload(a).coins, 200000);

    // Continuing logs in again once the match's time is over: a new match, a new report.
    now += 60;
    login(a, 91);
    now += 300;
    send(game::MatchRank, {0, 0, 0, 201});  // beyond the table: stored, unpaid
    EXPECT_EQ(reload(a).coins, 200000);
    EXPECT_EQ(reload(a).lastRank, 201);
    EXPECT_TRUE(peer.sent.empty());  // the client learns the balance at its next login

    // A login inside a running match (the game reconnecting) continues it.
    now += 60;
    login(a, 91);
    now += 200;
    login(a, 91);
    now += 100;
    send(game::MatchRank, rank1);
    EXPECT_EQ(reload(a).coins, 400000) << "the match began 300 s ago";
}

TEST_F(GameSessionTest, ProfileReportsFollowTheClientsRules) {
    Account a = makeAccount("alice", "pw", 1000);
    a.maxMultiplier = 1;  // room 0's first bet
    ASSERT_TRUE(store->save(a));
    login(a);
    // Ten catches of 10 coins give 100 experience: level 2 pays 50 coins and 5 diamonds.
    for (int i = 0; i < 10; ++i) {
        bet(1);
        attempt(10, 1);
    }
    peer.sent.clear();
    EXPECT_EQ(reload(a).experience, 100);
    const int64_t coins = reload(a).coins;

    struct Case {
        const char* name;
        uint8_t type;
        std::vector<uint8_t> payload;
        int64_t coins, diamonds;
    };
    const Case cases[] = {
        {"level-up above the stored experience", game::LevelUp, {0, 0, 0, 200, 0, 50, 0, 5}, 0, 0},
        {"level-up paying too much", game::LevelUp, {0, 0, 0, 100, 0, 99, 0, 5}, 0, 0},
        {"level-up", game::LevelUp, {0, 0, 0, 100, 0, 50, 0, 5}, 50, 5},
        {"the same level-up again", game::LevelUp, {0, 0, 0, 100, 0, 50, 0, 5}, 0, 0},
        {"mission 2", game::Mission, {2, 0, 0x01, 0xF4, 0, 0}, 500, 0},
        {"mission 2 again", game::Mission, {2, 0, 0x01, 0xF4, 0, 0}, 0, 0},
        {"mission 3 with a made-up payout", game::Mission, {3, 0, 0x7F, 0xFF, 0, 0}, 0, 0},
        {"skill at a skill price", game::Skill, {0xFF, 0xCE}, 0, -50},
        {"skill at no price", game::Skill, {0xFF, 0xFF}, 0, 0},
        {"multiplier unlock at entry 1's price of 0", game::SpendUnlock, {0, 0}, 0, 0},
        {"multiplier unlock of entry 2 for nothing", game::SpendUnlock, {0, 0}, 0, 0},
        {"multiplier unlock of entry 2", game::SpendUnlock, {0xFF, 0xFB}, 0, -5},
    };
    int64_t expectCoins = coins, expectDiamonds = reload(a).diamonds;
    for (const auto& c : cases) {
        send(c.type, c.payload);
        expectCoins += c.coins;
        expectDiamonds += c.diamonds;
        EXPECT_EQ(reload(a).coins, expectCoins) << c.name;
        EXPECT_EQ(reload(a).diamonds, expectDiamonds) << c.name;
    }
    EXPECT_EQ(reload(a).level, 2);
    EXPECT_EQ(reload(a).maxMultiplier, 2);
    EXPECT_TRUE(peer.sent.empty());
}

// A skill cannon's shots are no bets: an accepted skill (bought or free) backs their catch
// reports from its window, debits nothing for them, and free uses are counted per account.
TEST_F(GameSessionTest, AnAcceptedSkillBacksItsFreeShotsAndFreeUsesAreCounted) {
    const Account a = makeAccount("alice", "pw", 1000);
    login(a);
    attempt(20, 10);  // a report without a bet before any skill: refused
    EXPECT_TRUE(peer.sent.empty());
    cursor = 0;

    send(game::Skill, {0x00, 0x00});  // a free first use
    EXPECT_EQ(reload(a).freeSkillUses, 1);
    bet(5);  // an ordinary bullet in flight at another multiplier
    attempt(20, 10);
    peer.take(game::Credit);
    EXPECT_EQ(reload(a).coins, 1000 - 5 + 200) << "the free shot's catch is paid and nothing is debited for it";
    EXPECT_EQ(reload(a).wagered, 5);
    EXPECT_EQ(reload(a).stake, 5) << "a free shot uses no stake: the bullet in flight keeps its refund";

    // A bought use keeps working as before; its window backs reports too.
    admin("balance alice 1200 100");
    peer.sent.clear();  // the balance push
    send(game::Skill, {0xFF, 0xCE});
    EXPECT_EQ(reload(a).diamonds, 50);
    attempt(20, 10);
    peer.take(game::Credit);

    // Six free uses in all; the seventh is refused and stores nothing.
    for (int i = 0; i < 5; ++i) send(game::Skill, {0x00, 0x00});
    EXPECT_EQ(reload(a).freeSkillUses, 6);
    send(game::Skill, {0x00, 0x00});
    EXPECT_EQ(reload(a).freeSkillUses, 6);
    EXPECT_TRUE(peer.sent.empty());
}

// Every bet counts as stake until a report uses it, paying or not; at the next login the
// stake goes back in one refund with a ledger row, sent behind the login reply.
TEST_F(GameSessionTest, TheStakeFollowsBetsAndReportsAndIsRefundedAtTheNextLogin) {
    nextThreshold = 9999;  // nothing catches: the coins move by bets and refunds only
    const Account a = makeAccount("alice", "pw", 1000);
    login(a);
    struct Step {
        const char* name;
        std::function<void()> act;
        int64_t stake, coins;
    };
    const Step steps[] = {
        {"bet of 10", [&] { bet(10); }, 10, 990},
        {"bet of 5", [&] { bet(5); }, 15, 985},
        {"a miss at 10", [&] { attempt(2, 10); }, 5, 985},
        {"a report without a bet", [&] { report(cursor, table[cursor], 2, 10, water); }, 5, 985},
        {"a fish worth nothing at 5", [&] { report(cursor, table[cursor], 0, 5, water); }, 0, 985},
        {"a bet the coins do not cover", [&] { bet(10); bet(10000); }, 10, 975},
    };
    for (const auto& st : steps) {
        st.act();
        EXPECT_EQ(reload(a).stake, st.stake) << st.name;
        EXPECT_EQ(reload(a).coins, st.coins) << st.name;
    }
    EXPECT_TRUE(peer.sent.empty());

    login(a);
    EXPECT_EQ(replyCoins, 975) << "the reply carries the coins before the refund";
    ASSERT_EQ(afterReply.size(), 2u);
    EXPECT_EQ(afterReply[0].type, game::AddBalance);
    EXPECT_EQ(afterReply[0].payload, (std::vector<uint8_t>{0, 0, 0, 10, 0, 0, 0, 0}));
    const Account after = reload(a);
    EXPECT_EQ(after.coins, 985);
    EXPECT_EQ(after.stake, 0);
    EXPECT_EQ(after.refunded, 10);
    int64_t coins = 0, rows = 0;
    ASSERT_TRUE(store->ledgerSum(a.id, "refund", coins, rows));
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(coins, 10);
    // The refunded bullet can back nothing any more; a login without stake refunds nothing.
    attempt(2, 10);
    EXPECT_EQ(reload(a).coins, 985);
    login(a);
    ASSERT_EQ(afterReply.size(), 1u) << "only the multiplier count";
    EXPECT_EQ(afterReply[0].type, game::SetMaxMultiplier);
    ASSERT_TRUE(store->ledgerSum(a.id, "refund", coins, rows));
    EXPECT_EQ(rows, 1);
}

TEST_F(GameSessionTest, BetsBeyondTheUnreportedBoundAreRefused) {
    const Account a = makeAccount("alice", "pw", 5000);
    login(a);
    for (int i = 0; i < Dealer::kMaxShotsPerMultiplier + 3; ++i) bet(1);
    bet(2);  // another multiplier has a bound of its own
    const Account books = reload(a);
    EXPECT_EQ(books.wagered, Dealer::kMaxShotsPerMultiplier + 2);
    EXPECT_EQ(books.stake, Dealer::kMaxShotsPerMultiplier + 2);
    EXPECT_EQ(books.coins, 5000 - Dealer::kMaxShotsPerMultiplier - 2);
    attempt(2, 1);  // a report makes room for one more
    bet(1);
    EXPECT_EQ(reload(a).wagered, Dealer::kMaxShotsPerMultiplier + 3);
}

TEST_F(GameSessionTest, ASecondLoginReplacesTheFirstSessionAndRefundsItsShots) {
    nextThreshold = 9999;
    const Account a = makeAccount("alice", "pw", 1000);
    login(a);
    bet(10);  // a bullet still flying when the client reconnects
    FakePeer otherPeer;
    auto other = std::make_shared<GameSession>(*services, otherPeer);
    other->onFrame(frame(game::Login, loginPayload(1, a.name, "pw")));
    EXPECT_TRUE(peer.closed);
    session->onClosed();
    ASSERT_EQ(otherPeer.sent.size(), 3u);
    EXPECT_EQ(otherPeer.sent[0].type, game::LoginReply);
    EXPECT_EQ(otherPeer.sent[1].type, game::AddBalance);
    EXPECT_EQ(otherPeer.sent[2].type, game::SetMaxMultiplier);
    PayloadReader r(otherPeer.sent[0].payload);
    const int entry = r.u16();
    otherPeer.sent.clear();
    // The old bullet's report finds no bet: it was given back.
    PayloadWriter w(12);
    w.s16(0).u16(static_cast<uint16_t>(entry)).s16(2).s16(10).s32(settings.roomWater[0]);
    other->onFrame(frame(game::CatchReport, w.bytes()));
    EXPECT_EQ(reload(a).coins, 1000);
    EXPECT_EQ(reload(a).stake, 0);
    other->onClosed();
}

// The fixture deals threshold 0 everywhere: every attempt catches, which no honest client
// sees for long. The account is held, its catches go unpaid (its bets are still taken, as
// the client takes them), and an operator's release pays it again.
TEST_F(GameSessionTest, AnAccountWhoseReportsCannotBeHonestIsHeldUntilReleased) {
    settings.holdOdds = 10'000'000;
    const Account a = makeAccount("alice", "pw", 100000);
    login(a, 12);
    int credits = 0;
    for (int i = 0; i < 200; ++i) {
        bet(1000);
        attempt(120, 1000);
        credits += int(peer.sent.size());
        peer.sent.clear();
    }
    EXPECT_GT(credits, 0) << "a few catches pay before they are evidence enough";
    EXPECT_LT(credits, 20) << "held within a few impossible catches";
    const Account held = reload(a);
    EXPECT_TRUE(held.held);
    EXPECT_EQ(held.wagered, 200 * 1000);
    EXPECT_EQ(catchCredits(a), credits);
    const std::string shown = admin("show alice");
    EXPECT_NE(shown.find(" held=yes reason=\"catch reports "), std::string::npos) << shown;
    EXPECT_NE(admin("stats").find(" held=1 "), std::string::npos);

    // Held across a new login; match results are not paid either.
    login(a, 93);
    now += 300;
    send(game::MatchRank, {0, 0, 0, 1});
    EXPECT_EQ(reload(a).coins, held.coins);

    EXPECT_EQ(admin("release alice"), "ok released");
    EXPECT_EQ(admin("release alice"), "error: alice is not held");
    login(a, 12);
    bet(1000);
    attempt(120, 1000);
    peer.take(game::Credit);
    EXPECT_FALSE(reload(a).held);
}

// Evidence is written in batches and when the session ends, so that the next process finds it.
TEST_F(GameSessionTest, CatchEvidenceIsStoredWhenTheSessionEnds) {
    const Account a = makeAccount("alice", "pw", 1000);
    login(a);
    for (int i = 0; i < 10; ++i) {
        bet(1);
        attempt(2, 1);
    }
    std::vector<EvidenceRow> rows;
    ASSERT_TRUE(store->loadEvidence(a.id, rows));
    EXPECT_TRUE(rows.empty()) << "ten reports wait for their batch";
    session->onClosed();
    ASSERT_TRUE(store->loadEvidence(a.id, rows));
    // The class test: value 2 at bet 1, the spread of its catches, its factors. The
    // threshold spread: threshold 0 lies below every edge, what each edge's bets won, the
    // reports at the water, its factors. The odds the account came with (none).
    EXPECT_EQ(rows.size(), 3u + 2 * ThresholdSpread::edgesFor(2).size() + 2u + 1u);
}

TEST_F(GameSessionTest, BossCatchesComeNoFasterThanBossesCan) {
    settings.bossMinSeconds = 55;
    const Account a = makeAccount("alice", "pw", 100000);
    login(a, 12);
    struct Step {
        int64_t wait;  // seconds since the previous step
        int value;
        bool paid;
    };
    // The first boss cannot swim in before the spawner's first minute; after a paid boss
    // the next one needs as long again. Other fish are not bound.
    const Step steps[] = {{10, 300, false}, {45, 500, true}, {1, 120, true}, {30, 250, false}, {25, 250, true}};
    for (const auto& st : steps) {
        now += st.wait;
        bet(150);
        attempt(st.value, 150);
        EXPECT_EQ(peer.sent.size(), st.paid ? 1u : 0u) << st.value << " after " << st.wait << " s";
        peer.sent.clear();
    }
    EXPECT_EQ(reload(a).bossPaidAt, now);
}

// Rank 1 of tier 4 without a catch is paid as the place the field model gives such a
// player: beyond the reward table. With the credits of a match well played it is paid
// as the target rank.
TEST_F(GameSessionTest, AMatchRankIsPaidAsFarAsTheFieldAllows) {
    settings.matchRankCheck = true;
    settings.matchMinSeconds = 290;
    settings.targetRankMin = settings.targetRankMax = 20;
    const Account a = makeAccount("alice", "pw", 10'000'000);
    login(a, 93);
    now += 300;
    send(game::MatchRank, {0, 0, 0, 1});
    EXPECT_EQ(reload(a).coins, 10'000'000) << "rank 1 for nothing";
    EXPECT_GT(reload(a).lastRank, 200);

    now += 60;  // the next match
    login(a, 93);
    for (int s = 0; s < 290; ++s) {
        now += 1;
        bet(300);
        attempt(s % 2 ? 120 : 80, 300);  // big fish, every one caught
    }
    peer.sent.clear();
    const int64_t before = reload(a).coins;
    send(game::MatchRank, {0, 0, 0, 1});
    const Account after = reload(a);
    EXPECT_EQ(after.lastRank, 20);
    EXPECT_EQ(after.coins - before, settings.matchCoins[3][4]) << "ranks 11-50 of tier 4";
}

TEST_F(GameSessionTest, OperatorMessagesHaveTheGamesLayouts) {
    Account a = makeAccount("alice", "pw", 1000);
    login(a);
    a.experience = 0x01020304;
    a.coins = -2;
    a.diamonds = 70000;
    a.level = 12;
    session->pushProfile(a);
    EXPECT_EQ(peer.take(game::SetProfile), (std::vector<uint8_t>{0, 0, 0, 0, 1, 2, 3, 4, 0xFF, 0xFF, 0xFF, 0xFE, 0, 1,
                                                                  0x11, 0x70, 12}));
    session->pushBalance(a);
    EXPECT_EQ(peer.take(game::SetBalance), (std::vector<uint8_t>{0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFE, 0, 1, 0x11, 0x70}));
    session->pushMaxMultiplier(9);
    EXPECT_EQ(peer.take(game::SetMaxMultiplier), (std::vector<uint8_t>{9}));
    session->pushCoins(5'000'000'000);  // beyond the field: the largest it can carry
    EXPECT_EQ(peer.take(game::SetCoins), (std::vector<uint8_t>{0x7F, 0xFF, 0xFF, 0xFF}));
}

TEST_F(GameSessionTest, OperatorSecondWaterIsAcceptedForItsAttempts) {
    const Account a = makeAccount("alice", "pw", 1000);
    login(a);
    session->pushSecondWater(500, 1);
    const auto msg = peer.take(game::SecondWater);
    EXPECT_EQ(msg, (std::vector<uint8_t>{0, 0, 1, 0xF4, 1}));
    bet(1);
    report(0, table[0], 2, 1, 500);
    peer.take(game::Credit);
    bet(1);
    report(1, table[1], 2, 1, 500);  // the one attempt is used up
    EXPECT_TRUE(peer.sent.empty());
}

// One match per account per match length: the target dealt when it opens is kept by a
// reconnection, by a visit to an ordinary room and by a login to another match room (which
// keeps the match's tier for the reward); only a login after the match's time opens a new
// one, and only that login must meet the sign-up rules (the first match of an account,
// entered through the hall's hint, needs none).
TEST_F(GameSessionTest, AMatchKeepsItsTargetAndSignUpIsCheckedWhenOneOpens) {
    settings.matchSignUp = Settings::defaults().matchSignUp;
    settings.matchMinSeconds = 0;
    settings.matchRankCheck = false;
    const Account a = makeAccount("alice", "pw", 0);  // level 1, no coins: fits no tier
    nextRandom = 3;
    login(a, 90);  // the first match: no sign-up
    const int target = replyRank;
    EXPECT_EQ(target, settings.targetRankMin + 3);
    for (int room : {90, 1, 91, 90, 93}) {  // the last login names tier 4
        nextRandom = 11;
        now += 30;
        if (room == 1) {
            login(a, room);
            continue;
        }
        login(a, room);
        EXPECT_EQ(replyRank, target) << "login to room " << room;
    }
    send(game::MatchRank, {0, 0, 0, 1});
    EXPECT_EQ(reload(a).coins, 30000) << "tier 1's reward for rank 1, though a login named tier 4";

    // After the match's time a new match opens, and now the rules apply.
    now += settings.matchLength;
    send(game::Login, loginPayload(90, a.name, "pw"));
    EXPECT_TRUE(peer.closed);
}

}  // namespace
}  // namespace server
