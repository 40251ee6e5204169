#include "families/fish_kinds.h"

#include <algorithm>
#include <cmath>

namespace art {

namespace {

Rgba hsv(double h, double s, double v, double a = 1) { return Rgba::hsv(h, s, v, a); }

void toHsv(const Rgba& c, double& h, double& s, double& v) {
  double mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b}), d = mx - mn;
  v = mx;
  s = mx > 0 ? d / mx : 0;
  if (d <= 1e-9) h = 0;
  else if (mx == c.r) h = 60 * std::fmod((c.g - c.b) / d + 6, 6.0);
  else if (mx == c.g) h = 60 * ((c.b - c.r) / d + 2);
  else h = 60 * ((c.r - c.g) / d + 4);
}

Rgba themed(const Rgba& c, const RoomTheme& t) {
  double h, s, v;
  toHsv(c, h, s, v);
  Rgba out = Rgba::hsv(h + t.hue, s * t.sat, v * t.val, c.a);
  return t.tint.a > 0 ? mix(out, t.tint.withAlpha(c.a), t.tint.a) : out;
}

// Colours of a fish from a few hues: back and side from one hue, belly pale, fins from another.
void paint(FishLook& f, double hue, double sat, double val, double finHue, double bellyLight = 0.85) {
  f.back = hsv(hue, sat, val * 0.62);
  f.side = hsv(hue + 6, sat * 0.85, val);
  f.belly = hsv(hue + 12, sat * 0.25, std::min(1.0, bellyLight + 0.15));
  f.fin = hsv(finHue, sat * 0.8, std::min(1.0, val * 1.05), 0.88);
  f.outline = hsv(hue, std::min(1.0, sat + 0.2), 0.16);
}

