/*
 * Drives the match face of the hall from opening to sign-up and checks what the player sees, what
 * is stored and what is handed to the matchmaking. The fixture runs a small HTTP server on a local
 * port as the target of the connectivity check and replaces the matchmaking link with a counter.
 * The tests then step simulated time past each animation, latch or delay before they look at the
 * result. Those waits must stay longer than the times in the hall's code, or the checks would see
 * a half-finished change.
 */
#include <httplib.h>

#include <thread>

#include "engine/store/key_value_store.h"
#include "hall/game_bs_xiang_q.h"
#include "hall/game_hall_layer.h"
#include "hall/gongxi.h"
#include "hall/hall_test_support.h"
#include "hall/match_sign_up.h"
#include "net/net_settings.h"
#include "state/load_res_state.h"

namespace {

using test_support::HallTest;

// Keeps one hall at a time in `hall`, a plain pointer to a child of the scene. closeHall clears
// it, so a test that builds several halls has to close one before it opens the next.
class MatchFaceTest : public HallTest {
protected:
    void SetUp() override {
        HallTest::SetUp();
        before = net::currentSettings();
        // The port is bound before the thread starts, so its number is already known when the
        // check's address is put together.
        port = checker.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port, 0);
        checker.Post("/check", [this](const httplib::Request&, httplib::Response& res) {
            // Counted on the server's thread and read on the test's thread, which is why `checks`
            // is atomic while `opened` can be a plain int.
            ++checks;
            res.status = 200;
        });
        // Listening blocks, so it needs a thread of its own. SetUp waits until the server runs,
        // because stopping a server that has not yet started would not end the later listening,
        // and the join in TearDown would hang.
        thread = std::thread([this] { checker.listen_after_bind(); });
        while (!checker.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        aimCheck(true);
        hallLinks().openMatch = [this](eng::Node* over) {
            EXPECT_EQ(over, hall);
            ++opened;
        };
    }
    void TearDown() override {
        checker.stop();
        thread.join();
        net::applySettings(before);
        HallTest::TearDown();
    }
    // The connectivity check at the local checker, or at a port where nothing listens.
    void aimCheck(bool reachable) {
        // Starts from the saved settings each time, so only the address and the two time-outs
        // differ from what the other tests use.
        net::NetSettings s = before;
        s.connectivityCheckUrl = reachable ? "http://127.0.0.1:" + std::to_string(port) + "/check" : "http://127.0.0.1:1/";
        s.httpConnectTimeoutS = 2;
        s.httpRequestTimeoutS = 2;
        net::applySettings(s);
    }
    // Builds a hall and enters the match face as a player would. The 2.0 seconds cover the swap of
    // the faces, the 1.0 second card change and the button latch, so a test may choose a tier
    // straight away. Returns null when the hall cannot be created, which the callers assert on.
    GameHallLayer* openMatchFace() {
        eng::RefPtr<GameHallLayer> h = GameHallLayer::create();
        EXPECT_TRUE(h);
        if (!h) return nullptr;
        scene->addChild(h);
        hall = h.get();
        seconds(0.7f);
        hall->hall_bisai_func();
        seconds(2.0f);  // the face changed, the default tier shown
        return hall;
    }
    // The text of the newest dialog over the hall with `tag` (any tag when -1).
    std::string shown(int tag = -1) const {
        std::string text;
        for (const auto& c : hall->getChildren()) {
            auto* g = dynamic_cast<Gongxi*>(c.get());
            // The loop does not stop at the first match, so with several dialogs open the one
            // added last supplies the text.
            if (g && g->getLineLabel() && (tag == -1 || c->getTag() == tag)) text = g->getLineLabel()->getString();
        }
        return text;
    }
    void closeHall() {
        hall->removeFromParent();
        hall = nullptr;
        frames(1);
    }
    static void setVip(bool on) {
        eng::KeyValueStore::instance().setInt(data::kPlayerVip, on ? 1 : 0);
        eng::KeyValueStore::instance().flush();
    }

