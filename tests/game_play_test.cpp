// Playing against the reference game server with the game's own messages: the login and its
// table, the keep-alive, shots and catch attempts over a whole table decided by the
// player's rule, the credits the server sends for them, and the table cycle.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "fishing/fish_value.h"
#include "support/admin_line.h"
#include "support/game_client.h"

namespace e2e {
namespace {

using net::game::Credit;

// Room 2 (code 3) accepts these bets in the game's table and the server's alike.
constexpr uint8_t kRoomCode = 3;
constexpr std::array<int, 4> kBets = {5, 10, 20, 30};

// Every value a fish on the player's screen can be judged with: the kinds' values (the
// welfare marks among them) and the boss values 250 to 500.
std::vector<int> judgedValues() {
    std::vector<int> v;
    for (int kind = 0; kind < kFishKindCount; ++kind) {
        const int value = fishValue(kind);
        if (value != kSmallBossMark && value != kBigBossMark) v.push_back(value);
    }
    for (int boss = 250; boss <= 500; boss += 25) v.push_back(boss);
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
    return v;
}

// The value whose catch limit (1 - water) / value lies nearest the threshold: the
// decisions close to the boundary, where two ways of computing could part.
int nearestToBoundary(const std::vector<int>& values, int threshold, int32_t water) {
    const double limit = (100000.0 - water) / 10.0;  // threshold x value at the boundary
    int best = values.front();
    for (int v : values)
        if (std::abs(threshold * double(v) - limit) < std::abs(threshold * double(best) - limit)) best = v;
    return best;
}

class GamePlayTest : public EndToEndTest {
protected:
    // Some cases choose each value by its threshold to put the attempts on the catch
    // boundary, and walk through every boss value: exactly what the server's fair-play
    // checks stop paying for. They are off here; the server's own tests cover them.
    std::string serverSettings() const override {
        return std::string(kFastSettings) + "hold.odds = 0\nboss.min_seconds = 0\n";
    }

    void SetUp() override {
        EndToEndTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(launch(settings, hall, sampleProfile(), l));
        ASSERT_EQ(game.ConnectServer(l.addresses.gameIp.c_str(), l.addresses.gamePort), 1);
        ASSERT_TRUE(gameLogin(game, scene, kRoomCode, l.account, login, &table));
        coins = login.coins;
    }

    // One shot and its catch attempt, as the station and the collision pass make them.
    // `spent`: the attempt reuses an entry already reported (the cursor wrapped onto the
    // same table), which the server does not pay again.
    PlayerCatchTable::Attempt shootAndAttempt(int value, int bet, bool spent = false) {
        return send(bet, table.attempt(value, bet), spent);
    }
    // The same on a fish of `kind` (kind 45 pays nothing: no credit may come for it).
    PlayerCatchTable::Attempt shootAndAttemptKind(int kind, int bet) {
        return send(bet, table.attemptOnKind(kind, 0, -1, bet));
    }
    // A shot at the voucher fish: its report, and no move of the table.
    void shootAtVoucher(int bet) {
        net::sendMessage(game, net::game::kShot, net::game::buildShot(bet));
        coins -= bet;
        net::sendMessage(game, net::game::kCatchReport, net::game::buildCatchReport(table.voucherReport(bet)));
    }
    PlayerCatchTable::Attempt send(int bet, const PlayerCatchTable::Attempt& a, bool spent = false) {
        net::sendMessage(game, net::game::kShot, net::game::buildShot(bet));
        coins -= bet;
        net::sendMessage(game, net::game::kCatchReport, net::game::buildCatchReport(a.report));
        if (a.caught && !spent && a.report.fishValue > 0)
            expected.push_back({static_cast<int16_t>(a.report.fishValue), static_cast<int16_t>(bet)});
        if (a.tableRequest) net::sendMessage(game, net::game::kTableRequest, net::game::buildTableRequest());
        return a;
    }

    // Takes what the server sent; true when a frame of `type` came (credits are collected
    // on the way).
    bool collectUntil(uint8_t type, std::optional<Message>* last = nullptr) {
        while (std::optional<Message> m = awaitMessage(scene)) {
            if (!noteCredit(*m) && m->type == type) {
                if (last) *last = std::move(m);
                return true;
            }
        }
        return false;
    }
    bool noteCredit(const Message& m) {
        if (m.type == net::game::kMaxMultiplier) return true;  // behind every login reply
        if (m.type != net::game::kCredit) return false;
        Credit c;
        EXPECT_TRUE(net::game::readCredit(m.data(), m.size(), c));
        credited.push_back(c);
        coins += c.coins();
        return true;
    }

    // The server's books through a new login on the same connection: its reply comes after
    // everything sent before it has been handled (credits on their way are collected). The
    // scene takes the new table from entry 0.
    int32_t serverCoins() {
        net::game::sendLogin(game, kRoomCode, l.account);
        std::optional<Message> reply;
        net::game::LoginReply again;
        if (!collectUntil(net::game::kLoginReply, &reply) ||
            !net::game::readLoginReply(reply->data(), reply->size(), again)) {
            ADD_FAILURE() << "no login reply";
            return -1;
        }
        table.load(again.table, again.water);
        return again.coins;
    }

