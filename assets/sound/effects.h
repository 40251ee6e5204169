#pragma once
// The sound effects of the game, each synthesised from a short recipe.

#include <functional>
#include <string>
#include <vector>

#include "dsp.h"

namespace sound {

struct EffectRecipe {
    std::string name;  // file name in "music/", e.g. "coin1.mp3"
    float peak;        // loudness of the finished effect: frequent ones stay quieter
    std::function<Mono(Rng&)> make;
};

const std::vector<EffectRecipe>& effectRecipes();

// Brings `m` to peak `peak`, with a short fade at each end so that no effect starts or stops
// on a click.
void finishEffect(Mono& m, float peak);

}  // namespace sound
