/*
 * Synthesises pitched notes, drum hits and noise or sine sweeps as mono sample buffers, and mixes
 * such buffers into longer ones. renderVoice and renderDrum choose a recipe by enum; the recipe
 * sizes its buffer, then fills it sample by sample from oscillators, filters and an envelope.
 * Phases are counted in cycles, not radians, and filters and phases are local, so no note affects
 * the next. The exception is the caller's Rng: the noisy recipes advance it, so a repeatable
 * result needs the same calls in the same order.
 */
#include "instruments.h"

#include <algorithm>

namespace sound {
namespace {

// Vibrato that sets in after `delay` seconds, as players do.
double vibrato(double t, double rateHz, double cents, double delay) {
    // The sine below runs on t itself, so it may be anywhere in its swing when the delay ends. The
    // depth grows from zero over 0.3 s, which keeps the pitch from jumping there. With 14 cents
    // and a delay of 0.22, at t = 0.37 the depth is 7 cents, a ratio of at most about 1.004.
    if (t < delay) return 1.0;
    const double depth = std::min(1.0, (t - delay) / 0.3) * cents;
    return std::pow(2.0, depth * std::sin(kTwoPi * rateHz * t) / 1200.0);
}

// A saw and a slightly sharp pulse go through a closing low-pass; the sine is added after the
// filter, so the fundamental stays firm however far the cutoff falls.
Mono bass(double hz, double held, float vel) {
    const double release = 0.08;
    Mono out(samplesOf(held + release));
    Biquad lp;
    double ph1 = 0, ph2 = 0, ph3 = 0;
    const double step = hz / kRate;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kRate;
        // Retuned every 16 samples to save work. Sample 0 is included, so the filter is set before
        // its first use. At velocity 1 the cutoff starts at 2120 Hz and is near 919 Hz after 0.11
        // s; softer notes start duller.
        if (i % 16 == 0) lp.set(Biquad::Type::LowPass, 220 + 1900 * std::exp(-t / 0.11) * vel, 1.1);
        const float raw = 0.55f * saw(ph1, step) + 0.35f * pulse(ph2, step * 1.003, 0.5);
        const float sub = 0.6f * sine(ph3);
        out[i] = (lp.process(raw) + sub) * adsr(t, held, 0.004, 0.18, 0.72, release) * vel;
        ph1 = std::fmod(ph1 + step, 1.0);
        ph2 = std::fmod(ph2 + step * 1.003, 1.0);
        ph3 = std::fmod(ph3 + step, 1.0);
    }
    return out;
}

// Three saws close in pitch and one an octave below run through two low-passes in series. The
// different starting phases keep the saws from jumping together at the onset.
Mono pad(double hz, double held, float vel) {
    const double release = 0.9;
    Mono out(samplesOf(held + release));
    Biquad lp(Biquad::Type::LowPass, 1500, 0.6), lp2(Biquad::Type::LowPass, 2400, 0.5);
    const double detune[4] = {0.996, 1.0, 1.004, 0.5};
    const float gain[4] = {0.33f, 0.33f, 0.33f, 0.25f};
    double ph[4] = {0.1, 0.4, 0.7, 0.2};
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kRate;
        const double wobble = 1.0 + 0.0015 * std::sin(kTwoPi * 0.7 * t);
        float v = 0;
        for (int k = 0; k < 4; ++k) {
            // The wobble changes the frequency over time, so each phase has to be summed step by
            // step; computing it as frequency times t would bend the pitch more and more as t
            // grows.
            const double step = hz * detune[k] * wobble / kRate;
            v += gain[k] * saw(ph[k], step);
            ph[k] = std::fmod(ph[k] + step, 1.0);
        }
        out[i] = lp2.process(lp.process(v)) * adsr(t, held, 0.35, 0.6, 0.8, release) * vel;
    }
    return out;
}

