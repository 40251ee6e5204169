/*
 * Checks the VIP gift rules against a manual clock, the real key-value store and a loopback
 * server. One test runs decide() through a table of last-gift times, one follows the request latch
 * from tap to time-out and answer, and one covers the two taps that send nothing. The latch and
 * the connection flag are process-wide statics, so the fixture resets them around each test.
 */
#include "hall/vip_gift.h"

#include <gtest/gtest.h>

#include <optional>

#include "data/stored_keys.h"
#include "engine/base/clock.h"
#include "engine/store/key_value_store.h"
#include "hall/gongxi.h"
#include "hall/local_clock_test_support.h"
#include "hall/unlock_test_support.h"
#include "net/hall_messages.h"
#include "state/game_hall_state.h"
#include "state/game_statics.h"

namespace {

using test_support::ServerPeer;
using vip_gift::Step;

using test_support::kDay;
using test_support::kFeb1Noon;

class VipGiftTest : public test_support::DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        resetGameStatics();
        // The clock starts at noon on 1 February, the "now" that the last-gift times below are
        // counted from.
        localClock.emplace();
        clock = localClock->clock;
        // The text is the same as its key, so a test can recognise the notice by its first line.
        writeTable(eng::Value::dict({{"LingState1One", "LingState1One"}}));
    }
    void TearDown() override {
        localClock.reset();
        resetGameStatics();
        DialogTest::TearDown();
    }
    static void player(int vip, int64_t lastGift) {
        eng::KeyValueStore::instance().setInt(data::kPlayerVip, vip);
        eng::KeyValueStore::instance().setInt(data::kPreTimeVip, static_cast<int>(lastGift));
    }

    std::optional<test_support::LocalClock> localClock;
    std::shared_ptr<eng::ManualClock> clock;
};

TEST_F(VipGiftTest, OneGiftPerLocalDay) {
    struct Case {
        const char* name;
        int vip;
        int64_t lastGift;
        Step step;
    };
    // Noon minus 12 hours and 1 second is 23:59:59 on 31 January, which is already another day.
    // Minus 31 days is 1 January, where a rule comparing only the day of the month would wrongly
    // answer TakenToday.
    const Case cases[] = {
        {"not a VIP", 0, 0, Step::NotVip},
        {"never taken", 1, 0, Step::Request},
        {"taken this morning", 1, kFeb1Noon - 3600, Step::TakenToday},
        {"taken yesterday, the 31st", 1, kFeb1Noon - kDay, Step::Request},
        {"taken on the 1st of the month before", 1, kFeb1Noon - 31 * kDay, Step::Request},
        {"taken a second before midnight", 1, kFeb1Noon - 12 * 3600 - 1, Step::Request},
        {"another VIP level", 3, 0, Step::Request},
        {"a last gift in the future: the clock was set back", 1, kFeb1Noon + 3 * kDay, Step::TakenToday},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case overwrites both stored values, so only the last one leaves its trace for the
        // checks after the loop.
        player(c.vip, c.lastGift);
        EXPECT_EQ(vip_gift::decide(), c.step);
    }
    // The future time (the last case) was stored as now: the next day's gift is due again.
    EXPECT_EQ(eng::KeyValueStore::instance().getInt(data::kPreTimeVip), kFeb1Noon);
    // Moves to noon on 2 February. With the original time, 4 February, still stored, this would be
    // TakenToday.
    clock->advance(kDay);
    EXPECT_EQ(vip_gift::decide(), Step::Request);
}

TEST_F(VipGiftTest, TheRequestIsLatchedUntilTheAnswerOrTheTimeOut) {
    ServerPeer hall(net::hallSocket());
    player(1, 0);
    EXPECT_EQ(vip_gift::tap(net::hallSocket(), GameHallState::bNetOver, scene), Step::Request);
    EXPECT_EQ(vip_gift::tap(net::hallSocket(), GameHallState::bNetOver, scene), Step::Waiting);
    const ServerPeer::Received m = hall.next();
    EXPECT_EQ(m.type, net::hall::kVipGift);
    EXPECT_EQ(m.payload, std::vector<uint8_t>{1});
    // The second tap came back as Waiting, and the quiet line shows that it sent no second frame.
    EXPECT_TRUE(hall.quiet());

    // 9 seconds after the send the request is still out. One more second reaches 10, which already
    // counts as timed out because the comparison is a strict less-than.
    clock->advance(vip_gift::kAnswerSeconds - 1);
    EXPECT_FALSE(vip_gift::timedOut());
    clock->advance(1);
    EXPECT_TRUE(vip_gift::timedOut());
    EXPECT_FALSE(vip_gift::timedOut());  // told once
    EXPECT_EQ(vip_gift::tap(net::hallSocket(), GameHallState::bNetOver, scene), Step::Request);
    EXPECT_EQ(hall.next().type, net::hall::kVipGift);
    vip_gift::answered();
    EXPECT_FALSE(vip_gift::timedOut());
    // answered() only opens the latch. The stored time is still 0, so the gift is still due.
    EXPECT_EQ(vip_gift::decide(), Step::Request);  // the answer's handler stores the day
}

TEST_F(VipGiftTest, TakenTodayTellsAndAClosedConnectionSendsNothing) {
    player(1, kFeb1Noon - 60);
    EXPECT_EQ(vip_gift::tap(net::hallSocket(), GameHallState::bNetOver, scene), Step::TakenToday);
    bool told = false;
    for (const auto& c : scene->getChildren())
        if (auto* g = dynamic_cast<Gongxi*>(c.get())) told = g->getLines().front()->getString() == "LingState1One";
    EXPECT_TRUE(told);

    // No ServerPeer is made in this test, so the hall socket is not connected and tap() reports
    // that through bNetOver.
    player(1, 0);
    EXPECT_EQ(vip_gift::tap(net::hallSocket(), GameHallState::bNetOver, scene), Step::Request);
    EXPECT_EQ(GameHallState::bNetOver, 1);
    EXPECT_FALSE(GameHallState::vipGiftOut);  // nothing went out, nothing is waited for
}

}  // namespace
