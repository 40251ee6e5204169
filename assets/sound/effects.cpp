/*
 * Renders the game's short mono effects from layered synthetic sounds. Each recipe pairs a file
 * name and a peak level with a function that draws its randomness from the generator it is given.
 * The functions build a first layer and mix others over it with put, at offsets in seconds.
 * effectRecipes builds the table once, and finishEffect trims a rendered buffer, fades its ends
 * and scales it to a peak. After that scaling, the gains inside a recipe matter only as a balance
 * between its layers.
 */
#include "effects.h"

#include <algorithm>

#include "instruments.h"

namespace sound {
namespace {

Mono silence(double seconds) { return Mono(samplesOf(seconds), 0.f); }

// Grows dst before mixing, so a late layer is never cut off and an empty dst is a valid start.
// `at` must not be negative, since it becomes an unsigned sample offset.
void put(Mono& dst, const Mono& src, double at, float gain = 1.f) {
    const size_t offset = samplesOf(at);
    if (dst.size() < offset + src.size()) dst.resize(offset + src.size(), 0.f);
    addTo(dst, src, offset, gain);
}

Mono note(Voice v, double midi, double held, float vel, Rng& rng) { return renderVoice(v, midiToHz(midi), held, vel, rng); }

// Noise through a sweeping band-pass that swells and fades: a whoosh.
Mono whoosh(double seconds, double fromHz, double toHz, double q, Rng& rng) {
    Mono out(samplesOf(seconds));
    Biquad bp;
    for (size_t i = 0; i < out.size(); ++i) {
        const double u = double(i) / out.size();
        // Sweeps by equal ratios, as the ear hears pitch: from 300 to 3600 Hz the midpoint is
        // about 1039 Hz. The filter is retuned every 16 samples to save trigonometry and keeps its
        // memory, so the steps don't restart it.
        if (i % 16 == 0) bp.set(Biquad::Type::BandPass, fromHz * std::pow(toHz / fromHz, u), q);
        // The sine arch starts from zero, is loudest in the middle and fades out again; the factor
        // 3 makes up for the energy the narrow band removes.
        out[i] = bp.process(rng.bipolar()) * static_cast<float>(std::pow(std::sin(std::numbers::pi * u), 1.5) * 3.0);
    }
    return out;
}

// Noise through a closing low-pass: the roar of an explosion.
Mono rumble(double seconds, double fromHz, double toHz, double tau, Rng& rng) {
    Mono out(samplesOf(seconds));
    Biquad lp, lp2;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kRate;
        if (i % 16 == 0) {
            // The two low-passes in series cut more steeply than one; the second sits half as high
            // again as the first.
            const double f = fromHz * std::pow(toHz / fromHz, std::min(1.0, t / seconds));
            lp.set(Biquad::Type::LowPass, f, 0.8);
            lp2.set(Biquad::Type::LowPass, f * 1.5, 0.7);
        }
        // Rises in 3 ms to avoid a click, then falls to about 37% every tau seconds.
        out[i] = lp2.process(lp.process(rng.bipolar())) * static_cast<float>(std::min(1.0, t / 0.003) * std::exp(-t / tau) * 2.0);
    }
    return out;
}

// A bent sine: a spring or a rubber band.
Mono boing(double seconds, double hz, double wobbleHz, double depth, double tau) {
    Mono out(samplesOf(seconds));
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kRate;
        // The wobble dies sooner than the loudness, so the pitch settles on hz while the sound can
        // still be heard.
        const double f = hz + depth * std::sin(kTwoPi * wobbleHz * t) * std::exp(-t / (tau * 0.8));
        out[i] = static_cast<float>((std::sin(kTwoPi * phase) + 0.3 * std::sin(2 * kTwoPi * phase)) *
                                    std::min(1.0, t / 0.004) * std::exp(-t / tau));
        // Adds up the phase step by step, because computing it as f * t would make it jump when f
        // changes. Wrapping at 1 is seamless, since both partials complete whole cycles there.
        phase = std::fmod(phase + f / kRate, 1.0);
    }
    return out;
}

