#pragma once
// Signal building blocks of the sound generator: buffers, oscillators, filters, envelopes,
// delay and reverb. Everything runs at one sample rate and is deterministic.

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace sound {

inline constexpr int kRate = 44100;
inline constexpr double kTwoPi = 2.0 * std::numbers::pi;

using Mono = std::vector<float>;

struct Stereo {
    Mono left, right;
    Stereo() = default;
    explicit Stereo(size_t n) : left(n, 0.f), right(n, 0.f) {}
    size_t size() const { return left.size(); }
};

inline size_t samplesOf(double seconds) { return static_cast<size_t>(std::lround(seconds * kRate)); }

double midiToHz(double note);

// A small fixed generator, so that every build makes the same sounds.
class Rng {
public:
    explicit Rng(uint32_t seed) : m_state(seed * 2654435761u + 0x9e3779b9u) {
        if (m_state == 0) m_state = 1;
    }
    uint32_t next() {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return m_state;
    }
    double uniform() { return next() / 4294967296.0; }          // [0, 1)
    float bipolar() { return static_cast<float>(uniform() * 2.0 - 1.0); }  // [-1, 1)
    int below(int n) { return n <= 0 ? 0 : static_cast<int>(next() % static_cast<uint32_t>(n)); }
    bool chance(double p) { return uniform() < p; }
    double between(double lo, double hi) { return lo + (hi - lo) * uniform(); }

private:
    uint32_t m_state;
};

// Band-limited oscillators; `phase` in cycles [0, 1), `step` the phase advance per sample.
float saw(double phase, double step);
float pulse(double phase, double step, double width);
inline float sine(double phase) { return static_cast<float>(std::sin(kTwoPi * phase)); }
float triangle(double phase);

// A biquad filter (the usual audio cookbook forms).
class Biquad {
public:
    enum class Type { LowPass, HighPass, BandPass, Peak };
    Biquad() = default;
    Biquad(Type type, double hz, double q, double gainDb = 0) { set(type, hz, q, gainDb); }
    void set(Type type, double hz, double q, double gainDb = 0);
    float process(float x) {
        const double y = m_b0 * x + m_z1;
        m_z1 = m_b1 * x - m_a1 * y + m_z2;
        m_z2 = m_b2 * x - m_a2 * y;
        return static_cast<float>(y);
    }

private:
    double m_b0 = 1, m_b1 = 0, m_b2 = 0, m_a1 = 0, m_a2 = 0, m_z1 = 0, m_z2 = 0;
};

// One-pole low-pass, cheap enough to move its corner every sample.
class OnePole {
public:
    void setHz(double hz) { m_a = static_cast<float>(1.0 - std::exp(-kTwoPi * hz / kRate)); }
    float process(float x) { return m_y += m_a * (x - m_y); }

private:
    float m_a = 1.f, m_y = 0.f;
};

// Attack-decay-sustain-release level at time t of a note held for `held` seconds.
float adsr(double t, double held, double attack, double decay, double sustain, double release);

// A stereo reverb of comb and all-pass filters (a small room that suits water).
class Reverb {
public:
    explicit Reverb(double roomSize = 0.78, double damping = 0.35);
    void process(float inL, float inR, float& outL, float& outR);

private:
    struct Comb {
        std::vector<float> buffer;
        size_t index = 0;
        float store = 0;
    };
    struct AllPass {
        std::vector<float> buffer;
        size_t index = 0;
    };
    Comb m_combs[2][8];
    AllPass m_allPasses[2][4];
    float m_feedback, m_damp;
};

// A stereo echo with its own low-pass in the loop; times in samples.
class Echo {
public:
    Echo(size_t delaySamples, float feedback, double toneHz);
    void process(float inL, float inR, float& outL, float& outR);

private:
    std::vector<float> m_left, m_right;
    size_t m_index = 0;
    float m_feedback;
    OnePole m_toneL, m_toneR;
};

// Levels.
float peakOf(const Mono& m);
float peakOf(const Stereo& s);
double rmsOf(const Mono& m);
void scale(Mono& m, float gain);
void scale(Stereo& s, float gain);
// Gentle saturation that keeps the sum of many voices from clipping hard.
void softClip(Mono& m, float drive);
void softClip(Stereo& s, float drive);

}  // namespace sound
