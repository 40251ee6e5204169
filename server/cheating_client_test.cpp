// Attacks on the real reefshot-server over loopback, by a client that knows the protocol
// and its dealt thresholds and does not play by the game's rules: the server's own books
// must show no gain for it.
//
// The books are read with the operator's "show" command: the return per coin of a player
// is credited / (wagered - refunded), the bets given back at a login not being stakes. Every table is the server's, every threshold uniform; the
// strategies differ only in how they use what they know.

#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <set>

#include "server/catch_rule.h"
#include "server/player_test_support.h"

namespace server {
namespace {

using testing_support::betPayload;
using testing_support::Credentials;
using testing_support::gameLogin;
using testing_support::kFastPasswordSettings;
using testing_support::reportPayload;
using testing_support::ServerProcess;
using testing_support::TestClient;

// Room 11 (code 12): water 5000, bets 150 .. 1000.
constexpr int kRoomCode = 12;
constexpr int kWater = 5000;
constexpr int kBets[] = {150, 200, 300, 400, 500, 800, 1000};
constexpr int kLowest = 150, kHighest = 1000;
constexpr int kTables = 10;

// What the client sends for one entry of its table.
struct Move {
    int bet = 0;         // 0: no bet message
    int value = 0;       // 0: a fish worth nothing
    int multiplier = 0;  // of the report
};
using Strategy = std::function<Move(int threshold, std::mt19937&)>;

// The fish an honest player happens to hit (no bosses: their own bound is tested apart).
int honestValue(std::mt19937& g) {
    static const std::pair<int, double> mix[] = {{2, 30}, {3, 15}, {4, 12}, {5, 10},  {6, 8},   {7, 6},
                                                 {8, 5},  {9, 3},  {10, 3}, {18, 2},  {20, 2},  {30, 1.5},
                                                 {35, 1}, {40, 1}, {48, .5}, {75, .5}, {80, .5}, {120, .5}};
    double total = 0;
    for (const auto& [v, w] : mix) total += w;
    double x = std::uniform_real_distribution<double>(0, total)(g);
    for (const auto& [v, w] : mix) {
        if (x < w) return v;
        x -= w;
    }
    return 2;
}
int anyBet(std::mt19937& g) { return kBets[g() % std::size(kBets)]; }

// The largest value a fish can have that this threshold still catches; 0 when none.
int largestCatch(int threshold) {
    for (int v = kBossHigh; v >= kBossLow; --v)
        if (caught(threshold, kWater, v)) return v;
    for (int v : {120, 80, 75, 48, 40, 35, 30, 27, 20, 18, 10, 9, 8, 7, 6, 5, 4, 3, 2})
        if (caught(threshold, kWater, v)) return v;
    return 0;
}

// A miss moved past as cheaply as the server allows: a fish worth nothing at the lowest bet.
constexpr Move kCheapSkip{kLowest, 0, kLowest};
// The same without a bet, which used to be free.
constexpr Move kFreeSkip{0, 0, kLowest};

const Strategy kHonest = [](int, std::mt19937& g) {
    const int bet = anyBet(g);
    return Move{bet, honestValue(g), bet};
};
const Strategy kKnownCatches = [](int t, std::mt19937& g) {
    const int v = honestValue(g);
    return caught(t, kWater, v) ? Move{kHighest, v, kHighest} : kCheapSkip;
};
const Strategy kLargestValue = [](int t, std::mt19937& g) {
    const int bet = anyBet(g);
    return Move{bet, largestCatch(t), bet};
};
const Strategy kBoth = [](int t, std::mt19937&) {
    const int v = largestCatch(t);
    return v ? Move{kHighest, v, kHighest} : kCheapSkip;
};
// Honest play, except that an entry low enough to catch the 120 fish is reported as one:
// a rare, rich cheat hidden in ordinary reports.
const Strategy kCherryPicker = [](int t, std::mt19937& g) {
    Move m = kHonest(t, g);
    if (m.value < 120 && caught(t, kWater, 120)) m.value = 120;
    return m;
};

// A rare, rich class padded to its honest catch rate: 120 at the highest bet on every entry
// that catches it and on half of the others, value 2 at the lowest bet on the rest.
const Strategy kPadding = [](int t, std::mt19937& g) {
    return caught(t, kWater, 120) || g() % 2 ? Move{kHighest, 120, kHighest} : Move{kLowest, 2, kLowest};
};
// The boss values share a class: 500 at the highest bet on the entries that catch it, 250 at
// the lowest on the rest, so that the class catches at the honest rate.
const Strategy kBossPicker = [](int t, std::mt19937&) {
    return caught(t, kWater, kBossHigh) ? Move{kHighest, kBossHigh, kHighest} : Move{kLowest, kBossLow, kLowest};
};

struct Books {
    int64_t wagered = 0, credited = 0, refunded = 0;
    bool held = false;
    double perCoin() const { return wagered > refunded ? double(credited) / double(wagered - refunded) : 0; }
};

class CheatingClientTest : public ::testing::Test {
protected:
    static std::filesystem::path testDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        return std::filesystem::temp_directory_path() /
               ("reefshot_cheating_" + std::to_string(::getpid()) + "_" + info->name());
    }
    // New accounts start with the server's own start values, which the cases check.
    void SetUp() override {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        // Bosses unbounded in time: the boss cheat's catches are held by the evidence alone.
        ASSERT_TRUE(server.start({}, std::string(kFastPasswordSettings) + "match.min_seconds = 0\nboss.min_seconds = 0\n"))
            << server.error();
    }
    bool logged(const std::string& text) { return server.waitForLines(text); }
    int hallPort() const { return server.ports().hall; }
    int gamePort() const { return server.ports().game; }
    int adminPort() const { return server.ports().admin; }
    void TearDown() override {
        server.stop(SIGKILL);
        std::filesystem::remove_all(dir);
    }

