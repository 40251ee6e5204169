// The skills and the levels at the station: prices, free first uses, the game connection,
// double presses, level-ups over several levels and the top level.
#include <gtest/gtest.h>

#include "data/level_table.h"
#include "data/local_day.h"
#include "data/stored_keys.h"
#include <ctime>
#include "engine/base/string_format.h"
#include "engine/resource/animation_cache.h"
#include "engine/resource/sprite_frame_cache.h"
#include "engine/store/key_value_store.h"
#include "fishing/skill_bar.h"
#include "fishing/cannon_kind.h"
#include "fishing/cannon_layer.h"
#include "fishing/fish_layer.h"
#include "fishing/station_test_support.h"
#include "net/connections.h"
#include "net/hex_test_support.h"
#include "net/loopback_test_support.h"
#include "state/load_res_state.h"

namespace {

using skills::SkillKind;
using test_support::FiringStationTest;

// Adds to the station's base table what the skills and levels read: one price of 50 for the five
// skills, equal times for all grades, and the experience table. The shared price makes the
// expected numbers easy to follow: a bought skill costs 50 diamonds, a free one 0.
class SkillsLevelsTest : public FiringStationTest {
protected:
    void SetUp() override {
        FiringStationTest::SetUp();
        // The base fixture has already written a table; this one starts from the same entries and
        // replaces it, so the bets and hint texts stay available.
        eng::Value t = baseTable();
        for (int i = 1; i <= 5; ++i) {
            t.set("jineng_zuanshi_" + std::to_string(i), "50");
            // Ten seconds give a step threshold of 10 x 60 / 100 = 6 frames, the cooldown's twenty
            // give 12, and the laser's eight give 4.8.
            t.set("fwp_time_" + std::to_string(i), "10");
            t.set("fwp_cdtime_" + std::to_string(i), "20");
            t.set("jgp_time_" + std::to_string(i), "8");
            t.set("jgp_cdtime_" + std::to_string(i), "20");
        }
        // The keys count from 1 and the array from 0: kLevels[0] is written as "lv_exp_1", the
        // experience that leads from level 1 to level 2.
        for (size_t i = 0; i < kLevels.size(); ++i) t.set("lv_exp_" + std::to_string(i + 1), std::to_string(kLevels[i]));
        // Kept so that a test can change single entries and write the whole table again.
        table = t;
        writeTable(t);
    }
    static int diamonds() { return data::readSaveFile(data::kGameZuanshi); }
    // Every free first use already taken.
    static void noFreeUses() {
        // In the store, true means that the free use is gone. A test that skips this call starts
        // with its free uses still open.
        for (const char* k : {data::kFirstDingping, data::kFirstJiasu, data::kFirstFanwei, data::kFirstJiguang})
            eng::KeyValueStore::instance().setBool(k, true);
    }

