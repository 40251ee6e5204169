#include "state/game_statics.h"

#include <gtest/gtest.h>

#include "state/boss_fish_state.h"
#include "state/fish_layer_state.h"
#include "state/game_scene_state.h"
#include "state/static_data_state.h"

namespace {

// The holders' values come back to what a fresh process has, whatever a test left there.
TEST(GameStatics, TheResetRestoresTheStartValuesOfTheHolders) {
    BossFishState::set = 2;
    FishLayerState::bDingping = true;
    StaticDataState::roomread = 7;
    GameSceneState::loginSent();
    GameSceneState::markNetLost();
    resetGameStatics();
    EXPECT_EQ(BossFishState::set, 0);
    EXPECT_FALSE(FishLayerState::bDingping);
    EXPECT_EQ(StaticDataState::roomread, -1);
    EXPECT_EQ(GameSceneState::iLogin, 0);
    EXPECT_TRUE(GameSceneState::reportsOpen());
}

}  // namespace