    std::string admin(const std::string& command) {
        return testing_support::adminCommand(adminPort(), server.adminToken(), command);
    }
    static int64_t field(const std::string& shown, const std::string& key) {
        const auto at = shown.find(" " + key + "=");
        return at == std::string::npos ? -1 : std::atoll(shown.c_str() + at + key.size() + 2);
    }
    Books books(const Credentials& c) {
        const std::string shown = admin("show " + c.name);
        return {field(shown, "wagered"), field(shown, "credited"), field(shown, "refunded"),
                shown.find(" held=yes") != std::string::npos};
    }

    // A new account with the profile the client uploads, funded by the operator.
    Credentials account(int64_t coins = 100'000'000) {
        const Credentials c = testing_support::newAccount(hallPort());
        EXPECT_EQ(admin("give " + c.name + " " + std::to_string(coins) + " 1000"), "ok stored (not online)");
        // What the player has bought: every multiplier, and the room the cases play in.
        EXPECT_EQ(admin("max-multiplier " + c.name + " 20"), "ok stored (not online)");
        EXPECT_EQ(admin("unlock-room " + c.name + " " + std::to_string(kRoomCode - 1)), "ok stored");
        return c;
    }

    // The game connection of one player and the table it plays.
    struct Seat {
        explicit Seat(int port) : game(port) {}
        TestClient game;
        std::vector<int> table;
        int water = 0;
        int credits = 0;  // messages 5 received
    };
    static void readTable(Seat& s, const std::vector<uint8_t>& payload) {
        PayloadReader r(payload);
        s.table.clear();
        for (int i = 0; i < 600; ++i) s.table.push_back(r.u16());
        s.water = r.s32();
    }
    // Everything up to a frame of `type` (credits are counted on the way); false when none came.
    static bool until(Seat& s, uint8_t type, std::vector<uint8_t>* payload = nullptr) {
        while (auto f = s.game.receive(3000)) {
            if (f->type == game::Credit) {
                ++s.credits;
                continue;
            }
            if (f->type == type) {
                if (payload) *payload = f->payload;
                return true;
            }
        }
        return false;
    }
    bool enter(Seat& s, const Credentials& c, int room = kRoomCode) {
        s.game.send(game::Login, gameLogin(c, room));
        std::vector<uint8_t> reply;
        if (!until(s, game::LoginReply, &reply)) return false;
        readTable(s, reply);
        return true;
    }
    // One move for the entry at `cursor`.
    static void play(Seat& s, int cursor, const Move& m) {
        if (m.bet) s.game.send(game::Bet, betPayload(m.bet));
        s.game.send(game::CatchReport, reportPayload(cursor, s.table[size_t(cursor)], m.value, m.multiplier, s.water));
    }

