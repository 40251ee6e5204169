/*
 * Turns an emitter into one flat dictionary and returns it as XML. Colours become arrays of four
 * reals, and the -1 defaults of duration and endSize are written as they stand; only the rate is
 * worked out here.
 */
#include "toolkit/particles.h"

#include "toolkit/plist_doc.h"

#include <vector>

namespace art {

std::string emitterPlistXml(const Emitter& e) {
  PlistPtr root = newDict();
  plist_t d = root.get();
  auto color = [&](const char* key, const Color4& c) { putReals(d, key, std::vector<double>(c.begin(), c.end())); };
  putString(d, "texture", e.texture);
  putInt(d, "maxParticles", e.maxParticles);
  putReal(d, "duration", e.duration);
  // A rate of zero or less becomes maxParticles / life: 100 particles living 2 seconds give 50 per
  // second. A life of zero or less counts as 1 in this division, but is still written unchanged
  // under its own key.
  putReal(d, "rate", e.rate > 0 ? e.rate : e.maxParticles / (e.life > 0 ? e.life : 1.0));
  putReal(d, "life", e.life);
  putReal(d, "lifeVar", e.lifeVar);
  putReal(d, "speed", e.speed);
  putReal(d, "speedVar", e.speedVar);
  putReal(d, "angle", e.angle);
  putReal(d, "angleVar", e.angleVar);
  putReal(d, "gravityX", e.gravityX);
  putReal(d, "gravityY", e.gravityY);
  putReal(d, "radialAccel", e.radialAccel);
  putReal(d, "tangentialAccel", e.tangentialAccel);
  color("startColor", e.startColor);
  color("startColorVar", e.startColorVar);
  color("endColor", e.endColor);
  color("endColorVar", e.endColorVar);
  putReal(d, "startSize", e.startSize);
  putReal(d, "startSizeVar", e.startSizeVar);
  putReal(d, "endSize", e.endSize);
  putReal(d, "endSizeVar", e.endSizeVar);
  putReal(d, "startSpin", e.startSpin);
  putReal(d, "startSpinVar", e.startSpinVar);
  putReal(d, "endSpin", e.endSpin);
  putReal(d, "endSpinVar", e.endSpinVar);
  putReal(d, "posVarX", e.posVarX);
  putReal(d, "posVarY", e.posVarY);
  putBool(d, "additive", e.additive);
  return toXml(d);
}

}  // namespace art
