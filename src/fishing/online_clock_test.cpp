/*
 * Drives an OnlineClock through its stored keys, its ticks, its box and its claims, with a set
 * local clock and a loopback game server in place of the real ones. A test first writes the keys
 * with stored(), then start() builds the clock from them, and ticks() or openWindow() carries it
 * to the box. From there a claim goes out through the window, and the test itself plays the
 * scene's part by calling rewardApplied() and afterClaim(). Results are read back from the stored
 * keys, the scene's children and the frames the server received.
 */
#include "fishing/online_clock.h"

#include <gtest/gtest.h>

#include <optional>

#include "data/stored_keys.h"
#include "engine/base/clock.h"
#include "engine/store/key_value_store.h"
#include "hall/gongxi.h"
#include "hall/local_clock_test_support.h"
#include "hall/tishi.h"
#include "hall/unlock_test_support.h"
#include "net/game_messages.h"
#include "state/game_scene_state.h"
#include "state/game_statics.h"

namespace {

using test_support::ServerPeer;

using test_support::kDay;
using test_support::kFeb1Noon;

class OnlineClockTest : public test_support::DialogTest {
protected:
    // The base fixture comes first, and the local clock is set before a test can build an
    // OnlineClock, because init_jishi() judges the stored last claim against the current day.
    void SetUp() override {
        DialogTest::SetUp();
        resetGameStatics();
        localClock.emplace();
        clock = localClock->clock;
        // Most texts equal their own key, so a test can tell from a notice's text which entry was
        // used. The reward text keeps its two %d, which lets a test see the server's amounts
        // filled in.
        writeTable(eng::Value::dict({{"ZaiXianLingJiang", "Online reward: %d coins, %d diamonds"},
                                     {"LingJiang1", "Chest ready!"},
                                     {"LingJiang2", "Tap it"},
                                     {"LingState0One", "LingState0One"},
                                     {"lingjiang_duanwang", "lingjiang_duanwang"},
                                     {"server_no_answer", "server_no_answer"}}));
        for (const char* f : {"zaixianlj_lq1.png", "zaixianlj_lq2.png", "zaixianlj_lq3.png", "zaixianlj_1.png"})
            addFrame(f, {170, 62});
    }
    // Undoes SetUp in reverse: the local clock goes before the base fixture does.
    void TearDown() override {
        localClock.reset();
        resetGameStatics();
        DialogTest::TearDown();
    }