// A sine partial that turns by a fixed angle and fades by a fixed factor each sample: the
// cheap way to run many of them.
struct Partial {
    // Phase is in cycles and tau in seconds: after tau the amplitude is down to 1/e. A partial at
    // or above 0.45 of the sample rate gets amplitude 0, so callers can ask for high harmonics
    // without them folding back as false tones.
    Partial(double hz, double amp, double tau, double phase = 0)
        : c(std::cos(kTwoPi * phase)), s(std::sin(kTwoPi * phase)), cr(std::cos(kTwoPi * hz / kRate)),
          sr(std::sin(kTwoPi * hz / kRate)), a(hz < kRate * 0.45 ? amp : 0), d(std::exp(-1.0 / (tau * kRate))) {}
    double next() {
        const double v = a * s;
        // The new cosine waits in nc because the sine on the next line still needs the old one;
        // updating c first would distort the rotation.
        const double nc = c * cr - s * sr;
        s = c * sr + s * cr;
        c = nc;
        a *= d;
        return v;
    }
    // (c, s) is the current point on the unit circle, (cr, sr) the turn made per sample, a the
    // current amplitude and d its factor per sample.
    double c, s, cr, sr, a, d;
};

// An exponential fade computed by one multiplication per sample.
struct Fade {
    explicit Fade(double tau) : d(std::exp(-1.0 / (tau * kRate))) {}
    // Returns the level before fading it, so the first call gives exactly 1.
    double next() {
        const double v = a;
        a *= d;
        return v;
    }
    double a = 1.0, d;
};

// A plucked string as a sum of harmonics that die faster the higher they are.
Mono pluck(double hz, double held, float vel, Rng& rng) {
    // Higher strings ring shorter: 440 Hz gives about 1.31 s, and anything from 1170 Hz up gives
    // 0.5 s. The buffer ends 0.6 s after the key is released or after 2.2 decays, whichever comes
    // first.
    const double decay = std::clamp(1.8 - hz / 900.0, 0.5, 1.8);
    const double length = std::min(held + 0.6, decay * 2.2);
    Mono out(samplesOf(length));
    // Harmonics reach up to about 9 kHz within limits of 3 and 12: 1000 Hz gets 9, while 440 Hz
    // would get 20 and is held to 12.
    const int harmonics = std::clamp(static_cast<int>(9000.0 / hz), 3, 12);
    // Harmonic k starts at k times this phase, which starts the same waveform at another point of
    // its period. Repeated notes differ at the onset but keep their timbre.
    const double phase0 = rng.uniform();
    std::vector<Partial> partials;
    for (int k = 1; k <= harmonics; ++k)
        partials.emplace_back(k * hz, 1.0 / std::pow(k, 1.3), decay / (1.0 + 0.9 * k), phase0 * k);
    const double stop = std::exp(-1.0 / (0.15 * kRate));
    double damp = 1.0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kRate;
        double v = 0;
        for (auto& p : partials) v += p.next();
        if (t > held) damp *= stop;  // a hand stops the string
        // The 3 ms ramp begins at 0, which hides the random starting phase; without it most notes
        // would open with a step.
        out[i] = static_cast<float>(0.7 * v * damp * std::min(1.0, t / 0.003) * vel);
    }
    return out;
}

// The modulator is added to the carrier's phase in radians, so index is the largest deviation at
// the start. It fades with indexTau, and the tone goes from bright towards a plain sine. Releasing
// the key changes nothing in the sound; held only lengthens the buffer when held + 0.05 exceeds
// length. A Bell of length 3.0 held for 4 s gets 4.05 s.
Mono fm(double hz, double held, float vel, double ratio, double index, double indexTau, double ampTau,
        double attack, double length) {
    Mono out(samplesOf(std::max(length, held + 0.05)));
    double pc = 0;
    Partial modulator(hz * ratio, index, indexTau);
    Fade level(ampTau);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kRate;
        const double mod = modulator.next();
        const double env = std::min(1.0, t / attack) * level.next();
        out[i] = static_cast<float>(std::sin(kTwoPi * pc + mod) * env * vel);
        pc += hz / kRate;
        pc -= std::floor(pc);
    }
    return out;
}

// Takes no held time, since the ring depends on pitch alone: 440 Hz gives a tau of 0.44 s and a
// buffer of 2.2 s. The overtone and knock die far sooner than the body, so they colour just the
// strike.
Mono marimba(double hz, double vel) {
    const double tau = std::clamp(0.55 - hz / 4000.0, 0.18, 0.55);
    Mono out(samplesOf(tau * 5));
    Partial body(hz, 1.0, tau), overtone(hz * 3.93, 0.28, tau * 0.18), knock(hz * 9.2, 0.2, 0.006);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kRate;
        out[i] = static_cast<float>((body.next() + overtone.next() + knock.next()) * std::min(1.0, t / 0.001) * vel);
    }
    return out;
}