FishLook baseLook(int kind) {
  FishLook f;
  f.seed = static_cast<uint32_t>(kind * 7919 + 13);
  switch (kind) {
    case 0:  // sardine: slim silver schooling fish
      f.length = 36; f.depth = 0.26; f.bluntness = 0.3; f.tail = Tail::Fork; f.dorsalHeight = 0.5;
      paint(f, 205, 0.6, 0.95, 200, 0.95);
      f.pattern = Pattern::Stripes; f.patternCount = 1; f.patternColor = hsv(190, 0.2, 1, 0.7); f.patternSize = 0.12;
      break;
    case 1:  // clownfish: orange with white bands
      f.length = 40; f.depth = 0.44; f.bluntness = 0.75; f.tail = Tail::Fan; f.dorsal = Dorsal::Low; f.dorsalHeight = 0.55;
      paint(f, 24, 0.95, 1.0, 22); f.belly = hsv(30, 0.8, 1.0);
      f.pattern = Pattern::Bands; f.patternCount = 3; f.patternSize = 0.11; f.patternColor = Rgba{1, 1, 1};
      break;
    case 2:  // pufferfish: round, spotted, big eyes
      f.length = 34; f.depth = 0.78; f.bluntness = 0.95; f.peak = 0.55; f.tail = Tail::Fan; f.tailLen = 0.2;
      f.tailSpread = 0.5; f.dorsalHeight = 0.25; f.analFin = 0.2; f.eyeSize = 1.4; f.backSpikes = true;
      paint(f, 52, 0.85, 1.0, 45, 0.95);
      f.pattern = Pattern::Spots; f.patternCount = 9; f.patternSize = 0.06; f.patternColor = hsv(30, 0.8, 0.45, 0.9);
      break;
    case 3:  // neon tetra: a glowing line
      f.length = 38; f.depth = 0.36; f.bluntness = 0.45; f.tail = Tail::Fork;
      paint(f, 215, 0.5, 0.75, 205); f.belly = hsv(355, 0.75, 0.95);
      f.pattern = Pattern::Stripes; f.patternCount = 1; f.patternSize = 0.16; f.patternColor = hsv(185, 0.9, 1.0, 0.95);
      break;
    case 4:  // yellowtail: long, with a yellow line and a crescent tail
      f.length = 52; f.depth = 0.3; f.bluntness = 0.35; f.tail = Tail::Lunate; f.tailSpread = 1.3;
      paint(f, 215, 0.65, 0.85, 52); f.fin = hsv(52, 0.95, 1.0, 0.9);
      f.pattern = Pattern::Stripes; f.patternCount = 1; f.patternSize = 0.13; f.patternColor = hsv(50, 0.95, 1.0, 0.95);
      break;
    case 5:  // butterflyfish: a tall disc with an eye band
      f.length = 56; f.depth = 0.78; f.bluntness = 0.25; f.peak = 0.45; f.tail = Tail::Fan; f.tailLen = 0.2;
      f.tailSpread = 0.55; f.dorsalHeight = 0.45; f.analFin = 0.45;
      paint(f, 50, 0.9, 1.0, 48, 0.95);
      f.pattern = Pattern::Bands; f.patternCount = 2; f.patternSize = 0.08; f.patternColor = hsv(20, 0.9, 0.3, 0.85);
      break;
    case 6:  // angelfish: tall fins, dark bands
      f.length = 62; f.depth = 0.95; f.bluntness = 0.35; f.peak = 0.5; f.tail = Tail::Fan; f.tailLen = 0.22;
      f.tailSpread = 0.6; f.dorsal = Dorsal::Tall; f.dorsalHeight = 0.7; f.analFin = 1.2;
      paint(f, 195, 0.45, 0.95, 200, 0.95);
      f.pattern = Pattern::Bands; f.patternCount = 3; f.patternSize = 0.07; f.patternColor = hsv(220, 0.7, 0.25, 0.8);
      break;
    case 7:  // lanternfish: dark, with a lure and glowing dots
      f.length = 66; f.depth = 0.38; f.bluntness = 0.85; f.tail = Tail::Fork; f.lure = true; f.teeth = true;
      paint(f, 250, 0.55, 0.55, 240, 0.5); f.eye = hsv(180, 0.8, 1.0);
      f.pattern = Pattern::Dots; f.patternCount = 5; f.patternSize = 0.06; f.patternColor = hsv(175, 0.8, 1.0);
      break;
    case 8:  // parrotfish: scaled teal body, beak-like head
      f.length = 74; f.depth = 0.45; f.bluntness = 0.8; f.tail = Tail::Lunate; f.tailSpread = 1.1;
      paint(f, 165, 0.7, 0.9, 320, 0.8);
      f.pattern = Pattern::Scales; f.patternSize = 0.08; f.patternColor = hsv(150, 0.4, 1.0, 0.45);
      break;
    case 9:  // lionfish: spiky fins, many thin bands
      f.length = 80; f.depth = 0.45; f.bluntness = 0.5; f.tail = Tail::Fan; f.dorsal = Dorsal::Spiky; f.dorsalHeight = 1.0;
      f.pectoral = 1.4; f.analFin = 0.6;
      paint(f, 8, 0.75, 0.95, 10, 0.9);
      f.pattern = Pattern::Bands; f.patternCount = 6; f.patternSize = 0.045; f.patternColor = Rgba{1, 0.96, 0.9, 0.95};
      break;
    case 10:  // sea turtle
      f.body = Body::Turtle; f.length = 86; f.depth = 0.52; f.eyeSize = 1.0;
      paint(f, 95, 0.55, 0.7, 90); f.side = hsv(80, 0.35, 0.85);
      f.patternColor = hsv(60, 0.5, 0.95, 0.75);
      break;
    case 11:  // stingray
      f.body = Body::Ray; f.length = 92; f.depth = 0.75; f.tailLen = 0.38; f.swim = 0.05;
      paint(f, 200, 0.45, 0.75, 200); f.side = hsv(190, 0.35, 0.85);
      f.pattern = Pattern::Spots; f.patternCount = 14; f.patternSize = 0.06; f.patternColor = hsv(185, 0.5, 1.0, 0.8);
      break;
    case 12:  // marlin calf: a spear and a tall fin
      f.length = 100; f.depth = 0.24; f.bluntness = 0.3; f.bill = 0.16; f.tail = Tail::Lunate; f.tailSpread = 1.5;
      f.dorsal = Dorsal::Tall; f.dorsalHeight = 0.8;
      paint(f, 222, 0.75, 0.9, 215, 0.95);
      f.pattern = Pattern::Bands; f.patternCount = 4; f.patternSize = 0.035; f.patternColor = hsv(200, 0.5, 1.0, 0.6);
      break;
    case 13:  // barracuda: long, toothy, chevrons
      f.length = 108; f.depth = 0.16; f.bluntness = 0.1; f.tail = Tail::Fork; f.tailSpread = 1.6; f.teeth = true;
      f.dorsalHeight = 0.9; f.swim = 0.06;
      paint(f, 180, 0.25, 0.85, 185, 0.95);
      f.pattern = Pattern::Chevrons; f.patternCount = 7; f.patternSize = 0.09; f.patternColor = hsv(200, 0.5, 0.3, 0.6);
      break;
    case 14:  // grouper: bulky, spotted
      f.length = 114; f.depth = 0.42; f.bluntness = 0.6; f.tail = Tail::Round; f.dorsal = Dorsal::Spiky; f.dorsalHeight = 0.5;
      f.analFin = 0.45;
      paint(f, 28, 0.6, 0.75, 25, 0.75);
      f.pattern = Pattern::Spots; f.patternCount = 22; f.patternSize = 0.05; f.patternColor = hsv(30, 0.3, 1.0, 0.75);
      break;
    case 15:  // reef shark
      f.length = 122; f.depth = 0.24; f.bluntness = 0.2; f.peak = 0.55; f.tail = Tail::Lunate; f.tailSpread = 1.6;
      f.dorsal = Dorsal::Tall; f.dorsalHeight = 0.9; f.teeth = true; f.pectoral = 0.8; f.analFin = 0.3;
      paint(f, 210, 0.2, 0.8, 210, 0.95);
      break;
    case 16:  // tuna: torpedo, yellow finlets
      f.length = 135; f.depth = 0.3; f.bluntness = 0.35; f.peak = 0.55; f.tail = Tail::Lunate; f.tailSpread = 1.8;
      f.dorsalHeight = 0.6; f.analFin = 0.4;
      paint(f, 225, 0.7, 0.75, 52, 0.95); f.fin = hsv(52, 0.9, 1.0, 0.9);
      f.pattern = Pattern::Stripes; f.patternCount = 1; f.patternSize = 0.06; f.patternColor = hsv(50, 0.9, 1.0, 0.85);
      break;
    case 17:  // sailfish
      f.length = 150; f.depth = 0.2; f.bluntness = 0.2; f.bill = 0.18; f.tail = Tail::Lunate; f.tailSpread = 1.8;
      f.dorsal = Dorsal::Sail; f.dorsalHeight = 1.3;
      paint(f, 218, 0.8, 0.85, 230, 0.95); f.fin = hsv(232, 0.75, 0.95, 0.85);
      f.pattern = Pattern::Dots; f.patternCount = 6; f.patternSize = 0.05; f.patternColor = hsv(195, 0.6, 1.0);
      break;
    case 18:  // moray eel
      f.body = Body::Eel; f.length = 170; f.depth = 0.1; f.bluntness = 0.55; f.tail = Tail::Point; f.dorsalHeight = 0.6;
      f.teeth = true; f.pectoral = 0; f.analFin = 0; f.swim = 0.04; f.eyeSize = 1.2;
      paint(f, 75, 0.6, 0.7, 70, 0.75);
      f.pattern = Pattern::Spots; f.patternCount = 26; f.patternSize = 0.14; f.patternColor = hsv(60, 0.5, 0.25, 0.7);
      break;
    case 19:  // manta ray
      f.body = Body::Manta; f.length = 188; f.depth = 1.05; f.tailLen = 0.22; f.swim = 0.05;
      paint(f, 225, 0.45, 0.55, 225); f.side = hsv(220, 0.35, 0.7); f.belly = hsv(210, 0.05, 1.0);
      f.pattern = Pattern::Spots; f.patternCount = 8; f.patternSize = 0.04; f.patternColor = hsv(210, 0.1, 1.0, 0.5);
      break;
    case 20:  // great shark
      f.length = 205; f.depth = 0.27; f.bluntness = 0.3; f.peak = 0.55; f.tail = Tail::Lunate; f.tailSpread = 1.7;
      f.dorsal = Dorsal::Tall; f.dorsalHeight = 1.0; f.teeth = true; f.pectoral = 0.9; f.analFin = 0.3; f.swim = 0.06;
      paint(f, 205, 0.25, 0.7, 205, 1.0);
      break;
    case 21:  // orca
      f.length = 222; f.depth = 0.3; f.bluntness = 0.75; f.tail = Tail::Lunate; f.tailSpread = 1.4; f.dorsal = Dorsal::Tall;
      f.dorsalHeight = 1.3; f.pectoral = 0.8; f.analFin = 0; f.swim = 0.06;
      f.back = hsv(230, 0.3, 0.1); f.side = hsv(230, 0.3, 0.16); f.belly = hsv(200, 0.05, 1.0);
      f.fin = hsv(230, 0.3, 0.14, 0.98); f.outline = hsv(230, 0.5, 0.04); f.eye = hsv(200, 0.4, 0.9);
      f.pattern = Pattern::EyePatch; f.patternColor = hsv(200, 0.04, 1.0);
      break;
    case 22:  // golden whale
      f.length = 238; f.depth = 0.36; f.bluntness = 0.95; f.peak = 0.62; f.tail = Tail::Lunate; f.tailSpread = 1.2;
      f.dorsal = Dorsal::None; f.analFin = 0; f.pectoral = 0.7; f.eyeSize = 0.8; f.swim = 0.05;
      paint(f, 42, 0.85, 1.0, 40, 0.95);
      f.pattern = Pattern::Stripes; f.patternCount = 4; f.patternSize = 0.025; f.patternColor = hsv(40, 0.6, 0.6, 0.5);
      break;
    case 23:  // dragon arowana: big scales and whiskers
      f.length = 250; f.depth = 0.25; f.bluntness = 0.3; f.tail = Tail::Round; f.tailSpread = 1.3; f.whiskers = true;
      f.dorsalHeight = 0.7; f.analFin = 0.7; f.swim = 0.06;
      paint(f, 5, 0.85, 0.95, 15, 0.9);
      f.pattern = Pattern::Scales; f.patternSize = 0.07; f.patternColor = hsv(45, 0.7, 1.0, 0.75);
      break;
    case 26:  // boxfish
      f.length = 80; f.depth = 0.62; f.bluntness = 1.0; f.peak = 0.6; f.tail = Tail::Round; f.tailLen = 0.2;
      f.tailSpread = 0.7; f.dorsalHeight = 0.3; f.analFin = 0.3;
      paint(f, 55, 0.9, 1.0, 50);
      f.pattern = Pattern::Spots; f.patternCount = 12; f.patternSize = 0.06; f.patternColor = hsv(220, 0.6, 0.35);
      break;
    case 27:  // flying fish: wing-like fins
      f.length = 66; f.depth = 0.22; f.bluntness = 0.45; f.tail = Tail::Fork; f.tailSpread = 1.6; f.pectoral = 2.2;
      paint(f, 205, 0.6, 0.85, 195, 0.95); f.fin = hsv(195, 0.35, 1.0, 0.7);
      break;
    case 28:  // sunfish: tall, short, round
      f.length = 178; f.depth = 0.9; f.bluntness = 0.9; f.peak = 0.55; f.tail = Tail::Round; f.tailLen = 0.12;
      f.tailSpread = 0.6; f.dorsal = Dorsal::Tall; f.dorsalHeight = 0.9; f.analFin = 1.1; f.swim = 0.04;
      paint(f, 210, 0.2, 0.85, 210, 0.95);
      f.pattern = Pattern::Spots; f.patternCount = 10; f.patternSize = 0.05; f.patternColor = hsv(210, 0.1, 1.0, 0.45);
      break;
    case 29:  // sawfish
      f.length = 185; f.depth = 0.17; f.bluntness = 0.2; f.bill = 0.22; f.tail = Tail::Lunate; f.tailSpread = 1.4;
      f.dorsal = Dorsal::Tall; f.dorsalHeight = 0.8; f.teeth = true;
      paint(f, 40, 0.35, 0.7, 40, 0.95);
      break;
    case 30:  // koi
      f.length = 160; f.depth = 0.3; f.bluntness = 0.6; f.tail = Tail::Fan; f.tailSpread = 1.6; f.tailLen = 0.3;
      f.whiskers = true; f.pectoral = 0.9;
      f.back = hsv(10, 0.9, 0.95); f.side = hsv(20, 0.4, 1.0); f.belly = hsv(30, 0.05, 1.0);
      f.fin = hsv(15, 0.3, 1.0, 0.7); f.outline = hsv(10, 0.8, 0.2);
      f.pattern = Pattern::Spots; f.patternCount = 6; f.patternSize = 0.16; f.patternColor = hsv(5, 0.95, 0.9);
      break;
    case 31:  // narwhal
      f.length = 210; f.depth = 0.28; f.bluntness = 0.9; f.bill = 0.22; f.tail = Tail::Lunate; f.tailSpread = 1.3;
      f.dorsal = Dorsal::None; f.analFin = 0; f.swim = 0.05;
      paint(f, 200, 0.2, 0.75, 200, 1.0);
      f.pattern = Pattern::Spots; f.patternCount = 18; f.patternSize = 0.04; f.patternColor = hsv(210, 0.3, 0.35, 0.5);
      break;
    case 32:  // armoured coelacanth
      f.length = 232; f.depth = 0.32; f.bluntness = 0.55; f.tail = Tail::Round; f.tailSpread = 1.2; f.armour = true;
      f.dorsal = Dorsal::Spiky; f.dorsalHeight = 0.6; f.analFin = 0.5; f.pectoral = 0.9;
      paint(f, 235, 0.5, 0.55, 240, 0.8);
      f.pattern = Pattern::Spots; f.patternCount = 14; f.patternSize = 0.05; f.patternColor = hsv(60, 0.2, 1.0, 0.6);
      break;
    case 46:  // the phone-credit voucher fish: a golden goldfish carrying a card
      f.length = 120; f.depth = 0.5; f.bluntness = 0.8; f.tail = Tail::Fan; f.tailSpread = 1.5; f.tailLen = 0.3;
      f.dorsalHeight = 0.7; f.voucher = true; f.pectoral = 0.7;
      paint(f, 40, 0.95, 1.0, 35, 0.95);
      f.glow = hsv(50, 0.8, 1.0, 0.7); f.glowRadius = 6;
      break;
    default:
      break;
  }
  return f;
}

