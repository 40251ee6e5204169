/*
 * Drives a CannonLayer station through its public calls and checks what a shot, a multiplier
 * change or an unlock does to the bullets, the coins, the labels, the save file and the messages
 * sent. Tests that build a station call setPlayer (coins, diamonds, level, unlocked count) first
 * and addStation (room, lowest, highest multiplier) second, because the station's start works from
 * those values. Much of the state is static, such as _type, cNowMaxPao and bNetOver, so it
 * outlives one station: tests set _type after addStation, and loops remove the station before they
 * build the next one.
 */
#include "fishing/cannon_layer.h"

#include <gtest/gtest.h>

#include "hall/gongxi.h"

#include <climits>

#include "fishing/station_test_support.h"
#include "net/connections.h"
#include "net/hex_test_support.h"
#include "net/loopback_test_support.h"

namespace {


// Adds one shortcut to the shared station fixture. Tests that examine the link itself call shootTo
// directly, since the shortcut would wipe out the state they check.
class CannonLayerTest : public test_support::FiringStationTest {
protected:
    // Without a server every shot marks the link lost; the rules under test come first.
    static bool shoot(CannonLayer* s, eng::Vec2 target = {700, 500}) {
        // A shot without a connection leaves bNetOver at 1, and the next shot then returns true
        // without firing. Clearing it before the shot keeps a lost link from hiding the rule under
        // test.
        GameScene::bNetOver = 0;
        GameScene::loginAnswered();
        return s->shootTo(target);
    }
};

// A bet travels as two bytes, so 65535 is the largest multiplier. Key bljs_rate_N fills cBeiShu[N
// - 1]: 70000 ends as 65535 in index 2 and -5 as 0 in index 3, while the table's other entries
// stay as written.
TEST_F(CannonLayerTest, MultipliersThatCannotTravelAsABetAreRefusedWhenRead) {
    eng::Value t = baseTable();
    t.set("bljs_rate_3", "70000");
    t.set("bljs_rate_4", "-5");
    t.set("bljs_rate_5", "65535");
    writeTable(t);
    // The capture has to exist before loadMultipliers runs, or the warnings counted below would be
    // missed.
    eng::LogCapture log;
    CannonLayer::loadMultipliers();
    EXPECT_EQ(CannonLayer::cBeiShu[2], 65535);
    EXPECT_EQ(CannonLayer::cBeiShu[3], 0);
    EXPECT_EQ(CannonLayer::cBeiShu[4], 65535);
    EXPECT_EQ(CannonLayer::cBeiShu[19], 1000);
    EXPECT_EQ(log.count("bljs_rate_3 = 70000"), 1u);
    EXPECT_EQ(log.count("bljs_rate_4 = -5"), 1u);
    // 65535 is the limit itself, so it is taken as it is and logs nothing.
    EXPECT_EQ(log.count("bljs_rate_5"), 0u);
}

// The station starts on the highest unlocked multiplier of the room, or on the room's lowest,
// locked, when none of the room's is unlocked.
TEST_F(CannonLayerTest, StationStartKeepsEveryIndexInTheTableAndTheRoom) {
    // ("gameMaxPao.txt", room, sceneLowPao, sceneHighPao) -> cNowMaxPao, _type, locked
    struct Case {
        // Table values count from 1 and indices from 0, so a room of 1..4 covers indices 0..3. In
        // the first row 5 unlocked gives index 4, which the room's top lowers to 3. In the third
        // row 3 unlocked gives index 2, below the room's lowest index 3, so the station shows 3
        // and is locked.
        int maxPao, room, low, high;
        int nowMax, type;
        bool locked;
    } cases[] = {
        {5, 0, 1, 4, 3, 3, false},      // the room's top lowers the unlocked index for the visit
        {5, 3, 4, 10, 4, 4, false},
        {3, 3, 4, 10, 2, 3, true},      // none of the room's unlocked: its lowest, locked
        {0, 0, 1, 4, -1, 0, true},      // nothing unlocked stays -1
        {-7, 0, 1, 4, -1, 0, true},     // a damaged file below 0 too
        {99, 2, 3, 8, 7, 7, false},     // a damaged file above 20
        {5, 4, 0, 0, 0, 0, false},      // both room keys missing: index 0, never -1
        {20, 11, 14, 20, 19, 19, false},
        {12, 11, 30, 40, 11, 19, true},  // a room range past the table
    };
    for (const auto& c : cases) {
        // Room and unlocked count make one number that names the failing row: 305 is room 3 with 5
        // unlocked.
        SCOPED_TRACE(c.room * 100 + c.maxPao);
        setPlayer(100, 0, 1, c.maxPao);
        CannonLayer* s = addStation(c.room, c.low, c.high);
        EXPECT_EQ(CannonLayer::cNowMaxPao, c.nowMax);
        EXPECT_EQ(CannonLayer::_type, c.type);
        // An assertion that stops the test, because the next lines go through this pointer.
        ASSERT_TRUE(s->getCannon());
        EXPECT_EQ(s->getCannon()->getKind(), c.type);
        EXPECT_EQ(s->getCannon()->getNumberLabel()->getString(), std::to_string(CannonLayer::cBeiShu[c.type]));
        EXPECT_EQ(s->isLockedMultiplier(), c.locked);
        s->removeFromParent();
    }
}

// With nothing unlocked cNowMaxPao is -1, which is no valid cannon kind or table index. Going to
// the maximum must therefore settle on 0 and leave the -1 itself alone.
TEST_F(CannonLayerTest, MaxWithNothingUnlockedBuildsAKnownCannon) {
    setPlayer(100, 0, 1, 0);
    CannonLayer* s = addStation(0, 1, 4);
    ASSERT_EQ(CannonLayer::cNowMaxPao, -1);
    s->menuMax(nullptr);
    EXPECT_EQ(CannonLayer::_type, 0);
    ASSERT_TRUE(s->getCannon());
    EXPECT_EQ(s->getCannon()->getKind(), 0);
    // A second route to the same trap: with this flag raised, the next update must also keep kind
    // 0 and must not change the -1.
    CannonLayer::bupdateJiesuo = true;
    s->updateCannonLayer(test_support::kFrame);
    EXPECT_EQ(s->getCannon()->getKind(), 0);
    EXPECT_EQ(CannonLayer::cNowMaxPao, -1);
}

TEST_F(CannonLayerTest, PlusAndMinusWrapAtTheRoomsEnds) {
    // In room [low, high] with everything unlocked: plus at high - 1 gives low - 1, minus
    // at low - 1 gives high - 1.
    struct Case {
        int room, low, high;
    } cases[] = {{0, 1, 4}, {3, 4, 10}, {11, 14, 20}, {5, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.room);
        // All 20 are unlocked, so the wrap is tested without a locked index in the way.
        setPlayer(100, 0, 1, 20);
        CannonLayer* s = addStation(c.room, c.low, c.high);
        const int low = CannonLayer::roomLowIndex(), high = CannonLayer::roomHighIndex();
        // Starts on the upper edge, so one plus must wrap. In room 0 that is 3 to 0, and the minus
        // after it goes back from 0 to 3.
        CannonLayer::_type = high;
        s->switchCannon(s->getPlusButton());
        EXPECT_EQ(CannonLayer::_type, low);
        EXPECT_EQ(s->getCannon()->getKind(), low);
        s->switchCannon(s->getMinusButton());
        EXPECT_EQ(CannonLayer::_type, high);
        EXPECT_EQ(s->getCannon()->getKind(), high);
        EXPECT_EQ(s->getCannon()->getNumberLabel()->getString(), std::to_string(CannonLayer::cBeiShu[high]));
        EXPECT_FALSE(s->isLockedMultiplier());
        s->removeFromParent();
    }
    const std::vector<std::string> sounds = played();
    // Four rooms with one plus and one minus make 8 sounds. The room with both keys 0 has index 0
    // as its only one, yet its two presses count as changes too.
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "music/changecannon.mp3"), 8);
}

