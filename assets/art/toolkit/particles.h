// Particle emitter files (plist, root dict) read by the engine's particle system.
// Every key is written; a reader that misses one takes the default given here.
#pragma once

#include <array>
#include <string>

namespace art {

using Color4 = std::array<double, 4>;  // r, g, b, a in 0..1

struct Emitter {
  std::string texture;        // resources-relative picture file or sprite-frame name
  int maxParticles = 100;
  double duration = -1;       // seconds of emission; -1 for ever
  double rate = -1;           // particles per second; -1: maxParticles / life
  double life = 1, lifeVar = 0;
  double speed = 100, speedVar = 0;
  double angle = 90, angleVar = 0;  // degrees, 0 right, 90 up
  double gravityX = 0, gravityY = 0;
  double radialAccel = 0, tangentialAccel = 0;
  Color4 startColor{1, 1, 1, 1}, startColorVar{0, 0, 0, 0};
  Color4 endColor{1, 1, 1, 0}, endColorVar{0, 0, 0, 0};
  double startSize = 16, startSizeVar = 0;
  double endSize = -1, endSizeVar = 0;  // -1: keep the start size
  double startSpin = 0, startSpinVar = 0, endSpin = 0, endSpinVar = 0;
  double posVarX = 0, posVarY = 0;
  bool additive = false;
};

std::string emitterPlistXml(const Emitter& e);

}  // namespace art
