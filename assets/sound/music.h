#pragma once
// Renders scores into finished stereo music.

#include "composer.h"

namespace sound {

// The loop of `spec`, exactly one period long and seamless: its last sample runs on into its
// first, reverb and ringing notes included (the score is played twice through the effects
// and the second pass is kept).
Stereo renderLoop(const TrackSpec& spec);

// Plays `score` once, with its tail, through the same instruments and effects.
Stereo renderOnce(const Score& score, double bpm, uint32_t seed);

}  // namespace sound