    // Each entry is the experience for one more level, not a running total. The first 15 add up to
    // 573320, where level 16 begins, and all 49 to 1779955420, which still fits a 32-bit int and
    // leads to level 50.
    static constexpr std::array<int32_t, 49> kLevels = {
        100,     500,     1000,    1500,    4000,     6000,     8000,     10000,    30000,    42420,
        56160,   71940,   90480,   112500,  138720,   169860,   206640,   300000,   600000,   716040,
        849120,  1000680, 1172160, 1365000, 1580640,  1820520,  2086080,  2378760,  2700000,  3051240,
        3433920, 3849480, 4299360, 4785000, 5307840,  5869320,  6470880,  7113960,  7800000,  8530440,
        9306720, 10130280, 11002560, 18000000, 31498400, 51498400, 121498400, 241498400, 1207492000};
    eng::Value table;
};

// Each skill with and without diamonds, first use free, connected or not.
TEST_F(SkillsLevelsTest, ASkillIsPaidOnceFromDiamondsOrItsFreeUseAndNeedsTheLinkWhenBought) {
    // The payload is the change in diamonds as a big-endian 16-bit number: FF CE is -50, and 00 00
    // is a free use. The rows also fix a difference between the skills: a bought freeze starts and
    // is charged without a connection (60 becomes 10, no report), while a bought speed-up or laser
    // is refused and costs nothing.
    struct Case {
        const char* name;
        SkillKind kind;
        int diamonds;
        bool free, connected;
        bool started;
        int diamondsAfter;
        const char* report;  // message 10's payload, null when none goes out
    } cases[] = {
        {"freeze bought", SkillKind::Freeze, 50, false, true, true, 0, "FF CE"},
        {"freeze free", SkillKind::Freeze, 0, true, true, true, 0, "00 00"},
        {"freeze without diamonds", SkillKind::Freeze, 49, false, true, false, 49, nullptr},
        {"freeze bought while disconnected", SkillKind::Freeze, 60, false, false, true, 10, nullptr},
        {"speed-up bought", SkillKind::SpeedUp, 120, false, true, true, 70, "FF CE"},
        {"speed-up disconnected", SkillKind::SpeedUp, 120, false, false, false, 120, nullptr},
        {"speed-up free while disconnected", SkillKind::SpeedUp, 0, true, false, true, 0, nullptr},
        {"scope bought", SkillKind::Scope, 50, false, true, true, 0, "FF CE"},
        {"scope free", SkillKind::Scope, 50, true, true, true, 50, "00 00"},
        {"laser disconnected", SkillKind::Laser, 500, false, false, false, 500, nullptr},
        {"laser without diamonds", SkillKind::Laser, 0, false, true, false, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A peer for each case, so no bytes of an earlier case can be read as this one's report.
        net::testing::LoopbackPeer peer;
        if (c.connected) connect(peer);
        noFreeUses();
        // Reopens just the free use under test; it has to follow noFreeUses, which would close it
        // again.
        if (c.free) eng::KeyValueStore::instance().setBool(
            c.kind == SkillKind::Freeze ? data::kFirstDingping
            : c.kind == SkillKind::SpeedUp ? data::kFirstJiasu
            : c.kind == SkillKind::Scope ? data::kFirstFanwei : data::kFirstJiguang, false);
        // The save files are filled before the station is created, so that it starts with this
        // case's diamonds.
        setPlayer(1000, c.diamonds, 1, 20);
        CannonLayer* s = addStation();
        SkillBar* bar = s->getSkillBar();
        ASSERT_NE(bar, nullptr);
        bar->press(c.kind);
        bar->press(c.kind);  // the second press of the same frame is charged nothing
        EXPECT_EQ(bar->isActive(c.kind), c.started);
        EXPECT_EQ(diamonds(), c.diamondsAfter);
        // The whole frame is compared, header included, so a wrong message number or length fails
        // as well as a wrong amount.
        if (c.report) {
            EXPECT_EQ(peer.receive(10), net::testing::frameBytes(10, net::testing::hex(c.report)));
        }
        // A freeze also has to reach the fish, which read a static flag rather than the skill bar.
        if (c.kind == SkillKind::Freeze) {
            EXPECT_EQ(FishLayer::bDingping, c.started);
        }
        s->removeFromParent();
        // The flag is static and outlives the station; left set, it would make a later case look
        // frozen before its press.
        FishLayer::bDingping = false;
        // Without this a case meant to run disconnected would inherit the connection of the case
        // before it.
        net::gameSocket().CloseSocket();
    }
}

TEST_F(SkillsLevelsTest, AFreezeStopsTheFishFor150StepsAndTheScopeCannonFiresForFree) {
    noFreeUses();
    net::testing::LoopbackPeer peer;
    connect(peer);
    // One hundred diamonds pay for exactly two skills at 50, the freeze and then the scope.
    setPlayer(1000, 100, 1, 20);
    CannonLayer* s = addStation();
    s->getSkillBar()->press(SkillKind::Freeze);
    EXPECT_TRUE(FishLayer::bDingping);
    // Calls the station's update directly instead of running the main loop, so the number of steps
    // is exact.
    auto step = [&](int n) {
        for (int i = 0; i < n; ++i) s->updateCannonLayer(1.0f / 60);
    };
    // A freeze step lasts 0.048 s. Two frames make 0.033 s and three make 0.05 s, so a step ends
    // on the third frame and 150 steps need 450 frames. After 449 the fish must still stand.
    step(3 * 150 - 1);
    EXPECT_TRUE(FishLayer::bDingping) << "a step takes 3 frames at 60 per second";
    // Frame 450 ends the freeze; the second one is a margin for rounding in the summed frame
    // times.
    step(2);
    EXPECT_FALSE(FishLayer::bDingping);

    EXPECT_TRUE(s->getSkillBar()->getButton(SkillKind::Scope)->isEnabled());
    EXPECT_EQ(diamonds(), 50);
    s->getSkillBar()->press(SkillKind::Scope);
    EXPECT_TRUE(CannonLayer::bFanWeiShoot);
    EXPECT_FALSE(s->getMinusButton()->isVisible());
    EXPECT_FALSE(s->getSkillBar()->getButton(SkillKind::Laser)->isEnabled()) << "the cannon skills exclude each other";
    // Each report is 10 bytes long, so 20 empties the connection. Otherwise the check for a
    // missing bet at the end would find these bytes.
    peer.receive(20);  // the two message 10s
    const int before = coins();
    ASSERT_TRUE(s->shootTo({700, 500}));
    EXPECT_EQ(coins(), before) << "a skill shot costs nothing";
    EXPECT_EQ(s->getCannon()->getKind(), cannon_kind::kFirstScope);
    EXPECT_TRUE(peer.receive(10, 50).empty()) << "and is no bet";
}

TEST_F(SkillsLevelsTest, BadConfigurationLeavesASkillOffNotFree) {
    // The two ways to turn a skill off: a price of zero for the freeze, and a negative active time
    // for the laser's first grade, which thresholdFromSeconds turns into 0.
    table.set("jineng_zuanshi_1", "0");
    table.set("jgp_time_1", "-3");
    writeTable(table);
    // Neither diamonds nor free uses are lacking here, so only the configuration can be what stops
    // the skills.
    setPlayer(1000, 500, 1, 20);
    CannonLayer* s = addStation();
    s->getSkillBar()->press(SkillKind::Freeze);
    s->getSkillBar()->press(SkillKind::Laser);
    EXPECT_FALSE(s->getSkillBar()->isActive(SkillKind::Freeze));
    EXPECT_FALSE(s->getSkillBar()->isActive(SkillKind::Laser));
    EXPECT_EQ(diamonds(), 500);
    // This flag runs the other way round from the stored key: true means that the free use is
    // still there.
    EXPECT_TRUE(LoadResState::bFirtDingPing) << "the free use is kept for when the skill is on";
}

TEST_F(SkillsLevelsTest, ExperienceCrossingLevelsPaysEachLevelOnceWithOneReport) {
    net::testing::LoopbackPeer peer;
    connect(peer);
    // Coins and diamonds paid are the sums over the levels crossed. A gain of 600 covers 100 +
    // 500, so it reaches level 3 and pays 2 x 50 coins and 2 x 5 diamonds. At 573319 one more
    // point completes the first 15 entries and reaches level 16.
    struct Case {
        const char* name;
        int startExp, startLevel, gain;
        int level, coinsPaid, diamondsPaid;
    } cases[] = {
        {"one level", 0, 1, 100, 2, 50, 5},
        {"two levels at once", 0, 1, 600, 3, 100, 10},
        {"to 16 pays 100 a level", 573320 - 1, 15, 1, 16, 100, 5},
        {"beyond the table: level 50, no further", 1779955420 - 1, 49, 2000000000, 50, 200, 5},
        {"a gain that would wrap saturates", 2147483000, 50, 2000000000, 50, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setPlayer(1000, 0, c.startLevel, 20);
        data::writeSaveFile(data::kGameExp, c.startExp);
        CannonLayer* s = addStation();
                const int coinsBefore = coins(), diamondsBefore = diamonds();
        // Read after the station has started, because the start itself may raise a stored level
        // that is too low for the stored experience.
        const int levelBefore = CannonLayer::GameLv;
        // The gain counts twice, as coins and as experience, which is why the expected coins below
        // contain both the gain and the level reward.
        CannonLayer::GameCoinRefresh(c.gain, true, 4);
        const int expected = std::max(levelBefore, c.level);
        EXPECT_EQ(CannonLayer::GameLv, expected);
        EXPECT_EQ(data::readSaveFile(data::kGamePlayerlv), expected);
        if (expected > levelBefore) {
            EXPECT_EQ(coins(), coinsBefore + c.gain + c.coinsPaid);
            EXPECT_EQ(diamonds() - diamondsBefore, c.diamondsPaid);
            EXPECT_TRUE(CannonLayer::bLvUp || CannonLayer::isToMaxFlag);
            const auto frame = peer.receive(16);
            // One frame of 16 bytes is expected for the whole gain, also where it crosses two
            // levels.
            ASSERT_EQ(frame.size(), 16u);
            EXPECT_EQ(frame[0], 6);
        }
        // In the last case 2147483000 + 2000000000 would wrap to a negative number in 32 bits.
        EXPECT_GE(CannonLayer::GameExp, 0) << "sums saturate";
        EXPECT_LE(CannonLayer::GameLv, data::kTopLevel);
        s->removeFromParent();
    }
}

TEST_F(SkillsLevelsTest, TheTopLevelShowsAFullBarAndGainsNoMoreExperience) {
    // Summed in 64 bits; the total plus 10 is 1779955430, so the cast to int below loses nothing.
    int64_t sum = 0;
    for (int32_t e : kLevels) sum += e;
    setPlayer(1000, 0, data::kTopLevel, 20);
    data::writeSaveFile(data::kGameExp, static_cast<int>(sum + 10));
    CannonLayer* s = addStation();
    EXPECT_EQ(CannonLayer::GameExpLabel->getString(), "50");
    CannonLayer::GameCoinRefresh(1000, true, 4);
    // Still the starting value: the 1000 gained is not added to the experience once the level is
    // 50.
    EXPECT_EQ(data::readSaveFile(data::kGameExp), sum + 10);
    s->removeFromParent();
}

TEST_F(SkillsLevelsTest, AStoredLevelBelowTheStoredExperienceIsRaisedAtStartAndShownAsOne) {
    // The stored level says 1, but 850 experience covers the first two entries (100 + 500) and
    // leaves 250 of the 1000 that the next level needs.
    setPlayer(1000, 0, 1, 20);
    data::writeSaveFile(data::kGameExp, 100 + 500 + 250);  // level 3, half way
    addStation();
    EXPECT_EQ(CannonLayer::GameLv, 3);
    // The raised level is written back to the save file too, not just held in memory.
    EXPECT_EQ(data::readSaveFile(data::kGamePlayerlv), 3);
    // The label shows the level number, although its name speaks of experience.
    EXPECT_EQ(CannonLayer::GameExpLabel->getString(), "3");
}

// With speed-up on, every shot is followed 0.08 s later by a second one that costs its bet
// too: both are bets in the session's books, as the server books them.
TEST_F(SkillsLevelsTest, ASpeedUpFollowUpShotIsABetInTheBooks) {
    net::testing::LoopbackPeer peer;
    connect(peer);
    // With no diamonds at all, the speed-up can start only through its free use.
    setPlayer(1000, 0, 1, 2);
    CannonLayer* s = addStation();
    s->getSkillBar()->press(SkillKind::SpeedUp);  // the free first use
    ASSERT_TRUE(s->getSkillBar()->isActive(SkillKind::SpeedUp));
    const int bet = CannonLayer::cBeiShu[CannonLayer::clampIndex(CannonLayer::_type)];
    const int before = coins();
    ASSERT_TRUE(s->shootTo({600, 500}));
    // The follow-up is due after 0.08 s, which is 4.8 frames, so it comes on the fifth; six frames
    // leave one to spare.
    for (int i = 0; i < 6; ++i) s->updateCannonLayer(1.0f / 60);
    EXPECT_EQ(coins(), before - 2 * bet) << "the shot and its follow-up";
    EXPECT_EQ(GameScene::books.bets, 2);
    EXPECT_EQ(GameScene::books.betCoins, 2 * bet);
}

// The shine walks over the five buttons, one every 4 s, and starts again; none in a match.
// The grade badges show the grades in play when they change.
TEST_F(SkillsLevelsTest, TheShineWalksOverTheButtonsAndTheBadgesShowTheGrades) {
    auto& art = eng::SpriteFrameCache::instance();
    for (const char* f : {"dingping.png", "jiasu.png", "fanweiicon.png", "jiguangicon.png", "Vip_jineng1.png", "jineng_1.png",
                          "jineng_2.png"})
        art.addFrame(f, eng::SpriteFrame::create("art.png", eng::Rect(0, 0, 80, 80)));
    for (int g = 1; g <= 5; ++g) {
        for (const char* badge : {"fanweilv_%d.png", "jiguanglv_%d.png"})
            art.addFrame(eng::stringFormat(badge, g), eng::SpriteFrame::create("art.png", eng::Rect(0, 0, 59, 24)));
    }
    eng::AnimationCache::instance().add("jineng_g", eng::Animation::create({"jineng_1.png", "jineng_2.png"}, 0.08f));
    // Finds the shine by its picture: a button counts when it has a child sprite whose frame name
    // begins with "jineng_". The frame "jineng_10.png" shares that prefix and is left out.
    auto shining = [](SkillBar* bar) {
        std::vector<int> out;
        for (int k = 0; k < skills::kSkillCount; ++k) {
            const eng::Node* button = bar->getButton(static_cast<SkillKind>(k));
            if (!button) continue;  // a match has no freeze and speed-up buttons
            for (const auto& c : button->getChildren()) {
                auto* sprite = dynamic_cast<eng::Sprite*>(c.get());
                if (sprite && sprite->getSpriteFrameName().rfind("jineng_", 0) == 0 && sprite->getSpriteFrameName() != "jineng_10.png")
                    out.push_back(k);
            }
        }
        return out;
    };
    // The scope's grade is stored under "typeJiGuang" and the laser's under "typeFanWei".
    data::writeSaveFile(data::kTypeJiGuang, 2);
    data::writeSaveFile(data::kTypeFanWei, 3);
    // Converts to whole frames, so 0.55 s is 33, and runs them through the main loop, which moves
    // the whole scene.
    auto seconds = [&](float sec) { frames(static_cast<int>(std::lround(sec * 60))); };
    CannonLayer* s = addStation();
    SkillBar* bar = s->getSkillBar();
    ASSERT_TRUE(bar && bar->getButton(SkillKind::Vip));
    // Each look comes 0.05 s, or three frames, after a multiple of 4 s, when the shine has just
    // moved on. The last one, at 24.05 s, finds it back on the first button.
    const struct {
        float at;  // seconds since the station started
        std::vector<int> shining;
    } steps[] = {{3.5f, {}}, {4.05f, {0}}, {8.05f, {1}}, {12.05f, {2}}, {16.05f, {3}}, {20.05f, {4}}, {24.05f, {0}}};
    float now = 0;
    for (const auto& st : steps) {
        // The times count from the start, so just the difference to the previous look is run.
        seconds(st.at - now);
        now = st.at;
        EXPECT_EQ(shining(bar), st.shining) << st.at << " s";
    }

    EXPECT_EQ(bar->getBadge(SkillKind::Scope)->getSpriteFrameName(), "fanweilv_2.png");
    EXPECT_EQ(bar->getBadge(SkillKind::Laser)->getSpriteFrameName(), "jiguanglv_3.png");
    // In memory this name holds the laser's grade, unlike the save key of the same name. Nine is
    // past the last grade, so the badge shows the highest of the five.
    CannonLayerState::typeJiGuang = 9;  // read through the clamp
    s->updateDapao();
    EXPECT_EQ(bar->getBadge(SkillKind::Laser)->getSpriteFrameName(), "jiguanglv_5.png");
    s->removeFromParent();

    // The game type has to be set before the station is created, since a match builds its bar
    // without two of the buttons.
    GameScene::cGameType = 1;
    CannonLayer* match = addStation();
    // Long enough for two shines, at 4 s and at 8 s, had there been any.
    seconds(8.1f);
    EXPECT_TRUE(shining(match->getSkillBar()).empty()) << "no shine in a match";
    GameScene::cGameType = 0;
}

TEST(LevelTable, StopsAtItsFirstBadEntryAndGivesNoLevelPastItsTop) {
    // Level 1 needs 100 to pass and level 2 another 500. So 599 is level 2 with 499 of 500 done,
    // and 600 is level 3, where no entry is left and the fraction stays at 1. Negative experience
    // counts as none.
    const std::vector<int32_t> t = {100, 500};
    struct Case {
        int64_t exp;
        int level;
        float fraction;
    } cases[] = {{-5, 1, 0}, {0, 1, 0}, {50, 1, 0.5f}, {100, 2, 0}, {599, 2, 499 / 500.0f}, {600, 3, 1}, {1 << 30, 3, 1}};
    for (const Case& c : cases) {
        const data::LevelProgress p = data::levelFromExperience(c.exp, t);
        EXPECT_EQ(p.level, c.level) << c.exp;
        EXPECT_FLOAT_EQ(p.fraction, c.fraction) << c.exp;
    }
}

// A new day is a new local calendar date; the day of the month alone is not enough.
TEST(LocalDay, ANewDayComparesYearMonthAndDay) {
    // Builds the moments from local calendar time, as the code under test compares local dates, so
    // the cases hold in whatever time zone the tests run.
    auto at = [](int y, int m, int d, int h) {
        std::tm t{};
        t.tm_year = y - 1900;
        t.tm_mon = m - 1;
        t.tm_mday = d;
        t.tm_hour = h;
        // Lets mktime find out whether summer time applies. With 0, 23:00 on a summer-time day
        // would be taken as standard time and become midnight of the next date, breaking the
        // same-day case.
        t.tm_isdst = -1;
        return static_cast<int64_t>(std::mktime(&t));
    };
    // The first two rows show that elapsed time doesn't count: 22 hours within one date are no new
    // day, while one hour across midnight is.
    struct Case {
        const char* name;
        int64_t before, now;
        bool newDay;
    } cases[] = {
        {"same day", at(2025, 3, 25, 1), at(2025, 3, 25, 23), false},
        {"next day", at(2025, 3, 25, 23), at(2025, 3, 26, 0), true},
        // Where the day of the month alone said "not yet": a claim on the 25th, then the 3rd.
        {"the 3rd of the next month", at(2025, 3, 25, 12), at(2025, 4, 3, 12), true},
        {"the same date a year later", at(2024, 3, 25, 12), at(2025, 3, 25, 12), true},
        {"the 1st after the 31st", at(2025, 1, 31, 12), at(2025, 2, 1, 12), true},
        {"the 5th after the 20th of the month before", at(2025, 1, 20, 12), at(2025, 2, 5, 12), true},
    };
    for (const Case& c : cases) EXPECT_EQ(data::isNewDay(c.before, c.now), c.newDay) << c.name;
}

}  // namespace
