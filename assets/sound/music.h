#pragma once
// Renders scores into finished stereo music.

#include "composer.h"

namespace sound {

// The loop of `spec`, exactly one period long and seamless: its last sample runs on into its
// first, reverb and ringing notes included (the score is played twice through the effects
// and the second pass is kept). It starts a few hundredths of a second after the first
// downbeat, in that beat's sustain, so that the repeat does not fall on an attack.
Stereo renderLoop(const TrackSpec& spec);

// The last of `periods` passes of the loop through the effects (renderLoop uses two; a third
// changes nothing once every tail has wrapped round).
Stereo renderPeriods(const TrackSpec& spec, int periods);

// Plays `score` once, with its tail, through the same instruments and effects.
Stereo renderOnce(const Score& score, double bpm, uint32_t seed);

}  // namespace sound