    net::NetSettings before;
    httplib::Server checker;
    std::thread thread;
    int port = 0;
    std::atomic<int> checks{0};
    int opened = 0;
    GameHallLayer* hall = nullptr;
};

// Each sign-up check one short and exactly met, for every tier; tier 4 refuses a player
// without VIP before any other check.
TEST_F(MatchFaceTest, EachSignUpCheckShortAndExactlyMet) {
    struct Case {
        std::string name;
        int tier, level, coins;
        bool vip;
        std::string notice;  // "" when the sign-up goes on to the network check
    };
    std::vector<Case> cases;
    const int level[] = {6, 12, 18, 24}, least[] = {1000, 20000, 100000, 300000};
    for (int t = 1; t <= 4; ++t) {
        const std::string k = "tier " + std::to_string(t);
        const bool vip = t == 4;
        const int l = level[t - 1], c = least[t - 1];
        cases.push_back({k + " at its bounds", t, l, c, vip, ""});
        cases.push_back({k + " a level short", t, l - 1, c, vip, "Level " + std::to_string(l) + " needed"});
        cases.push_back({k + " a coin short", t, l, c - 1, vip, "Need " + std::to_string(c) + " coins"});
    }
    cases.push_back({"tier 1 at its most coins", 1, 6, 50000, false, ""});
    cases.push_back({"tier 1 a coin above its most", 1, 6, 50001, false, "Too rich"});
    cases.push_back({"tier 2 at its most coins", 2, 12, 500000, false, ""});
    cases.push_back({"tier 2 a coin above its most", 2, 12, 500001, false, "Too rich"});
    cases.push_back({"tier 3 has no most", 3, 18, 50000000, false, ""});
    cases.push_back({"tier 4 without VIP, level and coins short too", 4, 1, 0, false, "VIP only"});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rule function is checked on its own first, so a failure shows whether the rule or
        // the hall's use of it went wrong.
        EXPECT_EQ(match_sign_up::check(c.tier, c.level, c.coins, c.vip) == match_sign_up::Refusal::None, c.notice.empty());
        setPlayer(c.level, c.coins, 520, 9);
        setVip(c.vip);
        opened = 0;
        ASSERT_TRUE(openMatchFace());
        // The face opens on the tier that suits the coins, which is often not the tier under test,
        // so it is chosen explicitly. The 1.5 seconds then outlast the 1.2 second latch.
        hall->chooseTier(c.tier);
        seconds(1.5f);
        ASSERT_EQ(GameHallLayer::bs_moshi, c.tier);
        hall->hall_baoming_func();
        EXPECT_EQ(GameHallLayer::RoomType, c.tier + 89);
        if (!c.notice.empty()) {
            EXPECT_EQ(shown(), c.notice);
            EXPECT_FALSE(hall->getChildByTag(GameHallLayer::kSignUpWaitTag));
            // Longer than the 0.5 second delay before the network part, so a sign-up scheduled by
            // mistake would show up in `opened`.
            seconds(1.0f);
            EXPECT_EQ(opened, 0);
        } else {
            EXPECT_EQ(shown(GameHallLayer::kSignUpWaitTag), "Signing up");
            // The opening comes some frames later, after the delay and a real request to the local
            // server, so the test polls with a limit in place of a fixed wait.
            ASSERT_TRUE(framesUntil([&] { return opened > 0; }, 120));
            EXPECT_EQ(opened, 1);
            EXPECT_FALSE(hall->getChildByTag(GameHallLayer::kSignUpWaitTag));
            // The match's multipliers, fixed for it; the loading screen's room.
            EXPECT_EQ(GameHallLayer::sceneLowPao, 2 * c.tier);
            EXPECT_EQ(GameHallLayer::sceneHighPao, 2 * c.tier + 6);
            EXPECT_EQ(LoadResState::RoomType, c.tier + 89);
            EXPECT_FALSE(hall->getMatchFace()->isVisible());
        }
        closeHall();
    }
}

TEST_F(MatchFaceTest, AnUnreachableNetworkIsTriedFiveTimesMoreThenNamed) {
    aimCheck(false);
    // With 30000 coins the face opens on tier 2, hence the explicit choice of tier 1, whose bounds
    // are level 6 and 1000 to 50000 coins.
    setPlayer(12, 30000, 520, 9);  // fit for tier 1
    ASSERT_TRUE(openMatchFace());
    hall->chooseTier(1);
    seconds(1.5f);
    hall->hall_baoming_func();
    seconds(1.0f);
    EXPECT_EQ(shown(GameHallLayer::kSignUpNoticeTag), "No network");
    EXPECT_FALSE(hall->getChildByTag(GameHallLayer::kSignUpWaitTag));
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(hall->getPingTries(), 0) << "the next sign-up tries afresh";
    EXPECT_TRUE(hall->getMatchFace()->isVisible());

    // The network back: the next sign-up goes through.
    aimCheck(true);
    hall->hall_baoming_func();
    ASSERT_TRUE(framesUntil([&] { return opened > 0; }, 120));
    // The failed tries went to the other port and were not counted here, so a single request was
    // enough once the network was back.
    EXPECT_EQ(checks.load(), 1);
}

