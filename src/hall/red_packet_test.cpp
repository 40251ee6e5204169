/*
 * Checks the packet countdown, the parsing of the record file, and the grab and details windows.
 * The clock and record tests call the red_packet and hongbao_record functions directly, while the
 * fixture's tests open windows in a scene and drive them with taps, stepped time and a test server
 * peer. Save files and the hall's static state carry the results between the parts, so the fixture
 * resets the statics before and after each of its tests.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "data/save_file.h"
#include "engine/base/clock.h"
#include "engine/resource/file_utils.h"
#include "engine/ui/label.h"
#include "hall/gongxi.h"
#include "hall/hong_bao.h"
#include "hall/hong_bao_xq.h"
#include "hall/hongbao_record.h"
#include "hall/red_packet.h"
#include "hall/unlock_test_support.h"
#include "net/hall_messages.h"
#include "state/game_statics.h"

namespace {

using test_support::ServerPeer;

TEST(RedPacketClockTest, CountdownAroundTwoHours) {
    struct Case {
        const char* name;
        int64_t last, now;
        int seconds;
        const char* text;
    };
    const int64_t t = 1'700'000'000;
    // Each row runs through both functions, so the number and its text are checked together: 3725
    // s is 1 h, 2 min and 5 s. The row with a last time of 0 expects the lower clamp, -7200, and
    // not the raw difference of about -1.7 billion.
    const Case cases[] = {
        {"exactly two hours after the last packet", t, t + 7200, 0, "00:00:00"},
        {"one second before", t, t + 7199, 1, "00:00:01"},
        {"just taken", t, t, 7200, "02:00:00"},
        {"3725 s to go", t, t + 7200 - 3725, 3725, "01:02:05"},
        {"never taken (0)", 0, t, -7200, "00:00:00"},
        {"a last packet in the future waits one period, no more", t + 86400, t, 7200, "02:00:00"},
    };
    for (const Case& c : cases) {
        const int s = red_packet::secondsUntilNext(c.last, c.now);
        EXPECT_EQ(s, c.seconds) << c.name;
        EXPECT_EQ(red_packet::returnString(s), c.text) << c.name;
    }
}

TEST(RedPacketClockTest, ALastTimeThatIsNoNumberKeepsThePacketLocked) {
    eng::ScopedFileDirs dirs;
    const int64_t t = 1'700'000'000;
    // Written as raw text, because writeSaveFile is given a number and could not leave an
    // unreadable file.
    dirs.writable.write(data::kHbLastTime, "garbage");
    EXPECT_EQ(red_packet::secondsUntilNextStored(t), red_packet::kPeriod);
    // 7199 of the 7200 seconds have passed, so one is left.
    data::writeSaveFile(data::kHbLastTime, static_cast<int32_t>(t - 7199));
    EXPECT_EQ(red_packet::secondsUntilNextStored(t), 1);
    data::writeSaveFile(data::kHbLastTime, 0);
    EXPECT_LE(red_packet::secondsUntilNextStored(t), 0);  // never taken: due
}

TEST(RedPacketRecordTest, ReadsWhatCanBeRead) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<int> amounts;
        int64_t total;
    };
    // The rows fix what the parser forgives. A line that begins with ( but is torn is skipped,
    // while a line that begins with anything else stops the reading, so the (0,9) after "xx" is
    // not counted. A torn (0,25 must not pass for 25 coins.
    const Case cases[] = {
        {"three packets", "(0,100)\r\n(0,250)\r\n(0,3000)\r\n", {100, 250, 3000}, 3350},
        {"a torn last line is dropped", "(0,100)\r\n(0,25", {100}, 100},
        {"a line torn by an earlier write is skipped, not merged", "(0,100)\r\n(0,2\r\n(0,7)\r\n", {100, 7}, 107},
        {"the first line not beginning with ( ends the reading", "(0,5)\r\nxx\r\n(0,9)\r\n", {5}, 5},
        {"a first line of rubbish: nothing", "garbage\r\n(0,5)\r\n", {}, 0},
        {"empty", "", {}, 0},
        {"a huge number is clamped", "(0,99999999999999)\r\n", {INT32_MAX}, INT32_MAX},
        {"plain line feeds", "(0,1)\n(0,2)\n", {1, 2}, 3},
    };
    for (const Case& c : cases) {
        // The limit of 100 is above the number of records in each row, so nothing is cut off and
        // only the parsing is tested.
        const hongbao_record::Records r = hongbao_record::parse(c.text, 100);
        std::vector<int> amounts;
        for (const auto& rec : r.newest) amounts.push_back(rec.amount);
        EXPECT_EQ(amounts, c.amounts) << c.name;
        EXPECT_EQ(r.total, c.total) << c.name;
    }
}

TEST(RedPacketRecordTest, KeepsTheNewestAndCountsEvery) {
    std::string text;
    // Each amount equals its position, so the kept part can be read off its ends: with a limit of
    // 200, records 301 to 500 remain.
    for (int i = 1; i <= 500; ++i) text += "(0," + std::to_string(i) + ")\r\n";  // far past 2000 bytes
    const hongbao_record::Records r = hongbao_record::parse(text, 200);
    ASSERT_EQ(r.newest.size(), 200u);
    EXPECT_EQ(r.newest.front().amount, 301);
    EXPECT_EQ(r.newest.back().amount, 500);
    // Count and total also cover the 300 records that were not kept: 500 * 501 / 2 = 125250.
    EXPECT_EQ(r.count, 500);
    EXPECT_EQ(r.total, 500 * 501 / 2);
}

// Gives each window test the same start: reset statics, two table texts, frames for the pictures,
// and 1000 coins, the base of the balances 1007 and 1040 expected below.
class RedPacketTest : public test_support::DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        resetGameStatics();
        writeTable(eng::Value::dict({{"hall_hb_xq", "Red packet: %d coins"}, {"server_no_answer", "no answer"}}));
        for (const char* f : {"HB_qiang.png", "HB_queding.png", "HB_xx.png", "HB_xiangqing.png", "HB_fanhui.png"})
            addFrame(f, {120, 60});
        addFrame("HB_bg1.png", {430, 580});
        data::writeSaveFile(data::kGameMoney, 1000);
    }
    void TearDown() override {
        // Statics outlive a test, so they are put back here for whichever test runs next.
        resetGameStatics();
        DialogTest::TearDown();
    }
    std::string recordText() {
        // Binary mode keeps the \r\n pairs as they are in the file; text mode would change them on
        // Windows.
        std::ifstream in(eng::FileUtils::instance().writablePath(hongbao_record::kFileName), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void writeRecord(const std::string& text) {
        std::ofstream(eng::FileUtils::instance().writablePath(hongbao_record::kFileName), std::ios::binary) << text;
    }
    // Builds the eight payload bytes by hand, high byte first: two of coins, two zeros, four of
    // time. 7 coins begin with 0, 7.
    static std::vector<uint8_t> reply(uint16_t coins, int32_t time) {
        return {uint8_t(coins >> 8), uint8_t(coins), 0, 0, uint8_t(time >> 24), uint8_t(time >> 16), uint8_t(time >> 8),
                uint8_t(time)};
    }
    // The local reference ends on return and the scene, as the parent, keeps the window alive, so
    // the plain pointer is good only while the window is held there.
    HongBao* open() {
        eng::RefPtr<HongBao> w = HongBao::create();
        scene->addChild(w, HongBao::kZ);
        seconds(0.5f);
        return w.get();
    }
};

TEST_F(RedPacketTest, GrabPaysOnceAndSettlesOnTheServersAmount) {
    ServerPeer hall(net::hallSocket());
    writeRecord("(0,100)\r\n(0,25");  // a torn last line
    HongBao* w = open();
    // The position is taken once, so both taps hit the same point whatever the first one does to
    // the button.
    const eng::Vec2 grab = centreOf(w->getGrabButton());
    tap(grab);
    tap(grab);  // a second tap while the first is out
    const ServerPeer::Received sent = hall.next();
    EXPECT_EQ(sent.type, net::hall::kRedPacketGrab);
    EXPECT_EQ(sent.payload.size(), 4u);
    // Silence after the first message shows that the second tap sent no grab of its own.
    EXPECT_TRUE(hall.quiet());
    EXPECT_EQ(GameHallLayer::hall_hb_kaiguan, 0);

    hall.send(net::hall::kRedPacketReply, reply(7, 1'700'000'000));
    hall.send(net::hall::kRedPacketReply, reply(7, 1'700'000'000));  // the same frame again
    // The answer crosses a socket and has no fixed arrival time, so frames are run until the
    // window reacts. Both states are accepted, since the amount may have settled by the time it is
    // looked at.
    ASSERT_TRUE(net::testing::eventually([&] {
        frames(1);
        return w->isRolling() || w->isSettled();
    }));
    seconds(1.5f);
    EXPECT_TRUE(w->isSettled());
    EXPECT_EQ(w->getAmountLabel()->getString(), "000007");
    // 1000 + 7: two equal frames were sent and one was paid.
    EXPECT_EQ(data::readSaveFile(data::kGameMoney), 1007);
    EXPECT_EQ(data::readSaveFile(data::kHbLastTime), 1'700'000'000);
    EXPECT_EQ(GameHallLayer::hall_hb_times, 7200);
    EXPECT_EQ(GameHallLayer::hall_hb_kaiguan, 1);
    // The replayed frame, if it reaches anyone, finds no grab pending.
    net::hall::RedPacketReply again{7, 1'700'000'000};
    EXPECT_FALSE(red_packet::applyReply(again));
    EXPECT_EQ(data::readSaveFile(data::kGameMoney), 1007);
    // The torn (0,25 is closed with a line break before the new record goes in, so the 7 coins get
    // a line of their own. Reading then skips the torn line and totals 100 + 7.
    EXPECT_EQ(recordText(), "(0,100)\r\n(0,25\r\n(0,7)\r\n");
    EXPECT_EQ(hongbao_record::read(10).total, 107);
}

TEST_F(RedPacketTest, NoAnswerSaysSoAndALateAnswerIsPaidOnce) {
    ServerPeer hall(net::hallSocket());
    HongBao* w = open();
    tap(centreOf(w->getGrabButton()));
    // Steps half a second past the window's own waiting time, so the wait has to be over.
    seconds(HongBao::kAnswerSeconds + 0.5f);
    EXPECT_FALSE(w->isWaiting());
    bool told = false;
    for (const auto& c : w->getChildren())
        if (auto* g = dynamic_cast<Gongxi*>(c.get())) told = told || g->getLines().front()->getString() == "no answer";
    EXPECT_TRUE(told);
    EXPECT_EQ(data::readSaveFile(data::kGameMoney), 1000);
    w->exit(nullptr);
    seconds(0.5f);
    // The answer comes after the window closed: whoever reads it pays it once.
    net::hall::RedPacketReply late{40, 1'700'000'000};
    // This passes only if the timeout and the closing left hall_hb_kaiguan at 0. The first call
    // sets it to 1, which is why the second returns false and the balance stops at 1000 + 40.
    EXPECT_TRUE(red_packet::applyReply(late));
    EXPECT_FALSE(red_packet::applyReply(late));
    EXPECT_EQ(data::readSaveFile(data::kGameMoney), 1040);
}

TEST_F(RedPacketTest, DetailsListTheNewestOnTopAndTheTotalOfAll) {
    writeRecord("(0,100)\r\n(0,250)\r\n(0,3000)\r\n");
    eng::RefPtr<HongBaoXQ> d = HongBaoXQ::create();
    scene->addChild(d);
    EXPECT_EQ(d->getTotalLabel()->getString(), "00003350");
    ASSERT_EQ(d->getRecords().newest.size(), 3u);
    const auto& rows = d->getList()->getContainer()->getChildren();
    ASSERT_EQ(rows.size(), 3u);
    // The last child carries the newest amount, and its greater y places it above the first, as y
    // grows upwards.
    const auto* top = static_cast<const eng::Label*>(rows.back().get());
    EXPECT_EQ(top->getString(), "Red packet: 3000 coins");
    EXPECT_GT(rows.back()->getPositionY(), rows.front()->getPositionY());
}

// With no record file written, the window must still open, with a total of eight zeros and no
// rows.
TEST_F(RedPacketTest, MissingRecordShowsAnEmptyList) {
    eng::RefPtr<HongBaoXQ> d = HongBaoXQ::create();
    EXPECT_EQ(d->getTotalLabel()->getString(), "00000000");
    EXPECT_TRUE(d->getList()->getContainer()->getChildren().empty());
}

}  // namespace
