/*
 * Tests the matchmaking screen under a hand-set clock and a test scene whose frames are stepped by
 * the tests. One test repeats the random draw at three hours and checks its ranges, one plays the
 * screen through to the entry, and one closes it early and checks that the hall's values return.
 * The fixture resets the game statics around each test, since the screen passes its results
 * through them.
 */
#include "match/match_player.h"

#include <gtest/gtest.h>

#include <memory>

#include "data/stored_keys.h"
#include "engine/base/clock.h"
#include "engine/store/key_value_store.h"
#include "hall/dialog_test_support.h"
#include "state/game_hall_state.h"
#include "state/game_scene_state.h"
#include "state/game_statics.h"
#include "state/load_res_state.h"

namespace {

// 1'800'000'000 s after the epoch is 08:00 UTC.
constexpr double kUtc0800 = 1'800'000'000.0;

// Gives each test known player counts, tier 2 and a clock at 08:00 UTC. The counts are positive,
// so init_shuzhi() uses them and does not draw its own.
class MatchPlayerTest : public test_support::DialogTest {
protected:
    void SetUp() override {
        // The statics outlive a test, so they are reset both before the set-up and after the
        // teardown.
        resetGameStatics();
        DialogTest::SetUp();
        m_clock = std::make_shared<eng::ManualClock>(kUtc0800);
        eng::Clock::install(m_clock);
        for (const char* name : {"match_diren_k.png", "match_diren_mzk.png", "match_mc_heidi.png",
                                 "match_tx_heidi.png", "manquan.png", "match_renshu.png"})
            addFrame(name, {180, 240});
        GameHallState::bs_RenShu[0] = 2400;
        GameHallState::bs_RenShu[1] = 1800;
        GameHallState::bs_RenShu[2] = 1200;
        GameHallState::bs_RenShu[3] = 1000;
        GameHallState::bs_moshi = 2;
    }
    void TearDown() override {
        // Takes the manual clock out again, so that code running after this test does not read its
        // fixed time.
        eng::Clock::install(nullptr);
        DialogTest::TearDown();
        resetGameStatics();
    }
    // Gives null if the screen could not be made, which is why the callers assert on it. The scene
    // holds the screen as well as the returned pointer.
    eng::RefPtr<MatchPlayer> open() {
        eng::RefPtr<MatchPlayer> p = MatchPlayer::create();
        if (p) scene->addChild(p, 1100);
        return p;
    }
    std::shared_ptr<eng::ManualClock> m_clock;
};

TEST_F(MatchPlayerTest, DrawsTheFieldSeatsAndOpponentsByTheRules) {
    struct Case {
        const char* what;
        double wall;
        // least is also the count shown at that hour, so the 90 % start is worked out from it:
        // 1800 gives 1620 and 900 gives 810.
        int least, most;  // entrants of tier 2 (1800 players)
    };
    const Case cases[] = {
        {"UTC 08:00, game clock 16:00: the full count", kUtc0800, 1800, 3600},
        {"UTC 19:00, game clock 03:00: half of it", kUtc0800 + 11 * 3600, 900, 1800},
        {"UTC 01:00, game clock 09:00: the full count", kUtc0800 + 17 * 3600, 1800, 3600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The draw is random, so it is repeated to exercise the ranges; a single run could miss a
        // value that falls outside.
        for (int run = 0; run < 40; ++run) {
            m_clock->setWall(c.wall);
            eng::RefPtr<MatchPlayer> p = open();
            ASSERT_TRUE(p);
            const int field = eng::KeyValueStore::instance().getInt(data::kBisairenshu);
            EXPECT_GE(field, c.least);
            EXPECT_LE(field, c.most);
            // The count starts at 90 % of the players shown.
            EXPECT_EQ(p->getShownCount(), static_cast<int>(c.least * 0.9f));

            const auto& r1 = GameHallState::robot1;
            const auto& r2 = GameHallState::robot2;
            const auto& r3 = GameHallState::robot3;
            ASSERT_TRUE(GameHallState::player_pos == 0 || GameHallState::player_pos == 1);
            // The first opponent takes whichever of seats 0 and 1 the player did not get.
            EXPECT_EQ(r1.seat, 1 - GameHallState::player_pos);
            EXPECT_EQ(r2.seat, 2);
            EXPECT_EQ(r3.seat, 3);
            EXPECT_GE(r1.avatar, 1);
            EXPECT_LE(r1.avatar, 7);
            // These two follow from r1.avatar alone, so exact values can be checked although the
            // draw is random.
            EXPECT_EQ(r2.avatar, (r1.avatar + 1) % 8 + 1);
            EXPECT_EQ(r3.avatar, (r1.avatar + 3) % 8 + 1);
            for (const auto* r : {&r1, &r2, &r3}) {
                EXPECT_GE(r->name, 1);
                EXPECT_LE(r->name, 2999);
            }
            // Removed after each run, so that 120 screens do not pile up in the scene.
            p->removeFromParent();
        }
    }
}

TEST_F(MatchPlayerTest, EntersTheMatchOnceASecondAfterTheLastSlotStops) {
    eng::RefPtr<MatchPlayer> p = open();
    ASSERT_TRUE(p);
    int entered = 0;
    p->setOnEnter([&] { ++entered; });
    const int field = eng::KeyValueStore::instance().getInt(data::kBisairenshu);
    float t = 0;
    float lastStop = -1;
    // The 10 s limit ends the loop if the entry never comes; the assertion after it then fails.
    while (!p->isEntered() && t < 10) {
        frames(1);
        t += test_support::kFrame;
        // Slot 2 has the smallest head start, so its stop is the one the entry delay counts from.
        if (lastStop < 0 && p->isSlotStopped(2)) lastStop = t;
        // A slot stops only after its timer passed 4 s.
        for (int k = 0; k < MatchPlayer::kOpponents; ++k) {
            if (p->isSlotStopped(k)) {
                EXPECT_GT(p->getSlotTimer(k), MatchPlayer::kSlotStop) << k;
            }
        }
    }
    ASSERT_TRUE(p->isEntered());
    EXPECT_EQ(entered, 1);
    // Slot 2 starts at 0 to 1 s and so stops after 3 to 4 s; with the 1 s delay the entry falls
    // between 4 and 5 s. The extra 0.1 s allows for whole frames.
    EXPECT_GT(t, 4.0f);
    EXPECT_LE(t, 5.1f);
    EXPECT_NEAR(t - lastStop, MatchPlayer::kEnterDelay, 0.05f);
    EXPECT_EQ(GameSceneState::cGameType, 1);
    // The count climbs towards the field's size (it reaches it after 286 frames).
    EXPECT_GT(p->getShownCount(), static_cast<int>(1800 * 0.9f) + (t - 0.1f) * 60 * (field - 1620) / 285.714f - 2);
    // update() caps the count at the stored field, so it may equal it but not pass it.
    EXPECT_LE(p->getShownCount(), field);
    // Entering empties the screen but does not take it out of its parent.
    EXPECT_TRUE(p->getChildren().empty());
    // More frames after the entry show that the handler is not called a second time.
    seconds(3);
    EXPECT_EQ(entered, 1);
}

// The relief button sets its match up before the screen opens; closing the screen puts the
// hall back as it was, so that an ordinary room entered next has no relief cap.
TEST_F(MatchPlayerTest, ItsCloseUndoesTheReliefSetUpAndNothingIsEntered) {
    // These values differ from the relief match's 90, 2 and 3, so a value that was not put back
    // would show.
    GameHallState::RoomType = 3;
    LoadResState::RoomType = 3;
    GameHallState::sceneLowPao = 4;
    GameHallState::sceneHighPao = 12;
    eng::RefPtr<MatchPlayer> p = MatchPlayer::createForRelief();
    ASSERT_TRUE(p);
    scene->addChild(p, MatchPlayer::kOverHallZ);
    EXPECT_EQ(GameSceneState::cGameType, 1);
    EXPECT_EQ(GameHallState::bJiuji, 1);
    EXPECT_EQ(GameHallState::RoomType, 90);
    EXPECT_EQ(GameHallState::sceneLowPao, 2);
    EXPECT_EQ(GameHallState::sceneHighPao, 3);
    int entered = 0;
    p->setOnEnter([&] { ++entered; });
    // Closes the screen before any slot can stop: the earliest, slot 1 with a head start of 2.5 s,
    // still needs 1.5 s.
    seconds(1);
    p->exit();
    EXPECT_EQ(GameSceneState::cGameType, 0);
    EXPECT_EQ(GameHallState::bJiuji, 0);
    EXPECT_EQ(GameHallState::RoomType, 3);
    EXPECT_EQ(LoadResState::RoomType, 3);
    EXPECT_EQ(GameHallState::sceneLowPao, 4);
    EXPECT_EQ(GameHallState::sceneHighPao, 12);
    EXPECT_TRUE(GameHallState::is_bs_xianshi);
    // p still holds the screen after its removal, so it can be asked for its parent.
    EXPECT_FALSE(p->getParent());
    // Well past the 5 s by which the entry would have come, so a timer left running would be
    // noticed.
    seconds(6);
    EXPECT_EQ(entered, 0);
    EXPECT_EQ(GameSceneState::cGameType, 0);
}

}  // namespace