// An inharmonic metal ring: gong, cymbal-like bell, the clang of a coin.
Mono metal(double hz, double seconds, double tau, double brightness) {
    Mono out(samplesOf(seconds));
    // Ratios that are not whole numbers keep the partials from blending into one clear musical
    // note.
    const double ratios[5] = {1.0, 1.47, 2.09, 2.56, 3.42};
    const double amps[5] = {1.0, 0.6, 0.45, 0.3, 0.2};
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kRate;
        double v = 0;
        // Higher partials start weaker and fade faster. With brightness 0.8 the fifth begins at
        // 0.2 * 0.41 = 0.08 and decays 3.8 times as fast as the first.
        for (int k = 0; k < 5; ++k)
            v += amps[k] * std::pow(brightness, k) * std::sin(kTwoPi * hz * ratios[k] * t) * std::exp(-t * (1 + k * 0.7) / tau);
        out[i] = static_cast<float>(v * std::min(1.0, t / 0.002));
    }
    return out;
}

// A coin: two quick bright pings.
Mono ping(double hz, double tau) {
    // After five time constants the level is below 1%, so little is lost by stopping there.
    Mono out(samplesOf(tau * 5));
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kRate;
        // The overtone has an extra, faster decay, which gives a bright strike and a purer ring.
        const double v = std::sin(kTwoPi * hz * t) + 0.35 * std::sin(kTwoPi * hz * 2.76 * t) * std::exp(-t / (tau * 0.3));
        out[i] = static_cast<float>(v * std::min(1.0, t / 0.001) * std::exp(-t / tau));
    }
    return out;
}

Mono bubbles(int count, double seconds, double lowHz, double highHz, Rng& rng) {
    Mono out = silence(seconds);
    for (int i = 0; i < count; ++i) {
        const double f = rng.between(lowHz, highHz);
        // Each bubble gets its own pitch, start and level. `seconds` must be more than 0.06, or
        // the start could be negative.
        put(out, glide(0.05, f, f * 1.8, 0.018), rng.between(0, seconds - 0.06), static_cast<float>(rng.between(0.25, 0.5)));
    }
    return out;
}

Mono splash(double seconds, double fromHz, double toHz, double tau, Rng& rng) {
    Mono out = noiseSweep(seconds, fromHz, toHz, 0.9, tau, rng);
    // The bubbles begin slightly after the noise, so the result lasts at least 0.03 s longer than
    // `seconds`.
    put(out, bubbles(5, seconds, 500, 1400, rng), 0.03, 0.8f);
    return out;
}

// `strum` is the delay in seconds between one note and the next; 0 strikes them together. Each
// note enters at 0.6 to hold down the sum.
Mono chord(Voice v, std::initializer_list<double> notes, double held, float vel, double strum, Rng& rng) {
    Mono out;
    double at = 0;
    for (double n : notes) {
        put(out, note(v, n, held, vel, rng), at, 0.6f);
        at += strum;
    }
    return out;
}

// Notes that last longer than `step` overlap and are mixed, not cut. The run's next free slot is
// the number of notes times `step`, which several recipes use to place their final chord.
Mono arpeggio(Voice v, std::initializer_list<double> notes, double step, double held, float vel, Rng& rng) {
    Mono out;
    double at = 0;
    for (double n : notes) {
        put(out, note(v, n, held, vel, rng), at);
        at += step;
    }
    return out;
}

Mono fishDeath(double fromHz, double toHz, int pops, Rng& rng) {
    Mono out = glide(0.22, fromHz, toHz, 0.08);
    // The bubble layer outlasts the falling tone, so the sound ends in stray pops.
    put(out, bubbles(pops, 0.35, 700, 1600, rng), 0.04, 0.9f);
    return out;
}

