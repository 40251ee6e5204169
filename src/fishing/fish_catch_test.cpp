/*
 * Checks what catching a fish does, from the call of beCaught() to the clean-up: the report the
 * server receives, the reward, the coins and effects shown, and the flash of the body. The fixture
 * puts a layer in a scene, still() places a motionless fish on it, and frames() moves time on so
 * that delayed effects can be examined at chosen moments. The tests set static game state before
 * the catch, since the report and the credit to a robot depend on it.
 */
#include <gtest/gtest.h>

#include "data/stored_keys.h"
#include "engine/store/key_value_store.h"
#include "fishing/boss_fish.h"
#include "fishing/catch_odds.h"
#include "fishing/coin_and_ani.h"
#include "fishing/fish.h"
#include "fishing/fish_value.h"
#include "fishing/scene_test_support.h"
#include "net/game_messages.h"
#include "state/all_robot_state.h"

namespace {

using scene_test::Received;
using scene_test::SceneTest;

constexpr int kMultiplier10 = 3;    // index of the bet 10
constexpr int kMultiplier100 = 12;  // index of the bet 100

class FishCatchTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        // A fatal failure in the base SetUp() only returns from that function, so it has to be
        // tested here before the scene is used.
        if (HasFatalFailure()) return;
        CannonLayer::loadMultipliers();
        test_support::addFishArt(6, {60, 30}, true, 0);
        test_support::addBossArt(85);
        layer = FishLayer::create();
        scene->addChild(layer);
    }
    void TearDown() override {
        eng::KeyValueStore::instance().close();
        SceneTest::TearDown();
    }

    // A fish of `kind` standing still at `at`; a welfare figure v makes a welfare fish of
    // mark 27 + v.
    Fish* still(int kind, int welfareFigure = -1, eng::Vec2 at = {400, 300}) {
        std::vector<pointFlag> path(4000, pointFlag{at.x, at.y, 0});
        eng::RefPtr<Fish> f = Fish::create(kind, std::move(path), 0, 0, 0, welfareFigure);
        layer->addChild(f, 2);
        frames(1);
        // The local reference ends here and the layer's child reference keeps the fish alive, so
        // the pointer is good until removeFromParent().
        return f.get();
    }
    static std::vector<CoinAndAni*> coinsOf(Fish* f) {
        std::vector<CoinAndAni*> out;
        // A node of another type becomes null in the list, which is why the callers assert each
        // entry before using it.
        for (auto& c : f->coins) out.push_back(dynamic_cast<CoinAndAni*>(c.get()));
        return out;
    }
    // The catch report the server received, as its five fields.
    std::vector<int> lastReport() {
        const std::vector<Received> r = server.framesOf(net::game::kCatchReport);
        // With no report yet the result is empty, so callers check for five fields before they
        // index it.
        if (r.empty()) return {};
        net::ByteReader in(r.back().payload.data(), r.back().payload.size());
        // Declarators are evaluated from left to right, so the reads follow the order of the
        // bytes: four fields of two bytes, then one of four, 12 bytes in all.
        const int cursor = in.be16(), entry = in.be16(), value = in.be16(), multiplier = in.be16();
        return {cursor, entry, value, multiplier, static_cast<int>(in.be32())};
    }

    eng::RefPtr<FishLayer> layer;
};

