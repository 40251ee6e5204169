/*
 * Drives a whole hall inside a test scene: player data is stored first, the hall is opened, time
 * is stepped, and buttons or cards are pressed. Results are read from dialogs, the save file and
 * the list of entered rooms. The hall reads its data as it opens, so cases with different players
 * remove the old hall and open a new one. Labels, room type and the red-packet count are static
 * members of the hall, which is why some checks read them without an instance.
 */
#include "hall/game_hall_layer.h"

#include "engine/base/clock.h"
#include "engine/ui/char_map_label.h"
#include "hall/game_email.h"
#include "hall/gongxi.h"
#include "hall/hall_test_support.h"
#include "hall/cannon_upgrade.h"
#include "hall/hong_bao.h"
#include "hall/login_reward.h"
#include "hall/tishi.h"
#include "hall/unlock_layer.h"

namespace {

using test_support::HallTest;

// The scene owns the hall and the fixture keeps a bare pointer, so a test that removes the hall
// must not use the pointer until it opens another one.
class GameHallLayerTest : public HallTest {
protected:
    GameHallLayer* openHall() {
        eng::RefPtr<GameHallLayer> h = GameHallLayer::create();
        EXPECT_TRUE(h);
        if (!h) return nullptr;
        scene->addChild(h);
        hall = h.get();
        seconds(0.7f);  // past init_1 and the first connection attempt
        return hall;
    }
    // Null both when nothing carries the tag and when the tagged child is some other kind of node.
    Gongxi* dialog(int tag) const { return dynamic_cast<Gongxi*>(hall->getChildByTag(tag)); }
    // Counts direct children by type, so dialogs without a tag are included.
    int dialogs() const {
        int n = 0;
        for (const auto& c : hall->getChildren()) n += dynamic_cast<Gongxi*>(c.get()) != nullptr;
        return n;
    }
    // Gives an empty string when there is no dialog or no line label, so a match with a non-empty
    // text also proves that the dialog is open.
    std::string dialogText(int tag) const {
        Gongxi* g = dialog(tag);
        return g && g->getLineLabel() ? g->getLineLabel()->getString() : "";
    }
    // The point where the selected room's card is tapped, given as a share of the visible size.
    eng::Vec2 centreCard() const {
        const eng::Size vs = eng::Conductor::instance().getVisibleSize();
        return {0.5f * vs.width, 0.55f * vs.height};
    }
    // The OK button of the dialog with `tag` (the one showing "XR_qd.png").
    eng::MenuItem* okOf(int tag) const {
        Gongxi* g = dialog(tag);
        if (!g) return nullptr;
        // Searches the panel depth first and returns the first match. It is a std::function
        // because the lambda has to call itself.
        std::function<eng::MenuItem*(eng::Node*)> find = [&](eng::Node* n) -> eng::MenuItem* {
            if (auto* b = dynamic_cast<eng::SpriteButton*>(n)) {
                auto* s = dynamic_cast<eng::Sprite*>(b->getNormalImage());
                if (s && s->getSpriteFrameName() == "XR_qd.png") return b;
            }
            for (const auto& c : n->getChildren())
                if (eng::MenuItem* m = find(c.get())) return m;
            return nullptr;
        };
        return find(g->getPanel());
    }
    void pressOk(int tag) {
        eng::MenuItem* ok = okOf(tag);
        // This assertion ends only the helper; the calling test records the failure and carries
        // on.
        ASSERT_TRUE(ok);
        ok->activate();
    }

