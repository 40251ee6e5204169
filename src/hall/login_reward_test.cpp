/*
 * Tests the login-day window against a fake hall server. The fixture sets up the texts, the card
 * pictures and a known balance; open stores the claimable day as the hall would and shows the
 * window. A ServerPeer on the hall socket then receives claims and sends answers, while tests
 * without one run with no connection. Results are read from the save file, the stored day and the
 * notices found in the scene.
 */
#include "hall/login_reward.h"

#include <gtest/gtest.h>

#include "data/save_file.h"
#include "data/stored_keys.h"
#include "engine/store/key_value_store.h"
#include "hall/gongxi.h"
#include "hall/unlock_test_support.h"
#include "net/wire.h"
#include "state/game_statics.h"

namespace {

using test_support::ServerPeer;

// The answer's payload is two big-endian 16-bit numbers, coins first: 300 and 30 become 01 2c 00
// 1e.
std::vector<uint8_t> reply(int16_t coins, int16_t diamonds) {
    std::vector<uint8_t> b(4);
    net::ByteWriter w(b.data(), b.size());
    w.be16(static_cast<uint16_t>(coins)).be16(static_cast<uint16_t>(diamonds));
    return b;
}

class LoginRewardTest : public test_support::DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        // Statics outlive a test, so they are reset both before and after; the test without a
        // connection sets bNetOver.
        resetGameStatics();
        eng::Value::Dict d{{"login_reward", "Claimed"}, {"login_yubi", "Login reward: %d coins, %d diamonds"},
                           {"server_no_answer", "server_no_answer"}};
        for (int day = 1; day <= 7; ++day) d["login_day_" + std::to_string(day)] = "Day " + std::to_string(day);
        writeTable(eng::Value(d));
        for (const char* f : {"denglu_guang.png", "denglu_guang_1.png"}) addFrame(f, {172, 178});
        // The starting balance behind the totals below: 1000 + 300 = 1300 coins and 50 + 30 = 80
        // diamonds after day 3.
        data::writeSaveFile(data::kGameMoney, 1000);
        data::writeSaveFile(data::kGameZuanshi, 50);
    }
    void TearDown() override {
        resetGameStatics();
        DialogTest::TearDown();
    }
    LoginReward* open(int day) {
        eng::KeyValueStore::instance().setInt(data::kLoginDays, day);
        window = LoginReward::create(day);
        scene->addChild(window, LoginReward::kZ);
        // The last card comes to rest 1.4 s after opening, so after two seconds every card is
        // visible and the claimable one can be tapped.
        seconds(2);
        return window.get();
    }
    // Looks at direct children only, which tells the two notices apart: the reward notice hangs on
    // the scene, the no-answer notice on the window itself.
    std::vector<std::string> notices(const eng::Node* parent) const {
        std::vector<std::string> out;
        for (const auto& c : parent->getChildren())
            if (auto* g = dynamic_cast<const Gongxi*>(c.get()); g && !g->getLines().empty())
                out.push_back(g->getLines().front()->getString());
        return out;
    }
    static int loginDays() { return eng::KeyValueStore::instance().getInt(data::kLoginDays); }

    eng::RefPtr<LoginReward> window;
};

TEST_F(LoginRewardTest, OnlyTheClaimableDaysCardCanBeTapped) {
    struct Case {
        int day;
        int enabled;  // the enabled card, 0 for none
    };
    // Days 8 and 0 have no card, so the window must open with all seven disabled.
    for (const Case c : {Case{1, 1}, Case{3, 3}, Case{7, 7}, Case{8, 0}, Case{0, 0}}) {
        SCOPED_TRACE(c.day);
        LoginReward* w = open(c.day);
        for (int d = 1; d <= 7; ++d) EXPECT_EQ(w->getCard(d)->isEnabled(), d == c.enabled) << d;
        w->removeFromParent();
    }
}

TEST_F(LoginRewardTest, TheDaysBeforeTheClaimableOneShowTheyWereTaken) {
    LoginReward* w = open(3);
    auto title = [&](int d) {
        for (const auto& c : w->getCard(d)->getChildren())
            if (auto* l = dynamic_cast<eng::Label*>(c.get())) return l->getString();
        return std::string();
    };
    EXPECT_EQ(title(1), "Claimed");
    EXPECT_EQ(title(2), "Claimed");
    EXPECT_EQ(title(3), "Day 3");
    EXPECT_EQ(title(7), "Day 7");
    EXPECT_TRUE(shows(w, "denglu_guang_1.png"));
}

