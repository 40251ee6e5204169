/*
 * Generates, filters and levels audio samples. The oscillators are pure functions of a phase that
 * the caller advances, whereas Biquad, Reverb and Echo remember earlier samples, so each signal
 * needs its own instance, fed in order. Reverb and Echo return only the processed sound, and
 * mixing it with the dry signal is up to the caller. The functions at the end work in place on
 * whole buffers or measure them.
 */
#include "dsp.h"

#include <algorithm>

namespace sound {
namespace {

// The polyBLEP correction that removes the worst aliasing of a hard edge.
double blep(double t, double dt) {
    // Only the samples within one step of the edge are changed. The correction runs from -1 to 0
    // just after the edge and from 0 to 1 just before it.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

}  // namespace

double midiToHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// At phase 0 the plain ramp gives -1 and the correction -1, so the result is 0, the middle of the
// jump.
float saw(double phase, double step) { return static_cast<float>(2.0 * phase - 1.0 - blep(phase, step)); }

float pulse(double phase, double step, double width) {
    double v = phase < width ? 1.0 : -1.0;
    v += blep(phase, step);
    // Shifts the phase so that the falling edge at `width` lands on 0, where blep expects an edge;
    // the sign is reversed because this edge goes down.
    v -= blep(std::fmod(phase + 1.0 - width, 1.0), step);
    return static_cast<float>(v);
}

float triangle(double phase) { return static_cast<float>(phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase); }

void Biquad::set(Type type, double hz, double q, double gainDb) {
    // Keeps the corner below half the sample rate and above zero, where the formulas break down.
    hz = std::clamp(hz, 10.0, kRate * 0.45);
    const double w = kTwoPi * hz / kRate, c = std::cos(w), s = std::sin(w), alpha = s / (2.0 * q);
    // Only Peak uses the gain. It enters both numerator and denominator, hence 40 rather than 20:
    // the two together give the full gain at the centre.
    const double A = std::pow(10.0, gainDb / 40.0);
    double b0 = 1, b1 = 0, b2 = 0, a0 = 1, a1 = 0, a2 = 0;
    switch (type) {
        case Type::LowPass: b0 = (1 - c) / 2; b1 = 1 - c; b2 = (1 - c) / 2; a0 = 1 + alpha; a1 = -2 * c; a2 = 1 - alpha; break;
        case Type::HighPass: b0 = (1 + c) / 2; b1 = -(1 + c); b2 = (1 + c) / 2; a0 = 1 + alpha; a1 = -2 * c; a2 = 1 - alpha; break;
        case Type::BandPass: b0 = alpha; b1 = 0; b2 = -alpha; a0 = 1 + alpha; a1 = -2 * c; a2 = 1 - alpha; break;
        case Type::Peak:
            b0 = 1 + alpha * A; b1 = -2 * c; b2 = 1 - alpha * A;
            a0 = 1 + alpha / A; a1 = -2 * c; a2 = 1 - alpha / A;
            break;
    }
    // Dividing by a0 spares process() that term. The filter's memory is left alone, so the corner
    // can be swept while a sound is running.
    m_b0 = b0 / a0; m_b1 = b1 / a0; m_b2 = b2 / a0; m_a1 = a1 / a0; m_a2 = a2 / a0;
}

// Times of zero are fine: a zero attack, decay or release skips the branch that would divide by
// it.
float adsr(double t, double held, double attack, double decay, double sustain, double release) {
    auto before = [&](double u) {
        if (u < attack) return u / attack;
        if (u < attack + decay) return 1.0 - (1.0 - sustain) * (u - attack) / decay;
        return sustain;
    };
    if (t < 0) return 0.f;
    if (t < held) return static_cast<float>(before(t));
    const double r = t - held;
    if (r >= release) return 0.f;
    // Fades from the level reached at key-up, not from the sustain level: with an attack of 0.1 s
    // and a note held 0.05 s, the release starts at 0.5.
    return static_cast<float>(before(held) * (1.0 - r / release));
}

// The feedback must stay below 1 or the combs grow without end; a roomSize of 1 gives 0.98.
Reverb::Reverb(double roomSize, double damping)
    : m_feedback(static_cast<float>(0.7 + 0.28 * roomSize)), m_damp(static_cast<float>(damping)) {
    // Classic comb and all-pass lengths for 44.1 kHz; the right channel is spread a little.
    const size_t combs[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    const size_t passes[4] = {556, 441, 341, 225};
    for (int ch = 0; ch < 2; ++ch) {
        for (int i = 0; i < 8; ++i) m_combs[ch][i].buffer.assign(combs[i] + ch * 23, 0.f);
        for (int i = 0; i < 4; ++i) m_allPasses[ch][i].buffer.assign(passes[i] + ch * 23, 0.f);
    }
}

void Reverb::process(float inL, float inR, float& outL, float& outR) {
    // Both sides get the same mono input; the stereo width comes only from the 23 extra samples in
    // the right channel's buffers.
    const float input[2] = {(inL + inR) * 0.015f, (inL + inR) * 0.015f};
    float out[2] = {0, 0};
    for (int ch = 0; ch < 2; ++ch) {
        for (auto& c : m_combs[ch]) {
            const float y = c.buffer[c.index];
            // A low-pass inside the loop, so treble dies away faster than bass with each pass.
            c.store = y * (1 - m_damp) + c.store * m_damp;
            c.buffer[c.index] = input[ch] + c.store * m_feedback;
            if (++c.index == c.buffer.size()) c.index = 0;
            out[ch] += y;
        }
        for (auto& a : m_allPasses[ch]) {
            const float b = a.buffer[a.index];
            a.buffer[a.index] = out[ch] + b * 0.5f;
            out[ch] = b - out[ch];
            if (++a.index == a.buffer.size()) a.index = 0;
        }
    }
    outL = out[0];
    outR = out[1];
}

// At least one sample of delay, so that the index is always valid.
Echo::Echo(size_t delaySamples, float feedback, double toneHz)
    : m_left(std::max<size_t>(delaySamples, 1), 0.f), m_right(std::max<size_t>(delaySamples, 1), 0.f), m_feedback(feedback) {
    m_toneL.setHz(toneHz);
    m_toneR.setHz(toneHz);
}

void Echo::process(float inL, float inR, float& outL, float& outR) {
    // Ping-pong: each repeat crosses to the other side.
    const float l = m_left[m_index], r = m_right[m_index];
    // The old samples were read before this slot is overwritten, so the buffer length is the
    // delay. A sound on the left returns left after one delay and right after two.
    m_left[m_index] = m_toneL.process(inL + r * m_feedback);
    m_right[m_index] = m_toneR.process(inR + l * m_feedback);
    if (++m_index == m_left.size()) m_index = 0;
    outL = l;
    outR = r;
}

float peakOf(const Mono& m) {
    float p = 0;
    for (float v : m) p = std::max(p, std::fabs(v));
    return p;
}

float peakOf(const Stereo& s) { return std::max(peakOf(s.left), peakOf(s.right)); }

double rmsOf(const Mono& m) {
    if (m.empty()) return 0;
    double sum = 0;
    for (float v : m) sum += double(v) * v;
    return std::sqrt(sum / m.size());
}

void scale(Mono& m, float gain) {
    for (auto& v : m) v *= gain;
}

void scale(Stereo& s, float gain) {
    scale(s.left, gain);
    scale(s.right, gain);
}

// Dividing by tanh(drive) keeps an input of 1 at 1, while quiet samples get louder. drive must not
// be 0, which would divide by zero.
void softClip(Mono& m, float drive) {
    const float norm = std::tanh(drive);
    for (auto& v : m) v = std::tanh(v * drive) / norm;
}

void softClip(Stereo& s, float drive) {
    softClip(s.left, drive);
    softClip(s.right, drive);
}

}  // namespace sound
