#include "app/load_res.h"

#include <gtest/gtest.h>

#include <thread>

#include "net/retry_pace.h"

#include "app/room_loading.h"
#include "engine/store/key_value_store.h"
#include "hall/dialog_test_support.h"
#include "hall/gongxi.h"
#include "net/connections.h"
#include "net/game_messages.h"
#include "net/loopback_test_support.h"
#include "state/game_scene_state.h"
#include "state/game_statics.h"
#include "state/logo_state.h"

namespace {

using net::testing::frameBytes;

// Message 2 with rank `rank` (1216 bytes, or `length` when given).
std::vector<uint8_t> loginReply(int32_t rank, size_t length = 1216) {
    std::vector<uint8_t> p(1216, 0);
    for (int i = 0; i < 4; ++i) p[1204 + i] = static_cast<uint8_t>(rank >> (24 - 8 * i));
    p.resize(length);
    return p;
}

class LoadResScreenTest : public test_support::DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        resetGameStatics();
        writeTable(eng::Value::dict({{"tips1", "Tip one"}, {"firstInTip", "Downloading"}, {"firstInTip4", "No Wi-Fi"}}));
        LogoState::gGIpStr = "127.0.0.1";
        LogoState::gGPortStr = std::to_string(game.port());
        setHallRoom(1);
    }
    void TearDown() override {
        net::gameSocket().CloseSocket();
        DialogTest::TearDown();
    }
    LoadRes* open() {
        opened = LoadRes::createScene();
        eng::Conductor::instance().replaceScene(opened);
        frames(1);
        EXPECT_TRUE(game.accept());
        return dynamic_cast<LoadRes*>(opened->getChildren().front().get());
    }
    // The loading screen's scene is no longer the running one (the test holds it).
    bool sceneLeft() const { return eng::Conductor::instance().getRunningScene() != opened.get(); }

    net::testing::LoopbackPeer game;
    eng::RefPtr<eng::Scene> opened;
};

TEST_F(LoadResScreenTest, StepsRunOnePerTickAndTheSceneWaitsForTheLoginReply) {
    LoadRes* screen = open();
    // Login (1) and keep-alive (13) went out.
    const std::vector<uint8_t> sent = game.receive(net::kFrameHeaderSize + 91 + net::kFrameHeaderSize + 1);
    ASSERT_GE(sent.size(), net::kFrameHeaderSize);
    EXPECT_EQ(sent[0], net::game::kLogin);
    EXPECT_EQ(sent[net::kFrameHeaderSize + 91], net::game::kKeepAlive);

    // 0.02 s ticks at 60 frames a second: five steps in six frames.
    frames(6);
    EXPECT_EQ(screen->getStep(), 5);
    EXPECT_EQ(screen->getBarValue(), 40);
    // Every step done, no reply yet: the bar stays at 95 and the screen waits.
    seconds(1);
    EXPECT_GT(screen->getStep(), LoadRes::kStepsBeforeScene);
    EXPECT_EQ(screen->getBarValue(), 95);
    EXPECT_FALSE(screen->isReady());

    // A reply shorter than its layout is not one.
    game.send(frameBytes(net::game::kLoginReply, loginReply(7, 1000)));
    EXPECT_FALSE(framesUntil([&] { return screen->isReady(); }, 30));
    game.send(frameBytes(net::game::kLoginReply, loginReply(7)));
    ASSERT_TRUE(framesUntil([&] { return screen->isReady(); }));
    EXPECT_EQ(GameSceneState::iRank, 7);
    EXPECT_TRUE(GameSceneState::bLoginAnswered);
    frames(2);
    EXPECT_EQ(screen->getBarValue(), 100);
    seconds(0.9f);
    EXPECT_FALSE(sceneLeft()) << "the scene opens one second after the last step";
    seconds(0.2f);
    EXPECT_TRUE(sceneLeft());
}

TEST_F(LoadResScreenTest, WhatFollowsTheLoginReplyIsLeftForTheFishingScene) {
    LoadRes* screen = open();
    game.send(net::testing::concat({frameBytes(net::game::kLoginReply, loginReply(1)),
                                    frameBytes(net::game::kAdjust, std::vector<uint8_t>(8, 0))}));
    ASSERT_TRUE(framesUntil([&] { return screen->isReady(); }));
    frames(30);
    const std::optional<net::Frame> next = [] {
        net::FrameTaker scene(net::gameSocket(), {net::game::kAdjust});
        return scene.poll();
    }();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->type, net::game::kAdjust);
}

TEST_F(LoadResScreenTest, ALostConnectionStopsTheStepsAndAReconnectionStartsThemOver) {
    LoadRes* screen = open();
    frames(6);
    ASSERT_EQ(screen->getStep(), 5);
    game.closeClient();
    ASSERT_TRUE(framesUntil([&] { return screen->isReconnectShown(); }));
    const int stoppedAt = screen->getStep();
    frames(20);
    EXPECT_EQ(screen->getStep(), stoppedAt);
    // After 60 ticks and a second it connects again, logs in again and starts from step 0.
    std::this_thread::sleep_for(net::RetryPace::kMinGap);
    ASSERT_TRUE(framesUntil([&] { return game.accept(1); }, 120));
    frames(1);
    EXPECT_LE(screen->getStep(), 2);
    EXPECT_EQ(game.receive(1)[0], net::game::kLogin);
}

TEST_F(LoadResScreenTest, NoWifiForADownloadAsksAndContinuingRepeatsTheStep) {
    setHallRoom(5);  // a package room not installed yet
    LoadRes* screen = open();
    ASSERT_TRUE(screen->getDownloadLabel());
    EXPECT_EQ(screen->getDownloadLabel()->getString(), "Downloading");
    frames(8);
    const int step = screen->getStep();
    LoadRes::hasWifi = 0;
    frames(1);
    EXPECT_EQ(LoadRes::hasWifi, -1);
    auto* dialog = dynamic_cast<Gongxi*>(screen->getChildByTag(LoadRes::kDialogTag));
    ASSERT_TRUE(dialog);
    frames(10);
    EXPECT_EQ(screen->getStep(), step) << "the steps wait under the dialog";
    screen->jixuGame();
    EXPECT_FALSE(screen->getChildByTag(LoadRes::kDialogTag));
    EXPECT_EQ(screen->getStep(), step - 1);  // the step the warning interrupted runs again
    frames(3);  // two ticks: the repeated step and the next
    EXPECT_EQ(screen->getStep(), step + 1);
}

}  // namespace
