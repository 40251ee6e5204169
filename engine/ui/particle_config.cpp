/*
 * Turns the dictionary of an emitter file into a bounded ParticleConfig. Small readers check one
 * key each and substitute a fallback, so a bad entry costs only that setting; a missing texture
 * alone rejects the whole file. Reading order matters for the emission rate, whose default is
 * computed from the capacity and life already read.
 */
#include "engine/ui/particle_config.h"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {

// Wrong types and non-finite numbers take the fallback; negative numbers pass, as speeds, angles
// and accelerations may need them.
float real(const Value& root, const char* key, float fallback) {
    const Value& v = root[key];
    if (!v.isNumber()) return fallback;
    const double d = v.asReal(fallback);
    return std::isfinite(d) ? static_cast<float>(d) : fallback;
}

float nonNegative(const Value& root, const char* key, float fallback) {
    const float v = real(root, key, fallback);
    return v < 0 ? fallback : v;
}

// A colour is taken whole or not at all: a wrong count or one bad entry gives the fallback.
// Numbers outside 0..1 are clamped instead, so 2.0 becomes 1.
RgbaF color(const Value& root, const char* key, RgbaF fallback) {
    const Value& v = root[key];
    if (!v.isArray() || v.asArray().size() != 4) return fallback;
    float c[4];
    for (int i = 0; i < 4; ++i) {
        const Value& e = v.asArray()[static_cast<size_t>(i)];
        const double d = e.asReal(-1);
        if (!e.isNumber() || !std::isfinite(d)) return fallback;
        c[i] = std::clamp(static_cast<float>(d), 0.0f, 1.0f);
    }
    return {c[0], c[1], c[2], c[3]};
}

}  // namespace

std::optional<ParticleConfig> ParticleConfig::fromValue(const Value& root, std::string* error) {
    ParticleConfig c;
    c.texture = root["texture"].asString();
    if (c.texture.empty()) {
        if (error) *error = "no \"texture\"";
        return std::nullopt;
    }
    const Value& max = root["maxParticles"];
    // Out-of-range counts are clamped rather than replaced: -5 gives 0, which means an emitter
    // that never has room.
    if (max.isNumber()) c.maxParticles = std::clamp(max.asInt(100), 0, kMaxParticlesLimit);
    c.duration = real(root, "duration", -1);
    // Any negative duration becomes the single "for ever" mark. Zero is kept and ends emission on
    // the first update.
    if (c.duration < 0) c.duration = -1;
    c.life = nonNegative(root, "life", 1);
    c.lifeVar = nonNegative(root, "lifeVar", 0);
    // This rate keeps the emitter just about full: 12 particles living 2 seconds need 6 a second.
    // A zero life would divide by zero, so it gives rate 0.
    const float defaultRate = c.life > 0 ? static_cast<float>(c.maxParticles) / c.life : 0;
    c.rate = nonNegative(root, "rate", defaultRate);
    c.speed = real(root, "speed", 100);
    c.speedVar = nonNegative(root, "speedVar", 0);
    c.angle = real(root, "angle", 90);
    c.angleVar = nonNegative(root, "angleVar", 0);
    c.gravity = {real(root, "gravityX", 0), real(root, "gravityY", 0)};
    c.radialAccel = real(root, "radialAccel", 0);
    c.tangentialAccel = real(root, "tangentialAccel", 0);
    c.startColor = color(root, "startColor", {1, 1, 1, 1});
    c.startColorVar = color(root, "startColorVar", {0, 0, 0, 0});
    c.endColor = color(root, "endColor", {1, 1, 1, 0});
    c.endColorVar = color(root, "endColorVar", {0, 0, 0, 0});
    c.startSize = nonNegative(root, "startSize", 16);
    c.startSizeVar = nonNegative(root, "startSizeVar", 0);
    c.endSize = real(root, "endSize", -1);
    // Negative end sizes collapse to -1, which tells the emitter to hold each particle's start
    // size.
    if (c.endSize < 0) c.endSize = -1;
    c.endSizeVar = nonNegative(root, "endSizeVar", 0);
    c.startSpin = real(root, "startSpin", 0);
    c.startSpinVar = nonNegative(root, "startSpinVar", 0);
    c.endSpin = real(root, "endSpin", 0);
    c.endSpinVar = nonNegative(root, "endSpinVar", 0);
    c.posVar = {nonNegative(root, "posVarX", 0), nonNegative(root, "posVarY", 0)};
    c.additive = root["additive"].asBool(false);
    return c;
}

}  // namespace eng