Mono explosion(double seconds, Rng& rng) {
    Mono out = rumble(seconds, 4200, 160, seconds * 0.35, rng);
    // A falling bass tone gives the blast its weight, and the short noise after it adds the crack.
    put(out, glide(seconds * 0.8, 85, 32, seconds * 0.3, 0.008), 0, 1.4f);
    put(out, noiseSweep(0.08, 3000, 1500, 0.7, 0.02, rng), 0, 0.5f);
    // Has to follow the last layer, so that the whole sum is saturated together. The bass enters
    // at 1.4 and would otherwise dominate the peak.
    softClip(out, 1.3f);
    // A blast swells over a few milliseconds; a harder edge only makes the encoder overshoot.
    for (size_t i = 0; i < samplesOf(0.01) && i < out.size(); ++i) out[i] *= static_cast<float>(i) / samplesOf(0.01);
    return out;
}

// The lambdas capture nothing, so they remain valid in the table after this function returns.
std::vector<EffectRecipe> makeRecipes() {
    std::vector<EffectRecipe> r;
    auto add = [&](std::string name, float peak, std::function<Mono(Rng&)> make) {
        r.push_back({std::move(name), peak, std::move(make)});
    };

    // Interface clicks, one of four at random on every button.
    add("button1.mp3", 0.6f, [](Rng& g) {
        Mono m = glide(0.07, 1900, 1250, 0.014, 0.0005);
        put(m, noiseSweep(0.02, 5000, 4000, 2, 0.004, g), 0, 0.5f);
        return m;
    });
    add("button2.mp3", 0.6f, [](Rng&) { return glide(0.1, 480, 1500, 0.03); });
    add("button3.mp3", 0.55f, [](Rng& g) {
        Mono m = noiseSweep(0.05, 4200, 3000, 3, 0.008, g);
        put(m, glide(0.05, 2600, 2300, 0.01, 0.0005), 0, 0.8f);
        return m;
    });
    add("button4.mp3", 0.6f, [](Rng& g) { return note(Voice::Marimba, 84, 0.1, 0.9f, g); });

    // Cards sliding in and out of the match hall.
    add("LeftAndRightGlueScreenPopUp.mp3", 0.7f, [](Rng& g) {
        Mono m = whoosh(0.45, 300, 3600, 1.6, g);
        put(m, glide(0.4, 300, 900, 0.2, 0.03), 0.02, 0.25f);
        return m;
    });
    add("LeftAndRightGlueScreenPopDown.mp3", 0.7f, [](Rng& g) {
        // The same sound as the card sliding in, with both sweeps reversed.
        Mono m = whoosh(0.45, 3600, 300, 1.6, g);
        put(m, glide(0.4, 900, 300, 0.2, 0.03), 0.02, 0.25f);
        return m;
    });
    add("bs_room_xiangq1.mp3", 0.75f, [](Rng& g) { return arpeggio(Voice::Bell, {88, 92, 95, 100}, 0.06, 0.3, 0.8f, g); });
    add("bs_room_xiangq.mp3", 0.75f, [](Rng&) { return boing(0.5, 260, 9, 120, 0.2); });
    add("bs_fapai.mp3", 0.65f, [](Rng& g) {
        Mono m = noiseSweep(0.12, 2600, 1800, 1.2, 0.03, g);
        put(m, glide(0.06, 170, 120, 0.02), 0.005, 0.6f);
        return m;
    });

    // Fish deaths, by size.
    add("die11.mp3", 0.7f, [](Rng& g) { return fishDeath(950, 480, 3, g); });
    add("die22.mp3", 0.7f, [](Rng& g) { return fishDeath(620, 260, 4, g); });
    add("die33.mp3", 0.7f, [](Rng& g) {
        Mono m = glide(0.12, 1250, 720, 0.05);
        put(m, noiseSweep(0.15, 2500, 900, 1, 0.05, g), 0.02, 0.5f);
        return m;
    });
    add("die44.mp3", 0.7f, [](Rng& g) {
        Mono m = glide(0.14, 760, 380, 0.06);
        // A second, lower fall enters at 0.12 s, so the pitch drops in two stages.
        put(m, glide(0.14, 620, 300, 0.06), 0.12);
        put(m, bubbles(3, 0.3, 700, 1400, g), 0.05, 0.7f);
        return m;
    });
    add("die555.mp3", 0.75f, [](Rng& g) {
        Mono m = splash(0.5, 2200, 600, 0.15, g);
        put(m, glide(0.3, 420, 180, 0.12), 0, 0.8f);
        return m;
    });
    add("die600.mp3", 0.75f, [](Rng& g) {
        Mono m = splash(0.5, 2000, 700, 0.15, g);
        put(m, note(Voice::Bell, 86, 0.2, 0.7f, g), 0.05, 0.6f);
        return m;
    });
    add("die03.mp3", 0.8f, [](Rng& g) {
        // A deep call of a big sea creature.
        Mono m = boing(1.1, 180, 4.5, 25, 0.45);
        put(m, splash(0.8, 1600, 400, 0.3, g), 0.05, 0.7f);
        return m;
    });
    add("die04.mp3", 0.75f, [](Rng& g) {
        Mono m = splash(0.6, 1800, 500, 0.2, g);
        put(m, glide(0.35, 300, 900, 0.15), 0.1, 0.6f);
        return m;
    });
    add("die05.mp3", 0.8f, [](Rng& g) {
        Mono m = splash(0.8, 1500, 300, 0.3, g);
        // The drum sits at the very start, giving the splash a hard impact.
        put(m, renderDrum(Drum::Kick, 0.9f, g), 0, 0.8f);
        return m;
    });
    add("die06.mp3", 0.85f, [](Rng& g) {
        Mono m = splash(1.0, 1500, 300, 0.35, g);
        put(m, chord(Voice::Brass, {55, 59, 62, 67}, 0.6, 0.85f, 0.0, g), 0.08, 0.8f);
        return m;
    });
    add("die07.mp3", 0.75f, [](Rng& g) {
        Mono m = bubbles(12, 0.8, 500, 1800, g);
        put(m, noiseSweep(0.4, 1200, 3000, 1, 0.12, g), 0, 0.5f);
        return m;
    });
    add("die08.mp3", 0.8f, [](Rng& g) {
        Mono m = splash(0.7, 1800, 400, 0.25, g);
        put(m, chord(Voice::Marimba, {72, 76, 79}, 0.3, 0.8f, 0.04, g), 0.05, 0.9f);
        return m;
    });

    // Welfare catches: a little fanfare for a triple.
    add("threekillone.mp3", 0.85f, [](Rng& g) {
        Mono m = arpeggio(Voice::Brass, {67, 72, 76}, 0.11, 0.1, 0.85f, g);
        // Three notes 0.11 s apart start at 0, 0.11 and 0.22, so 0.33 puts the long top note on
        // the next step of the rhythm. The crash shares its onset.
        put(m, note(Voice::Brass, 79, 0.6, 0.95f, g), 0.33);
        put(m, renderDrum(Drum::Crash, 0.6f, g), 0.33, 0.5f);
        return m;
    });
    add("threekilltwo.mp3", 0.85f, [](Rng& g) {
        Mono m = arpeggio(Voice::SteelPan, {74, 78, 81, 86}, 0.08, 0.12, 0.85f, g);
        // Four steps of 0.08 s end at 0.32, where the chord takes over.
        put(m, chord(Voice::Brass, {62, 66, 69, 74}, 0.55, 0.9f, 0.0, g), 0.32, 0.9f);
        return m;
    });

    // End of a match: a gong, then one of four result jingles.
    add("matchoverkq0.mp3", 0.85f, [](Rng& g) {
        Mono m = metal(98, 2.6, 1.1, 0.8);
        put(m, rumble(0.6, 900, 200, 0.2, g), 0, 0.4f);
        return m;
    });
    add("matchoverkq1.mp3", 0.85f, [](Rng& g) {
        Mono m = arpeggio(Voice::Brass, {60, 64, 67}, 0.14, 0.12, 0.85f, g);
        // Lands on the step after the run, 3 * 0.14 = 0.42 s, and adds the upper octave to the
        // same three notes.
        put(m, chord(Voice::Brass, {60, 64, 67, 72}, 0.8, 0.95f, 0.0, g), 0.42);
        return m;
    });
    add("matchoverkq2.mp3", 0.85f, [](Rng& g) {
        Mono m = arpeggio(Voice::Marimba, {72, 74, 76, 79, 81, 84}, 0.07, 0.1, 0.85f, g);
        // The six-note run would continue at 0.42 s; the chord waits 0.03 s more and is lightly
        // strummed.
        put(m, chord(Voice::Marimba, {72, 76, 79, 84}, 0.4, 0.9f, 0.02, g), 0.45);
        return m;
    });
    add("matchoverkq3.mp3", 0.85f, [](Rng& g) {
        Mono m = arpeggio(Voice::Bell, {91, 88, 84, 86, 88}, 0.12, 0.2, 0.8f, g);
        // Five steps of 0.12 s lead to the high final note at 0.6 s.
        put(m, note(Voice::Bell, 96, 0.6, 0.9f, g), 0.6);
        return m;
    });
    add("matchoverkq4.mp3", 0.85f, [](Rng& g) {
        Mono m = chord(Voice::Brass, {58, 62, 65, 70}, 0.25, 0.9f, 0.0, g);
        // Every note of the first chord moves up two semitones. The first is held for 0.25 s, so
        // the second, at 0.3 s, is a fresh attack, which the kick and crash reinforce.
        put(m, chord(Voice::Brass, {60, 64, 67, 72}, 0.9, 1.0f, 0.0, g), 0.3);
        put(m, renderDrum(Drum::Kick, 1.0f, g), 0.3);
        put(m, renderDrum(Drum::Crash, 0.8f, g), 0.3, 0.6f);
        return m;
    });

    // The cannon.
    add("qiehuanbeishu.mp3", 0.6f, [](Rng& g) {
        Mono m = renderDrum(Drum::Rim, 0.8f, g);
        put(m, glide(0.1, 600, 1250, 0.05), 0.03, 0.7f);
        return m;
    });
    add("shootok21.mp3", 0.5f, [](Rng& g) {
        Mono m = glide(0.14, 1500, 480, 0.05, 0.001);
        put(m, noiseSweep(0.03, 3000, 1500, 1, 0.006, g), 0, 0.6f);
        return m;
    });
    add("shootok22.mp3", 0.5f, [](Rng& g) {
        // The three shots share one shape and peak and differ in pitch, with this one the lowest
        // and the next the highest.
        Mono m = glide(0.14, 1300, 420, 0.05, 0.001);
        put(m, noiseSweep(0.03, 2600, 1400, 1, 0.006, g), 0, 0.6f);
        return m;
    });
    add("shootok23.mp3", 0.5f, [](Rng& g) {
        Mono m = glide(0.15, 1700, 560, 0.05, 0.001);
        put(m, noiseSweep(0.03, 3400, 1700, 1, 0.006, g), 0, 0.6f);
        return m;
    });
    add("shootok1.mp3", 0.8f, [](Rng& g) {
        // The scope cannon: a deep thump and a rush of water.
        Mono m = glide(0.3, 110, 45, 0.1);
        // The rush starts just after the thump and swells, so the two don't compete at the onset.
        put(m, whoosh(0.45, 700, 2600, 1.2, g), 0.02, 0.6f);
        return m;
    });
    add("shootok3.mp3", 0.75f, [](Rng& g) {
        // The laser: a falling, buzzing zap.
        Mono m(samplesOf(0.6));
        double phase = 0;
        for (size_t i = 0; i < m.size(); ++i) {
            const double t = double(i) / kRate;
            // Falls from 2200 to 250 Hz by equal ratios, passing about 742 Hz halfway through. The
            // 0.6 s must match the buffer length for the sweep to end at 250.
            const double f = 2200 * std::pow(250.0 / 2200.0, t / 0.6);
            // The inner 31 Hz sine pushes the phase back and forth by up to 2 radians, which
            // spreads a plain tone into a buzz.
            const double buzz = std::sin(kTwoPi * phase + 2.0 * std::sin(kTwoPi * 31 * t));
            m[i] = static_cast<float>(buzz * std::min(1.0, t / 0.003) * std::exp(-t / 0.22));
            // The phase has to be accumulated here too, because the frequency changes with every
            // sample.
            phase = std::fmod(phase + f / kRate, 1.0);
        }
        put(m, noiseSweep(0.3, 6000, 2000, 1.5, 0.08, g), 0, 0.3f);
        return m;
    });
    add("shootpia.mp3", 0.5f, [](Rng& g) {
        Mono m = noiseSweep(0.08, 1900, 1200, 1.2, 0.018, g);
        put(m, glide(0.08, 720, 380, 0.025), 0, 0.8f);
        return m;
    });
    add("net.mp3", 0.6f, [](Rng& g) {
        Mono m = whoosh(0.22, 900, 4200, 1.1, g);
        put(m, splash(0.3, 1800, 700, 0.08, g), 0.12, 0.6f);
        return m;
    });
    add("boom.mp3", 0.75f, [](Rng& g) { return explosion(1.4, g); });
    add("changecannon.mp3", 0.65f, [](Rng& g) {
        Mono m = renderDrum(Drum::Rim, 0.9f, g);
        Mono servo(samplesOf(0.22));
        double phase = 0;
        for (size_t i = 0; i < servo.size(); ++i) {
            const double t = double(i) / kRate;
            const double f = 180 + 220 * t / 0.22;
            // The half sine starts and ends the motor tone at silence, so it needs no other fade.
            // pulse takes the current phase step to smooth its edges at the changing pitch.
            servo[i] = pulse(phase, f / kRate, 0.3) * static_cast<float>(std::sin(std::numbers::pi * t / 0.22) * 0.35);
            phase = std::fmod(phase + f / kRate, 1.0);
        }
        put(m, servo, 0.03);
        // The motor runs from 0.03 to 0.25 s; this click follows it like a part locking into
        // place.
        put(m, renderDrum(Drum::Rim, 1.0f, g), 0.27);
        return m;
    });

    // Coins.
    add("coin1.mp3", 0.55f, [](Rng&) {
        Mono m = ping(1976, 0.09);
        // The higher ping enters while the first still rings, so the two blend.
        put(m, ping(2637, 0.14), 0.07);
        return m;
    });
    add("kqcoin4.mp3", 0.65f, [](Rng& g) {
        Mono m;
        // Eight pings at a steady 0.055 s spacing, the last at 0.385 s; only pitch and loudness
        // are random.
        for (int i = 0; i < 8; ++i) put(m, ping(g.between(2000, 3200), 0.07), i * 0.055, static_cast<float>(g.between(0.6, 1.0)));
        return m;
    });
    add("kqcoin3.mp3", 0.65f, [](Rng& g) {
        Mono m;
        // A fixed rise of 2100, 2350, 2600 and 2850 Hz, unlike the random shower above.
        for (int i = 0; i < 4; ++i) put(m, ping(2100 + 250 * i, 0.08), i * 0.06, 0.8f);
        put(m, noiseSweep(0.2, 6000, 4000, 1, 0.05, g), 0, 0.15f);
        return m;
    });

    // Progress and rewards.
    add("lvup.mp3", 0.85f, [](Rng& g) {
        Mono m = arpeggio(Voice::Marimba, {72, 76, 79, 84, 88}, 0.08, 0.12, 0.85f, g);
        // The run's five steps of 0.08 s end at 0.4, where the brass enters; the bells follow 0.05
        // s later, above both.
        put(m, chord(Voice::Brass, {60, 64, 67, 72}, 0.7, 0.9f, 0.0, g), 0.4, 0.9f);
        put(m, arpeggio(Voice::Bell, {96, 100, 103}, 0.05, 0.2, 0.5f, g), 0.45, 0.5f);
        return m;
    });
    add("jiesuo.mp3", 0.8f, [](Rng& g) {
        Mono m = renderDrum(Drum::Rim, 1.0f, g);
        put(m, renderDrum(Drum::Rim, 0.7f, g), 0.06);
        // Continues the even 0.06 s spacing of the two clicks.
        put(m, chord(Voice::Bell, {88, 95}, 0.4, 0.8f, 0.05, g), 0.12);
        return m;
    });
    add("goumai_suc.mp3", 0.8f, [](Rng& g) {
        Mono m = metal(1400, 0.5, 0.25, 0.9);
        put(m, noiseSweep(0.1, 5000, 3000, 1, 0.03, g), 0, 0.6f);
        put(m, chord(Voice::Bell, {84, 88, 91, 96}, 0.4, 0.8f, 0.03, g), 0.1);
        return m;
    });
    add("deadgirl.mp3", 0.8f, [](Rng& g) {
        // A shimmering harp run and a bell chord: something magical was caught.
        Mono m = arpeggio(Voice::Pluck, {67, 69, 72, 74, 76, 79, 81, 84, 86, 88, 91, 93}, 0.04, 0.3, 0.7f, g);
        // Twelve notes at 0.04 s take 0.48 s, so the chord falls on the next step of the run.
        put(m, chord(Voice::Bell, {79, 84, 88, 91}, 0.6, 0.7f, 0.0, g), 0.48, 0.8f);
        return m;
    });
    add("Bigdie01.mp3", 0.85f, [](Rng& g) {
        Mono m = explosion(1.6, g);
        // The first chord waits until the blast has begun to fade, and the higher, longer one
        // resolves it at 0.7 s.
        put(m, chord(Voice::Brass, {55, 59, 62, 67}, 0.3, 0.9f, 0.0, g), 0.35, 0.7f);
        put(m, chord(Voice::Brass, {60, 64, 67, 72}, 1.0, 1.0f, 0.0, g), 0.7, 0.8f);
        // Coins fall from 0.8 to 1.61 s, over the held second chord.
        for (int i = 0; i < 10; ++i) put(m, ping(g.between(2000, 3300), 0.07), 0.8 + i * 0.09, 0.35f);
        return m;
    });
    return r;
}

}  // namespace

