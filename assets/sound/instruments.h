#pragma once
// Synthesised instruments. Each renders one note or hit into a new mono buffer that starts at
// the note's onset and includes its release tail.

#include "dsp.h"

namespace sound {

enum class Voice {
    Bass,      // round synth bass with a filter pluck
    Pad,       // soft detuned strings
    Pluck,     // harp-like string
    Bell,      // glassy FM bell
    Marimba,   // wooden bars
    SteelPan,  // bright island drum
    Lead,      // square-ish lead with vibrato
    Flute,     // breathy sine lead
    Organ,     // drawbar organ
    Brass,     // brass stab with an opening filter
};

enum class Drum { Kick, Snare, HatClosed, HatOpen, Clap, Shaker, Tom, Rim, Crash };

// `held` is how long the key is down, in seconds; the tail follows.
Mono renderVoice(Voice voice, double hz, double held, float velocity, Rng& rng);
Mono renderDrum(Drum drum, float velocity, Rng& rng);

// Noise shaped by a band-pass filter sweeping from `fromHz` to `toHz` with an exponential
// fade of time constant `tau`: whooshes, splashes and sprays.
Mono noiseSweep(double seconds, double fromHz, double toHz, double q, double tau, Rng& rng);
// A sine whose frequency glides exponentially from `fromHz` to `toHz` over `seconds`,
// faded with time constant `tau`: pops, zaps, bloops.
Mono glide(double seconds, double fromHz, double toHz, double tau, double attack = 0.002);

// Adds `src` into `dst` at `offset` samples with a gain and a pan (-1 left .. 1 right).
void addTo(Stereo& dst, const Mono& src, size_t offset, float gain, float pan);
void addTo(Mono& dst, const Mono& src, size_t offset, float gain);

}  // namespace sound