    // Must run before start(), which reads the keys only once. The last claim is stored as an int,
    // so the times passed in have to fit one.
    void stored(int minutes, int seconds, int claims, int64_t lastClaim) {
        eng::KeyValueStore& kv = eng::KeyValueStore::instance();
        kv.setInt(data::kZaiXianMin, minutes);
        kv.setInt(data::kZaiXianMiao, seconds);
        kv.setInt(data::kZaiXianTime, claims);
        kv.setInt(data::kPreTimekq, static_cast<int>(lastClaim));
    }
    // The returned pointer stays good only while clockNode holds that clock. Before a second
    // start() the old clock has to be taken off the scene, or both would be children of it.
    OnlineClock* start() {
        clockNode = OnlineClock::create(scene);
        scene->addChild(clockNode);
        clockNode->init_jishi();
        return clockNode.get();
    }
    // Calls tick() directly, so fishing time passes without moving the local clock or running the
    // scene.
    void ticks(int n) {
        for (int i = 0; i < n; ++i) clockNode->tick();
    }
    // Runs the clock to its box and opens the window.
    OnlineReward* openWindow() {
        // The bound of 200 lies above the longest wait of 90 s, so a clock that never opens its
        // box ends the loop and fails the test instead of hanging it.
        for (int i = 0; i < 200 && !clockNode->isBoxReady(); ++i) clockNode->tick();
        clockNode->AddMoney();
        seconds(0.5f);
        // The window may close and go; the test still asks it questions.
        if (OnlineReward* w = clockNode->getWindow()) kept.push_back(eng::RefPtr<OnlineReward>(w));
        return clockNode->getWindow();
    }
    template <class T>
    std::vector<T*> onScene() const {
        // Looks at direct children only, in the scene's child order. A closing node still counts
        // until it is detached.
        std::vector<T*> out;
        for (const auto& c : scene->getChildren())
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    std::vector<std::string> notices() const {
        std::vector<std::string> out;
        // Takes the first line of each notice. Comparing the whole vector therefore checks the
        // number of notices as well as their text.
        for (Gongxi* g : onScene<Gongxi>())
            if (!g->getLines().empty()) out.push_back(g->getLines().front()->getString());
        return out;
    }
    static int storedInt(const char* key) { return eng::KeyValueStore::instance().getInt(key); }

    // Optional, so that it can be made and dropped at chosen points of SetUp and TearDown rather
    // than with the fixture object.
    std::optional<test_support::LocalClock> localClock;
    std::shared_ptr<eng::ManualClock> clock;
    eng::RefPtr<OnlineClock> clockNode;
    std::vector<eng::RefPtr<OnlineReward>> kept;
};

TEST_F(OnlineClockTest, TheStoredKeysDecideHowTheClockStarts) {
    struct Case {
        const char* name;
        int minutes, seconds, claims;
        int64_t lastClaim;
        // expected
        bool running, box, shown;
        int m, s, claimsToday;
    };
    // 11:00 on 1 February, an hour before the test's present and on the same calendar day.
    const int64_t today = kFeb1Noon - 3600;
    // The dates are picked to catch shortcuts in the day check. 31 days back is 1 January, with
    // the same day number as today; 12 hours and a minute back is 23:59 on the 31st, a new day
    // although far less than 24 hours have passed. For the caps, 99:59 at stage 0 becomes 0:30,
    // and 7:01 at stage 2 becomes 1:30.
    const Case cases[] = {
        {"a fresh installation", 0, 0, 0, 0, true, false, true, 0, 30, 0},
        {"a wait under way", 0, 17, 1, today, true, false, true, 0, 17, 1},
        {"the time was up when the room was left", -1, 60, 1, today, false, true, false, -1, 60, 1},
        {"all three taken today", 0, 5, 3, today, false, false, false, 0, 5, 3},
        {"all three taken yesterday, the 31st", 0, 5, 3, kFeb1Noon - kDay, true, false, true, 0, 30, 0},
        {"all three taken on the 1st of the month before", 0, 5, 3, kFeb1Noon - 31 * kDay, true, false, true, 0, 30,
         0},
        {"all three taken a minute before midnight", 0, 5, 3, kFeb1Noon - 12 * 3600 - 60, true, false, true, 0, 30, 0},
        {"a last claim in the future keeps today's claims", 0, 40, 2, kFeb1Noon + 5 * kDay, true, false, true, 0, 40, 2},
        {"more minutes than the stage waits are capped", 99, 59, 0, today, true, false, true, 0, 30, 0},
        {"the third stage is capped at 90 s", 7, 1, 2, today, true, false, true, 1, 30, 2},
        {"a damaged claim count is taken as the day's last", 0, 5, 7, today, false, false, false, 0, 5, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stored(c.minutes, c.seconds, c.claims, c.lastClaim);
        OnlineClock* o = start();
        EXPECT_EQ(o->isRunning(), c.running);
        EXPECT_EQ(o->isBoxReady(), c.box);
        EXPECT_EQ(o->isBoxShown(), c.box);
        EXPECT_EQ(o->isClockShown(), c.shown);
        EXPECT_EQ(o->getClaimsToday(), c.claimsToday);
        // With the clock hidden, the m and s columns are not checked.
        if (c.shown) {
            EXPECT_EQ(o->getMinutes(), c.m);
            EXPECT_EQ(o->getSeconds(), c.s);
        }
        EXPECT_LE(storedInt(data::kPreTimekq), kFeb1Noon);  // never left in the future
        // Leaving stores this clock's time, which does no harm here: the next case overwrites all
        // four keys.
        clockNode->removeFromParent();
    }
}

TEST_F(OnlineClockTest, ThirtySecondsOpenTheFirstBox) {
    stored(0, 0, 0, 0);
    OnlineClock* o = start();
    ticks(29);
    EXPECT_EQ(o->getMinuteFigure()->getString(), "00");
    EXPECT_EQ(o->getSecondFigure()->getString(), "01");
    EXPECT_TRUE(onScene<TiShi>().empty());
    ticks(1);
    EXPECT_TRUE(o->isBoxReady());
    EXPECT_FALSE(o->isRunning());
    EXPECT_FALSE(o->isClockShown());
    EXPECT_EQ(onScene<TiShi>().size(), 1u);
    ticks(5);  // a stopped clock stays stopped
    // Minutes of -1 mark a wait that has run out. Stored on leaving, they are what makes the next
    // start() show the box at once.
    EXPECT_EQ(o->getMinutes(), -1);
    // Left now, the box is ready again in the next room.
    clockNode->removeFromParent();
    EXPECT_TRUE(start()->isBoxReady());
}

TEST_F(OnlineClockTest, TheBoxBeforeItsTimeOnlyTells) {
    stored(0, 0, 0, 0);
    OnlineClock* o = start();
    o->AddMoney();
    EXPECT_EQ(o->getWindow(), nullptr);
    EXPECT_EQ(notices(), std::vector<std::string>{"LingState0One"});
}

TEST_F(OnlineClockTest, AClaimIsSentOnceAndPaidOnceWithTheServersAmounts) {
    ServerPeer game(net::gameSocket());
    stored(0, 0, 0, 0);
    OnlineClock* o = start();
    OnlineReward* w = openWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->getClaimNumber(), 1);
    EXPECT_TRUE(w->getClaimButton(1)->isEnabled());
    EXPECT_FALSE(w->getClaimButton(2)->isEnabled());
    w->buyYuBi();
    w->buyYuBi();  // a second tap while the claim is out
    EXPECT_FALSE(w->getClaimButton(1)->isEnabled());
    const ServerPeer::Received m = game.next();
    EXPECT_EQ(m.type, net::game::kOnlineReward);
    EXPECT_EQ(m.payload, std::vector<uint8_t>{1});
    // The second tap sent no frame of its own.
    EXPECT_TRUE(game.quiet());
    EXPECT_EQ(storedInt(data::kZaiXianTime), 0);  // nothing moves before the answer

    // Three seconds pass between tap and answer, so the stored last claim shows which of the two
    // it was taken from: the answer.
    clock->advance(3);
    o->rewardApplied(120, 12);
    o->rewardApplied(120, 12);  // a replayed answer
    EXPECT_EQ(storedInt(data::kZaiXianTime), 1);
    EXPECT_EQ(storedInt(data::kPreTimekq), kFeb1Noon + 3);
    EXPECT_TRUE(GameSceneState::lingjiangflag);
    EXPECT_EQ(notices(), std::vector<std::string>{"Online reward: 120 coins, 12 diamonds"});
    EXPECT_TRUE(w->isClosing());

    // Stands in for the scene, which sees the flag and then calls afterClaim().
    GameSceneState::lingjiangflag = false;
    o->afterClaim();
    EXPECT_EQ(o->getClaimsToday(), 1);
    EXPECT_TRUE(o->isRunning());
    EXPECT_EQ(o->getMinutes(), 0);
    // The second wait is held as 0 minutes and 60 seconds, not as 1:00.
    EXPECT_EQ(o->getSeconds(), 60);
    ticks(60);
    EXPECT_TRUE(o->isBoxReady());
}

TEST_F(OnlineClockTest, TheStagesWaitThirtySixtyAndNinetySecondsThenTheDayIsDone) {
    ServerPeer game(net::gameSocket());
    stored(0, 0, 0, 0);
    OnlineClock* o = start();
    const int waits[3] = {30, 60, 90};
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        // Stops one tick short of the wait, so that a box opening early is caught as well as one
        // opening late.
        ticks(waits[n - 1] - 1);
        EXPECT_FALSE(o->isBoxReady());
        ticks(1);
        ASSERT_TRUE(o->isBoxReady());
        OnlineReward* w = openWindow();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->getClaimNumber(), n);
        w->buyYuBi();
        EXPECT_EQ(game.next().payload, std::vector<uint8_t>{static_cast<uint8_t>(n)});
        o->rewardApplied(100 * n, 10 * n);
        o->afterClaim();
        seconds(0.5f);
    }
    EXPECT_EQ(o->getClaimsToday(), 3);
    EXPECT_FALSE(o->isClockShown());
    EXPECT_FALSE(o->isBoxShown());
    EXPECT_FALSE(o->isRunning());
    // The next day's first room starts again at 00:30.
    clockNode->removeFromParent();
    // The day has to move on before start(), since the new day is noticed when the stored keys are
    // read.
    clock->advance(kDay);
    OnlineClock* next = start();
    EXPECT_EQ(next->getClaimsToday(), 0);
    EXPECT_EQ(next->getSeconds(), 30);
}

