// Particle emitter files and their textures (plain pictures under "particles/", so they do
// not depend on which sprite sheets are loaded).
#include "families/registry.h"
#include "toolkit/particles.h"
#include "toolkit/widgets.h"

#include <cmath>

namespace art {

namespace {

// The picture is square, so cx serves for both x and y. The radius stops 1.5 pixels short of the
// edge (14.5 of 16 for size 32), which keeps the smoothed rim from being cut off. The gradient
// starts at half the radius, leaving the middle almost clear and the rim bright.
Image bubble(int size) {
  Image img(size, size);
  Canvas c(img);
  double cx = size / 2.0, r = size / 2.0 - 1.5;
  cairo_arc(c, cx, cx, r, 0, 2 * kPi);
  setRadial(c, cx, cx, r * 0.5, r, {{0, Rgba{1, 1, 1, 0.05}}, {0.85, Rgba{0.8, 0.95, 1, 0.35}}, {1, Rgba{1, 1, 1, 0.9}}});
  cairo_fill(c);
  ellipse(c, cx - r * 0.35, cx - r * 0.4, r * 0.28, r * 0.18);
  setColor(c, Rgba{1, 1, 1, 0.9});
  cairo_fill(c);
  return img;
}

// Kept pure white because the emitters supply the colour: the same dot serves orange, green and
// violet effects.
Image softDot(int size) {
  Image img(size, size);
  Canvas c(img);
  glowSpot(c, size / 2.0, size / 2.0, size / 2.0, Rgba{1, 1, 1, 1});
  return img;
}

// The inner radius is only 0.18 of the outer one, so the four arms are thin. They reach past the
// glow, which ends at 0.7 of the half-width.
Image sparkle(int size) {
  Image img(size, size);
  Canvas c(img);
  double cx = size / 2.0;
  glowSpot(c, cx, cx, cx * 0.7, Rgba{1, 1, 1, 0.7});
  star(c, cx, cx, cx, cx * 0.18, 4, 0);
  setColor(c, Rgba{1, 1, 1, 1});
  cairo_fill(c);
  return img;
}

// The hex value gives the colour and the separate argument the alpha, in the type the emitter
// colour fields take.
Color4 rgba(uint32_t hex, double a) {
  Rgba c = Rgba::hex(hex, a);
  return {c.r, c.g, c.b, c.a};
}

}  // namespace

// Emitters refer to textures by path string, so each texture field must match a name registered
// here exactly.
void family_particles(Workshop& ws) {
  const Place res = Place::resources();
  ws.addPicture(res, "particles/bubble.png", bubble(32));
  ws.addPicture(res, "particles/dot.png", softDot(32));
  ws.addPicture(res, "particles/sparkle.png", sparkle(32));
  ws.addPicture(res, "particles/coin.png", coinImage(40));
  // The emitter is turned into XML at the call, so set every field first; later changes, as on a
  // copy, don't reach the written file.
  auto write = [&](const std::string& file, const Emitter& e) { ws.addBytes(res, file, emitterPlistXml(e)); };

  Emitter bubbles;  // rising bubbles in the fishing scene, a wave each restart
  bubbles.texture = "particles/bubble.png";
  bubbles.maxParticles = 24;
  bubbles.duration = 2.5;
  // 8 a second for 2.5 seconds makes 20 bubbles, within the cap of 24.
  bubbles.rate = 8;
  bubbles.life = 4;
  bubbles.lifeVar = 1;
  bubbles.speed = 70;
  bubbles.speedVar = 25;
  bubbles.angle = 90;
  bubbles.angleVar = 12;
  bubbles.gravityY = 8;
  bubbles.startSize = 14;
  bubbles.startSizeVar = 8;
  bubbles.endSize = 22;
  bubbles.posVarX = 30;
  bubbles.startColor = {1, 1, 1, 0.85};
  bubbles.endColor = {1, 1, 1, 0};
  write("qipaoGame.plist", bubbles);
  Emitter hallBubbles = bubbles;  // the title screen's rock: bubbles for ever
  hallBubbles.duration = -1;
  // With lives of up to 5 seconds, at most about 15 bubbles are alive, so the cap of 16 doesn't
  // interrupt the endless stream.
  hallBubbles.rate = 3;
  hallBubbles.maxParticles = 16;
  hallBubbles.posVarX = 8;
  write("qipao.plist", hallBubbles);

  Emitter shower;  // the coin shower of a boss catch
  shower.texture = "particles/coin.png";
  shower.maxParticles = 90;
  shower.duration = 0.35;
  // 260 a second for 0.35 seconds is 91 coins, about the cap of 90, and even the shortest life
  // (1.4 seconds) outlasts the emission.
  shower.rate = 260;
  shower.life = 1.8;
  shower.lifeVar = 0.4;
  shower.speed = 560;
  shower.speedVar = 160;
  shower.angle = 90;
  shower.angleVar = 55;
  // A coin thrown straight up at 560 peaks after about 0.6 seconds, then falls below its start
  // before its 1.8 seconds end.
  shower.gravityY = -900;
  shower.startSize = 38;
  shower.startSizeVar = 8;
  shower.endSize = 30;
  shower.startSpinVar = 180;
  shower.endSpin = 720;
  shower.endSpinVar = 360;
  shower.startColor = {1, 1, 1, 1};
  shower.endColor = {1, 1, 1, 0.6};
  write("jinbi.plist", shower);

  // The rate is derived from the count so that the whole burst leaves within 0.15 seconds: 80
  // particles need about 533 a second. If duration changes, the divisor must change too. An angle
  // of 90 plus or minus 180 covers the full circle.
  auto burst = [](const std::string& texture, int count, double speed, double life, Color4 start, Color4 end, double size,
                  double endSize) {
    Emitter e;
    e.texture = texture;
    e.maxParticles = count;
    e.duration = 0.15;
    e.rate = count / 0.15;
    e.life = life;
    e.lifeVar = life * 0.3;
    e.speed = speed;
    e.speedVar = speed * 0.4;
    e.angle = 90;
    e.angleVar = 180;
    e.startColor = start;
    e.endColor = end;
    e.startSize = size;
    e.startSizeVar = size * 0.4;
    e.endSize = endSize;
    e.additive = true;
    return e;
  };
  write("baoza02.plist", burst("particles/sparkle.png", 80, 420, 0.9, rgba(0xfff0a0, 1), rgba(0xff6a00, 0), 36, 8));
  // The end size is double the start size, so these dots swell while they fade, unlike the
  // shrinking sparkles.
  write("baoza04.plist", burst("particles/dot.png", 60, 260, 1.2, rgba(0xffb040, 0.9), rgba(0xff2000, 0), 70, 140));
  write("baoza05.plist", burst("particles/bubble.png", 50, 200, 1.5, rgba(0xffffff, 0.9), rgba(0xa0e8ff, 0), 24, 40));
  // From here the three effects step up in count, speed and life, so each spreads wider: roughly
  // 210, 304 and 414 units at mean speed.
  write("particlefanwei1.plist", burst("particles/sparkle.png", 60, 300, 0.7, rgba(0xb0ffd0, 1), rgba(0x20ff80, 0), 30, 6));
  write("particlefanwei2.plist", burst("particles/sparkle.png", 90, 380, 0.8, rgba(0xc0f0ff, 1), rgba(0x2080ff, 0), 34, 6));
  write("particlefanwei3.plist", burst("particles/sparkle.png", 140, 460, 0.9, rgba(0xf0d0ff, 1), rgba(0xa020ff, 0), 38, 6));
  Emitter ring = burst("particles/dot.png", 70, 240, 0.6, rgba(0xffffff, 0.9), rgba(0x60ffb0, 0), 26, 4);
  // Replaces the 96 that burst derives from the speed, which would fill the disc instead of
  // leaving a thin front.
  ring.speedVar = 10;  // all at one speed: an expanding ring
  write("fanwei02.plist", ring);
  Emitter ring3 = burst("particles/dot.png", 120, 320, 0.7, rgba(0xffffff, 0.9), rgba(0xc060ff, 0), 30, 4);
  ring3.speedVar = 10;
  write("oooo.plist", ring3);

  Emitter gold;  // golden sparkles drifting down (match hall)
  gold.texture = "particles/sparkle.png";
  gold.maxParticles = 40;
  gold.life = 3;
  gold.lifeVar = 1;
  gold.speed = 40;
  gold.speedVar = 20;
  gold.angle = 270;
  gold.angleVar = 20;
  gold.startSize = 18;
  gold.startSizeVar = 10;
  gold.endSize = 4;
  // Spawns across a band 600 wide, centred on the emitter.
  gold.posVarX = 300;
  gold.startColor = rgba(0xffe080, 1);
  gold.endColor = rgba(0xffa000, 0);
  gold.additive = true;
  write("zm_huang.plist", gold);
  // Life, downward angle and spawn width carry over from the sparkles.
  Emitter coins = gold;  // coins raining (match hall)
  coins.texture = "particles/coin.png";
  coins.maxParticles = 30;
  coins.speed = 120;
  coins.gravityY = -60;
  coins.startSize = 30;
  coins.startSizeVar = 6;
  coins.endSize = -1;
  coins.startSpinVar = 180;
  coins.endSpinVar = 360;
  coins.startColor = {1, 1, 1, 1};
  coins.endColor = {1, 1, 1, 0.3};
  // Must be reset after the copy, or overlapping coins would add up to a bright glow instead of
  // covering each other.
  coins.additive = false;
  write("zm_yubi.plist", coins);
}

}  // namespace art
