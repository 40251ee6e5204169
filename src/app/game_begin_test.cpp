/*
 * Opens the title screen, GameBegin, in a running scene and checks the rating prompt, the level
 * needed for the match button and the name given on a first visit. The fixture supplies the texts
 * and pictures, catches page openings in a list and shows the screen through the Conductor; the
 * tests then press menu items, step frames and read the outcome from the keys, save files and
 * child nodes. The opening count, level and name live in the stores, so a second opening within a
 * test goes on from what the first one left.
 */
#include "app/game_begin.h"

#include <gtest/gtest.h>

#include <thread>

#include "app/load_res.h"
#include "data/save_file.h"
#include "data/stored_keys.h"
#include "engine/platform/open_url.h"
#include "engine/store/key_value_store.h"
#include "hall/dialog_test_support.h"
#include "hall/gongxi.h"
#include "net/connections.h"
#include "net/hall_messages.h"
#include "net/loopback_test_support.h"
#include "state/game_statics.h"

namespace {

using net::testing::frameBytes;

class GameBeginTest : public test_support::DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        // Statics outlive a test, and the match test counts on dengluCheng being 0 until a press
        // gets through.
        resetGameStatics();
        eng::Value::Dict table = {{"denglucishu", "Rate us"},
                                  {"gamehall_level_low", "Requires level %d."},
                                  {"mission_2", "Reward: %d coins"},
                                  {"game_version", "v1"}};
        // Covers the indexes 1 to 2999, so whichever of them is drawn, the text found begins with
        // Robot, which the first-visit test looks for.
        for (int i = 1; i <= 2999; ++i) table.emplace("robotNName" + std::to_string(i), "Robot" + std::to_string(i));
        writeTable(eng::Value(std::move(table)));
        for (const char* name : {"game_begin_dj.png", "game_begin_bs.png"}) addFrame(name, {200, 80});
        // Keeps the last argument instead of starting a program and reports success. The lambda
        // captures this, so TearDown has to put the old spawner back before the fixture goes.
        previousSpawner = eng::setUrlSpawner([this](const std::vector<std::string>& argv) {
            opened.push_back(argv.back());
            return true;
        });
    }
    void TearDown() override {
        eng::setUrlSpawner(previousSpawner);
        net::hallSocket().CloseSocket();
        DialogTest::TearDown();
    }
    GameBegin* open() {
        eng::RefPtr<eng::Scene> s = GameBegin::createScene();
        eng::Conductor::instance().replaceScene(s);
        frames(1);
        // The running scene owns the layer, so the plain pointer holds only until the title is
        // left or opened again.
        return dynamic_cast<GameBegin*>(s->getChildren().front().get());
    }
    eng::KeyValueStore& kv() { return eng::KeyValueStore::instance(); }
    bool titleRuns() const {
        for (const auto& c : eng::Conductor::instance().getRunningScene()->getChildren())
            if (dynamic_cast<GameBegin*>(c.get())) return true;
        return false;
    }
    static Gongxi* dialogOf(eng::Node* node, int kind) {
        for (const auto& c : node->getChildren())
            if (auto* g = dynamic_cast<Gongxi*>(c.get()); g && g->getKind() == kind) return g;
        return nullptr;
    }
    // Calls the menu's handler directly with the item of that tag, so no touch has to be
    // simulated.
    void press(GameBegin* title, int tag) { title->menuGo(title->getStartMenu()->getChildByTag(tag)); }

    eng::Spawner previousSpawner;
    std::vector<std::string> opened;
};

TEST_F(GameBeginTest, TheRatingPromptComesOnTheFourthOpeningUntilTheRatingIsGiven) {
    for (int opening = 1; opening <= 3; ++opening) {
        GameBegin* title = open();
        EXPECT_EQ(kv().getInt(data::kDenglucishu), opening);
        EXPECT_FALSE(title->getChildByTag(GameBegin::kRatingTag)) << opening;
    }
    GameBegin* title = open();
    ASSERT_TRUE(title->getChildByTag(GameBegin::kRatingTag));

    net::testing::LoopbackPeer hallPeer;
    // The hall has to be connected before pinglun, because the rating is also reported there as a
    // message.
    ASSERT_EQ(net::hallSocket().ConnectServer("127.0.0.1", hallPeer.port()), 1);
    ASSERT_TRUE(hallPeer.accept());
    title->pinglun();
    EXPECT_FALSE(title->getChildByTag(GameBegin::kRatingTag));
    EXPECT_EQ(opened.size(), 1u) << "the store page";
    frames(1);
    EXPECT_EQ(kv().getInt(data::kDenglucishu), -1);
    const std::vector<uint8_t> sent = hallPeer.receive(net::kFrameHeaderSize + 1);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0], net::hall::kRated);

    // The reward: its coins are added; the dialog shows the text's fixed figure.
    const int before = data::readSaveFile(data::kGameMoney);
    // The amount is sent high byte first: 0x01 * 256 + 0xF4 = 256 + 244 = 500.
    hallPeer.send(frameBytes(net::hall::kMissionCoins, {0x01, 0xF4}));  // 500
    ASSERT_TRUE(framesUntil([&] { return dialogOf(title, 4) != nullptr; }));
    Gongxi* reward = dialogOf(title, 4);
    EXPECT_EQ(data::readSaveFile(data::kGameMoney), before + 500);
    EXPECT_EQ(reward->getLines().front()->getString(), "Reward: 1000 coins");

    EXPECT_FALSE(open()->getChildByTag(GameBegin::kRatingTag));
    EXPECT_EQ(kv().getInt(data::kDenglucishu), -1);
}

TEST_F(GameBeginTest, TheMatchButtonNeedsLevelFive) {
    data::writeSaveFile(data::kGamePlayerlv, 4);
    GameBegin* title = open();
    press(title, 1);
    Gongxi* low = dialogOf(title, 2);
    ASSERT_TRUE(low);
    EXPECT_EQ(low->getLines().front()->getString(), "Requires level 5.");
    seconds(1);
    EXPECT_TRUE(titleRuns());
    EXPECT_EQ(GameBegin::dengluCheng, 0);

    // The same title is pressed again without reopening it, so the level must be read at the press
    // and not when the screen is built.
    data::writeSaveFile(data::kGamePlayerlv, 5);
    press(title, 1);
    EXPECT_EQ(GameBegin::dengluCheng, 1);
    EXPECT_TRUE(title->getChildByTag(GameBegin::kWaitingTag));
    seconds(1);
    EXPECT_FALSE(titleRuns());
    EXPECT_EQ(kv().getInt(data::kBisaimoshi), 1);
}

TEST_F(GameBeginTest, TheFirstVisitGetsARobotNameAndLaterOnesGoStraightOn) {
    eng::Random::instance().seed(5);
    GameBegin* title = open();
    press(title, 0);
    // The hall's pictures come over the loading frames; the screen leaves after frame 29.
    frames(28);
    EXPECT_TRUE(titleRuns());
    // Four more make 32 frames since the press, a little past the 29 that the loading takes.
    frames(4);
    EXPECT_FALSE(titleRuns());
    EXPECT_EQ(kv().getInt(data::kBisaimoshi), 0);
    EXPECT_EQ(kv().getInt(data::kXuanzetouxiang), 1);
    const std::string name = kv().getString(data::kPlayerName);
    EXPECT_EQ(name.rfind("Robot", 0), 0u) << name;

    GameBegin* again = open();
    press(again, 0);
    seconds(1);
    EXPECT_FALSE(titleRuns());
    EXPECT_EQ(kv().getString(data::kPlayerName), name) << "the name is drawn on the first visit only";
}

}  // namespace
