/*
 * Tests of the unlock rules and of the window that applies them. The table tests call unlock_table
 * directly; the window tests store a player, open the window, tap a card and then compare the
 * saved count, the diamonds, the notices and what the server received. A ServerPeer on the hall or
 * game socket plays the server, and a closed socket plays a lost connection. In most window tests
 * the player has 9 of 20 entries, so the next is entry 10, at level 12 and 30 diamonds.
 */
#include "hall/unlock_layer.h"

#include <gtest/gtest.h>

#include "data/save_file.h"
#include "hall/gongxi.h"
#include "hall/unlock_test_support.h"
#include "net/game_messages.h"
#include "net/hall_messages.h"
#include "state/cannon_layer_state.h"
#include "state/game_scene_state.h"
#include "state/game_statics.h"

namespace {

using test_support::ServerPeer;

class UnlockTest : public test_support::DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        resetGameStatics();
        // Must be in place before a window opens, as init reads the table once.
        writeTable(eng::Value(test_support::multiplierTable()));
        for (const char* f : {"BG_biaoqian.png"}) addFrame(f, {252, 338});
        // Plays the fishing scene's station: it adds up what the station is charged and passes it
        // on to the hall's diamonds. A payment made the hall's way leaves stationDelta at 0.
        hallLinks().stationDiamonds = [this](int d) {
            stationDelta += d;
            GameHallLayer::RefreshDiamond(d);
        };
    }
    void TearDown() override {
        resetGameStatics();
        DialogTest::TearDown();
    }

    void player(int unlocked, int level, int diamonds) {
        data::writeSaveFile(data::kGameMaxPao, unlocked);
        data::writeSaveFile(data::kGamePlayerlv, level);
        data::writeSaveFile(data::kGameZuanshi, diamonds);
    }
    UnLockLayer* open(int mode) {
        eng::RefPtr<UnLockLayer> w = UnLockLayer::create(mode);
        scene->addChild(w, UnLockLayer::kZ);
        kept.push_back(w);  // the window may close itself; the test still asks it questions
        // Gives the panel's pop-in time to play before a test works out where the cards are and
        // taps them.
        seconds(0.5f);
        return w.get();
    }
    void tapCard(UnLockLayer* w, int k) { tap(centreOf(w->getCard(k))); }
    // The texts of every message dialog on `parent`, in order.
    static std::vector<std::string> notices(const eng::Node* parent) {
        // Only direct children and their first lines are read, so a notice on the scene and one on
        // the window are told apart by the parent passed in.
        std::vector<std::string> out;
        for (const auto& c : parent->getChildren())
            if (auto* g = dynamic_cast<const Gongxi*>(c.get()); g && !g->getLines().empty())
                out.push_back(g->getLines().front()->getString());
        return out;
    }

    int stationDelta = 0;
    std::vector<eng::RefPtr<UnLockLayer>> kept;
};

TEST(UnlockTableTest, NextEntryDecides) {
    unlock_table::Table t;
    // Entries count from 1, the array from 0. Entry 10, next after a count of 9, needs level 12
    // and 30 diamonds, so 11 and 29 each fall one short in the cases below.
    for (int e = 1; e <= 20; ++e)
        t.entries[size_t(e - 1)] = {test_support::kRates[e - 1], test_support::kLevels[e - 1],
                                    test_support::kPrices[e - 1], true};
    struct Case {
        const char* name;
        int unlocked, level, diamonds;
        unlock_table::Step step;
    };
    using S = unlock_table::Step;
    const Case cases[] = {
        {"the last multiplier (20 of 20) with level and diamonds met", 19, 40, 260, S::Unlock},
        {"every multiplier unlocked", 20, 50, 1000, S::AllUnlocked},
        {"the next one a diamond short", 9, 12, 29, S::DiamondsLow},
        {"the next one a level short", 9, 11, 500, S::LevelLow},
        {"both short: the level speaks first", 9, 11, 0, S::LevelLow},
        {"entry 1 is free at level 1", 0, 1, 0, S::Unlock},
        {"a stored count above 20 is taken as 20", 99, 50, 1000, S::AllUnlocked},
        {"a negative stored count is taken as 0", -7, 1, 0, S::Unlock},
    };
    for (const Case& c : cases) EXPECT_EQ(unlock_table::decide(t, c.unlocked, c.level, c.diamonds), c.step) << c.name;
}