    GameHallLayer* hall = nullptr;
};

// The first change takes the balance from 88888 to 88893 before any hall exists, and the hall then
// opens showing the stored figure. Once the hall is gone both labels must be null, or the last
// RefreshCoin() would write to a destroyed label.
TEST_F(GameHallLayerTest, BalancesRefreshWithAndWithoutAHall) {
    GameHallLayer::RefreshCoin(5);  // no hall: the file changes, no label is touched
    EXPECT_EQ(data::readSaveFile(data::kGameMoney), 88893);
    ASSERT_TRUE(openHall());
    ASSERT_TRUE(GameHallLayer::yubiLabel);
    EXPECT_EQ(GameHallLayer::yubiLabel->getString(), "88893");
    GameHallLayer::RefreshDiamond(-20);
    EXPECT_EQ(GameHallLayer::zuanshiLabel->getString(), "500");
    EXPECT_EQ(diamonds(), 500);
    hall->removeFromParent();
    hall = nullptr;
    frames(1);
    EXPECT_EQ(GameHallLayer::yubiLabel, nullptr);
    EXPECT_EQ(GameHallLayer::zuanshiLabel, nullptr);
    GameHallLayer::RefreshCoin(-3);
    EXPECT_EQ(data::readSaveFile(data::kGameMoney), 88890);
}

// Two back presses and the leave button itself ask three times; the answer must still be a single
// dialog.
TEST_F(GameHallLayerTest, BackTwiceOpensOneLeaveDialog) {
    ASSERT_TRUE(openHall());
    hall->onBackKey();
    hall->onBackKey();
    hall->hall_tuichu_func();
    EXPECT_EQ(dialogs(), 1);
    EXPECT_EQ(dialogText(GameHallLayer::kDialogTag), "Leave?");
    EXPECT_EQ(GameHallLayer::exitIsCun, 1);
}

// The cases sit on each side of a limit: room 1 takes 10000 coins but not 10001, and room 5 takes
// index 5 but not 4. The value 4095 has its twelve lowest bits set, one for each room, so no lock
// gets in the way.
TEST_F(GameHallLayerTest, EachEntryRuleShowsItsDialogAndOnlyAFittingRoomIsEntered) {
    setUnlocked(4095);
    struct Case {
        int room;
        int coins;
        int maxIndex;
        int tag;               // the dialog shown, 0 for none
        const char* text;
        bool enters;
    } cases[] = {
        {1, 10001, 1, 0, "", false},  // "qiantaiduo" closes by itself and has no tag
        {1, 10000, 1, 0, "", true},
        {2, 80001, 1, 0, "", false},
        {5, 200, 4, GameHallLayer::kWeakCannonTag, "Cannon too weak", false},
        {5, 200, 5, 0, "", true},
    };
    // The player is stored before the hall opens, and each hall is removed at the end so that the
    // next case starts without old dialogs.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "room " << c.room << ", " << c.coins << " coins, index " << c.maxIndex);
        entered.clear();
        setPlayer(12, c.coins, 520, c.maxIndex);
        ASSERT_TRUE(openHall());
        hall->showRoom(c.room);
        seconds(0.3f);
        tap(centreCard());
        EXPECT_EQ(entered, c.enters ? std::vector<int>{c.room} : std::vector<int>{});
        if (c.tag) {
            EXPECT_EQ(dialogText(c.tag), c.text);
        }
        if (!c.enters && !c.tag) {
            EXPECT_EQ(dialogs(), 1) << "the too-rich notice";
        }
        if (c.enters) {
            // RoomType counts from zero while rooms count from one, so room 5 is stored as 4.
            EXPECT_EQ(GameHallLayer::RoomType, c.room - 1);
            tap(centreCard());
            EXPECT_EQ(entered.size(), 1u) << "a second tap while leaving does nothing";
        }
        hall->removeFromParent();
        frames(1);
    }
}

// Index 4 is one short for room 5. Pressing OK must close the dialog without entering the room.
TEST_F(GameHallLayerTest, TheWeakCannonDialogLeadsToTheUnlockButton) {
    setUnlocked(4095);
    setPlayer(12, 200, 520, 4);
    ASSERT_TRUE(openHall());
    hall->showRoom(5);
    seconds(0.3f);
    tap(centreCard());
    pressOk(GameHallLayer::kWeakCannonTag);
    EXPECT_FALSE(hall->getChildByTag(GameHallLayer::kWeakCannonTag));
    EXPECT_TRUE(entered.empty());
}

// Confirms the same purchase three times over: two presses of OK and a direct call to quJiesuo().
// Only one payment may follow, 500 - 120 = 380.
TEST_F(GameHallLayerTest, UnlockingARoomPaysOnceAndStoresItsBit) {
    setUnlocked(0);
    setPlayer(12, 5000, 500, 9);
    ASSERT_TRUE(openHall());
    EXPECT_FALSE(hall->isRoomUnlocked(5));
    hall->showRoom(5);
    seconds(0.3f);
    tap(centreCard());
    EXPECT_EQ(dialogText(GameHallLayer::kDialogTag), "Open for 120?");
    eng::MenuItem* ok = okOf(GameHallLayer::kDialogTag);
    ASSERT_TRUE(ok);
    eng::RefPtr<eng::Node> keep(ok);  // the dialog goes with the first press
    ok->activate();
    ok->activate();  // a second tap on the same confirmation
    hall->quJiesuo();
    EXPECT_EQ(diamonds(), 380);
    // Room n is stored as bit n - 1: room 5 gives 16, and room 1 later adds 1 to make 17.
    EXPECT_EQ(unlockedBits(), 16);
    EXPECT_TRUE(hall->isRoomUnlocked(5));
    EXPECT_EQ(GameHallLayer::zuanshiLabel->getString(), "380");

    hall->showRoom(1);
    seconds(0.3f);
    tap(centreCard());
    pressOk(GameHallLayer::kDialogTag);
    EXPECT_EQ(unlockedBits(), 17);
    EXPECT_EQ(diamonds(), 380) << "room 1 is free";
}