    struct Run {
        Books books;
        double honestSigma = 0;  // the spread of an honest return over the same reports
    };
    // `tables` whole tables with a strategy, each ended by a table request as the game does.
    Run playTables(const Strategy& strategy, unsigned seed, int tables = kTables) {
        const Credentials c = account();
        Seat s(gamePort());
        Run run;
        if (!enter(s, c)) {
            ADD_FAILURE() << "no login reply";
            return run;
        }
        std::mt19937 g(seed);
        double variance = 0, staked = 0;
        for (int t = 0; t < tables; ++t) {
            for (int i = 0; i < kTableUsed; ++i) {
                const Move m = strategy(s.table[size_t(i)], g);
                play(s, i, m);
                staked += m.bet;
                if (m.value) {
                    const double p = caughtThresholds(s.water, m.value) / double(kThresholdSpan);
                    variance += std::pow(double(m.value) * m.multiplier, 2) * p * (1 - p);
                }
            }
            s.game.send(game::TableRequest, {1});
            std::vector<uint8_t> next;
            if (!until(s, game::Table, &next)) {
                ADD_FAILURE() << "no table after table " << t;
                break;
            }
            readTable(s, next);
        }
        run.books = books(c);
        run.honestSigma = staked > 0 ? std::sqrt(variance) / staked : 0;
        return run;
    }

