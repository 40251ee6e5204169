/*
 * Builds the FishLook of a kind by layering changes on a base. For room fish, kindLook takes the
 * species look, lets adaptToHabitat reshape it, then themedLook recolours it with the room's
 * RoomTheme and the seed is shifted by room. The order matters: patterns set by the habitat are
 * recoloured with the rest, and the glow tests at the end see the scaled length. Bosses skip this
 * path and are made from scratch by bossBase, except 22 and 23, which reuse their room 1 look. The
 * theme table and kind lists are built once, on first use, and shared by reference.
 */
#include "families/fish_kinds.h"

#include "families/species.h"

#include <algorithm>
#include <cmath>

namespace art {

namespace {

Rgba hsv(double h, double s, double v, double a = 1) { return Rgba::hsv(h, s, v, a); }

// Writes hue in degrees from 0 up to 360, with saturation and value as shares of 1. Greys and
// black get hue 0, which also avoids dividing by a zero spread. The + 6 before fmod keeps reds
// that lean to blue positive: r 1, g 0, b 0.5 gives 5.5 * 60 = 330.
void toHsv(const Rgba& c, double& h, double& s, double& v) {
  double mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b}), d = mx - mn;
  v = mx;
  s = mx > 0 ? d / mx : 0;
  if (d <= 1e-9) h = 0;
  else if (mx == c.r) h = 60 * std::fmod((c.g - c.b) / d + 6, 6.0);
  else if (mx == c.g) h = 60 * ((c.b - c.r) / d + 2);
  else h = 60 * ((c.r - c.g) / d + 4);
}

// Shifts the hue and scales saturation and value, then blends in the tint. The hue is passed on
// without wrapping, so it may be negative or above 360. The tint takes the colour's own alpha
// before the mix, so its strength does not change how see-through a fin or marking is.
Rgba themed(const Rgba& c, const RoomTheme& t) {
  double h, s, v;
  toHsv(c, h, s, v);
  Rgba out = Rgba::hsv(h + t.hue, s * t.sat, v * t.val, c.a);
  return t.tint.a > 0 ? mix(out, t.tint.withAlpha(c.a), t.tint.a) : out;
}

FishLook baseLook(int kind) { return speciesOf(kind).look; }

// The golden whale and the voucher fish are gold in every room (their titles say so); the
// other kinds take the room's colours.
bool keepsItsGold(int kind) { return kind == 22 || kind == 46; }