// Each refusal is one step below its limit: level 9 against 10, then 119 diamonds against 120. The
// last case meets both exactly and gets the offer. None is confirmed, so the room stays locked
// throughout and the bits need setting only once.
TEST_F(GameHallLayerTest, UnlockRefusalsOneShort) {
    struct Case {
        int room, level, diamonds;
        const char* text;
    } cases[] = {
        {5, 9, 1000, "Level 10 needed"},
        {5, 10, 119, "Not enough diamonds"},
        {5, 10, 120, "Open for 120?"},
    };
    setUnlocked(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        setPlayer(c.level, 5000, c.diamonds, 9);
        ASSERT_TRUE(openHall());
        hall->showRoom(c.room);
        seconds(0.3f);
        tap(centreCard());
        EXPECT_EQ(dialogText(GameHallLayer::kDialogTag), c.text);
        EXPECT_EQ(diamonds(), c.diamonds) << "nothing is charged before the confirmation";
        hall->removeFromParent();
        frames(1);
    }
}

// Level 4 is too low for room 12. OK on that dialog goes straight into a room chosen by cannon
// index, although no unlock bit is stored.
TEST_F(GameHallLayerTest, TheLevelDialogSendsThePlayerToTheStartingRoom) {
    setUnlocked(0);
    setPlayer(4, 500, 0, 3);
    ASSERT_TRUE(openHall());
    hall->showRoom(12);
    seconds(0.3f);
    tap(centreCard());
    pressOk(GameHallLayer::kDialogTag);
    EXPECT_EQ(entered, std::vector<int>{3}) << "index 3 fits room 3 best";
    EXPECT_EQ(GameHallLayer::sceneLowPao, 3);
}

TEST_F(GameHallLayerTest, StepsAndArrowTapsMoveOneRoomAndStopAtTheEnds) {
    ASSERT_TRUE(openHall());
    hall->showRoom(1);
    seconds(0.3f);
    // The click count stands in for the sound: a step that is refused at either end must leave it
    // unchanged.
    const int before = clicks;
    hall->moveToRight();
    EXPECT_EQ(clicks, before) << "no sound at room 1";
    // The step names follow the strip, not the room number: moveToLeft() goes to the next higher
    // room and moveToRight() to the next lower one.
    hall->moveToLeft();
    seconds(0.5f);
    EXPECT_EQ(hall->getSelectedRoom(), 2);
    EXPECT_TRUE(hall->isRaised());
    const eng::Vec2 c = centreCard();
    // A tap 318 to either side of the centre lands on the neighbouring card and selects it instead
    // of entering a room.
    tap({c.x + 318, c.y});  // the right neighbour
    seconds(0.5f);
    EXPECT_EQ(hall->getSelectedRoom(), 3);
    tap({c.x - 318, c.y});
    seconds(0.5f);
    EXPECT_EQ(hall->getSelectedRoom(), 2);
    hall->showRoom(12);
    seconds(0.3f);
    const int atEnd = clicks;
    hall->moveToLeft();
    EXPECT_EQ(clicks, atEnd);
    EXPECT_EQ(hall->getSelectedRoom(), 12);
}

// Both remembered values are far out of range, an offset of 99999 and room type 40, yet the
// selection must come out between 1 and 12.
TEST_F(GameHallLayerTest, ADamagedStoredOffsetStartsInsideTheStrip) {
    eng::KeyValueStore::instance().setDouble(data::kHallDistance, 99999);
    GameHallLayer::RoomType = 40;
    ASSERT_TRUE(openHall());
    EXPECT_GE(hall->getSelectedRoom(), 1);
    EXPECT_LE(hall->getSelectedRoom(), 12);
}

