// The day's mission chain: which chain a new panel shows (fresh, same day, a new day,
// damaged stored values), the catches that finish a mission and pay it once, the whole
// chain to its end, and the local date moving on while the panel is open.
#include "hall/mission.h"

#include <gtest/gtest.h>

#include <ctime>
#include <memory>

#include "data/stored_keys.h"
#include "engine/base/clock.h"
#include "engine/store/key_value_store.h"
#include "hall/dialog_test_support.h"
#include "hall/mission_suc.h"
#include "net/connections.h"
#include "net/game_messages.h"
#include "net/loopback_test_support.h"
#include "state/game_scene_state.h"

namespace {

using test_support::DialogTest;

// Local time of a calendar moment, as the day rule reads it.
int64_t localAt(int y, int m, int d, int h, int min = 0) {
    std::tm t{};
    t.tm_year = y - 1900;
    t.tm_mon = m - 1;
    t.tm_mday = d;
    t.tm_hour = h;
    t.tm_min = min;
    t.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&t));
}

class MissionTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        clock = std::make_shared<eng::ManualClock>(static_cast<double>(localAt(2026, 3, 20, 12)));
        previousClock = eng::Clock::install(clock);
        addFrame("renwukuang1.png", {300, 100});
        eng::Value t = eng::Value::dict({{"mission_1", "Reward: %d diamonds"},
                                         {"mission_2", "Reward: %d coins"},
                                         {"mission_3", "Reward: %d coins"}});
        writeTable(t);
        GameSceneState::bNetOver = 0;
    }
    void TearDown() override {
        net::gameSocket().CloseSocket();
        eng::Clock::install(previousClock);
        GameSceneState::bNetOver = 0;
        DialogTest::TearDown();
    }

    static eng::KeyValueStore& kv() { return eng::KeyValueStore::instance(); }
    static void storeMission(int kind, int count, int target, int64_t when) {
        kv().setInt(data::kMissionKind, kind);
        kv().setInt(data::kMissionNum, count);
        kv().setInt(data::kFishKind, target);
        kv().setInt(data::kPreTimeRenwu, static_cast<int>(when));
    }
    static void clearMission() {
        for (const char* k : {data::kMissionKind, data::kMissionNum, data::kFishKind, data::kPreTimeRenwu}) kv().remove(k);
    }
    struct Stored {
        int kind, count, target;
        int64_t when;
    };
    static Stored stored() {
        return {kv().getInt(data::kMissionKind, -9), kv().getInt(data::kMissionNum, -9), kv().getInt(data::kFishKind, -9),
                kv().getInt(data::kPreTimeRenwu, -9)};
    }

    // A panel in the running scene whose payments are counted.
    Mission* panel() {
        Mission::Payments pay{[this](int c) {
                                  coinsPaid += c;
                                  storedAtPayment = stored();
                              },
                              [this](int d) {
                                  diamondsPaid += d;
                                  storedAtPayment = stored();
                              }};
        eng::RefPtr<Mission> m = Mission::create(std::move(pay), 0);
        if (!m) return nullptr;
        scene->addChild(m);
        return m.get();
    }
    void connect() {
        ASSERT_EQ(net::gameSocket().ConnectServer("127.0.0.1", peer.port()), 1);
        ASSERT_TRUE(peer.accept());
    }
    int popUps() const {
        int n = 0;
        for (const auto& c : scene->getChildren()) n += dynamic_cast<MissionSuc*>(c.get()) != nullptr;
        return n;
    }
    void catchAll(Mission* m, int n) {
        for (int i = 0; i < n; ++i) m->changeMisson(m->getTarget());
    }

    std::shared_ptr<eng::ManualClock> clock;
    std::shared_ptr<eng::Clock> previousClock;
    net::testing::LoopbackPeer peer;
    int coinsPaid = 0, diamondsPaid = 0;
    Stored storedAtPayment{};
};