    void expectCreditsAsDecided() {
        ASSERT_EQ(credited.size(), expected.size()) << "credits received against catches the player's rule decided";
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(credited[i].a, expected[i].a) << "credit " << i;
            EXPECT_EQ(credited[i].b, expected[i].b) << "credit " << i;
        }
    }

    Launch l;
    net::FrameTaker scene{game, kAllGameReplies};
    net::game::LoginReply login;
    PlayerCatchTable table;
    std::vector<Credit> expected;  // the catches the player's rule decided, in order
    std::vector<Credit> credited;  // the credits the server sent, in order
    int64_t coins = 0;             // the balance as the game keeps it
};

TEST_F(GamePlayTest, TheLoginReplyCarriesAFullTableAndTheServersBalances) {
    EXPECT_EQ(login.coins, kStartCoins);
    EXPECT_EQ(login.diamonds, kStartDiamonds);
    EXPECT_GT(login.water, 0);
    EXPECT_LT(login.water, 100000) << "a water of 100000 or more stops every catch";
    EXPECT_GT(login.rank, 0);
    const auto [low, high] = std::minmax_element(login.table.begin(), login.table.end());
    EXPECT_GE(*low, 0);
    EXPECT_LT(*high, 10000) << "a threshold of 10000 or more never catches";
    EXPECT_NE(*low, *high) << "the thresholds are drawn";

    // The keep-alive is taken in silence; the connection stays usable.
    for (int i = 0; i < 3; ++i) net::sendMessage(game, net::game::kKeepAlive, net::game::buildKeepAlive());
    EXPECT_EQ(serverCoins(), kStartCoins);
    EXPECT_TRUE(game.IsConnect());
    EXPECT_TRUE(refusals().empty()) << joined(refusals());
}

// Every entry of a dealt table, judged by both sides with the scene's catch code: a credit
// comes exactly for the attempts the player's rule catches, in order, and the books follow.
// Kind 45 (no value) takes its entry but is never credited; the voucher fish is reported
// without taking one.
TEST_F(GamePlayTest, TheServerCreditsExactlyTheCatchesOfTheWholeTable) {
    const std::vector<int> values = judgedValues();
    const net::game::CatchTable dealt = table.table();
    int kind45Caught = 0;
    for (int i = 0; i < kTableEntriesUsed; ++i) {
        const int bet = kBets[static_cast<size_t>(i) % kBets.size()];
        if (i % 70 == 35) shootAtVoucher(bet);
        if (i % 50 == 25) {
            const PlayerCatchTable::Attempt a = shootAndAttemptKind(CatchOdds::kNoPayKind, bet);
            ASSERT_EQ(a.report.cursor, i);
            ASSERT_EQ(a.report.fishValue, 0);
            kind45Caught += a.caught;
            continue;
        }
        // Half of the attempts close to the boundary, half on fish of every value.
        const int value = i % 2 == 0 ? nearestToBoundary(values, table.entry(i), table.water())
                                     : values[static_cast<size_t>(i / 2) % values.size()];
        const PlayerCatchTable::Attempt a = shootAndAttempt(value, bet);
        ASSERT_EQ(a.report.cursor, i);
        ASSERT_EQ(a.tableRequest, i == kTableEntriesUsed - 1);
        while (std::optional<Message> m = pollMessage(scene)) ASSERT_TRUE(noteCredit(*m)) << "type " << int(m->type);
    }
    // Not a vacuous run: plenty of attempts go each way.
    EXPECT_GT(expected.size(), 20u);
    EXPECT_LT(expected.size(), 570u);
    EXPECT_LT(kind45Caught, 3) << "kind 45 is judged with a real divisor, not caught every time";

    // Until the new table arrives the game goes on from entry 0 of the old one; those
    // entries were reported on the first walk and are not paid again.
    for (int i = 0; i < 2; ++i) ASSERT_EQ(shootAndAttempt(2, 10, true).report.cursor, i);

    // The table request after entry 589 is answered with a new table.
    std::optional<Message> refresh;
    ASSERT_TRUE(collectUntil(net::game::kTable, &refresh));
    net::game::TableRefresh next;
    ASSERT_TRUE(net::game::readTable(refresh->data(), refresh->size(), next));
    EXPECT_EQ(next.water, login.water);
    EXPECT_NE(next.table, dealt);
    table.load(next.table, next.water);

    // The new table is the one the server judges by now.
    for (int i = 0; i < 40; ++i) shootAndAttempt(2, 10);
    const int32_t books = serverCoins();
    expectCreditsAsDecided();
    EXPECT_EQ(books, coins) << "the server's balance against the game's";
    EXPECT_TRUE(refusals().empty()) << joined(refusals());
}

// A new login deals a new table whose first entry is the next one used: the fishing scene
// starts every visit at cursor 0, and the server judges the attempts from there on.
TEST_F(GamePlayTest, ALoginStartsTheNewTableAtItsFirstEntryAndIsCredited) {
    for (int i = 0; i < 100; ++i) shootAndAttempt(2, kBets[static_cast<size_t>(i) % kBets.size()]);
    net::game::sendLogin(game, kRoomCode, l.account);
    std::optional<Message> reply;
    ASSERT_TRUE(collectUntil(net::game::kLoginReply, &reply));
    net::game::LoginReply loading;
    ASSERT_TRUE(net::game::readLoginReply(reply->data(), reply->size(), loading));
    table.load(loading.table, loading.water);
    ASSERT_EQ(table.cursor(), 0);

    bool requested = false;
    for (int i = 0; i < kTableEntriesUsed; ++i) {
        requested = shootAndAttempt(3, kBets[static_cast<size_t>(i) % kBets.size()]).tableRequest;
        while (std::optional<Message> m = pollMessage(scene)) ASSERT_TRUE(noteCredit(*m)) << "type " << int(m->type);
    }
    ASSERT_TRUE(requested);
    ASSERT_TRUE(collectUntil(net::game::kTable)) << "the table request after entry 589 is honoured";
    EXPECT_EQ(serverCoins(), coins);
    expectCreditsAsDecided();
    EXPECT_TRUE(refusals().empty()) << joined(refusals());
}

// A second water armed for three attempts covers exactly those three.
TEST_F(GamePlayTest, ASecondWaterLastsItsCount) {
    AdminLine admin(server.ports().admin, server.adminToken());
    ASSERT_TRUE(admin.ok());
    ASSERT_EQ(admin.command("water2 " + l.account.name + " 100000 3"), "ok sent");
    std::optional<Message> armed;
    ASSERT_TRUE(collectUntil(net::game::kSecondWater, &armed));
    net::game::SecondWater second;
    ASSERT_TRUE(net::game::readSecondWater(armed->data(), armed->size(), second));
    table.armSecondWater(second.water, second.attempts);

    for (int i = 0; i < 6; ++i) {
        const PlayerCatchTable::Attempt a = shootAndAttempt(2, 10);
        EXPECT_EQ(a.report.water, i < 3 ? 100000 : login.water) << "attempt " << i;
        if (i < 3) {
            EXPECT_FALSE(a.caught) << "a water of 100000 stops every catch";
        }
    }
    EXPECT_EQ(serverCoins(), coins);
    expectCreditsAsDecided();
    EXPECT_TRUE(refusals().empty()) << joined(refusals());
}

// The second water, armed by the server for one attempt at a time, set so that the
// attempts sit on the boundary threshold / 10000 = (1 - water / 100000) / value or one unit
// of water either side of it, for every threshold of the dealt table.
TEST_F(GamePlayTest, BothSidesDecideAtTheBoundaryAlike) {
    AdminLine admin(server.ports().admin, server.adminToken());
    ASSERT_TRUE(admin.ok());
    const std::vector<int> values = judgedValues();
    const net::game::CatchTable dealt = table.table();
    int near = 0;  // attempts placed on or next to the boundary
    for (int i = 0; i < kTableEntriesUsed; ++i) {
        const int threshold = table.entry(table.cursor());
        ASSERT_EQ(threshold, dealt[static_cast<size_t>(i)]);
        // The largest value with 10 x threshold x value <= 100000, for a water of 0 or more.
        int value = values.front();
        for (int v : values)
            if (10 * threshold * v <= 100000) value = v;
        const int offset = i % 3 - 1;  // one unit less water catches, one more does not
        const int water = std::clamp(100000 - 10 * threshold * value + offset, 0, 100000);
        near += std::abs(10 * threshold * value + water - 100000) <= 1;
        ASSERT_EQ(admin.command("water2 " + l.account.name + " " + std::to_string(water) + " 1"), "ok sent");
        std::optional<Message> armed;
        ASSERT_TRUE(collectUntil(net::game::kSecondWater, &armed));
        net::game::SecondWater second;
        ASSERT_TRUE(net::game::readSecondWater(armed->data(), armed->size(), second));
        ASSERT_EQ(second.water, water);
        ASSERT_EQ(second.attempts, 1);
        table.armSecondWater(second.water, second.attempts);

        const PlayerCatchTable::Attempt a = shootAndAttempt(value, kBets[static_cast<size_t>(i) % kBets.size()]);
        ASSERT_EQ(a.report.water, water);
        // The operator's line and the game's are separate connections, so the next arm could
        // overtake this report on its way. A login is answered only after the report has
        // been handled; its table begins with the entries not used yet, so the walk goes on
        // through the same thresholds (the scene starts again at entry 0 of it).
        ASSERT_EQ(serverCoins(), coins) << "attempt " << i;
    }
    // Thresholds above 5000 catch no fish at any water; about half the table lies below.
    EXPECT_GT(near, kTableEntriesUsed / 4);
    EXPECT_GT(expected.size(), 0u) << "attempts just inside the boundary catch";
    expectCreditsAsDecided();
    EXPECT_TRUE(refusals().empty()) << joined(refusals());
}

}  // namespace
}  // namespace e2e