// The bet may take the last coin: 10 coins cover a bet of 10 and leave 0, while 9 are refused and
// stay. False is the answer for too few coins; the other refusals in these tests answer true.
TEST_F(CannonLayerTest, AShotNeedsCoinsCoveringTheBet) {
    // Multiplier index 3 bets 10.
    struct Case {
        int coins;
        bool fired;
        int after;
    } cases[] = {{9, false, 9}, {10, true, 0}, {11, true, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.coins);
        setPlayer(c.coins, 0, 1, 20);
        CannonLayer* s = addStation(0, 1, 20);
        // Set after addStation, since the station's start picks a multiplier of its own and would
        // overwrite it.
        CannonLayer::_type = 3;
        EXPECT_EQ(shoot(s), c.fired);
        EXPECT_EQ(shots(s), c.fired ? 1 : 0);
        EXPECT_EQ(coins(), c.after);
        EXPECT_EQ(CannonLayer::GameCoinLabel[4]->getString(), std::to_string(c.after));
        if (c.coins == 10) {
            EXPECT_FALSE(shoot(s));  // now at 0: the next one is refused
        }
        s->removeFromParent();
    }
}

// Message 3 carries the multiplier itself, not its index, as two bytes with the high one first:
// 1000 is 0x03E8, so the payload is 03 E8.
TEST_F(CannonLayerTest, TheBetTravelsInMessageThree) {
    net::testing::LoopbackPeer peer;
    connect(peer);
    eng::Value t = baseTable();
    t.set("bljs_rate_1", "1");
    t.set("bljs_rate_2", "100");
    t.set("bljs_rate_3", "1000");
    // Nothing in this test calls loadMultipliers, so the table must be written before the player
    // and the station are set up.
    writeTable(t);
    setPlayer(5000, 0, 1, 20);
    CannonLayer* s = addStation(0, 1, 20);
    struct Case {
        int index;
        const char* payload;
    } cases[] = {{0, "00 01"}, {1, "00 64"}, {2, "03 E8"}};
    int paid = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.payload);
        CannonLayer::_type = c.index;
        // Calls shootTo directly so that bNetOver is not cleared between shots; the check for 0
        // after the loop then covers all three.
        ASSERT_TRUE(s->shootTo({700, 500}));
        paid += CannonLayer::cBeiShu[c.index];
        // Reading the frame right after its shot pairs each payload with its multiplier.
        const std::vector<uint8_t> frame = peer.receive(10);
        EXPECT_EQ(frame, net::testing::frameBytes(3, net::testing::hex(c.payload)));
    }
    EXPECT_EQ(GameScene::bNetOver, 0);
    // The three bets are 1, 100 and 1000, so 1101 coins go and 3899 remain.
    EXPECT_EQ(coins(), 5000 - paid);
    EXPECT_EQ(shots(s), 3);
}