// Kind 5 at multiplier 10, cursor 7 with entry 1234 and water 3000: the report's bytes, the
// reward, the row of four silver coins 120 above the fish, the gold number 77 above it 0.7 s
// later, and the fish handed back to its spawner 4.5 s after the catch.
TEST_F(FishCatchTest, ASmallFishIsReportedRewardedWithARowOfCoinsAndHandedBack) {
    Fish* f = still(5);
    GameScene::fishdeadIndex[7] = 1234;
    GameScene::fishdeadIndexCount = 7;
    GameScene::Water = 3000;
    ASSERT_TRUE(f->beCaught(false, kMultiplier10, false, false, 4, false));
    const std::vector<Received> sent = server.framesOf(net::game::kCatchReport);
    ASSERT_EQ(sent.size(), 1u);
    // In hex, 0x04D2 is the entry 1234, 0x000A the multiplier 10 and 0x0BB8 the water 3000. The
    // value 3 times the multiplier 10 makes the reward of 30 checked below.
    EXPECT_EQ(sent[0].payload, (scene_test::Bytes{0x00, 0x07, 0x04, 0xD2, 0x00, 0x03, 0x00, 0x0A, 0x00, 0x00, 0x0B, 0xB8}));
    // The catch used up entry 7, so the cursor moves on by one.
    EXPECT_EQ(GameScene::fishdeadIndexCount, 8);
    EXPECT_EQ(f->getCurFishState(), FishStateDying);
    EXPECT_EQ(f->reward, 30);
    EXPECT_EQ(f->catcher, 4);
    EXPECT_FALSE(f->getShadow());

    frames(42);  // 0.7 s: the reward show
    const std::vector<CoinAndAni*> coins = coinsOf(f);
    ASSERT_EQ(coins.size(), 4u);
    for (size_t i = 0; i < coins.size(); ++i) {
        ASSERT_TRUE(coins[i]);
        EXPECT_NEAR(coins[i]->getPositionY(), 300 + 120, 61) << "jumping in place above the fish";
        EXPECT_EQ(coins[i]->getTarget(), eng::Vec2(0.15f * 1024, 0));
    }
    // Holding a reference keeps the label valid after the clean-up, so its missing parent can
    // still be checked at the end.
    eng::RefPtr<eng::CharMapLabel> gold(dynamic_cast<eng::CharMapLabel*>(f->effectNodes[0].get()));
    ASSERT_TRUE(gold);
    EXPECT_EQ(gold->getString(), "30");
    EXPECT_EQ(gold->getParent(), layer.get());
    EXPECT_NEAR(gold->getPositionY(), 300 + 77, 1);

    // 42 + 226 = 268 frames are 4.47 s and three more make 4.52 s, so the two state checks lie on
    // either side of the 4.5 s mark.
    frames(226);  // 4.47 s after the catch
    EXPECT_EQ(f->getCurFishState(), FishStateDying);
    frames(3);
    EXPECT_EQ(f->getCurFishState(), FishStateFinished);
    EXPECT_TRUE(f->coins.empty());
    EXPECT_EQ(gold->getParent(), nullptr) << "the clean-up takes the reward show away";
}

// What each kind of fish pays and reports, and what it shows 0.7 s later.
TEST_F(FishCatchTest, RewardsAndCoinsByKind) {
    GameScene::cGameType = 0;
    // Where a value is fixed, the reward is that value times the bet: 18 reported at bet 10 pays
    // 180. The big boss draws its value, so its reward is compared with the value the fish kept.
    const struct {
        const char* what;
        int kind, welfareFigure, multiplierIndex;
        int reported;   // the value in message 4 (-1: the drawn boss value)
        int reward;     // -1: the drawn boss value x 100
        size_t coins;
        Fish::EffectSlot shown;  // an effect the show must hold
    } cases[] = {
        {"kind 9: a row of three gold coins", 9, -1, kMultiplier10, 5, 50, 3, Fish::EffectSlot::GoldNumber},
        {"welfare kind 6: no coins, an explosion", 6, 3, kMultiplier10, 18, 180, 0, Fish::EffectSlot::Explosion},
        {"kind 19: nine big coins and an explosion", 19, -1, kMultiplier10, 30, 300, 9, Fish::EffectSlot::Explosion},
        {"kind 21: the big-fish frame with its number", 21, -1, kMultiplier10, 40, 400, 18, Fish::EffectSlot::BigNumber},
        {"the big boss: 56 big coins and the banner", kBigBossKind, -1, kMultiplier100, -1, -1, 56,
         Fish::EffectSlot::BossBanner},
        {"kind 45 pays nothing", CatchOdds::kNoPayKind, -1, kMultiplier10, 0, 0, 56, Fish::EffectSlot::BossBanner},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both flags are static and a boss catch sets them. Without this reset the big boss case
        // would leave them set, and the kind 45 case would pass without setting them itself.
        GameScene::bSaJingbi = 0;
        GameScene::bBaoZha = false;
        Fish* f = still(c.kind, c.welfareFigure);
        ASSERT_TRUE(f->beCaught(false, static_cast<char>(c.multiplierIndex), false, false, 4, false));
        const std::vector<int> report = lastReport();
        ASSERT_EQ(report.size(), 5u);
        if (c.reported >= 0) {
            EXPECT_EQ(report[2], c.reported);
        } else {
            EXPECT_EQ(report[2], f->bossValue);
            // At the bet of 100 these limits mean a boss reward between 25000 and 50000.
            EXPECT_GE(f->bossValue, 250);
            EXPECT_LE(f->bossValue, 500);
        }
        EXPECT_EQ(f->reward, c.reward >= 0 ? c.reward : f->bossValue * 100);
        frames(42);
        EXPECT_EQ(f->coins.size(), c.coins);
        EXPECT_TRUE(f->effectNodes[static_cast<size_t>(c.shown)]);
        if (c.shown == Fish::EffectSlot::BossBanner) {
            EXPECT_TRUE(f->bossFlag);
            EXPECT_TRUE(GameScene::bSaJingbi);
            EXPECT_TRUE(GameScene::bBaoZha);
        }
        f->removeFromParent();
    }
}