// The species as this room's water shapes it. A kind stays its species everywhere (its body,
// tail and the features its name promises: a turtle stays a turtle, a needlefish keeps its
// jaws); what changes is what a habitat would change: proportions, fins, markings, eyes and
// ornaments.
void adaptToHabitat(FishLook& f, const RoomTheme& t, int kind) {
  // Features that need a plain fish shape hang on this flag, so eels, rays, mantas and turtles
  // skip them. Kinds 0 to 7 are neither medium nor large.
  const bool plainFish = f.body == Body::Fish;
  const bool large = kind >= 15 && kind <= 23;
  const bool medium = kind >= 8 && kind <= 14;
  auto pattern = [&](Pattern p, int count, double size, const Rgba& color) {
    f.pattern = p;
    f.patternCount = count;
    f.patternSize = size;
    f.patternColor = color;
  };
  // Colours chosen here are not final: themedLook recolours them afterwards. The kelp bars start
  // at hue 100 and, with that room's shift of -38, end at 62 before the tint.
  switch (t.habitat) {
    case Habitat::Lagoon: break;
    case Habitat::Coral:
      f.dorsalHeight *= 1.25;
      f.tailSpread *= 1.12;
      f.pectoral *= 1.15;
      if (plainFish && f.pattern == Pattern::None) pattern(Pattern::Bands, 2, 0.08, hsv(0, 0, 1, 0.85));
      break;
    case Habitat::Kelp:
      if (plainFish) {
        f.depth *= 0.9;
        // Markings other than these three are kept. The bar count varies by kind from 4 to 6; kind
        // 5 gets 4 + 2 = 6.
        if (f.pattern == Pattern::None || f.pattern == Pattern::Stripes || f.pattern == Pattern::Spots)
          pattern(Pattern::Bands, 4 + kind % 3, 0.05, hsv(100, 0.6, 0.22, 0.7));
      }
      break;
    case Habitat::Wreck:
      if (f.pattern == Pattern::None || f.pattern == Pattern::Stripes)
        pattern(Pattern::Spots, 10 + kind % 7, 0.06, hsv(22, 0.75, 0.45, 0.75));
      if (plainFish && (medium || large)) f.teeth = true;
      break;
    case Habitat::Deep:
      f.eyeSize *= 1.35;
      // The tail's share comes off the body in Spine, so the cap stops a long tail from eating the
      // body: 0.30 would become 0.345 and is held at 0.34.
      f.tailLen = std::min(0.34, f.tailLen * 1.15);
      // Assigned outright, so a Ray, Manta or Turtle ends up without dots. drawSpined paints them,
      // and it handles just Fish and Eel bodies.
      f.glowDots = plainFish || f.body == Body::Eel;
      if (f.pattern == Pattern::None || f.pattern == Pattern::Stripes) pattern(Pattern::Dots, 5, 0.06, hsv(175, 0.8, 1.0));
      if (kind == 7 || kind == 14) f.lure = true;
      break;
    case Habitat::Vents:
      if (plainFish) {
        if (kind >= 4) f.backSpikes = true;
        if (f.dorsal == Dorsal::Low) f.dorsal = Dorsal::Spiky;
      }
      if (f.pattern == Pattern::None) pattern(Pattern::Chevrons, 5, 0.06, hsv(15, 0.9, 0.3, 0.6));
      break;
    case Habitat::Ice:
      if (plainFish) {
        f.depth *= 1.1;
        f.bluntness = std::min(1.0, f.bluntness + 0.15);
      }
      if (f.pattern == Pattern::None || f.pattern == Pattern::Stripes) pattern(Pattern::Spots, 12, 0.045, hsv(195, 0.05, 1.0, 0.85));
      break;
    case Habitat::Palace:
      // The count of 0 has no effect, because Scales are laid out by patternSize alone. EyePatch
      // is spared since that marking identifies its species.
      if (plainFish && f.pattern != Pattern::EyePatch) pattern(Pattern::Scales, 0, 0.07, hsv(45, 0.7, 1.0, 0.6));
      if (plainFish && kind >= 8) f.armour = true;
      if (kind >= 19 && kind <= 23) f.crown = true;
      break;
    case Habitat::Moon:
      f.eyeSize *= 1.2;
      f.glowDots = plainFish && f.length > 60;
      if (f.pattern == Pattern::None) pattern(Pattern::Dots, 4, 0.06, hsv(240, 0.3, 1.0));
      break;
    case Habitat::Jade:
      if (plainFish && f.pattern != Pattern::EyePatch) pattern(Pattern::Scales, 0, 0.08, hsv(150, 0.5, 1.0, 0.55));
      if (plainFish && kind >= 12) f.whiskers = true;
      break;
    case Habitat::Abyss:
      f.eyeSize *= 1.15;
      f.glowDots = plainFish || f.body == Body::Eel;
      if (plainFish && (medium || large)) f.teeth = true;
      if (plainFish && large) f.horns = true;
      break;
    case Habitat::Treasury:
      if (plainFish && f.pattern != Pattern::EyePatch) pattern(Pattern::Scales, 0, 0.065, hsv(48, 0.8, 1.0, 0.7));
      if (plainFish && kind >= 10) f.armour = true;
      if (kind >= 16 && kind <= 23) f.crown = true;
      break;
  }
  // Scaled last, so the length test in the Moon case compares the species' own length.
  f.length *= t.size;
}

// Both the look and the theme are copies, so switching off hue and tint below leaves the shared
// table untouched. Gold kinds still take the room's saturation and value. Kinds above 23 are
// recoloured but not reshaped.
FishLook themedLook(FishLook f, RoomTheme t, int kind) {
  if (kind <= 23) adaptToHabitat(f, t, kind);
  if (keepsItsGold(kind)) {
    t.hue = 0;
    t.tint.a = 0;
  }
  for (Rgba* c : {&f.back, &f.side, &f.belly, &f.fin, &f.patternColor, &f.eye}) *c = themed(*c, t);
  f.outline = themed(f.outline, t);
  // Catches fish that still have no marking, such as plain ones in Abyss Gate, whose habitat case
  // sets none. The colour is themed here because the loop above has already run.
  if (t.glowing && f.pattern == Pattern::None) {
    f.pattern = Pattern::Dots;
    f.patternCount = 4;
    f.patternSize = 0.06;
    f.patternColor = themed(hsv(180, 0.7, 1.0), t);
  }
  // Uses the length after room scaling: a fish of 85 in Abyss Gate measures 93.5 and gets the
  // dots.
  if (t.glowing) f.glowDots = f.glowDots || f.length > 90;
  return f;
}