// The first shot finds no connection: it still fires and costs its bet of 1, but sets bNetOver.
// The second meets that flag, so it answers true while bullets and coins stay as they were. The
// shoot helper would clear the flag and hide this.
TEST_F(CannonLayerTest, WithoutAConnectionAShotMarksTheLinkLostAndLaterShotsWait) {
    setPlayer(100, 0, 1, 1);
    CannonLayer* s = addStation(0, 1, 20);
    EXPECT_TRUE(s->shootTo({700, 500}));
    EXPECT_EQ(GameScene::bNetOver, 1);
    EXPECT_EQ(shots(s), 1);  // the shot still fires
    EXPECT_EQ(coins(), 99);
    EXPECT_TRUE(s->shootTo({700, 500}));
    EXPECT_EQ(shots(s), 1);
    EXPECT_EQ(coins(), 99);
}

// Goes through the refusals that are not about money: no direction, a paused station and a full
// set of bullets. Each must answer true and leave the coins alone, so the caller does not take it
// for a lack of coins.
TEST_F(CannonLayerTest, RefusedShotsCostNothingAndAnswerTrue) {
    // The largest balance a save file holds stays on display and untouched.
    setPlayer(INT_MAX, 100, 1, 1);
    CannonLayer* s = addStation(0, 1, 20);
    EXPECT_EQ(CannonLayer::GameCoinLabel[4]->getString(), "2147483647");
    // A tap on the bullet's own start point has no direction: no shot.
    EXPECT_TRUE(shoot(s, Bullet::startPoint(0, 4)));
    // Nor has an aim point so far away that the length of the way overflows.
    EXPECT_TRUE(shoot(s, {3e38f, 3e38f}));
    EXPECT_EQ(shots(s), 0);
    EXPECT_EQ(coins(), INT_MAX);
    s->setShootingPaused(true);
    EXPECT_TRUE(shoot(s));
    s->setShootingPaused(false);
    // No frame runs between these shots, so no bullet leaves and the count climbs straight to the
    // cap of 51. At a bet of 1 they cost 51 coins.
    for (int i = 0; i < CannonLayer::kBulletCap; ++i) ASSERT_TRUE(shoot(s));
    EXPECT_EQ(shots(s), 51);
    const int after51 = coins();
    EXPECT_EQ(after51, INT_MAX - 51);
    // The tip does not exist until a shot is refused at the cap; reaching the cap alone does not
    // make it.
    EXPECT_FALSE(s->getBulletTip());
    EXPECT_TRUE(shoot(s));  // the 52nd waits for a bullet to go
    EXPECT_EQ(shots(s), 51);
    EXPECT_EQ(coins(), after51);
    ASSERT_TRUE(s->getBulletTip());
    EXPECT_TRUE(s->getBulletTip()->isVisible());
    EXPECT_EQ(s->getBulletTip()->getPosition(), CannonLayer::kShotTipPos);
    EXPECT_EQ(CannonLayer::GameCoinLabel[4]->getString(), std::to_string(after51));
}

