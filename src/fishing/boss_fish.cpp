/*
 * Maps boss kinds to their current appearance numbers and builds animation names from them.
 */
#include "fishing/boss_fish.h"

#include <cstdio>

#include "state/game_scene_state.h"


std::string BossFish::animationName(int appearance) {
    char name[64];
    // In set 0, appearance 64 gives "fish_animationkq_0_24".
    std::snprintf(name, sizeof name, "fish_animationkq_%d_%d", set, appearance - 40);
    return name;
}

int BossFish::appearanceOf(int kind) {
    if (kind == 24) return GameSceneState::SmallBossId;
    if (kind == 25) return GameSceneState::BigBossId;
    return 0;
}
