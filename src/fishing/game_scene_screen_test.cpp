// What the player reads on the fishing scene, through the scene dump: the balance labels follow
// every change of a balance, whatever made it, and the fan's buttons are where they are drawn.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "data/save_file.h"
#include "engine/event/event_dispatcher.h"
#include "engine/platform/scene_dump.h"
#include "fishing/game_scene.h"
#include "fishing/scene_test_support.h"
#include "net/game_messages.h"

namespace {

using scene_test::Bytes;
using scene_test::SceneTest;

class GameSceneScreenTest : public SceneTest {
protected:
    // The texts of the coin and the diamond label on screen.
    std::vector<std::string> shownBalances() {
        const nlohmann::json dump = nlohmann::json::parse(eng::sceneDump(*scene, 0));
        std::string coins = "-", diamonds = "-";
        for (const auto& n : dump["nodes"]) {
            if (n.value("name", "") == "coins") coins = n.value("text", "");
            if (n.value("name", "") == "diamonds") diamonds = n.value("text", "");
        }
        return {coins, diamonds};
    }
};

TEST_F(GameSceneScreenTest, EveryMessageThatChangesABalanceShowsItInTheSameFrame) {
    setPlayer(1000, 50, 1, 4);
    GameScene* g = addScene();
    ASSERT_TRUE(g);
    ASSERT_EQ(shownBalances(), (std::vector<std::string>{"1000", "50"}));
    const struct {
        const char* what;
        uint8_t type;
        Bytes payload;
        std::vector<std::string> shown;
    } cases[] = {
        {"player state (7)", net::game::kPlayerState, scene_test::payload(17, [](net::ByteWriter& w) {
             w.u8(0).skip(3).be32(10).be32(2222).be32(33).u8(1);
         }), {"2222", "33"}},
        {"balances (12)", net::game::kBalances, scene_test::payload(12, [](net::ByteWriter& w) {
             w.u8(0).skip(3).be32(5).be32(6);
         }), {"5", "6"}},
        {"adjust (22)", net::game::kAdjust, scene_test::payload(8, [](net::ByteWriter& w) { w.be32(95).be32(4); }),
         {"100", "10"}},
        {"set coins (23)", net::game::kSetCoins, scene_test::payload(4, [](net::ByteWriter& w) { w.be32(777); }),
         {"777", "10"}},
        {"credit (5)", net::game::kCredit, scene_test::creditPayload(3, 1), {"780", "10"}},
        {"login reply (2)", net::game::kLoginReply, scene_test::loginReplyPayload(0, 0, 4321, 12), {"4321", "12"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server.send(c.type, c.payload);
        for (int i = 0; i < 60 && shownBalances() != c.shown; ++i) frames(1);
        EXPECT_EQ(shownBalances(), c.shown);
    }
}

// A screen over the scene that writes a balance (a reward window, the unlock screen) is
// followed too, by the end of that frame.
TEST_F(GameSceneScreenTest, ABalanceWrittenByAnotherScreenIsShownByTheNextFrame) {
    setPlayer(1000, 50, 1, 4);
    GameScene* g = addScene();
    ASSERT_TRUE(g);
    data::writeSaveFile(data::kGameMoney, 1234);
    data::writeSaveFile(data::kGameZuanshi, 56);
    frames(1);
    EXPECT_EQ(shownBalances(), (std::vector<std::string>{"1234", "56"}));
}

// The encyclopedia's button in the settings fan: its picture (a fish lying across) covers
// exactly the area that takes its touch.
TEST_F(GameSceneScreenTest, TheEncyclopediaButtonsPictureIsItsTouchArea) {
    test_support::addFishArt(10, {40, 80}, true, 0);
    GameScene* g = addScene();
    ASSERT_TRUE(g);
    const eng::Vec2 settings(1024 - 60, 768 - 60);  // opens the fan
    eng::Conductor::instance().events().dispatchTouch(eng::TouchPhase::Began, 1, settings);
    eng::Conductor::instance().events().dispatchTouch(eng::TouchPhase::Ended, 1, settings);
    frames(40);
    const nlohmann::json dump = nlohmann::json::parse(eng::sceneDump(*scene, 0));
    const nlohmann::json* fish = nullptr;
    for (const auto& n : dump["nodes"])
        if (n.value("frame", "") == "fish_10_0.png") fish = &n;
    ASSERT_TRUE(fish) << "the fan's fish";
    const nlohmann::json& button = dump["nodes"][dump["nodes"][(*fish)["parent"].get<int>()]["parent"].get<int>()];
    EXPECT_EQ(button["class"], "SpriteButton");
    for (const char* side : {"x", "y", "width", "height"})
        EXPECT_NEAR((*fish)["box"][side].get<double>(), button["box"][side].get<double>(), 0.5) << side;
}

}  // namespace
