/*
 * Exercises the settings parser and the lookups that turn a room, a bet or a rank into an answer.
 * Every test builds its own object from Settings::defaults(), so no test depends on another. The
 * parser tests lay text over those defaults and then read the fields or search the error text. The
 * lookup tests run on untouched defaults, so their literal numbers also pin the built-in economy:
 * changing a default there means changing the expected value here.
 */
#include "server/settings.h"

#include <gtest/gtest.h>

namespace server {
namespace {

TEST(Settings, FileOverridesDefaults) {
    Settings s = Settings::defaults();
    std::string error;
    // The comment line and the blank line must be passed over without an error. The multiplier
    // list carries 20 entries because the table is indexed 0..19, and a shorter list is refused,
    // as the next test shows.
    ASSERT_TRUE(s.parse("# comment\n\nwater.room.3 = 4200\nrange.relief = 0-1\nred_packet.max = 50\n"
                        "red_packet.min = 10\nmultipliers = 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20\n"
                        "sync = full\nmetrics.bind = 0.0.0.0\n",
                        error))
        << error;
    EXPECT_EQ(s.metricsBind, "0.0.0.0");
    // A fresh set of defaults is unaffected by the parse, which changes only the object it is
    // called on.
    EXPECT_EQ(Settings::defaults().metricsBind, "127.0.0.1");
    EXPECT_EQ(s.roomWater[3], 4200);
    EXPECT_EQ(s.reliefRange.low, 0);
    EXPECT_EQ(s.reliefRange.high, 1);
    EXPECT_EQ(s.redPacketMax, 50);
    EXPECT_EQ(s.multipliers[19], 20);
    EXPECT_TRUE(s.syncFull);
    // Room 0 has no line in the text, so it must keep its default while room 3 changes: a key that
    // is present replaces its own value and nothing beside it.
    EXPECT_EQ(s.roomWater[0], Settings::defaults().roomWater[0]);
}

TEST(Settings, BadLinesAreAllReportedAndChangeNothing) {
    Settings s = Settings::defaults();
    std::string error;
    EXPECT_FALSE(s.parse("water.room.0 = 5\nwater.room.1 = lots\nno.such.key = 1\nmultipliers = 1,2\n"
                         "range.room.0 = 5-2\njust text\nred_packet.min = 900\nred_packet.max = 800\n"
                         "metrics.bind = localhost\n",
                         error));
    // Each fragment is searched for separately, so one error string must carry all the problems. A
    // parser that stopped at the first bad line would pass only the first of these checks. Lines
    // are counted from 1.
    for (const char* part : {"line 2: water.room.1", "line 3: unknown key", "line 4: multipliers", "line 5: range.room.0",
                             "line 6: expected KEY = VALUE", "red_packet.min is above red_packet.max",
                             "line 9: metrics.bind: expected a dotted IPv4 address"})
        EXPECT_NE(error.find(part), std::string::npos) << part << " in\n" << error;
    EXPECT_EQ(s.roomWater[0], Settings::defaults().roomWater[0]);  // the good line is not applied either
}

TEST(Settings, StartValuesPricesAndFairPlay) {
    Settings s = Settings::defaults();
    EXPECT_EQ(s.startCoins, 200);
    EXPECT_EQ(s.unlockPrices.size(), 20u);
    EXPECT_EQ(s.unlockPrices[0], 0);
    std::string error;
    // Zero is a legal value for hold.odds, where it means an account is never held, and for a room
    // price, where it means the room needs no purchase.
    ASSERT_TRUE(s.parse("start.coins = 5000\nstart.diamonds = 7\nupgrade.prices = 1, 2, 3, 4, 5\n"
                        "room.prices = 0,1,2,3,4,5,6,7,8,9,10,11\nhold.odds = 0\nboss.min_seconds = 0\n"
                        "match.rank_check = off\n",
                        error))
        << error;
    EXPECT_EQ(s.startCoins, 5000);
    EXPECT_EQ(s.startDiamonds, 7);
    EXPECT_EQ(s.upgradePrices[4], 5);
    EXPECT_EQ(s.roomPrices[11], 11);
    EXPECT_EQ(s.holdOdds, 0);
    EXPECT_EQ(s.bossMinSeconds, 0);
    EXPECT_FALSE(s.matchRankCheck);

    // The upgrade list has the right count of five but starts with 0, which is below its minimum
    // of 1, although room prices accept 0. The unlock list fails on its count: 2 values instead of
    // 20.
    EXPECT_FALSE(s.parse("unlock.prices = 1, 2\nupgrade.prices = 0, 1, 2, 3, 4\nmatch.rank_check = maybe\n"
                         "start.coins = -1\n",
                         error));
    for (const char* part : {"line 1: unlock.prices: expected 20", "line 2: upgrade.prices: values must be 1..",
                             "line 3: match.rank_check: expected on or off", "line 4: start.coins"})
        EXPECT_NE(error.find(part), std::string::npos) << part << " in\n" << error;
}

TEST(Settings, RoomCodes) {
    struct Case {
        int code;
        bool known;
        RoomKind::Type type;
        int index;
    };
    // The cases sit on the edges of each block of codes. An ordinary room's index is its code less
    // 1, so 12 gives 11; a match tier is its code less 89, so 93 gives 4. Codes 0, 13 and 94 lie
    // just outside the blocks.
    const Case cases[] = {{1, true, RoomKind::Ordinary, 0},  {12, true, RoomKind::Ordinary, 11},
                          {90, true, RoomKind::Match, 1},    {93, true, RoomKind::Match, 4},
                          {89, true, RoomKind::Relief, 0},   {0, false, {}, 0},
                          {13, false, {}, 0},                {94, false, {}, 0}};
    for (const auto& c : cases) {
        RoomKind r;
        ASSERT_EQ(roomFromCode(c.code, r), c.known) << c.code;
        if (!c.known) continue;
        EXPECT_EQ(r.type, c.type) << c.code;
        EXPECT_EQ(r.index, c.index) << c.code;
    }
}

TEST(Settings, MatchRewardColumnsByRank) {
    const Settings s = Settings::defaults();
    const RoomKind tier2{RoomKind::Match, 2};
    struct Case {
        int rank;
        bool paid;
        int64_t coins, diamonds;
    };
    // Ranks are chosen at the band edges: 4 and 10 share one column and both pay 80000 coins,
    // while 11 already falls into the next and pays 25000. Rank 200 is the last that takes a
    // column, so 201 gets nothing, and neither does 0, as ranks start at 1.
    const Case cases[] = {{1, true, 200000, 1500}, {2, true, 150000, 2000}, {3, true, 100000, 1000},
                          {4, true, 80000, 800},   {10, true, 80000, 800},  {11, true, 25000, 250},
                          {100, true, 15000, 150}, {200, true, 10000, 100}, {201, false, 0, 0},
                          {0, false, 0, 0}};
    for (const auto& c : cases) {
        Reward r;
        ASSERT_EQ(s.matchReward(tier2, c.rank, r), c.paid) << c.rank;
        if (!c.paid) continue;
        EXPECT_EQ(r.coins, c.coins) << c.rank;
        EXPECT_EQ(r.diamonds, c.diamonds) << c.rank;
    }
    // The relief match pays from its own rows, with no tier to select. An ordinary room has no
    // reward row, so even rank 1 is refused there.
    Reward relief;
    ASSERT_TRUE(s.matchReward({RoomKind::Relief, 0}, 1, relief));
    EXPECT_EQ(relief.coins, 500);
    Reward none;
    EXPECT_FALSE(s.matchReward({RoomKind::Ordinary, 3}, 1, none));
}

TEST(Settings, MultipliersAreCheckedAgainstTheRoomRange) {
    const Settings s = Settings::defaults();
    const RoomKind room0{RoomKind::Ordinary, 0};  // indices 0..3: 1, 2, 5, 10
    EXPECT_TRUE(s.multiplierAllowed(room0, 1));
    EXPECT_TRUE(s.multiplierAllowed(room0, 10));
    EXPECT_FALSE(s.multiplierAllowed(room0, 20));
    // The argument is the bet itself, not its index: 3 is a valid index in this room, where it
    // stands for a bet of 10, but no multiplier in the range equals 3.
    EXPECT_FALSE(s.multiplierAllowed(room0, 3));
    EXPECT_TRUE(s.multiplierAllowed({RoomKind::Relief, 0}, 5));
    // The relief range starts above index 0, so the smallest bet, 1, is refused although room 0
    // takes it.
    EXPECT_FALSE(s.multiplierAllowed({RoomKind::Relief, 0}, 1));
}

// The game starts its player in a match at a fixed multiplier index (tier 1: 2 to 6) and
// lets it move within the tier's range; every such bet must be accepted.
TEST(Settings, EveryMatchTierAcceptsTheGamesStartingMultipliers) {
    const Settings s = Settings::defaults();
    const struct {
        int tier;
        int lowIndex, highIndex;  // the game's range for the tier
        int startIndex;           // the highest index the game may start the player on
    } tiers[] = {{1, 1, 7, 6}, {2, 3, 9, 8}, {3, 6, 12, 12}, {4, 9, 15, 12}};
    for (const auto& t : tiers) {
        SCOPED_TRACE("tier " + std::to_string(t.tier));
        const RoomKind match{RoomKind::Match, t.tier};
        EXPECT_TRUE(s.multiplierAllowed(match, s.multipliers[t.startIndex]));
        // The table turns each index into the bet a client would send. Both ends are included, so
        // tier 1 tries indices 1 to 7, and a failure prints the index, not the bet.
        for (int i = t.lowIndex; i <= t.highIndex; ++i) EXPECT_TRUE(s.multiplierAllowed(match, s.multipliers[i])) << i;
    }
}

TEST(Settings, ClusterLeaseAndListedProcesses) {
    Settings s = Settings::defaults();
    EXPECT_EQ(s.clusterLeaseSeconds, 2);
    EXPECT_TRUE(s.clusterAddresses.empty());
    std::string error;
    ASSERT_TRUE(s.parse("cluster.lease_seconds = 5\ncluster.addresses = 10.0.0.1:7001:7002, 10.0.0.2:8001:8002\n", error))
        << error;
    EXPECT_EQ(s.clusterLeaseSeconds, 5);
    // Vector equality also fixes the order of the entries, which must follow the text. The space
    // after the comma is not part of the second host.
    EXPECT_EQ(s.clusterAddresses,
              (std::vector<ClusterAddress>{{"10.0.0.1", 7001, 7002}, {"10.0.0.2", 8001, 8002}}));

    // The game connects to the text it is handed, without a name lookup.
    for (const char* bad : {"cluster.addresses = reef.example:7001:7002", "cluster.addresses = 10.0.0.1:7001",
                            "cluster.addresses = 10.0.0.1:7001:0", "cluster.addresses = 10.0.0.1:7001:7002,",
                            "cluster.addresses = 10.0.0.1:70x1:7002", "cluster.lease_seconds = 0"}) {
        // A new object for each text keeps one bad case from hiding behind another. The address
        // list must still be empty after the failure, so a trailing comma may not leave its valid
        // first entry behind.
        Settings t = Settings::defaults();
        EXPECT_FALSE(t.parse(bad, error)) << bad;
        EXPECT_TRUE(t.clusterAddresses.empty()) << bad;
    }
}

}  // namespace
}  // namespace server