TEST_F(LoginRewardTest, AClaimIsSentOnceAndTheAnswerPaidOnce) {
    ServerPeer hall(net::hallSocket());
    LoginReward* w = open(3);
    tap(centreOf(w->getCard(3)));
    tap(centreOf(w->getCard(3)));  // a second tap while the claim is out
    const ServerPeer::Received m = hall.next();
    EXPECT_EQ(m.type, net::hall::kLoginRewardClaim);
    // The claim carries the day as a single byte.
    EXPECT_EQ(m.payload, std::vector<uint8_t>{3});
    EXPECT_TRUE(hall.quiet());
    EXPECT_TRUE(w->isClaimPending());

    hall.send(net::hall::kLoginRewardReply, reply(300, 30));
    // Both answers are on the wire before the window polls. The first closes it and ends its
    // reading, so the balance must rise once.
    hall.send(net::hall::kLoginRewardReply, reply(300, 30));  // replayed
    seconds(0.5f);
    EXPECT_EQ(data::readSaveFile(data::kGameMoney), 1300);
    EXPECT_EQ(data::readSaveFile(data::kGameZuanshi), 80);
    EXPECT_EQ(loginDays(), 0);
    EXPECT_FALSE(inScene(w));
    EXPECT_EQ(notices(scene), std::vector<std::string>{"Login reward: 300 coins, 30 diamonds"});
    // The replayed answer, read by whoever reads message 86 next, pays nothing.
    net::hall::LoginRewardReply again{300, 30};
    EXPECT_FALSE(LoginReward::applyReply(again));
    EXPECT_EQ(data::readSaveFile(data::kGameMoney), 1300);
}

// No ServerPeer is made here, so the socket is not connected and addYubi takes its early return.
TEST_F(LoginRewardTest, WithoutTheHallConnectionNothingIsSentAndTheDayStays) {
    LoginReward* w = open(2);
    w->addYubi();
    EXPECT_EQ(GameHallLayer::bNetOver, 1);
    EXPECT_FALSE(w->isClaimPending());
    EXPECT_EQ(loginDays(), 2);
}

TEST_F(LoginRewardTest, NoAnswerShowsTheNoticeAndTheCardCanBeTappedAgain) {
    ServerPeer hall(net::hallSocket());
    LoginReward* w = open(5);
    w->addYubi();
    EXPECT_EQ(hall.next().type, net::hall::kLoginRewardClaim);
    // Half a second beyond the limit, as the wait is summed up from timer steps and starts with
    // the claim.
    seconds(LoginReward::kAnswerSeconds + 0.5f);
    EXPECT_FALSE(w->isClaimPending());
    EXPECT_EQ(notices(w), std::vector<std::string>{"server_no_answer"});
    w->addYubi();
    EXPECT_EQ(hall.next().payload, std::vector<uint8_t>{5});
    EXPECT_EQ(loginDays(), 5);
}

TEST_F(LoginRewardTest, AnAnswerTheHallAppliedClosesTheWindowWithoutPayingAgain) {
    LoginReward* w = open(4);
    // Plays the hall reading the answer first. The window finds the stored day at 0 on its next
    // poll and closes, with the balance raised once, from 1000 to 1400.
    EXPECT_TRUE(LoginReward::applyReply({400, 40}));
    seconds(0.1f);
    EXPECT_FALSE(inScene(w));
    EXPECT_EQ(data::readSaveFile(data::kGameMoney), 1400);
    EXPECT_EQ(data::readSaveFile(data::kGameZuanshi), 90);
}

TEST_F(LoginRewardTest, TheWindowSwallowsTouchesAndCloses) {
    listenOnScene();
    // With day 8 no card is enabled, so the tap near the corner can only test that the window
    // keeps touches from the scene.
    LoginReward* w = open(8);
    tap({20, 20});
    EXPECT_EQ(sceneTouches, 0);
    w->exit();
    EXPECT_FALSE(inScene(w));
    EXPECT_EQ(loginDays(), 8);
}

}  // namespace
