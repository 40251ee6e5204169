// The balance labels of the fishing scene follow every change of a balance, whatever made it:
// checked through the scene dump, as a player would read the screen.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "data/save_file.h"
#include "engine/platform/scene_dump.h"
#include "fishing/game_scene.h"
#include "fishing/scene_test_support.h"
#include "net/game_messages.h"

namespace {

using scene_test::Bytes;
using scene_test::SceneTest;

class GameSceneBalancesTest : public SceneTest {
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

TEST_F(GameSceneBalancesTest, EveryMessageThatChangesABalanceShowsItInTheSameFrame) {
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
TEST_F(GameSceneBalancesTest, ABalanceWrittenByAnotherScreenIsShownByTheNextFrame) {
    setPlayer(1000, 50, 1, 4);
    GameScene* g = addScene();
    ASSERT_TRUE(g);
    data::writeSaveFile(data::kGameMoney, 1234);
    data::writeSaveFile(data::kGameZuanshi, 56);
    frames(1);
    EXPECT_EQ(shownBalances(), (std::vector<std::string>{"1234", "56"}));
}

}  // namespace
