#pragma once
// The settings of a particle emitter, as read from an emitter file (particle_format.md).
// Every key but "texture" is optional; values that make no sense (negative counts, a
// negative life, numbers that are not finite) fall back to their defaults.

#include <optional>
#include <string>

#include "engine/base/types.h"
#include "engine/resource/value.h"

namespace eng {

struct ParticleConfig {
    std::string texture;  // picture file or sprite-frame name
    int maxParticles = 100;
    float duration = -1;  // seconds of emission; -1 for ever
    float rate = 100;     // particles per second
    float life = 1, lifeVar = 0;
    float speed = 100, speedVar = 0;
    float angle = 90, angleVar = 0;  // degrees, 0 = right, 90 = up
    Vec2 gravity;
    float radialAccel = 0, tangentialAccel = 0;
    RgbaF startColor{1, 1, 1, 1}, startColorVar{0, 0, 0, 0};
    RgbaF endColor{1, 1, 1, 0}, endColorVar{0, 0, 0, 0};
    float startSize = 16, startSizeVar = 0;
    float endSize = -1, endSizeVar = 0;  // -1: keep the start size
    float startSpin = 0, startSpinVar = 0, endSpin = 0, endSpinVar = 0;
    Vec2 posVar;
    bool additive = false;

    // From the root dictionary of an emitter file; nothing (with `error` set) when it has
    // no texture.
    static std::optional<ParticleConfig> fromValue(const Value& root, std::string* error = nullptr);
};

inline constexpr int kMaxParticlesLimit = 100000;

}  // namespace eng