TEST_F(FishCatchTest, TheVoucherFishHasItsOwnChanceAndLeavesTheTableAlone) {
    eng::KeyValueStore::instance().setInt(data::kHuafeiquan, 500);
    GameScene::fishdeadIndexCount = 12;
    int caught = 0;
    constexpr int kTries = 4000;
    for (int i = 0; i < kTries; ++i) {
        Fish* f = still(CatchOdds::kVoucherKind);
        if (f->beCaught(false, kMultiplier10, false, false, 4, false)) {
            ++caught;
            EXPECT_EQ(f->reward, 0);
        }
        f->removeFromParent();
    }
    EXPECT_EQ(GameScene::fishdeadIndexCount, 12) << "the voucher takes no threshold";
    // A chance of 1 % gives about 40 catches in 4000 tries, and the tolerance accepts 20 to 60.
    // That is a little over three standard deviations each way, so a failure by bad luck is rare.
    EXPECT_NEAR(100.0 * caught / kTries, 1.0, 0.5);
    // Every attempt is still reported, with the value 0.
    const std::vector<Received> reports = server.framesOf(net::game::kCatchReport, 100);
    ASSERT_EQ(reports.size(), static_cast<size_t>(kTries));
    // Bytes 4 and 5 are the value field, after two bytes each for the cursor and the entry.
    EXPECT_EQ(reports.front().payload[4], 0);
    EXPECT_EQ(reports.front().payload[5], 0);
}

TEST_F(FishCatchTest, ARobotsCatchIsCreditedHereAndNotReported) {
    GameScene::cGameType = 1;
    GameHallLayer::bs_moshi = 1;
    CannonLayer::RobotMoney[2] = 100;
    int caught = 0;
    // The loop stops at the first catch, so that exactly one reward is credited and the sum below
    // can be exact.
    for (int i = 0; i < 200 && caught == 0; ++i) {
        Fish* f = still(0);
        if (f->beCaught(false, kMultiplier10, false, false, 2, false)) {
            ++caught;
            EXPECT_EQ(f->catcher, 2);
        }
        f->removeFromParent();
    }
    ASSERT_EQ(caught, 1);
    // Kind 0 pays 2 times the bet of 10, so the robot in seat 2 goes from 100 to 120.
    EXPECT_EQ(CannonLayer::RobotMoney[2], 100 + 2 * 10);
    EXPECT_TRUE(server.framesOf(net::game::kCatchReport).empty());
    // A robot never catches a kind of 20 and above.
    for (int i = 0; i < 200; ++i) {
        Fish* f = still(21);
        EXPECT_FALSE(f->beCaught(false, kMultiplier10, false, false, 1, false));
        f->removeFromParent();
    }
}

TEST_F(FishCatchTest, ANetFlashRestartsInsteadOfPilingUp) {
    Fish* f = still(5);
    const int before = f->getBody()->getNumberOfRunningActions();
    f->NetShan(false);
    frames(3);
    // The second flash starts while the first still runs. If they piled up, the body would have
    // two more actions than before instead of one.
    f->NetShan(false);
    EXPECT_EQ(f->getBody()->getNumberOfRunningActions(), before + 1);
    EXPECT_TRUE(f->getBody()->getActionByTag(Fish::kFlashTag));
    // Six frames into the second flash the tint still holds, and after 13 the body is white again,
    // so the restarted flash ends between those two moments.
    frames(6);
    EXPECT_EQ(f->getBody()->getColor(), (eng::Rgb{150, 150, 150}));
    frames(7);
    EXPECT_EQ(f->getBody()->getColor(), eng::Rgb::white());
}

}  // namespace