// Pulse and triangle share one vibrato step and so stay locked together, without the beating of
// the detuned voices.
Mono lead(double hz, double held, float vel) {
    const double release = 0.12;
    Mono out(samplesOf(held + release));
    Biquad lp(Biquad::Type::LowPass, 3200, 0.8);
    double p1 = 0, p2 = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kRate;
        const double f = hz * vibrato(t, 5.5, 14, 0.22);
        const double step = f / kRate;
        const float v = 0.45f * pulse(p1, step, 0.32) + 0.55f * triangle(p2);
        out[i] = lp.process(v) * adsr(t, held, 0.012, 0.12, 0.78, release) * vel;
        p1 = std::fmod(p1 + step, 1.0);
        p2 = std::fmod(p2 + step, 1.0);
    }
    return out;
}

Mono flute(double hz, double held, float vel, Rng& rng) {
    const double release = 0.16;
    Mono out(samplesOf(held + release));
    Biquad breath(Biquad::Type::BandPass, hz * 2, 2.5);
    double p = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kRate;
        const double f = hz * vibrato(t, 5.0, 18, 0.18);
        // The three harmonics are taken from one phase, so vibrato moves them together.
        const double tone = std::sin(kTwoPi * p) + 0.22 * std::sin(2 * kTwoPi * p) + 0.07 * std::sin(3 * kTwoPi * p);
        const float air = breath.process(rng.bipolar()) * 0.35f;
        const double puff = 1.0 + 0.6 * std::exp(-t / 0.04);  // the chiff of the attack
        out[i] = static_cast<float>((tone + air * puff) * adsr(t, held, 0.045, 0.1, 0.85, release) * vel);
        p = std::fmod(p + f / kRate, 1.0);
    }
    return out;
}

Mono organ(double hz, double held, float vel) {
    const double release = 0.1;
    Mono out(samplesOf(held + release));
    const double weights[4] = {1.0, 0.55, 0.3, 0.18};
    std::vector<Partial> partials;
    // A time constant of 1e9 seconds makes the fade negligible, leaving the note's shape to adsr
    // and the tremolo, which moves between 0.88 and 1.
    for (int k = 0; k < 4; ++k) partials.emplace_back(hz * (k + 1), weights[k], 1e9);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kRate;
        double v = 0;
        for (auto& p : partials) v += p.next();
        const double tremolo = 1.0 - 0.12 * (0.5 + 0.5 * std::sin(kTwoPi * 6.2 * t));
        out[i] = static_cast<float>(0.5 * v * tremolo * adsr(t, held, 0.008, 0.05, 0.9, release) * vel);
    }
    return out;
}

Mono brass(double hz, double held, float vel) {
    const double release = 0.15;
    Mono out(samplesOf(held + release));
    Biquad lp;
    double p1 = 0, p2 = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kRate;
        // The cutoff opens from 500 Hz over 70 ms and then stays: at 3100 Hz for velocity 1, at
        // 2710 Hz for 0.5. As in bass, sample 0 sets the filter before its first use.
        if (i % 16 == 0) lp.set(Biquad::Type::LowPass, 500 + 2600 * std::min(1.0, t / 0.07) * (0.7 + 0.3 * vel), 1.2);
        const double f = hz * vibrato(t, 5.2, 10, 0.3);
        const float v = 0.5f * saw(p1, f / kRate) + 0.5f * saw(p2, f * 1.005 / kRate);
        out[i] = lp.process(v) * adsr(t, held, 0.03, 0.12, 0.8, release) * vel;
        p1 = std::fmod(p1 + f / kRate, 1.0);
        p2 = std::fmod(p2 + f * 1.005 / kRate, 1.0);
    }
    return out;
}

}  // namespace