const std::vector<RoomTheme>& themes() {
  static const std::vector<RoomTheme> all = [] {
    std::vector<RoomTheme> v(12);
    // The arguments must stay in the field order of RoomTheme, since the struct is filled by
    // position. Room numbers start at 1 and the vector has 12 slots, so a room outside 1 to 12
    // would write out of bounds.
    auto set = [&](int room, const char* name, Habitat habitat, double size, double hue, double sat, double val, Rgba tint,
                   bool glowing, Rgba water, Rgba deep) {
      RoomTheme& t = v[static_cast<size_t>(room - 1)];
      t = {room, name, habitat, size, hue, sat, val, tint, glowing, water, deep};
    };
    using H = Habitat;
    set(1, "Sunny Lagoon", H::Lagoon, 1.0, 0, 1.0, 1.0, {0, 0, 0, 0}, false, Rgba::hex(0x2fb6c9), Rgba::hex(0x0b4f74));
    set(2, "Coral Garden", H::Coral, 0.95, 18, 1.08, 1.0, {1, 0.55, 0.5, 0.08}, false, Rgba::hex(0x3aa6c4), Rgba::hex(0x13406e));
    set(3, "Kelp Forest", H::Kelp, 1.04, -38, 0.95, 0.95, {0.3, 0.7, 0.3, 0.1}, false, Rgba::hex(0x2f9a86), Rgba::hex(0x0c3b34));
    set(4, "Sunken Galleon", H::Wreck, 1.06, 195, 0.8, 0.95, {0.55, 0.6, 0.65, 0.15}, false, Rgba::hex(0x3d7f9a), Rgba::hex(0x10283a));
    set(5, "Deep Trench", H::Deep, 0.94, 150, 0.9, 0.85, {0.1, 0.2, 0.5, 0.15}, true, Rgba::hex(0x1f4f8f), Rgba::hex(0x050c24));
    set(6, "Fire Vents", H::Vents, 1.04, -25, 1.15, 1.0, {1, 0.3, 0.1, 0.12}, false, Rgba::hex(0x5f4a6a), Rgba::hex(0x240a0a));
    set(7, "Frozen Reef", H::Ice, 1.0, 170, 0.55, 1.08, {0.85, 0.95, 1.0, 0.25}, false, Rgba::hex(0x7fc8e6), Rgba::hex(0x1d4f77));
    set(8, "Golden Palace", H::Palace, 1.1, 0, 1.1, 1.0, {1, 0.78, 0.2, 0.3}, false, Rgba::hex(0x3f9fa8), Rgba::hex(0x1f3040));
    set(9, "Moonlit Reef", H::Moon, 1.0, 245, 0.9, 0.92, {0.5, 0.4, 0.9, 0.12}, true, Rgba::hex(0x3a4f9e), Rgba::hex(0x0d0c30));
    set(10, "Jade Grotto", H::Jade, 1.04, 105, 0.95, 0.95, {0.2, 0.8, 0.55, 0.18}, false, Rgba::hex(0x2c9c7c), Rgba::hex(0x073a2e));
    set(11, "Abyss Gate", H::Abyss, 1.1, 265, 0.95, 0.8, {0.35, 0.1, 0.5, 0.15}, true, Rgba::hex(0x32287a), Rgba::hex(0x06031a));
    set(12, "Royal Treasury", H::Treasury, 1.12, 300, 1.0, 1.0, {1, 0.8, 0.3, 0.2}, false, Rgba::hex(0x6a4aa0), Rgba::hex(0x1e0f3a));
    return v;
  }();
  return all;
}