// Three unlocked means indices 0..2. Plus moves on to index 3 but leaves it locked, and a shot
// there answers true, costs nothing and shows the tip, although 1000 coins would cover the bet.
TEST_F(CannonLayerTest, ALockedMultiplierShowsTheUnlockTipInsteadOfFiring) {
    setPlayer(1000, 0, 1, 3);  // indices 0..2 unlocked; level 1 cannot unlock index 3
    CannonLayer* s = addStation(0, 1, 20);
    CannonLayer::_type = 2;
    s->switchCannon(s->getPlusButton());
    EXPECT_EQ(CannonLayer::_type, 3);
    EXPECT_TRUE(s->isLockedMultiplier());
    // The unlock button needs some frames to come out, so its visibility is checked after 13 of
    // them.
    frames(13);
    EXPECT_TRUE(s->getUnlockButton()->isVisible());
    EXPECT_TRUE(shoot(s));
    EXPECT_EQ(shots(s), 0);
    EXPECT_EQ(coins(), 1000);
    // The pointer is kept to show later that a second refusal reuses this node instead of adding
    // another.
    eng::Node* tip = s->getUnlockTip();
    ASSERT_TRUE(tip);
    frames(95);  // three half-seconds: hidden, kept
    EXPECT_FALSE(tip->isVisible());
    EXPECT_EQ(tip->getParent(), s);
    EXPECT_TRUE(shoot(s));
    EXPECT_EQ(s->getUnlockTip(), tip);  // made once, shown again
    EXPECT_TRUE(tip->isVisible());
    s->switchCannon(s->getMinusButton());
    EXPECT_FALSE(s->isLockedMultiplier());
    EXPECT_TRUE(shoot(s));
    EXPECT_EQ(shots(s), 1);
}