// Only Pluck and Flute draw from rng, so swapping another voice for one of them shifts the random
// numbers of everything rendered afterwards.
Mono renderVoice(Voice voice, double hz, double held, float velocity, Rng& rng) {
    switch (voice) {
        case Voice::Bass: return bass(hz, held, velocity);
        case Voice::Pad: return pad(hz, held, velocity);
        case Voice::Pluck: return pluck(hz, held, velocity, rng);
        case Voice::Bell: return fm(hz, held, velocity, 3.5, 2.2, 0.35, 1.1, 0.002, 3.0);
        case Voice::Marimba: return marimba(hz, velocity);
        case Voice::SteelPan: return fm(hz, held, velocity * 0.9f, 2.0, 1.5, 0.22, 0.55, 0.003, 2.0);
        case Voice::Lead: return lead(hz, held, velocity);
        case Voice::Flute: return flute(hz, held, velocity, rng);
        case Voice::Organ: return organ(hz, held, velocity);
        case Voice::Brass: return brass(hz, held, velocity);
    }
    // Reached only by a value outside the enum; the empty buffer mixes as silence.
    return {};
}

Mono glide(double seconds, double fromHz, double toHz, double tau, double attack) {
    Mono out(samplesOf(seconds));
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kRate;
        // Equal times give equal musical intervals: from 400 to 1600 Hz the halfway point is 800,
        // not 1000. Both frequencies must be above zero, because their ratio is raised to a power.
        const double f = fromHz * std::pow(toHz / fromHz, std::min(1.0, t / seconds));
        out[i] = static_cast<float>(std::sin(kTwoPi * phase) * std::min(1.0, t / attack) * std::exp(-t / tau));
        phase = std::fmod(phase + f / kRate, 1.0);
    }
    return out;
}

Mono noiseSweep(double seconds, double fromHz, double toHz, double q, double tau, Rng& rng) {
    Mono out(samplesOf(seconds));
    Biquad bp;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kRate;
        // The centre moves by the same geometric rule as in glide, in steps of 16 samples
        // beginning with the first.
        if (i % 16 == 0) bp.set(Biquad::Type::BandPass, fromHz * std::pow(toHz / fromHz, std::min(1.0, t / seconds)), q);
        out[i] = bp.process(rng.bipolar()) * static_cast<float>(std::min(1.0, t / 0.004) * std::exp(-t / tau)) * 2.5f;
    }
    return out;
}