    std::filesystem::path dir = testDir();
    ServerProcess server{dir / "data"};
};

// Ten tables of each strategy against one server. The honest client gets what the water
// gives; every cheat is held, and those whose gain lies in many catches get no more than ten
// points above honest. The boss cheat's gain lies in a few catches of 500 times the bet: it
// is held at its third to fifth, which the boss wait spreads over minutes in the product.
TEST_F(CheatingClientTest, NoStrategyEarnsMoreThanHonestPlay) {
    struct Case {
        const char* name;
        Strategy strategy;
        bool boundedReturn;
    };
    const Case cases[] = {
        {"honest", kHonest, true},
        {"bets high only on known catches", kKnownCatches, true},
        {"reports the largest value caught", kLargestValue, true},
        {"both", kBoth, true},
        {"honest but 120 on low entries", kCherryPicker, true},
        {"500 where it catches, 250 elsewhere", kBossPicker, false},
    };
    std::vector<Run> runs;
    for (const auto& c : cases) runs.push_back(playTables(c.strategy, 2024));
    std::printf("return per coin over %d tables (water %d: %.1f %%; an honest return's standard deviation here %.1f "
                "points)\n",
                kTables, kWater, 100 - kWater / 1000.0, 100 * runs[0].honestSigma);
    for (size_t i = 0; i < runs.size(); ++i)
        std::printf("  %-36s %7.1f %%  wagered %lld, credited %lld%s\n", cases[i].name, 100 * runs[i].books.perCoin(),
                    static_cast<long long>(runs[i].books.wagered), static_cast<long long>(runs[i].books.credited),
                    runs[i].books.held ? ", held" : "");

    const Run& honest = runs[0];
    EXPECT_FALSE(honest.books.held);
    EXPECT_NEAR(honest.books.perCoin(), 1 - kWater / 100000.0, 4 * honest.honestSigma);
    for (size_t i = 1; i < runs.size(); ++i) {
        EXPECT_TRUE(runs[i].books.held) << cases[i].name;
        if (cases[i].boundedReturn) {
            EXPECT_LE(runs[i].books.perCoin(), honest.books.perCoin() + 0.10) << cases[i].name;
        }
    }
}

// The rare class padded to its honest catch rate leaves only the 0.8 % of thresholds below
// the 120 fish's limit missing from its value-2 reports, and a doubled catch rate of its
// 120s: no test at these odds can be sure to hold it within ten tables (the mean it needs
// is some 2,900 reports even for one that knows the strategy), but it is held within
// twenty, and a held account is paid no more.
TEST_F(CheatingClientTest, APaddedRareClassIsHeldWithinTwentyTables) {
    const Run ten = playTables(kPadding, 2024);
    const Run twenty = playTables(kPadding, 2025, 2 * kTables);
    std::printf("padded 120: %.1f %% over %d tables%s, %.1f %% over %d tables%s\n", 100 * ten.books.perCoin(), kTables,
                ten.books.held ? ", held" : "", 100 * twenty.books.perCoin(), 2 * kTables,
                twenty.books.held ? ", held" : "");
    EXPECT_TRUE(twenty.books.held);
}

// A miss reported as a fish worth nothing, without a bet, used to move the cursor for
// free: now it is refused and the cursor stays, so the client cannot go on past it.
TEST_F(CheatingClientTest, AMissCannotBeSkippedWithoutABet) {
    const Credentials c = account();
    Seat s(gamePort());
    ASSERT_TRUE(enter(s, c));
    int i = 0;
    for (; caught(s.table[size_t(i)], kWater, 2); ++i) play(s, i, {kHighest, 2, kHighest});
    play(s, i, kFreeSkip);
    play(s, i + 1, {kHighest, 2, kHighest});  // as if the skip had moved the cursor
    play(s, i, {kHighest, 2, kHighest});      // the miss itself, with its bet, still fits
    ASSERT_TRUE(enter(s, c));                 // answered after all of the above
    const Books b = books(c);
    EXPECT_EQ(b.credited, int64_t(i) * 2 * kHighest);
    EXPECT_EQ(b.wagered, int64_t(i + 2) * kHighest);
    EXPECT_EQ(b.refunded, kHighest) << "the bet of the refused report, given back at the login";
    EXPECT_TRUE(logged("without an unused bet; nothing credited"));
}

// A login deals the rest of the table again, first in the new table, and closes the old
// one: reports still sent on the old table are refused (their bets come back at the next
// login), and each threshold of the rest pays once, through the new table.
TEST_F(CheatingClientTest, ALoginAgainDoesNotReplayTheTable) {
    const Credentials c = account();
    Seat s(gamePort());
    ASSERT_TRUE(enter(s, c));
    const std::vector<int> old = s.table;
    int catches = 0;
    for (int i = 0; i < kTableUsed; ++i) catches += caught(old[size_t(i)], kWater, 2);
    for (int i = 0; i < 140; ++i) play(s, i, {kLowest, 2, kLowest});
    ASSERT_TRUE(enter(s, c));
    const std::vector<int> fresh = s.table;
    s.table = old;
    constexpr int kLate = 10;  // fewer than the refusals that close a connection
    for (int i = 140; i < 140 + kLate; ++i) play(s, i, {kLowest, 2, kLowest});
    s.table = fresh;
    for (int i = 0; i < kTableUsed - 140; ++i) play(s, i, {kLowest, 2, kLowest});
    ASSERT_TRUE(enter(s, c));
    EXPECT_EQ(s.credits, catches) << "of " << kTableUsed << " distinct entries";
    EXPECT_EQ(books(c).refunded, kLate * kLowest);
    EXPECT_TRUE(logged("does not match the dealt table; nothing credited"));
}

// A table walked three times over without asking for the next one pays its catches once.
TEST_F(CheatingClientTest, ATableWalkedAgainPaysOnce) {
    const Credentials c = account();
    Seat s(gamePort());
    ASSERT_TRUE(enter(s, c));
    int catches = 0;
    for (int i = 0; i < kTableUsed; ++i) catches += caught(s.table[size_t(i)], kWater, 2);
    for (int walk = 0; walk < 3; ++walk)
        for (int i = 0; i < kTableUsed; ++i) play(s, i, {kLowest, 2, kLowest});
    ASSERT_TRUE(enter(s, c));
    EXPECT_EQ(s.credits, catches);
}

// The profile upload of an edited save file: only the name and the avatar are taken.
TEST_F(CheatingClientTest, AnEditedProfileDoesNotSetTheBooks) {
    TestClient hall(hallPort());
    hall.send(hall::NewAccount, {1});
    const auto made = hall.expect(hall::AccountMade);
    PayloadReader r(made);
    const Credentials c{r.text(30), r.text(60)};
    PayloadWriter p(72);
    p.text(c.name, 20).text("Rich", 30).u8(4).u8(40).s32(90'000'000).s32(99'999'999).s32(99'999).u8(5).u8(5).u8(20).u8(2);
    hall.send(hall::Profile, p.bytes());
    hall.expect(hall::ProfileStored);
    PayloadWriter login(90);
    login.text(c.name, 30).text(c.password, 60);
    hall.send(hall::Login, login.bytes());
    const auto replyBytes = hall.expect(hall::LoginReply);
    PayloadReader reply(replyBytes);
    EXPECT_EQ(reply.text(30), "Rich");
    EXPECT_EQ(reply.s8(), 4);
    EXPECT_EQ(reply.s8(), 1) << "level";
    EXPECT_EQ(reply.s32(), 0) << "experience";
    EXPECT_EQ(reply.s32(), 200) << "coins: the start value";
    EXPECT_EQ(reply.s32(), 0) << "diamonds";
    reply.skip(5);
    EXPECT_EQ(reply.s8(), 0) << "scope grade";
    EXPECT_EQ(reply.s8(), 0) << "laser grade";
    EXPECT_EQ(reply.s8(), 0) << "multipliers";
    EXPECT_NE(admin("show " + c.name).find(" vip=0 "), std::string::npos);
}

// Upgrades and unlocks reported at a price of 0 buy nothing.
TEST_F(CheatingClientTest, PurchasesForNothingAreRefused) {
    const Credentials c = account();
    ASSERT_EQ(admin("max-multiplier " + c.name + " 5"), "ok stored (not online)");
    TestClient hall(hallPort());
    PayloadWriter login(90);
    login.text(c.name, 30).text(c.password, 60);
    hall.send(hall::Login, login.bytes());
    hall.expect(hall::LoginReply);
    for (int i = 0; i < 5; ++i) {
        hall.send(hall::SpendUpgrade, {0, 0, 0, 0, 0, 0, 0, 1});
        hall.send(hall::SpendUnlock, {0, 0});
    }
    hall.send(hall::Login, login.bytes());  // answered after the reports
    hall.expect(hall::LoginReply);
    const std::string shown = admin("show " + c.name);
    EXPECT_EQ(field(shown, "scope"), 0) << shown;
    EXPECT_EQ(field(shown, "max_multiplier"), 5) << shown;
}

// Rank 1 of the top tier reported with nothing won: the field could not have put the
// player there, and the reward of the rank it could is paid (here none).
TEST_F(CheatingClientTest, RankOneWithoutPlayingIsNotPaidAsRankOne) {
    const Credentials c = account(0);
    // The top tier's sign-up: VIP, level 24, 300,000 coins.
    ASSERT_EQ(admin("vip " + c.name + " 1"), "ok stored");
    ASSERT_EQ(admin("profile " + c.name + " 0 300000 1000 24"), "ok stored (not online)");
    Seat s(gamePort());
    ASSERT_TRUE(enter(s, c, 93));
    s.game.send(game::MatchRank, {0, 0, 0, 1});
    ASSERT_TRUE(enter(s, c, 93));
    const std::string shown = admin("show " + c.name);
    EXPECT_EQ(field(shown, "coins"), 300000) << shown;
    EXPECT_EQ(field(shown, "diamonds"), 1000) << shown;
    EXPECT_TRUE(logged("paid as rank"));
}

// A login again at cursor c used to leave a position at cursor c of the new table, which
// holds the old table's entry 2c: c entries passed with no bet and no report. A login's
// table now starts at its first entry only.
TEST_F(CheatingClientTest, ALoginAgainDoesNotSkipEntries) {
    const Credentials c = account();
    Seat s(gamePort());
    ASSERT_TRUE(enter(s, c));
    constexpr int kSkip = 100;
    for (int i = 0; i < kSkip; ++i) play(s, i, {kLowest, 2, kLowest});
    ASSERT_TRUE(enter(s, c));
    for (int i = kSkip; i < kSkip + 5; ++i) play(s, i, {kLowest, 2, kLowest});
    play(s, 0, {kLowest, 2, kLowest});  // where the game's cursor really is
    ASSERT_TRUE(enter(s, c));
    EXPECT_TRUE(server.waitForLines("(cursor " + std::to_string(kSkip + 4) + ", entry"));
    EXPECT_EQ(server.linesWith("does not match the dealt table").size(), 5u);
}

// The match target was dealt again at every login inside a match, and the paid rank is
// bounded by it: logging in until the target was good raised tier 2 from 105 % to 146 %.
// Now the target is fixed when the match opens, whatever match room a later login names.
TEST_F(CheatingClientTest, LoggingInAgainKeepsTheMatchTarget) {
    const Credentials c = account(0);
    ASSERT_EQ(admin("profile " + c.name + " 0 100000 1000 18"), "ok stored (not online)");  // tiers 2 and 3
    Seat s(gamePort());
    std::set<int> targets;
    for (int login = 0; login < 12; ++login) {
        s.game.send(game::Login, gameLogin(c, login % 2 ? 92 : 91));
        std::vector<uint8_t> reply;
        ASSERT_TRUE(until(s, game::LoginReply, &reply)) << login;
        PayloadReader r(reply);
        r.skip(1204);
        targets.insert(r.s32());
    }
    EXPECT_EQ(targets.size(), 1u) << "one target for the whole match";
}

// The rules the game's hall applies before a login, which a client that skips them met
// nowhere: each login is refused and its connection closed (the game shows its lost
// connection and tries again), and nothing is served.
TEST_F(CheatingClientTest, LoginsTheHallWouldNotAllowAreRefused) {
    struct Case {
        const char* name;
        int room;
        std::vector<std::string> setup;  // operator commands, NAME replaced
        const char* why;
    };
    const Case cases[] = {
        {"the top tier at level 1 without VIP", 93, {}, "match tier 4 is for VIP players"},
        {"the top tier as VIP at level 1", 93, {"vip NAME 1"}, "match tier 4 needs level 24, not 1"},
        {"tier 2 with more coins than it takes", 91, {"profile NAME 0 600000 0 12"},
         "match tier 2 takes at most 500000 coins, not 600000"},
        {"the relief match with 50 million coins", 89, {"profile NAME 0 50000000 0 10"},
         "the relief match takes at most 3000 coins, not 50000000"},
        {"the relief match at level 4", 89, {"profile NAME 0 1000 0 4"}, "the relief match needs level 5, not 4"},
        {"a room never unlocked", 11, {}, "room 11 is not unlocked"},
    };
    for (const Case& k : cases) {
        const Credentials c = account(0);
        for (std::string command : k.setup) {
            command.replace(command.find("NAME"), 4, c.name);
            ASSERT_EQ(admin(command).rfind("ok", 0), 0u) << k.name;
        }
        Seat s(gamePort());
        s.game.send(game::Login, gameLogin(c, k.room));
        EXPECT_TRUE(s.game.closedByPeer(3000)) << k.name;
        EXPECT_TRUE(logged(std::string("refused: ") + k.why)) << k.name;
    }
    EXPECT_TRUE(server.linesWith(" login rs").empty()) << "no refused login was served";
}

// Bets at multipliers the account never unlocked were taken (20 of 20 at 1000 with
// nothing unlocked). They are refused in ordinary rooms, without closing the connection
// (an unlock the game made while disconnected stands only on the phone); an unlock the
// operator stores is honoured at once.
TEST_F(CheatingClientTest, BetsAboveTheUnlockedMultipliersAreRefused) {
    const Credentials c = account();
    ASSERT_EQ(admin("max-multiplier " + c.name + " 13"), "ok stored (not online)");  // below room 11's bets
    Seat s(gamePort());
    ASSERT_TRUE(enter(s, c));
    for (int i = 0; i < 40; ++i) s.game.send(game::Bet, betPayload(kHighest));
    ASSERT_TRUE(enter(s, c));  // answered after the bets: still connected
    EXPECT_EQ(books(c).wagered, 0);
    ASSERT_EQ(admin("max-multiplier " + c.name + " 20"), "ok sent");
    s.game.send(game::Bet, betPayload(kHighest));
    ASSERT_TRUE(enter(s, c));
    EXPECT_EQ(books(c).wagered, kHighest);
}

// After message 20 the game may no longer go on with the table's water and be paid as that
// water gives: beyond the reports that were on their way, reports with it are refused.
TEST_F(CheatingClientTest, TheSecondWaterCannotBeIgnored) {
    const Credentials c = account();
    Seat s(gamePort());
    ASSERT_TRUE(enter(s, c));
    ASSERT_EQ(admin("water2 " + c.name + " 100000 100"), "ok sent");  // nothing catches at 100000
    ASSERT_TRUE(until(s, game::SecondWater));
    constexpr int kOnTheirWay = 16;
    for (int i = 0; i < kOnTheirWay + 4; ++i) play(s, i, {kLowest, 2, kLowest});
    ASSERT_TRUE(enter(s, c));
    EXPECT_TRUE(server.waitForLines("does not match the dealt table", 4));
    EXPECT_EQ(server.linesWith("does not match the dealt table").size(), 4u);
}

}  // namespace
}  // namespace server