// Follows an unlock through every place that must agree: the multiplier in use, the cannon, the
// saved count (3 to 4), the saved diamonds (12 - 5 = 7), the label and the message to the server.
TEST_F(CannonLayerTest, PlusUnlocksTheNextMultiplierOnTheSpotWhenItIsAffordable) {
    net::testing::LoopbackPeer peer;
    connect(peer);
    setPlayer(1000, 12, 2, 3);  // level 2 and 12 diamonds meet the table's 2 and 5
    CannonLayer* s = addStation(0, 1, 20);
    s->updateCannonLayer(test_support::kFrame);
    // The flag is down after this update, so the raised one found after the plus comes from the
    // unlock and not from the station's start.
    EXPECT_FALSE(CannonLayer::bShowJieSuo);
    CannonLayer::_type = 2;
    s->switchCannon(s->getPlusButton());
    EXPECT_FALSE(s->isLockedMultiplier());
    EXPECT_EQ(CannonLayer::cNowMaxPao, 3);
    EXPECT_EQ(CannonLayer::_type, 3);
    EXPECT_EQ(s->getCannon()->getKind(), 3);
    EXPECT_EQ(data::readSaveFile(data::kGameMaxPao), 4);
    EXPECT_EQ(data::readSaveFile(data::kGameZuanshi), 7);
    EXPECT_EQ(CannonLayer::GameZuanshiLabel->getString(), "7");
    // Message 8 carries the change in diamonds as a signed 16-bit number, high byte first: -5 is
    // 0xFFFB.
    EXPECT_EQ(peer.receive(10), net::testing::frameBytes(8, net::testing::hex("FF FB")));
    EXPECT_TRUE(CannonLayer::bShowJieSuo);  // 7 diamonds still pay for the next one
    s->updateCannonLayer(test_support::kFrame);
    ASSERT_TRUE(s->getUnlockHint());
    EXPECT_TRUE(s->getUnlockHint()->isVisible());
}

// bFirstChoose is true while the side buttons are folded. The test goes through plus, a shot, max,
// a locked plus and min, and checks the flag and the buttons along the way.
TEST_F(CannonLayerTest, ShotsFoldTheSideButtonsAndTheMultiplierControlsOpenThem) {
    setPlayer(1000, 0, 1, 10);  // indices 0..9
    CannonLayer* s = addStation(0, 1, 20);
    s->menuMin(nullptr);
    EXPECT_TRUE(CannonLayer::bFirstChoose);
    s->switchCannon(s->getPlusButton());  // 0 -> 1: below the top, min and max come out
    EXPECT_FALSE(CannonLayer::bFirstChoose);
    frames(13);
    EXPECT_TRUE(s->getMinButton()->isVisible());
    EXPECT_TRUE(s->getMaxButton()->isVisible());
    EXPECT_FALSE(s->getUnlockButton()->isVisible());
    shoot(s);
    EXPECT_TRUE(CannonLayer::bFirstChoose);
    // Folding takes effect within the shot, with no frames run in between, unlike coming out,
    // which is given 13.
    EXPECT_FALSE(s->getMinButton()->isVisible());
    frames(13);
    // Max means the highest unlocked index, 9, and not the room's top at 19. That leaves room for
    // a plus onto a locked one.
    s->menuMax(nullptr);
    EXPECT_EQ(CannonLayer::_type, 9);
    s->switchCannon(s->getPlusButton());  // 9 -> 10: locked, and the unlock button comes out
    EXPECT_TRUE(s->isLockedMultiplier());
    frames(13);
    EXPECT_TRUE(s->getUnlockButton()->isVisible());
    // Leaving a locked multiplier through min has to clear the lock and fold the unlock button
    // again.
    s->menuMin(nullptr);
    EXPECT_EQ(CannonLayer::_type, 0);
    EXPECT_FALSE(s->isLockedMultiplier());
    EXPECT_TRUE(CannonLayer::bFirstChoose);
    frames(13);
    EXPECT_FALSE(s->getUnlockButton()->isVisible());
}

// Changing the multiplier replaces the cannon node, so the angle has to be carried over to the new
// barrel. Angles run clockwise from straight up: right is 90 and halfway to the left is -45.
TEST_F(CannonLayerTest, ARebuiltCannonKeepsItsAngle) {
    setPlayer(1000, 0, 1, 20);
    CannonLayer* s = addStation(0, 1, 20);
    s->aimAt({912, 50});  // straight right of the pivot
    EXPECT_FLOAT_EQ(s->getBarrelAngle(), 90);
    // Kept for comparison, so the test proves that the node was replaced and not just updated.
    Cannon* before = s->getCannon();
    s->switchCannon(s->getPlusButton());
    ASSERT_NE(s->getCannon(), before);
    EXPECT_FLOAT_EQ(s->getCannon()->getBarrel()->getRotation(), 90);
    s->aimAt({112, 450});
    EXPECT_FLOAT_EQ(s->getBarrelAngle(), -45);
    // The other way to a new cannon, through the update and not through a button; it must carry
    // the angle over as well.
    CannonLayer::bToMax = true;
    s->updateCannonLayer(test_support::kFrame);
    EXPECT_EQ(s->getCannon()->getKind(), 19);
    EXPECT_FLOAT_EQ(s->getCannon()->getBarrel()->getRotation(), -45);
}