// The drop-down is opened first so that opening mail has something to close. The tap is aimed
// where a room card lies, so an empty list of entered rooms shows that the window took the touch.
TEST_F(GameHallLayerTest, MailClosesTheDropDownAndSwallowsTouches) {
    ASSERT_TRUE(openHall());
    hall->hall_shezhi_func();
    seconds(0.6f);
    ASSERT_TRUE(hall->isSettingsOpen());
    hall->hall_youjian_func();
    EXPECT_FALSE(hall->isSettingsOpen());
    GameEmail* mail = nullptr;
    for (const auto& c : hall->getChildren())
        if (auto* m = dynamic_cast<GameEmail*>(c.get())) mail = m;
    ASSERT_TRUE(mail);
    seconds(0.4f);
    tap(centreCard());
    EXPECT_TRUE(entered.empty()) << "the card under the window is not reached";
    mail->exit();
    seconds(0.4f);
    for (const auto& c : hall->getChildren()) EXPECT_FALSE(dynamic_cast<GameEmail*>(c.get()));
}

TEST_F(GameHallLayerTest, FeatureButtonsShowThatTheyAreComing) {
    ASSERT_TRUE(openHall());
    // Goes through member pointers so that both buttons meet the same check.
    for (void (GameHallLayer::*press)() : {&GameHallLayer::menujiujisai, &GameHallLayer::hall_bisai_func}) {
        (hall->*press)();
        TiShi* hint = nullptr;
        // Keeps the last hint found, which is the newest if the one from the first button is still
        // on screen.
        for (const auto& c : hall->getChildren())
            if (auto* t = dynamic_cast<TiShi*>(c.get())) hint = t;
        ASSERT_TRUE(hint);
        EXPECT_EQ(hint->getTitleLabel()->getString(), "Coming soon!");
    }
}

// A last-packet time of 0 lies far in the past, so a packet is due and the button opens its window
// instead of a notice.
TEST_F(GameHallLayerTest, TheRewardButtonsOpenTheirWindows) {
    data::writeSaveFile(data::kGameMaxPao, 3);
    data::writeSaveFile(data::kGamePlayerlv, 5);
    data::writeSaveFile(data::kHbLastTime, 0);
    ASSERT_TRUE(openHall());
    EXPECT_FALSE(hall->getRedPacketBox()->isVisible());  // a packet is due: the button bobs
    hall->hall_jiesuo_func();
    EXPECT_TRUE(dynamic_cast<UnLockLayer*>(hall->getChildByTag(GameHallLayer::kUnlockTag)));
    hall->menuQianghongbao();
    EXPECT_TRUE(hall->getChildByTag(GameHallLayer::kRedPacketTag));
    // Zero means a grab is waiting for its answer; updateHB() does not count while it lasts.
    EXPECT_EQ(GameHallLayer::hall_hb_kaiguan, 0);
    hall->hall_jineng_func();
    frames(1);
    bool upgrade = false;
    // The upgrade window is looked for among the running scene's children, not the hall's.
    for (const auto& c : eng::Conductor::instance().getRunningScene()->getChildren())
        upgrade = upgrade || dynamic_cast<CannonUpgrade*>(c.get());
    EXPECT_TRUE(upgrade);
}

TEST_F(GameHallLayerTest, TheRedPacketCountdownRunsOnTheButton) {
    // The wait is 7200 seconds, so a packet taken 7197 seconds ago leaves three to go.
    data::writeSaveFile(data::kHbLastTime, static_cast<int32_t>(eng::Clock::instance().nowSeconds() - 7200 + 3));
    ASSERT_TRUE(openHall());
    EXPECT_TRUE(hall->getRedPacketBox()->isVisible());
    EXPECT_EQ(hall->getRedPacketLabel()->getString(), "00:00:03");
    hall->menuQianghongbao();  // not yet: a notice, no window
    EXPECT_FALSE(hall->getChildByTag(GameHallLayer::kRedPacketTag));
    // Three ticks bring the count to 0 and a fourth hides the box, so the wait has to pass four
    // seconds.
    seconds(4.1f);
    EXPECT_FALSE(hall->getRedPacketBox()->isVisible());
    EXPECT_LE(GameHallLayer::hall_hb_times, 0);
}

// The window must open by itself and show the stored day, 4, rather than just any reward day.
TEST_F(GameHallLayerTest, ADueLoginRewardOpensItsWindow) {
    eng::KeyValueStore::instance().setInt(data::kLoginDays, 4);
    ASSERT_TRUE(openHall());
    bool shown = false;
    for (const auto& c : hall->getChildren())
        if (auto* w = dynamic_cast<LoginReward*>(c.get())) shown = w->getDay() == 4;
    EXPECT_TRUE(shown);
}

}  // namespace