// Which mission a panel built now shows, from what the store holds.
TEST_F(MissionTest, APanelResumesTodaysChainAndStartsANewOneOnANewDayOrFromDamagedValues) {
    const int64_t now = localAt(2026, 3, 20, 12);
    const int64_t morning = localAt(2026, 3, 20, 8);
    struct Case {
        const char* name;
        bool keys;  // false: a fresh installation, nothing stored
        int kind, count, target;
        int64_t when;
        int expectKind, expectCount;  // expectCount -1: the stored count kept
        bool damaged;
    } cases[] = {
        {"fresh installation", false, 0, 0, 0, 0, 1, 0, false},
        {"19 of 20 this morning", true, 1, 19, 7, morning, 1, 19, false},
        {"mission 2 this morning", true, 2, 4, 15, morning, 2, 4, false},
        {"mission 3 this morning", true, 3, 0, 20, morning, 3, 0, false},
        {"chain done this morning", true, 4, 0, 20, morning, 4, 0, false},
        {"mission 2 yesterday", true, 2, 6, 14, localAt(2026, 3, 19, 22), 1, 0, false},
        {"chain done yesterday", true, 4, 0, 20, localAt(2026, 3, 19, 22), 1, 0, false},
        {"the same day of the month a month ago", true, 2, 6, 14, localAt(2026, 2, 20, 12), 1, 0, false},
        {"the same date a year ago", true, 2, 6, 14, localAt(2025, 3, 20, 12), 1, 0, false},
        {"kind negative", true, -1, 0, 3, morning, 1, 0, true},
        {"kind above the chain", true, 7, 0, 3, morning, 1, 0, true},
        {"count negative", true, 1, -3, 3, morning, 1, 0, true},
        {"count at its target", true, 1, 20, 3, morning, 1, 0, true},
        {"target outside its mission's kinds", true, 2, 3, 4, morning, 1, 0, true},
        {"assigned in the future", true, 1, 5, 3, now + 3 * 86400, 1, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearMission();
        if (c.keys) storeMission(c.kind, c.count, c.target, c.when);
        eng::LogCapture log;
        Mission* m = panel();
        ASSERT_TRUE(m);

        const int count = c.expectCount < 0 ? c.count : c.expectCount;
        EXPECT_EQ(m->getKind(), c.expectKind);
        EXPECT_EQ(m->getCount(), count);
        EXPECT_EQ(m->getIsMission(), c.expectKind <= 3);
        EXPECT_EQ(m->isVisible(), c.expectKind <= 3);
        const Stored s = stored();
        if (c.expectKind <= 3) {
            EXPECT_EQ(s.kind, c.expectKind);
            EXPECT_EQ(s.count, count) << "a new chain stores its count 0";
            EXPECT_EQ(m->getProgressLabel()->getString(),
                      std::to_string(count) + "/" + std::to_string(Mission::stepOf(c.expectKind).catches));
        }
        if (c.expectKind == 1 && c.expectCount == 0) {
            EXPECT_GE(m->getTarget(), 0);
            EXPECT_LE(m->getTarget(), 10);
            EXPECT_EQ(s.target, m->getTarget());
            EXPECT_EQ(s.when, now) << "a new chain is stamped now";
            EXPECT_EQ(m->getTextLabel()->getString(), "Reward: 30 diamonds");
        }
        EXPECT_EQ(log.count("damaged"), c.damaged ? 1u : 0u);
        m->removeFromParent();
    }
}

// 19 of 20 resumed; another kind changes nothing; the twentieth pays 30 diamonds once,
// reports it, has already stored mission 2 when the reward is paid, and shows its pop-up.
TEST_F(MissionTest, TheTwentiethCatchPaysOnceAndHandsOverToMissionTwo) {
    connect();
    const int64_t morning = localAt(2026, 3, 20, 8);
    storeMission(1, 19, 7, morning);
    Mission* m = panel();
    ASSERT_TRUE(m);
    ASSERT_EQ(m->getProgressLabel()->getString(), "19/20");

    m->changeMisson(8);
    EXPECT_EQ(m->getCount(), 19);
    EXPECT_EQ(stored().when, morning) << "another kind stores nothing";

    m->changeMisson(7);
    EXPECT_EQ(diamondsPaid, 30);
    EXPECT_EQ(coinsPaid, 0);
    EXPECT_EQ(storedAtPayment.kind, 2) << "the next mission is stored before the reward is paid";
    EXPECT_EQ(storedAtPayment.count, 0);
    EXPECT_EQ(m->getKind(), 2);
    EXPECT_GE(m->getTarget(), 12);
    EXPECT_LE(m->getTarget(), 18);
    EXPECT_EQ(m->getProgressLabel()->getString(), "0/10");
    EXPECT_EQ(m->getTextLabel()->getString(), "Reward: 500 coins");
    EXPECT_EQ(popUps(), 1);
    EXPECT_EQ(peer.receive(14), net::testing::frameBytes(net::game::kMission, {0x01, 0x00, 0x00, 0x00, 0x00, 0x1E}));

    m->changeMisson(7);  // yesterday's target again: not mission 2's fish
    EXPECT_EQ(diamondsPaid, 30);
    EXPECT_EQ(m->getCount(), 0);
    seconds(2.7f);
    EXPECT_EQ(popUps(), 0) << "the pop-up goes after 2.6 s";
}

// Missions 2 and 3 to the end of the chain: 500 and 800 coins, three reports, the panel
// hidden, later catches not counted, and a new panel the same day shows nothing.
TEST_F(MissionTest, TheChainEndsAfterTheThirdMissionUntilTheNextDay) {
    connect();
    storeMission(2, 0, 15, localAt(2026, 3, 20, 8));
    Mission* m = panel();
    ASSERT_TRUE(m);
    catchAll(m, 9);
    EXPECT_EQ(coinsPaid, 0);
    EXPECT_EQ(m->getProgressLabel()->getString(), "9/10");
    catchAll(m, 1);
    EXPECT_EQ(coinsPaid, 500);
    EXPECT_EQ(m->getKind(), 3);
    EXPECT_EQ(m->getTarget(), 20);
    EXPECT_EQ(m->getProgressLabel()->getString(), "0/1");
    m->changeMisson(20);
    EXPECT_EQ(coinsPaid, 1300);
    EXPECT_EQ(diamondsPaid, 0);
    EXPECT_EQ(storedAtPayment.kind, 4);
    EXPECT_FALSE(m->getIsMission());
    EXPECT_FALSE(m->isVisible());
    EXPECT_EQ(GameSceneState::bNetOver, 0) << "connected: no lost-link picture";
    EXPECT_EQ(peer.receive(28), net::testing::concat({net::testing::frameBytes(net::game::kMission, {2, 0, 0x01, 0xF4, 0, 0}),
                                                      net::testing::frameBytes(net::game::kMission, {3, 0, 0x03, 0x20, 0, 0})}));
    m->changeMisson(20);
    EXPECT_EQ(coinsPaid, 1300);
    EXPECT_EQ(stored().kind, 4);

    clock->advance(3600);
    Mission* again = panel();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->getKind(), 4);
    EXPECT_FALSE(again->isVisible());
}