// The golden whale and the voucher fish are gold in every room (their titles say so); the
// other kinds take the room's colours.
bool keepsItsGold(int kind) { return kind == 22 || kind == 46; }

FishLook themedLook(FishLook f, RoomTheme t, int kind) {
  if (keepsItsGold(kind)) {
    t.hue = 0;
    t.tint.a = 0;
  }
  for (Rgba* c : {&f.back, &f.side, &f.belly, &f.fin, &f.patternColor, &f.eye}) *c = themed(*c, t);
  f.outline = themed(f.outline, t);
  if (t.glowing && f.pattern == Pattern::None) {
    f.pattern = Pattern::Dots;
    f.patternCount = 4;
    f.patternSize = 0.06;
    f.patternColor = themed(hsv(180, 0.7, 1.0), t);
  }
  if (t.glowing) f.glowDots = f.glowDots || f.length > 90;
  return f;
}

const std::vector<RoomTheme>& themes() {
  static const std::vector<RoomTheme> all = [] {
    std::vector<RoomTheme> v(12);
    auto set = [&](int room, const char* name, double hue, double sat, double val, Rgba tint, bool glowing, Rgba water,
                   Rgba deep) {
      RoomTheme& t = v[static_cast<size_t>(room - 1)];
      t = {room, name, hue, sat, val, tint, glowing, water, deep};
    };
    set(1, "Sunny Lagoon", 0, 1.0, 1.0, {0, 0, 0, 0}, false, Rgba::hex(0x2fb6c9), Rgba::hex(0x0b4f74));
    set(2, "Coral Garden", 18, 1.08, 1.0, {1, 0.55, 0.5, 0.08}, false, Rgba::hex(0x3aa6c4), Rgba::hex(0x13406e));
    set(3, "Kelp Forest", -38, 0.95, 0.95, {0.3, 0.7, 0.3, 0.1}, false, Rgba::hex(0x2f9a86), Rgba::hex(0x0c3b34));
    set(4, "Sunken Galleon", 195, 0.8, 0.95, {0.55, 0.6, 0.65, 0.15}, false, Rgba::hex(0x3d7f9a), Rgba::hex(0x10283a));
    set(5, "Deep Trench", 150, 0.9, 0.85, {0.1, 0.2, 0.5, 0.15}, true, Rgba::hex(0x1f4f8f), Rgba::hex(0x050c24));
    set(6, "Fire Vents", -25, 1.15, 1.0, {1, 0.3, 0.1, 0.12}, false, Rgba::hex(0x5f4a6a), Rgba::hex(0x240a0a));
    set(7, "Frozen Reef", 170, 0.55, 1.08, {0.85, 0.95, 1.0, 0.25}, false, Rgba::hex(0x7fc8e6), Rgba::hex(0x1d4f77));
    set(8, "Golden Palace", 0, 1.1, 1.0, {1, 0.78, 0.2, 0.3}, false, Rgba::hex(0x3f9fa8), Rgba::hex(0x1f3040));
    set(9, "Moonlit Reef", 245, 0.9, 0.92, {0.5, 0.4, 0.9, 0.12}, true, Rgba::hex(0x3a4f9e), Rgba::hex(0x0d0c30));
    set(10, "Jade Grotto", 105, 0.95, 0.95, {0.2, 0.8, 0.55, 0.18}, false, Rgba::hex(0x2c9c7c), Rgba::hex(0x073a2e));
    set(11, "Abyss Gate", 265, 0.95, 0.8, {0.35, 0.1, 0.5, 0.15}, true, Rgba::hex(0x32287a), Rgba::hex(0x06031a));
    set(12, "Royal Treasury", 300, 1.0, 1.0, {1, 0.8, 0.3, 0.2}, false, Rgba::hex(0x6a4aa0), Rgba::hex(0x1e0f3a));
    return v;
  }();
  return all;
}