TEST_F(UnlockTest, BadConfigurationKeepsTheEntryLocked) {
    eng::Value::Dict d = test_support::multiplierTable();
    d.erase("bljs_zuanshi_3");        // missing price
    d["bljs_dj_4"] = "-2";            // negative level
    d["bljs_zuanshi_5"] = "-10";      // negative price
    // The message carries the price negated in 16 bits, which go no lower than -32768.
    d["bljs_zuanshi_6"] = "40000";    // more than the message carries
    writeTable(eng::Value(d));
    const unlock_table::Table t = unlock_table::read();
    for (int e : {3, 4, 5, 6}) {
        EXPECT_FALSE(t.entry(e).usable) << e;
        // With e - 1 unlocked, entry e is the next one. Level 50 and 100000 diamonds are ample, so
        // only the bad value can hold it back.
        EXPECT_EQ(unlock_table::decide(t, e - 1, 50, 100000), unlock_table::Step::Unavailable) << e;
    }
    // The neighbours stay usable: a bad entry spoils itself alone.
    EXPECT_TRUE(t.entry(2).usable);
    EXPECT_TRUE(t.entry(7).usable);
}

TEST_F(UnlockTest, HallUnlockPaysOnceAndTellsTheHallServer) {
    ServerPeer hall(net::hallSocket());
    player(9, 12, 100);
    UnLockLayer* w = open(UnLockLayer::kHallMode);
    ASSERT_EQ(w->cardCount(), 11);
    EXPECT_TRUE(w->isArmed());
    tapCard(w, 0);
    tapCard(w, 0);  // a second tap while the card leaves
    frames(2);
    EXPECT_EQ(data::readSaveFile(data::kGameMaxPao), 10);
    EXPECT_EQ(data::readSaveFile(data::kGameZuanshi), 70);
    const ServerPeer::Received sent = hall.next();
    EXPECT_EQ(sent.type, net::hall::kMultiplierUnlock);
    // 0xFFE2 is 65536 - 30: the price goes out negated, in two bytes with the high one first.
    EXPECT_EQ(sent.payload, (std::vector<uint8_t>{0xFF, 0xE2}));  // -30
    EXPECT_TRUE(hall.quiet());
    // The fade and the slide take 0.5 s each, so after 1.2 s the next card is at place 0 and the
    // window is armed again.
    seconds(1.2f);
    EXPECT_EQ(w->cardCount(), 10);
    EXPECT_EQ(w->getShownMax(), 10);
    EXPECT_TRUE(w->isArmed());  // the next card has arrived
    EXPECT_TRUE(inScene(w));
}

TEST_F(UnlockTest, UnlockingTheLastEntryClosesWithTheNotice) {
    ServerPeer hall(net::hallSocket());
    player(19, 40, 300);
    UnLockLayer* w = open(UnLockLayer::kHallMode);
    ASSERT_EQ(w->cardCount(), 1);
    tapCard(w, 0);
    // The fade ends at 0.5 s and the window then pops out; the rest of the time covers that. Entry
    // 20 costs 260, which leaves 40 of 300.
    seconds(1.5f);
    EXPECT_EQ(data::readSaveFile(data::kGameMaxPao), 20);
    EXPECT_EQ(data::readSaveFile(data::kGameZuanshi), 40);
    EXPECT_FALSE(inScene(w));
    EXPECT_EQ(notices(scene), std::vector<std::string>{"shop_buy_libao_1"});
}