TEST_F(MatchFaceTest, TheFaceOpensOnTheTierOfTheCoins) {
    // The cases sit on both sides of each coin bound: 20000 against 20001 and 99999 against
    // 100000. VIP makes a difference only at the upper bound, where it turns tier 3 into tier 4;
    // with 99999 coins a VIP still gets tier 2.
    const struct {
        int coins;
        bool vip;
        int tier;
    } cases[] = {{20000, false, 1}, {20001, false, 2}, {99999, true, 2}, {100000, false, 3}, {100000, true, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.coins << " coins" << (c.vip ? ", VIP" : ""));
        setPlayer(30, c.coins, 520, 9);
        setVip(c.vip);
        EXPECT_EQ(match_sign_up::defaultTier(c.coins, c.vip), c.tier);
        ASSERT_TRUE(openMatchFace());
        EXPECT_TRUE(hall->isMatchMode());
        EXPECT_EQ(GameHallLayer::bs_moshi, c.tier);
        EXPECT_EQ(eng::KeyValueStore::instance().getInt(data::kBSMoshi), c.tier);
        // The counts are drawn at random when the hall is built, so the label is compared with the
        // array and not with a fixed number.
        EXPECT_EQ(hall->getTierCount()->getString(), std::to_string(GameHallLayer::bs_RenShu[c.tier - 1]));
        closeHall();
    }
}

TEST_F(MatchFaceTest, TiersStepWithinOneToFourAndTheFaceIsKeptForTheNextHall) {
    setPlayer(30, 0, 520, 9);  // tier 1 by its coins
    ASSERT_TRUE(openMatchFace());
    ASSERT_EQ(GameHallLayer::bs_moshi, 1);
    EXPECT_EQ(eng::KeyValueStore::instance().getInt(data::kBisaimoshi), 1);
    hall->moveBSRight();
    EXPECT_EQ(GameHallLayer::bs_moshi, 1) << "no tier below 1";
    for (int t = 2; t <= 4; ++t) {
        hall->moveBSLeft();
        EXPECT_TRUE(hall->isTierMoving());
        hall->moveBSLeft();  // while it moves: nothing
        EXPECT_EQ(GameHallLayer::bs_moshi, t);
        // Must exceed the 1.02 seconds of the step timer, since that timer also stores the tier,
        // which is read back after the loop.
        seconds(1.2f);
        EXPECT_FALSE(hall->isTierMoving());
    }
    hall->moveBSLeft();
    EXPECT_EQ(GameHallLayer::bs_moshi, 4) << "no tier above 4";
    EXPECT_EQ(eng::KeyValueStore::instance().getInt(data::kBSMoshi), 4);

    // The details window shows the tier's rewards of indices 4 to 7.
    hall->chooseTier(2);
    seconds(1.5f);
    hall->hall_bs_xiangqing_func();
    Game_BS_XiangQ* details = nullptr;
    for (const auto& c : hall->getChildren())
        if (auto* d = dynamic_cast<Game_BS_XiangQ*>(c.get())) details = d;
    ASSERT_TRUE(details);
    for (int r = 0; r < Game_BS_XiangQ::kRows; ++r) {
        // Row 0 is the reward of index 4, so it shows 4000 coins and 40 diamonds, and each further
        // row adds 1000 and 10.
        EXPECT_EQ(details->getCoins(r)->getString(), std::to_string(1000 * (r + 4)));
        EXPECT_EQ(details->getDiamonds(r)->getString(), std::to_string(10 * (r + 4)));
    }
    details->close();
    seconds(0.5f);
    for (const auto& c : hall->getChildren()) EXPECT_FALSE(dynamic_cast<Game_BS_XiangQ*>(c.get()));

    // A hall built now opens on the match face; back to the rooms is kept too.
    closeHall();
    eng::RefPtr<GameHallLayer> again = GameHallLayer::create();
    ASSERT_TRUE(again);
    scene->addChild(again);
    hall = again.get();
    seconds(1.0f);
    EXPECT_TRUE(hall->isMatchMode());
    EXPECT_TRUE(hall->getMatchFace()->isVisible());
    hall->hall_bisaiT_func();
    seconds(1.0f);
    EXPECT_FALSE(hall->isMatchMode());
    // The outgoing face is hidden only by the callback at the end of its shrinking, so this holds
    // after the wait but not right after the call.
    EXPECT_FALSE(hall->getMatchFace()->isVisible());
    EXPECT_EQ(eng::KeyValueStore::instance().getInt(data::kBisaimoshi), 0);
}

}  // namespace