Mono renderDrum(Drum drum, float vel, Rng& rng) {
    switch (drum) {
        case Drum::Kick: {
            Mono out(samplesOf(0.45));
            double phase = 0;
            for (size_t i = 0; i < out.size(); ++i) {
                const double t = double(i) / kRate;
                // The pitch drops from 163 Hz towards 48 and is near 90 after 35 ms; this fall
                // gives the thump.
                const double f = 48 + 115 * std::exp(-t / 0.035);
                const double click = 0.25 * std::exp(-t / 0.002);
                out[i] = static_cast<float>((std::sin(kTwoPi * phase) * std::exp(-t / 0.16) + click) * vel);
                // The phase needs no wrapping here, as 0.45 s adds up to only about 26 cycles.
                phase += f / kRate;
            }
            return out;
        }
        case Drum::Snare: {
            Mono out(samplesOf(0.3));
            Biquad bp(Biquad::Type::BandPass, 2200, 0.7), hp(Biquad::Type::HighPass, 600, 0.7);
            for (size_t i = 0; i < out.size(); ++i) {
                const double t = double(i) / kRate;
                // The pitch is fixed, so the sine can be taken straight from t without a running
                // phase.
                const double tone = std::sin(kTwoPi * 185 * t) * std::exp(-t / 0.045);
                const double noise = hp.process(bp.process(rng.bipolar())) * 3.0 * std::exp(-t / 0.085);
                out[i] = static_cast<float>((0.55 * tone + noise) * vel);
            }
            return out;
        }
        case Drum::HatClosed:
        case Drum::HatOpen: {
            // Open and closed hats differ only in decay, and the length follows it: 0.132 s closed
            // and 0.96 s open, where about 0.25% of the level is left.
            const double tau = drum == Drum::HatClosed ? 0.022 : 0.16;
            Mono out(samplesOf(tau * 6));
            Biquad hp(Biquad::Type::HighPass, 7500, 0.8), peak(Biquad::Type::Peak, 10500, 1.5, 6);
            for (size_t i = 0; i < out.size(); ++i) {
                const double t = double(i) / kRate;
                out[i] = peak.process(hp.process(rng.bipolar())) * static_cast<float>(std::exp(-t / tau) * vel);
            }
            return out;
        }
        case Drum::Clap: {
            Mono out(samplesOf(0.35));
            Biquad bp(Biquad::Type::BandPass, 1300, 1.1);
            for (size_t i = 0; i < out.size(); ++i) {
                const double t = double(i) / kRate;
                // Three quick hands, then the room.
                double env = std::exp(-t / 0.08) * 0.6;
                // Each hand starts at 1 and is down to about 16% when the next one lands 11 ms
                // later, so the three stay distinct.
                for (double at : {0.0, 0.011, 0.022})
                    if (t >= at) env += std::exp(-(t - at) / 0.006);
                out[i] = bp.process(rng.bipolar()) * static_cast<float>(env * 2.2 * vel);
            }
            return out;
        }
        case Drum::Shaker: {
            Mono out(samplesOf(0.12));
            Biquad hp(Biquad::Type::HighPass, 5200, 0.7);
            for (size_t i = 0; i < out.size(); ++i) {
                const double t = double(i) / kRate;
                // The 12 ms rise makes a soft swish where the hats strike at full level.
                const double env = std::min(1.0, t / 0.012) * std::exp(-t / 0.03);
                out[i] = hp.process(rng.bipolar()) * static_cast<float>(env * vel);
            }
            return out;
        }
        case Drum::Tom: {
            Mono out(samplesOf(0.5));
            double phase = 0;
            for (size_t i = 0; i < out.size(); ++i) {
                const double t = double(i) / kRate;
                const double f = 95 + 70 * std::exp(-t / 0.06);
                out[i] = static_cast<float>(std::sin(kTwoPi * phase) * std::exp(-t / 0.18) * vel);
                phase += f / kRate;
            }
            return out;
        }
        case Drum::Rim: return fm(1650, 0.01, vel, 1.48, 1.2, 0.01, 0.022, 0.0005, 0.12);
        case Drum::Crash: {
            Mono out(samplesOf(2.2));
            Biquad hp(Biquad::Type::HighPass, 3500, 0.6);
            for (size_t i = 0; i < out.size(); ++i) {
                const double t = double(i) / kRate;
                // The ring fades here and again with the noise below, so its effective time
                // constant is about 0.26 s and the noise outlasts it.
                const double ring = 0.15 * (std::sin(kTwoPi * 5230 * t) + std::sin(kTwoPi * 7190 * t)) * std::exp(-t / 0.5);
                out[i] = static_cast<float>((hp.process(rng.bipolar()) + ring) * std::exp(-t / 0.55) * vel);
            }
            return out;
        }
    }
    return {};
}

void addTo(Stereo& dst, const Mono& src, size_t offset, float gain, float pan) {
    // Constant-power pan.
    const double angle = (std::clamp(pan, -1.f, 1.f) + 1.0) * std::numbers::pi / 4.0;
    // The factor sqrt(2) makes the centre neutral: pan 0 gives an angle of pi/4 and a gain of 1 on
    // both sides. Hard left gives about 1.41 and 0, so a panned sound can peak higher than its
    // source.
    const float gl = static_cast<float>(std::cos(angle) * std::sqrt(2.0)) * gain;
    const float gr = static_cast<float>(std::sin(angle) * std::sqrt(2.0)) * gain;
    // The size is compared before subtracting because an unsigned difference would wrap around.
    // With 1000 samples in dst and an offset of 900, a source of 300 adds its first 100; an offset
    // at or past the end adds nothing.
    const size_t n = std::min(src.size(), dst.size() > offset ? dst.size() - offset : 0);
    for (size_t i = 0; i < n; ++i) {
        dst.left[offset + i] += src[i] * gl;
        dst.right[offset + i] += src[i] * gr;
    }
}

void addTo(Mono& dst, const Mono& src, size_t offset, float gain) {
    const size_t n = std::min(src.size(), dst.size() > offset ? dst.size() - offset : 0);
    for (size_t i = 0; i < n; ++i) dst[offset + i] += src[i] * gain;
}

}  // namespace sound