// Finishing the chain while the game link is down still pays, and shows the lost link.
TEST_F(MissionTest, TheLastMissionIsPaidWhileDisconnectedAndShowsTheLostLink) {
    storeMission(3, 0, 20, localAt(2026, 3, 20, 8));
    Mission* m = panel();
    ASSERT_TRUE(m);
    m->changeMisson(20);
    EXPECT_EQ(coinsPaid, 800);
    EXPECT_EQ(GameSceneState::bNetOver, 1);
}

// Midnight passes while the panel is open. The panel keeps its chain (the chain is chosen
// when the fishing scene is built), and each counted catch stamps the day it was made in:
// a scene built later that day resumes the count. A finished chain stays finished in the
// open scene; a scene built after midnight starts the new day's chain.
TEST_F(MissionTest, TheDayChangingWhileThePanelIsOpenKeepsItsChainUntilTheNextScene) {
    clock->setWall(static_cast<double>(localAt(2026, 3, 20, 23, 58)));
    storeMission(1, 5, 3, localAt(2026, 3, 20, 23, 50));
    Mission* m = panel();
    ASSERT_TRUE(m);
    clock->advance(5 * 60);  // 00:03 on the 21st
    m->changeMisson(3);
    EXPECT_EQ(m->getCount(), 6);
    EXPECT_EQ(stored().when, localAt(2026, 3, 21, 0, 3));
    Mission* later = panel();
    ASSERT_TRUE(later);
    EXPECT_EQ(later->getKind(), 1);
    EXPECT_EQ(later->getCount(), 6);

    // The chain finished just before midnight.
    clock->setWall(static_cast<double>(localAt(2026, 3, 20, 23, 59)));
    storeMission(3, 0, 20, localAt(2026, 3, 20, 23, 40));
    Mission* last = panel();
    ASSERT_TRUE(last);
    last->changeMisson(20);
    ASSERT_EQ(last->getKind(), 4);
    clock->advance(120);
    last->changeMisson(20);
    EXPECT_EQ(coinsPaid, 800) << "the open scene counts nothing after the chain";
    Mission* nextDay = panel();
    ASSERT_TRUE(nextDay);
    EXPECT_EQ(nextDay->getKind(), 1);
    EXPECT_EQ(nextDay->getCount(), 0);
    EXPECT_TRUE(nextDay->getIsMission());
}

}  // namespace