// The order matters: trimming decides where the fades go, and scaling comes last because a fade
// may lower the loudest sample. Silent input keeps its length and skips the scaling.
void finishEffect(Mono& m, float peak) {
    // Ringing tails end where they fall below -60 dB of the peak.
    const float floor = peakOf(m) * 0.001f;
    size_t end = m.size();
    while (end > 0 && std::fabs(m[end - 1]) < floor) --end;
    // Keeps 10 ms after the last audible sample where the buffer has them, so that the 5 ms
    // fade-out falls in the quiet tail.
    m.resize(std::min(m.size(), end + samplesOf(0.01)));
    // Limited to the buffer's length for very short sounds. An empty buffer gives zero for both,
    // so the loops and their divisions never run.
    const size_t in = std::min(m.size(), samplesOf(0.001)), out = std::min(m.size(), samplesOf(0.005));
    for (size_t i = 0; i < in; ++i) m[i] *= static_cast<float>(i) / in;
    // Counts back from the end: the last sample is multiplied by 0, so the sound stops without a
    // click.
    for (size_t i = 0; i < out; ++i) m[m.size() - 1 - i] *= static_cast<float>(i) / out;
    const float p = peakOf(m);
    if (p > 0) scale(m, peak / p);
}

// The table is built on the first call and kept, so the returned reference stays valid between
// calls.
const std::vector<EffectRecipe>& effectRecipes() {
    static const std::vector<EffectRecipe> recipes = makeRecipes();
    return recipes;
}

}  // namespace sound
