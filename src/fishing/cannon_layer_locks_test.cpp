// The locked state and the unlock in place: any multiplier above the highest unlocked one is
// locked whatever selected it, and an unlock never takes a price message 8 cannot carry.
#include <gtest/gtest.h>

#include <functional>

#include "data/save_file.h"
#include "engine/base/log.h"
#include "fishing/cannon_layer.h"
#include "fishing/station_test_support.h"
#include "net/connections.h"
#include "net/loopback_test_support.h"

namespace {

using CannonLayerLocksTest = test_support::FiringStationTest;

TEST_F(CannonLayerLocksTest, AnyWayOfSelectingAnIndexAboveTheUnlockedOnesLocksIt) {
    struct Case {
        const char* what;
        int maxPao, low, high;  // "gameMaxPao.txt" and the room's range
        std::function<void(CannonLayer*)> select;
    } cases[] = {
        {"station start, nothing unlocked", 0, 1, 4, [](CannonLayer*) {}},
        {"station start, none of the room's unlocked", 3, 5, 11, [](CannonLayer*) {}},
        {"max, nothing unlocked", 0, 1, 4, [](CannonLayer* s) { s->menuMax(nullptr); }},
        {"min in a room above the unlocked ones", 3, 5, 11, [](CannonLayer* s) { s->menuMin(nullptr); }},
        {"ToMax, nothing unlocked", 0, 1, 4, [](CannonLayer* s) { s->ToMax(); }},
        {"the unlock screen's request", 0, 1, 4, [](CannonLayer* s) {
             CannonLayer::bToMax = true;
             s->updateCannonLayer(test_support::kFrame);
         }},
        {"an index set from outside", 3, 1, 20, [](CannonLayer*) { CannonLayer::_type = 7; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setPlayer(1000, 0, 1, c.maxPao);
        CannonLayer* s = addStation(0, c.low, c.high);
        c.select(s);
        GameScene::bNetOver = 0;
        EXPECT_TRUE(s->shootTo({700, 500}));
        EXPECT_EQ(shots(s), 0) << "a locked multiplier does not fire";
        EXPECT_EQ(coins(), 1000);
        ASSERT_TRUE(s->getUnlockTip());
        EXPECT_TRUE(s->getUnlockTip()->isVisible());
        s->removeFromParent();
    }
}

// Unlocking in place what the hint box offered: when the next one is not affordable the box
// goes, rather than offering again what was just bought.
TEST_F(CannonLayerLocksTest, AfterAnUnlockInPlaceTheHintOfAnUnaffordableNextOneGoes) {
    net::testing::LoopbackPeer peer;
    connect(peer);
    setPlayer(1000, 6, 2, 3);  // 6 diamonds: one unlock of 5, not two
    CannonLayer* s = addStation(0, 1, 20);
    s->updateCannonLayer(test_support::kFrame);
    ASSERT_TRUE(s->getUnlockHint());
    EXPECT_TRUE(s->getUnlockHint()->isVisible());
    s->switchCannon(s->getPlusButton());  // 2 -> 3: unlocked on the spot
    EXPECT_EQ(CannonLayer::cNowMaxPao, 3);
    EXPECT_EQ(data::readSaveFile(data::kGameZuanshi), 1);
    s->updateCannonLayer(test_support::kFrame);
    EXPECT_FALSE(s->getUnlockHint()->isVisible());
}

// A damaged table's price above 32767 would wrap in message 8 (40000 taken, +25536 reported):
// that unlock is refused and logged, and no hint offers it.
TEST_F(CannonLayerLocksTest, AnUnlockPriceMessageEightCannotCarryIsRefused) {
    eng::LogCapture log;
    eng::Value t = baseTable();
    t.set("bljs_zuanshi_4", "40000");
    writeTable(t);
    net::testing::LoopbackPeer peer;
    connect(peer);
    setPlayer(1000, 50000, 2, 3);
    CannonLayer* s = addStation(0, 1, 20);
    EXPECT_FALSE(CannonLayer::bShowJieSuo);
    s->switchCannon(s->getPlusButton());  // 2 -> 3: its price cannot travel
    EXPECT_TRUE(s->isLockedMultiplier());
    EXPECT_EQ(CannonLayer::cNowMaxPao, 2);
    EXPECT_EQ(data::readSaveFile(data::kGameZuanshi), 50000);
    EXPECT_EQ(data::readSaveFile(data::kGameMaxPao), 3);
    EXPECT_TRUE(peer.receive(10).empty()) << "no message 8";
    EXPECT_EQ(log.count("bljs_zuanshi_4 = 40000"), 1u);
}

}  // namespace
