#pragma once
// Boss fish pictures. A run shows one of three boss-fish sets, and a boss on screen is
// drawn by its appearance number (64 to 85, GameScene::SmallBossId / BigBossId); the title
// screen builds the animations of every set member it uses.

#include <string>

#include "state/boss_fish_state.h"

class BossFish : public BossFishState {
public:
    // "fish_animationkq_<set>_<appearance - 40>": the boss swimming.
    static std::string animationName(int appearance);
    // The appearance number of a boss kind (24 small, 25 big); 0 for other kinds.
    static int appearanceOf(int kind);
};