FishLook bossBase(int kind) {
  // Kinds 24 .. 45 grow from 300 to 400 pixels; archetypes cycle, colours and features vary.
  int i = kind - 24;
  FishLook f;
  f.seed = static_cast<uint32_t>(kind * 104729 + 7);
  f.length = 300 + i * 100.0 / 21;
  f.swim = 0.05;
  double hue = std::fmod(i * 47.0 + 20, 360.0);
  Rgba aura = hsv(hue + 20, 0.7, 1.0, 0.75);
  switch (i % 6) {
    case 0:  // armoured shark king
      f.depth = 0.3; f.bluntness = 0.3; f.peak = 0.55; f.tail = Tail::Lunate; f.tailSpread = 1.9; f.dorsal = Dorsal::Tall;
      f.dorsalHeight = 1.1; f.teeth = true; f.armour = true; f.backSpikes = true; f.pectoral = 1.0; f.analFin = 0.3;
      f.crown = true; f.eyeSize = 1.3;
      paint(f, hue, 0.6, 0.85, hue + 10, 0.95);
      break;
    case 1:  // sea dragon
      f.body = Body::Eel; f.depth = 0.16; f.bluntness = 0.5; f.tail = Tail::Point; f.dorsal = Dorsal::Mane; f.dorsalHeight = 1.4;
      f.horns = true; f.whiskers = true; f.teeth = true; f.pectoral = 0.8; f.analFin = 0; f.swim = 0.045; f.eyeSize = 1.3;
      paint(f, hue, 0.8, 0.9, hue + 40, 0.9);
      f.pattern = Pattern::Scales; f.patternSize = 0.06; f.patternColor = hsv(hue + 40, 0.5, 1.0, 0.6);
      break;
    case 2:  // crowned manta
      f.body = Body::Manta; f.depth = 1.05; f.tailLen = 0.2; f.horns = true; f.crown = true;
      paint(f, hue, 0.7, 0.55, hue); f.side = hsv(hue, 0.55, 0.8);
      f.pattern = Pattern::Dots; f.patternCount = 12; f.patternSize = 0.04; f.patternColor = hsv(hue + 180, 0.6, 1.0);
      break;
    case 3:  // giant turtle
      f.body = Body::Turtle; f.depth = 0.58; f.crown = true; f.length *= 0.85;
      paint(f, hue, 0.6, 0.75, hue); f.side = hsv(hue + 30, 0.4, 0.9);
      f.patternColor = hsv(hue + 50, 0.6, 1.0, 0.85);
      break;
    case 4:  // angler lord: a huge head, a lure and teeth
      f.depth = 0.6; f.bluntness = 1.0; f.peak = 0.66; f.tail = Tail::Fan; f.tailSpread = 0.9; f.dorsal = Dorsal::Spiky;
      f.dorsalHeight = 0.8; f.lure = true; f.teeth = true; f.backSpikes = true; f.analFin = 0.5; f.eyeSize = 1.6;
      f.length *= 0.9;
      paint(f, hue, 0.65, 0.6, hue + 20, 0.6);
      f.pattern = Pattern::Dots; f.patternCount = 6; f.patternSize = 0.05; f.patternColor = hsv(hue + 160, 0.7, 1.0);
      break;
    default:  // emperor whale: a blunt giant with throat grooves and broad flukes
      f.depth = 0.42; f.bluntness = 1.0; f.peak = 0.66; f.tail = Tail::Lunate; f.tailSpread = 1.7; f.dorsal = Dorsal::Low;
      f.dorsalHeight = 0.25; f.analFin = 0; f.pectoral = 1.1; f.crown = true; f.eyeSize = 1.1; f.glowDots = true;
      f.backSpikes = true;
      paint(f, hue, 0.7, 0.9, hue + 20, 0.95);
      f.pattern = Pattern::Stripes; f.patternCount = 5; f.patternSize = 0.03; f.patternColor = hsv(hue, 0.4, 0.45, 0.55);
      break;
  }
  f.glow = aura;
  f.glowRadius = 14;
  return f;
}

}  // namespace

const std::vector<int>& roomFishKinds() {
  static const std::vector<int> kinds = [] {
    std::vector<int> k;
    for (int i = 0; i <= 23; ++i) k.push_back(i);
    for (int i = 26; i <= 32; ++i) k.push_back(i);
    k.push_back(46);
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

const RoomTheme& roomTheme(int room) { return themes()[static_cast<size_t>(std::clamp(room, 1, 12) - 1)]; }

FishLook kindLook(int kind, int room) {
  FishLook f = themedLook(baseLook(kind), roomTheme(room), kind);
  f.seed += static_cast<uint32_t>(room) * 31u;
  return f;
}

int kindFrameCount(int kind) {
  if (kind <= 15) return 8;
  if (kind <= 23) return 6;
  return 4;
}

FishLook bossLook(int kind) {
  if (kind == 22 || kind == 23) {
    FishLook f = kindLook(kind, 1);
    f.length *= 1.25;
    f.glow = kind == 22 ? Rgba::hsv(45, 0.8, 1.0, 0.6) : Rgba::hsv(10, 0.8, 1.0, 0.6);
    f.glowRadius = 8;
    return f;
  }
  return bossBase(kind);
}

int bossFrameCount(int) { return 8; }

}  // namespace art