// The player holds exactly one bet of 10. Each skill shot passes the check for the bet but takes
// nothing, so the same 10 coins serve all three.
TEST_F(CannonLayerTest, SkillShotsUseTheirKindAndCostNothingButStillNeedTheBet) {
    setPlayer(10, 0, 1, 20);
    data::writeSaveFile(data::kTypeJiGuang, 3);  // the scope grade lives here: index 2
    data::writeSaveFile(data::kTypeFanWei, 2);   // and the laser grade here: index 1
    CannonLayer* s = addStation(0, 1, 20);
    CannonLayer::_type = 3;  // bets 10
    // Each row points at the static flag of its skill. The loop raises it for one shot and lowers
    // it again, so no two skills are active together.
    struct Case {
        bool* flag;
        int kind;
    } cases[] = {{&CannonLayer::bFanWeiShoot, 22}, {&CannonLayer::bJiGuangShoot, 26}, {&CannonLayer::bVipPaoShoot, 30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        *c.flag = true;
        ASSERT_TRUE(shoot(s));
        // The newest bullet of seat 4, the player's, is the last in the list.
        EXPECT_EQ(s->getWeapon()->getBullets(4).back()->getType(), c.kind);
        EXPECT_EQ(coins(), 10);
        *c.flag = false;
    }
    CannonLayer::_type = 4;  // bets 20: more than the coins, skill or not
    CannonLayer::bVipPaoShoot = true;
    // The check for coins comes before any skill is considered, so a raised flag does not help: 10
    // coins do not cover 20.
    EXPECT_FALSE(shoot(s));
    EXPECT_EQ(shots(s), 3);
}

// Adding 100 to INT_MAX - 5 must stop at INT_MAX instead of wrapping to a negative balance. The
// same refresh also raises the saved unlock count from 3 to 8, while cNowMaxPao keeps the value
// from the station's start.
TEST_F(CannonLayerTest, CoinsStayWithinThirtyTwoBitsAndTheEarlyRoomsRaiseTheUnlocks) {
    setPlayer(INT_MAX - 5, 0, 1, 3);
    CannonLayer* s = addStation(0, 1, 4);
    CannonLayer::GameCoinRefresh(100, true, 4);
    EXPECT_EQ(coins(), INT_MAX);
    EXPECT_EQ(CannonLayer::GameCoinLabel[4]->getString(), "2147483647");
    EXPECT_EQ(data::readSaveFile(data::kGameMaxPao), 8);  // room 0 above 10000 coins
    EXPECT_EQ(CannonLayer::cNowMaxPao, 2);                 // not for this visit
    // INT_MAX + INT_MIN is -1, which fits and is stored as it is: the balance is not stopped at 0.
    // Index 5 changes the player's coins just as 4 does.
    CannonLayer::GameCoinRefresh(INT_MIN, false, 5);
    EXPECT_EQ(coins(), -1);
    // Index 2 belongs to a robot, so the amount goes to RobotMoney and not to the save file.
    CannonLayer::GameCoinRefresh(-5, false, 2);
    EXPECT_EQ(CannonLayer::RobotMoney[2], -5);
    CannonLayer::GameCoinZuanshi(40);
    EXPECT_EQ(data::readSaveFile(data::kGameZuanshi), 40);
    EXPECT_EQ(CannonLayer::GameZuanshiLabel->getString(), "40");
    s->removeFromParent();
    // The station's labels went with it.
    frames(1);
    // The label pointers are static and would dangle once the station is gone, so they must be
    // null. The refresh that follows still has to book its coin: -1 + 1 = 0.
    EXPECT_EQ(CannonLayer::GameCoinLabel[4], nullptr);
    CannonLayer::GameCoinRefresh(1, false, 4);
    EXPECT_EQ(coins(), 0);
}

// The hint is asked for and withdrawn through two static flags, and updateCannonLayer acts on
// them, so an update follows each request before the hint is checked.
TEST_F(CannonLayerTest, TheUnlockHintFollowsItsRequests) {
    setPlayer(100, 30, 5, 3);
    CannonLayer* s = addStation(0, 1, 20);
    EXPECT_TRUE(CannonLayer::bShowJieSuo);  // decided at start: level 5, 30 diamonds
    s->updateCannonLayer(test_support::kFrame);
    eng::MenuItem* hint = s->getUnlockHint();
    ASSERT_TRUE(hint);
    EXPECT_TRUE(hint->isVisible());
    // Gathers the texts in child order and passes over children that are not labels. With 3
    // unlocked, the next multiplier is index 3, which costs 5 diamonds and bets 10.
    std::vector<std::string> lines;
    for (const auto& c : hint->getChildren())
        if (auto* l = dynamic_cast<eng::Label*>(c.get())) lines.push_back(l->getString());
    EXPECT_EQ(lines, (std::vector<std::string>{"Unlock: 5 diamonds", "Next cannon: 10"}));
    // One diamond no longer covers the cost of 5, so the hint has no reason to stay.
    data::writeSaveFile(data::kGameZuanshi, 1);
    CannonLayer::bShowJieSuoXiaoShi = true;
    s->updateCannonLayer(test_support::kFrame);
    EXPECT_FALSE(hint->isVisible());
}

// The same button has two outcomes: a message when all 20 are unlocked, the unlock screen
// otherwise. Between the two presses the test changes just the saved count, so the button must
// read it afresh.
TEST_F(CannonLayerTest, UnlockButtonWithEverythingUnlockedShowsTheMessage) {
    int screens = 0;
    station_services::Services services;
    services.openUnlockScreen = [&](eng::Node*) { ++screens; };
    station_services::install(services);
    setPlayer(100, 0, 1, 20);
    CannonLayer* s = addStation(0, 1, 20);
    s->menuJieSuo(nullptr);
    std::vector<Gongxi*> shown;
    for (const auto& c : s->getChildren())
        if (auto* g = dynamic_cast<Gongxi*>(c.get())) shown.push_back(g);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->getKind(), 1);
    std::vector<std::string> lines;
    for (const auto& l : shown[0]->getLines()) lines.push_back(l->getString());
    EXPECT_EQ(lines, (std::vector<std::string>{"All cannons are", "unlocked"}));
    data::writeSaveFile(data::kGameMaxPao, 7);
    s->menuJieSuo(nullptr);
    // One screen after two presses shows that the first press opened none.
    EXPECT_EQ(screens, 1);
}

// One tap leads to a second shot, which is fired by the updates, not by the caller. It is due
// after 0.08 s, which lies between the fourth and the fifth frame, and it pays its own bet: 100 -
// 2 = 98.
TEST_F(CannonLayerTest, SpeedUpFollowsAShotWithAnotherOneAfterAShortWhile) {
    setPlayer(100, 0, 1, 1);
    CannonLayer* s = addStation(0, 1, 20);
    s->setSpeedUpActive(true);
    ASSERT_TRUE(shoot(s, {600, 600}));
    EXPECT_TRUE(s->isFollowUpPending());
    for (int f = 0; f < 4; ++f) s->updateCannonLayer(test_support::kFrame);
    EXPECT_EQ(shots(s), 1);
    // The first shot had no connection and marked the link lost. Without this reset the follow-up
    // would be held back and the count would stay at 1.
    GameScene::bNetOver = 0;
    GameScene::loginAnswered();
    s->updateCannonLayer(test_support::kFrame);  // 5 frames: past 0.08 s
    EXPECT_EQ(shots(s), 2);
    EXPECT_EQ(coins(), 98);
}

}  // namespace