FishLook bossBase(int kind) {
  // Kinds 24 .. 45 grow from 256 to 306 pixels, so that the two boss sheets hold the 24 fish
  // of five frames each within 2048 x 2048; archetypes cycle, colours and features vary.
  int i = kind - 24;
  FishLook f;
  // A separate seed for each boss keeps randomly placed markings different between kinds but the
  // same in every frame.
  f.seed = static_cast<uint32_t>(kind * 104729 + 7);
  f.length = 256 + i * 50.0 / 21;
  f.swim = 0.05;
  // Steps of 47 degrees keep neighbouring bosses apart in colour: i = 8 gives 396, wrapped to 36.
  double hue = std::fmod(i * 47.0 + 20, 360.0);
  Rgba aura = hsv(hue + 20, 0.7, 1.0, 0.75);
  switch (i % 6) {
    case 0:  // armoured shark king
      f.depth = 0.3; f.bluntness = 0.3; f.peak = 0.55; f.tail = Tail::Lunate; f.tailSpread = 1.9; f.dorsal = Dorsal::Tall;
      f.dorsalHeight = 1.1; f.teeth = true; f.armour = true; f.backSpikes = true; f.pectoral = 1.0; f.analFin = 0.3;
      f.crown = true; f.eyeSize = 1.3;
      paintFish(f, hue, 0.6, 0.85, hue + 10, 0.95);
      break;
    case 1:  // sea dragon
      f.body = Body::Eel; f.depth = 0.16; f.bluntness = 0.5; f.tail = Tail::Point; f.dorsal = Dorsal::Mane; f.dorsalHeight = 1.4;
      f.horns = true; f.whiskers = true; f.teeth = true; f.pectoral = 0.8; f.analFin = 0; f.swim = 0.045; f.eyeSize = 1.3;
      paintFish(f, hue, 0.8, 0.9, hue + 40, 0.9);
      f.pattern = Pattern::Scales; f.patternSize = 0.06; f.patternColor = hsv(hue + 40, 0.5, 1.0, 0.6);
      break;
    case 2:  // crowned manta
      f.body = Body::Manta; f.depth = 1.05; f.tailLen = 0.2; f.horns = true; f.crown = true;
      // The side colour has to be set after paintFish, which writes it too.
      paintFish(f, hue, 0.7, 0.55, hue); f.side = hsv(hue, 0.55, 0.8);
      f.pattern = Pattern::Dots; f.patternCount = 12; f.patternSize = 0.04; f.patternColor = hsv(hue + 180, 0.6, 1.0);
      break;
    case 3:  // giant turtle
      // Shrinks the length worked out above: kind 27 starts near 263 and ends near 224.
      f.body = Body::Turtle; f.depth = 0.58; f.crown = true; f.length *= 0.85;
      paintFish(f, hue, 0.6, 0.75, hue); f.side = hsv(hue + 30, 0.4, 0.9);
      // drawTurtle uses this for the shell plates without looking at the pattern type, so none is
      // set.
      f.patternColor = hsv(hue + 50, 0.6, 1.0, 0.85);
      break;
    case 4:  // angler lord: a huge head, a lure and teeth
      f.depth = 0.6; f.bluntness = 1.0; f.peak = 0.66; f.tail = Tail::Fan; f.tailSpread = 0.9; f.dorsal = Dorsal::Spiky;
      f.dorsalHeight = 0.8; f.lure = true; f.teeth = true; f.backSpikes = true; f.analFin = 0.5; f.eyeSize = 1.6;
      f.length *= 0.9;
      paintFish(f, hue, 0.65, 0.6, hue + 20, 0.6);
      f.pattern = Pattern::Dots; f.patternCount = 6; f.patternSize = 0.05; f.patternColor = hsv(hue + 160, 0.7, 1.0);
      break;
    default:  // emperor whale: a blunt giant with throat grooves and broad flukes
      f.depth = 0.42; f.bluntness = 1.0; f.peak = 0.66; f.tail = Tail::Lunate; f.tailSpread = 1.7; f.dorsal = Dorsal::Low;
      f.dorsalHeight = 0.25; f.analFin = 0; f.pectoral = 1.1; f.crown = true; f.eyeSize = 1.1; f.glowDots = true;
      f.backSpikes = true;
      paintFish(f, hue, 0.7, 0.9, hue + 20, 0.95);
      f.pattern = Pattern::Stripes; f.patternCount = 5; f.patternSize = 0.03; f.patternColor = hsv(hue, 0.4, 0.45, 0.55);
      break;
  }
  f.glow = aura;
  f.glowRadius = 8;
  return f;
}

}  // namespace

const std::vector<int>& roomFishKinds() {
  static const std::vector<int> kinds = [] {
    std::vector<int> k;
    for (const Species& s : allSpecies()) k.push_back(s.kind);
    return k;
  }();
  return kinds;
}

const std::vector<int>& bossSheetKinds() {
  static const std::vector<int> kinds = [] {
    std::vector<int> k;
    for (int i = 22; i <= 45; ++i) k.push_back(i);
    return k;
  }();
  return kinds;
}

// Out-of-range rooms fall back to the nearest one: 0 gives room 1 and 15 gives room 12.
const RoomTheme& roomTheme(int room) { return themes()[static_cast<size_t>(std::clamp(room, 1, 12) - 1)]; }

FishLook kindLook(int kind, int room) {
  FishLook f = themedLook(baseLook(kind), roomTheme(room), kind);
  // Gives the same kind a different scatter of random markings in each room.
  f.seed += static_cast<uint32_t>(room) * 31u;
  return f;
}

int kindFrameCount(int kind) {
  if (kind <= 15) return 8;
  if (kind <= 23) return 6;
  return 4;
}

// The glow is set after theming, so it keeps exactly these colours. Kinds below 22 must not be
// passed, as bossBase counts from 24.
FishLook bossLook(int kind) {
  if (kind == 22 || kind == 23) {
    FishLook f = kindLook(kind, 1);
    f.length *= 1.1;
    f.glow = kind == 22 ? Rgba::hsv(45, 0.8, 1.0, 0.6) : Rgba::hsv(10, 0.8, 1.0, 0.6);
    f.glowRadius = 8;
    return f;
  }
  return bossBase(kind);
}

int bossFrameCount(int) { return 5; }

}  // namespace art