TEST_F(UnlockTest, HallClosedChangesNothing) {
    // The window opens all the same: the connection is looked at only when a card is about to be
    // paid for.
    net::hallSocket().CloseSocket();
    player(9, 12, 100);
    UnLockLayer* w = open(UnLockLayer::kHallMode);
    tapCard(w, 0);
    seconds(0.5f);
    EXPECT_EQ(data::readSaveFile(data::kGameMaxPao), 9);
    EXPECT_EQ(data::readSaveFile(data::kGameZuanshi), 100);
    EXPECT_EQ(GameHallLayer::bNetOver, 1);
    EXPECT_FALSE(inScene(w));
}

TEST_F(UnlockTest, RefusalsChangeNothing) {
    ServerPeer hall(net::hallSocket());
    struct Case {
        const char* name;
        int level, diamonds;
        int card;
        float drag;
        const char* notice;  // on the window, or null
    };
    // Each row breaks a single rule. The drag of 8 equals kTapSlop, and a tap must move less than
    // that, so it already counts as a scroll.
    const Case cases[] = {
        {"a later card", 50, 1000, 1, 0, "jiesuo_dide"},
        {"a level short", 11, 1000, 0, 0, "Requires level 12."},
        {"a diamond short", 12, 29, 0, 0, "gamehall_zuanshi_low"},
        {"a finger that moved 8 units scrolls", 50, 1000, 0, 8, nullptr},
    };
    for (const Case& c : cases) {
        player(9, c.level, c.diamonds);
        UnLockLayer* w = open(UnLockLayer::kHallMode);
        const eng::Vec2 p = centreOf(w->getCard(c.card));
        events().dispatchTouch(eng::TouchPhase::Began, 0, p);
        events().dispatchTouch(eng::TouchPhase::Ended, 0, p + eng::Vec2(c.drag, 0));
        frames(2);
        EXPECT_EQ(data::readSaveFile(data::kGameMaxPao), 9) << c.name;
        EXPECT_EQ(data::readSaveFile(data::kGameZuanshi), c.diamonds) << c.name;
        EXPECT_EQ(notices(w), c.notice ? std::vector<std::string>{c.notice} : std::vector<std::string>{}) << c.name;
        // The window claims every touch, so it has to go before the next row's window is tapped.
        w->removeFromParent();
    }
    EXPECT_TRUE(hall.quiet());
}

TEST_F(UnlockTest, LevelDialogTakesThePlayerToLevelUp) {
    player(9, 11, 1000);
    UnLockLayer* w = open(UnLockLayer::kHallMode);
    int routes = 0;
    w->setLevelUpRoute([&] { ++routes; });
    tapCard(w, 0);
    tapCard(w, 0);  // one dialog, however often the card is tapped
    eng::Node* dialog = w->getChildByTag(UnLockLayer::kLevelDialogTag);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(notices(w).size(), 1u);
    seconds(0.5f);
    eng::MenuItem* ok = buttonShowing(dialog, "XR_qd.png");
    ASSERT_NE(ok, nullptr);
    tap(centreOf(ok));
    EXPECT_EQ(routes, 1);
    EXPECT_EQ(w->getChildByTag(UnLockLayer::kLevelDialogTag), nullptr);
}

TEST_F(UnlockTest, SceneUnlockRefusedWhileDisconnected) {
    net::gameSocket().CloseSocket();
    player(9, 12, 100);
    CannonLayerState::cNowMaxPao = 8;
    // Above the 9 unlocked, so the check for the room's top lets the tap through to the connection
    // check.
    GameHallState::sceneHighPao = 16;
    UnLockLayer* w = open(UnLockLayer::kSceneMode);
    tapCard(w, 0);
    seconds(1);
    EXPECT_EQ(data::readSaveFile(data::kGameMaxPao), 9);
    EXPECT_EQ(data::readSaveFile(data::kGameZuanshi), 100);
    EXPECT_EQ(CannonLayerState::cNowMaxPao, 8);
    EXPECT_EQ(stationDelta, 0);
    EXPECT_EQ(GameSceneState::bNetOver, 1);
    EXPECT_EQ(notices(scene), std::vector<std::string>{"jiesuo_duanwang"});
    EXPECT_TRUE(w->isArmed());  // the player may try again once the server is back
}

