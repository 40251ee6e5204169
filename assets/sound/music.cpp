#include "music.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace sound {
namespace {

struct Mix {
    float gain, pan, reverb, echo;
};

// Balance of the parts; the pan of arpeggios and pads alternates for width.
Mix mixOf(Part part) {
    switch (part) {
        case Part::Melody: return {0.30f, 0.0f, 0.28f, 0.20f};
        case Part::Arp: return {0.15f, 0.35f, 0.34f, 0.08f};
        case Part::Pad: return {0.075f, 0.45f, 0.50f, 0.0f};
        case Part::Bass: return {0.34f, 0.0f, 0.02f, 0.0f};
        case Part::Drums: return {0.0f, 0.0f, 0.0f, 0.0f};
    }
    return {};
}

Mix mixOf(Drum drum) {
    switch (drum) {
        case Drum::Kick: return {0.55f, 0.0f, 0.03f, 0};
        case Drum::Snare: return {0.30f, 0.05f, 0.16f, 0};
        case Drum::HatClosed: return {0.11f, 0.3f, 0.05f, 0};
        case Drum::HatOpen: return {0.08f, 0.3f, 0.10f, 0};
        case Drum::Clap: return {0.26f, -0.05f, 0.20f, 0};
        case Drum::Shaker: return {0.10f, -0.35f, 0.08f, 0};
        case Drum::Tom: return {0.34f, -0.15f, 0.12f, 0};
        case Drum::Rim: return {0.16f, 0.2f, 0.12f, 0};
        case Drum::Crash: return {0.14f, -0.2f, 0.15f, 0};
    }
    return {};
}

// How loud each instrument comes out of the synthesiser, to even them out.
float loudness(Voice v) {
    switch (v) {
        case Voice::Bass: return 1.0f;
        case Voice::Pad: return 1.0f;
        case Voice::Pluck: return 0.9f;
        case Voice::Bell: return 0.75f;
        case Voice::Marimba: return 0.95f;
        case Voice::SteelPan: return 0.85f;
        case Voice::Lead: return 0.8f;
        case Voice::Flute: return 0.85f;
        case Voice::Organ: return 0.7f;
        case Voice::Brass: return 0.75f;
    }
    return 1.0f;
}

// Notes repeat a lot (arpeggios, bass lines): each distinct one is synthesised once.
class NoteCache {
public:
    explicit NoteCache(uint32_t seed) : m_rng(seed) {}
    const Mono& voice(Voice v, int pitch, double seconds, float vel) {
        const auto key = std::make_tuple(static_cast<int>(v), pitch, static_cast<int>(std::lround(seconds * 100)),
                                         static_cast<int>(std::lround(vel * 20)));
        auto it = m_voices.find(key);
        if (it == m_voices.end())
            it = m_voices.emplace(key, renderVoice(v, midiToHz(pitch), std::get<2>(key) / 100.0, std::get<3>(key) / 20.0f, m_rng)).first;
        return it->second;
    }
    const Mono& drum(Drum d, float vel, int variant) {
        const auto key = std::make_tuple(static_cast<int>(d), static_cast<int>(std::lround(vel * 20)), variant % 3);
        auto it = m_drums.find(key);
        if (it == m_drums.end()) it = m_drums.emplace(key, renderDrum(d, std::get<1>(key) / 20.0f, m_rng)).first;
        return it->second;
    }

private:
    Rng m_rng;
    std::map<std::tuple<int, int, int, int>, Mono> m_voices;
    std::map<std::tuple<int, int, int>, Mono> m_drums;
};

struct Buses {
    Stereo dry, reverb, echo;
    explicit Buses(size_t n) : dry(n), reverb(n), echo(n) {}
    void add(const Mono& sound, size_t at, const Mix& mix, float gain, float pan) {
        addTo(dry, sound, at, mix.gain * gain, pan);
        if (mix.reverb > 0) addTo(reverb, sound, at, mix.gain * gain * mix.reverb, pan);
        if (mix.echo > 0) addTo(echo, sound, at, mix.gain * gain * mix.echo, pan);
    }
};

// Lays the score into the buses, once or at each of `copies` periods.
void perform(const Score& score, double bpm, uint32_t seed, size_t period, int copies, Buses& buses) {
    const double secondsPerBeat = 60.0 / bpm;
    NoteCache cache(seed);
    int alternate = 0;
    for (const auto& n : score.notes) {
        const Mix mix = mixOf(n.part);
        const Mono& sound = cache.voice(n.voice, n.pitch, n.length * secondsPerBeat, n.velocity);
        const float pan = mix.pan * (alternate++ % 2 ? 1.f : -1.f);
        const size_t at = samplesOf(n.beat * secondsPerBeat);
        for (int c = 0; c < copies; ++c) buses.add(sound, at + c * period, mix, loudness(n.voice), pan);
    }
    int variant = 0;
    for (const auto& h : score.hits) {
        const Mix mix = mixOf(h.drum);
        const Mono& sound = cache.drum(h.drum, h.velocity, variant++);
        const size_t at = samplesOf(h.beat * secondsPerBeat);
        for (int c = 0; c < copies; ++c) buses.add(sound, at + c * period, mix, 1.0f, mix.pan);
    }
}

// Runs the effects over the buses and returns samples [from, from + count) of the mix.
Stereo finish(Buses& buses, double bpm, size_t from, size_t count) {
    Reverb reverb;
    Echo echo(samplesOf(0.75 * 60.0 / bpm), 0.33f, 3800);  // a dotted eighth
    Biquad lowCutL(Biquad::Type::HighPass, 32, 0.7), lowCutR(Biquad::Type::HighPass, 32, 0.7);
    Stereo out(count);
    for (size_t i = 0; i < from + count && i < buses.dry.size(); ++i) {
        float rl, rr, el, er;
        reverb.process(buses.reverb.left[i], buses.reverb.right[i], rl, rr);
        echo.process(buses.echo.left[i], buses.echo.right[i], el, er);
        const float l = lowCutL.process(buses.dry.left[i] + rl * 0.9f + el * 0.7f);
        const float r = lowCutR.process(buses.dry.right[i] + rr * 0.9f + er * 0.7f);
        if (i >= from) {
            out.left[i - from] = l;
            out.right[i - from] = r;
        }
    }
    softClip(out, 1.1f);
    const float peak = peakOf(out);
    if (peak > 0) scale(out, 0.8f / peak);
    return out;
}

// Where the file starts within the loop. A loop cut at its first downbeat restarts on that
// beat's attack: at every repeat the quiet end of the last bar steps straight into the loudest
// moment, which is heard as a cut. The file starts a little after the attack instead, at the
// steadiest sample of a short window in the downbeat's sustain, so its end runs on into its
// start like any other moment of the music (the attack plays just before the file ends).
size_t seamOffset(const Stereo& loop, double bpm) {
    const size_t n = loop.size(), w = samplesOf(0.005);
    const size_t first = samplesOf(0.02), last = std::min(samplesOf(0.12), samplesOf(0.45 * 60.0 / bpm));
    if (n < 4 * last) return 0;
    auto energy = [&](const Mono& ch, size_t from) {
        double e = 0;
        for (size_t i = 0; i < w; ++i) e += double(ch[from + i]) * ch[from + i];
        return std::sqrt(e / w);
    };
    // Among the samples where the level carries on, the one where the waveform moves least.
    size_t best = first;
    double bestLevel = 1e9, bestStep = 1e9;
    for (size_t k = first; k <= last; ++k) {
        double level = 0, step = 0;
        for (const Mono* ch : {&loop.left, &loop.right}) {
            const double before = energy(*ch, k - w), after = energy(*ch, k);
            level = std::max(level, std::max(before, after) / std::max(1e-4, std::min(before, after)));
            step += std::fabs((*ch)[k] - (*ch)[k - 1]);
        }
        const bool steady = level < 1.15, bestSteady = bestLevel < 1.15;
        if ((steady && (!bestSteady || step < bestStep)) || (!steady && !bestSteady && level < bestLevel))
            best = k, bestLevel = level, bestStep = step;
    }
    return best;
}

Stereo rotated(const Stereo& s, size_t k) {
    Stereo out(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        out.left[i] = s.left[(i + k) % s.size()];
        out.right[i] = s.right[(i + k) % s.size()];
    }
    return out;
}

}  // namespace

Stereo renderLoop(const TrackSpec& spec) {
    const Stereo loop = renderPeriods(spec, 2);
    return rotated(loop, seamOffset(loop, spec.bpm));
}

Stereo renderPeriods(const TrackSpec& spec, int periods) {
    const Score score = compose(spec);
    const size_t period = samplesOf(score.beats * 60.0 / spec.bpm);
    Buses buses(periods * period);
    perform(score, spec.bpm, spec.seed, period, periods, buses);
    return finish(buses, spec.bpm, (periods - 1) * period, period);
}

Stereo renderOnce(const Score& score, double bpm, uint32_t seed) {
    const size_t length = samplesOf(score.beats * 60.0 / bpm + 2.5);
    Buses buses(length);
    perform(score, bpm, seed, 0, 1, buses);
    Stereo out = finish(buses, bpm, 0, length);
    // Fade the very end so the last ring does not stop on a step.
    const size_t fade = samplesOf(0.3);
    for (size_t i = 0; i < fade && i < length; ++i) {
        const float g = static_cast<float>(i) / fade;
        out.left[length - 1 - i] *= g;
        out.right[length - 1 - i] *= g;
    }
    return out;
}

}  // namespace sound