TEST_F(OnlineClockTest, AClaimWithoutAConnectionKeepsItsStage) {
    stored(0, 0, 0, 0);
    OnlineClock* o = start();
    OnlineReward* w = openWindow();
    ASSERT_NE(w, nullptr);
    // No ServerPeer was made in this test, so the claim finds no connection.
    w->buyYuBi();
    EXPECT_EQ(GameSceneState::bNetOver, 1);
    EXPECT_TRUE(w->getClaimButton(1)->isEnabled());  // nothing is out: the button is back
    EXPECT_FALSE(w->isClosing());
    EXPECT_EQ(notices(), std::vector<std::string>{"lingjiang_duanwang"});
    EXPECT_EQ(storedInt(data::kZaiXianTime), 0);
    EXPECT_EQ(storedInt(data::kPreTimekq), 0);
    EXPECT_TRUE(o->isBoxReady());
    EXPECT_EQ(o->getPendingClaim(), 0);
}

TEST_F(OnlineClockTest, AClaimWithNoAnswerKeepsItsStageUntilALateAnswer) {
    ServerPeer game(net::gameSocket());
    stored(0, 0, 0, 0);
    OnlineClock* o = start();
    OnlineReward* w = openWindow();
    w->buyYuBi();
    // 9.5 s after the tap nothing may show yet; the further second makes 10.5 s and passes the
    // limit of 10.
    seconds(OnlineClock::kAnswerSeconds - 0.5f);
    EXPECT_TRUE(notices().empty());
    seconds(1);
    EXPECT_EQ(notices(), std::vector<std::string>{"server_no_answer"});
    EXPECT_TRUE(w->isClosing());
    EXPECT_TRUE(o->isBoxReady());
    EXPECT_EQ(storedInt(data::kZaiXianTime), 0);
    // The answer that comes after all still counts, once.
    o->rewardApplied(100, 10);
    // The stage moves from 0 to 1 although the window was already closing when the answer came.
    EXPECT_EQ(storedInt(data::kZaiXianTime), 1);
    EXPECT_TRUE(GameSceneState::lingjiangflag);
}

TEST_F(OnlineClockTest, TheWindowSwallowsTouches) {
    stored(0, 0, 0, 0);
    start();
    listenOnScene();
    ASSERT_NE(openWindow(), nullptr);
    tap({100, 100});
    EXPECT_EQ(sceneTouches, 0);
}

TEST_F(OnlineClockTest, LeavingStoresTheTimeLeft) {
    stored(0, 0, 0, 0);
    start();
    ticks(12);
    clockNode->removeFromParent();
    EXPECT_EQ(storedInt(data::kZaiXianMin), 0);
    // 30 seconds less 12 ticks leaves 18, written as the clock leaves the scene.
    EXPECT_EQ(storedInt(data::kZaiXianMiao), 18);
}

}  // namespace