TEST_F(UnlockTest, SceneUnlockTellsTheGameServerAndTheStation) {
    ServerPeer game(net::gameSocket());
    player(9, 12, 100);
    // This counts from 0, so nine unlocked is 8; the unlock raises it to 9 while the saved count
    // goes to 10.
    CannonLayerState::cNowMaxPao = 8;
    GameHallState::sceneHighPao = 16;
    UnLockLayer* w = open(UnLockLayer::kSceneMode);
    tapCard(w, 0);
    tapCard(w, 0);
    frames(2);
    EXPECT_EQ(data::readSaveFile(data::kGameMaxPao), 10);
    EXPECT_EQ(data::readSaveFile(data::kGameZuanshi), 70);
    EXPECT_EQ(stationDelta, -30);
    EXPECT_EQ(CannonLayerState::cNowMaxPao, 9);
    EXPECT_TRUE(CannonLayerState::bupdateJiesuo);
    EXPECT_TRUE(CannonLayerState::bShowJieSuoXiaoShi);
    const ServerPeer::Received sent = game.next();
    EXPECT_EQ(sent.type, net::game::kMultiplierUnlock);
    EXPECT_EQ(sent.payload, (std::vector<uint8_t>{0xFF, 0xE2}));
    EXPECT_TRUE(game.quiet());
    // 10 is still below the room's 16, so the window stays open for the next card.
    EXPECT_TRUE(inScene(w));
}

TEST_F(UnlockTest, SceneAtTheRoomsTopClosesWithoutCharging) {
    ServerPeer game(net::gameSocket());
    player(9, 12, 100);
    // Equal to the unlocked count, so the tap is refused. The server is connected, so its silence
    // comes from the room's limit and not from a lost connection.
    GameHallState::sceneHighPao = 9;
    UnLockLayer* w = open(UnLockLayer::kSceneMode);
    tapCard(w, 0);
    // Two frames are enough, because this way out skips the pop-out.
    frames(2);
    EXPECT_EQ(data::readSaveFile(data::kGameMaxPao), 9);
    EXPECT_EQ(data::readSaveFile(data::kGameZuanshi), 100);
    EXPECT_TRUE(CannonLayerState::bToMax);
    EXPECT_FALSE(inScene(w));
    EXPECT_EQ(notices(scene), std::vector<std::string>{"beilvzuigao"});
    EXPECT_TRUE(game.quiet());
}

TEST_F(UnlockTest, SceneReachingTheRoomsTopClosesAfterTheUnlock) {
    ServerPeer game(net::gameSocket());
    player(9, 12, 100);
    // One above the count: 9 is below 10, so the tap is paid for and saved, and the new count of
    // 10 then meets the limit and closes the window.
    GameHallState::sceneHighPao = 10;
    UnLockLayer* w = open(UnLockLayer::kSceneMode);
    tapCard(w, 0);
    seconds(0.5f);
    EXPECT_EQ(data::readSaveFile(data::kGameMaxPao), 10);
    EXPECT_FALSE(inScene(w));
    EXPECT_EQ(notices(scene), std::vector<std::string>{"beilvzuigao"});
}

TEST_F(UnlockTest, StoredCountOutOfRangeIsClamped) {
    // 250 is taken as 20, which leaves no card, and -3 as 0, which leaves all 20.
    player(250, 50, 1000);
    UnLockLayer* w = open(UnLockLayer::kHallMode);
    EXPECT_EQ(w->cardCount(), 0);
    EXPECT_EQ(w->getShownMax(), 20);
    player(-3, 1, 0);
    UnLockLayer* v = open(UnLockLayer::kHallMode);
    EXPECT_EQ(v->cardCount(), 20);
}

}  // namespace
