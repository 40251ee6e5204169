/*
 * Maps a boss kind to an appearance number, and that number with the shared set to an animation
 * name.
 */
#include "fishing/boss_fish.h"

#include <cstdio>

#include "fishing/game_scene.h"

int BossFish::set = 0;

std::string BossFish::animationName(int appearance) {
    char name[64];
    // Appearance 64 in set 1 gives "fish_animationkq_1_24".
    std::snprintf(name, sizeof name, "fish_animationkq_%d_%d", set, appearance - 40);
    return name;
}

int BossFish::appearanceOf(int kind) {
    if (kind == 24) return GameScene::SmallBossId;
    if (kind == 25) return GameScene::BigBossId;
    return 0;
}
