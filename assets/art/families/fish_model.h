// A parametric fish: one description of a body (shape, fins, colours, pattern, features) is
// drawn as a swim cycle of frames, with collision circles that follow the drawn body.
//
// Frames face UP: the game turns a fish body by (90 - heading) degrees clockwise, where the
// heading is counter-clockwise from +x, so a picture pointing up ends up pointing along its
// path (the same convention as the cannon barrels and bullets). The fish is drawn in a local
// space with the nose at +x and turned a quarter counter-clockwise into the frame.
#pragma once

#include "toolkit/image.h"

#include <cstdint>
#include <vector>

namespace art {

enum class Body { Fish, Eel, Ray, Manta, Turtle };
enum class Tail { Fork, Fan, Lunate, Point, Round };
enum class Dorsal { None, Low, Tall, Sail, Spiky, Mane };
enum class Pattern { None, Bands, Stripes, Spots, Scales, Chevrons, Dots, EyePatch };

struct FishLook {
  Body body = Body::Fish;
  double length = 60;       // nose to tail tip, pixels
  double depth = 0.36;      // greatest body height / body length (Fish, Eel); width / length (Ray, Turtle)
  double bluntness = 0.5;   // 0 pointed head .. 1 blunt head
  double peak = 0.5;        // where the body is deepest, 0 tail base .. 1 nose
  double bellyRatio = 0.85; // lower half-height / upper half-height
  double tailLen = 0.26;    // tail fin length / total length
  double tailSpread = 1.0;  // tail fin height / body height
  Tail tail = Tail::Fork;
  Dorsal dorsal = Dorsal::Low;
  double dorsalHeight = 0.45;  // relative to the body's upper half-height
  double analFin = 0.35;       // anal fin height relative to the lower half-height (0: none)
  double pectoral = 0.5;       // pectoral fin size relative to the body height (0: none)
  double eyeSize = 1.0;
  double swim = 0.07;          // tail-beat amplitude, share of the length

  Rgba back{0.2, 0.35, 0.7};   // dorsal colour
  Rgba side{0.4, 0.6, 0.9};
  Rgba belly{0.9, 0.95, 1.0};
  Rgba fin{0.5, 0.7, 1.0, 0.85};
  Rgba outline{0.05, 0.08, 0.15};
  Rgba eye{1.0, 0.85, 0.2};    // iris
  Pattern pattern = Pattern::None;
  Rgba patternColor{1, 1, 1, 0.9};
  int patternCount = 3;
  double patternSize = 0.1;

  // Features.
  double bill = 0;           // spear length / length (swordfish, sailfish)
  bool hammer = false;       // hammerhead
  bool lure = false;         // glowing lure on a stalk
  bool whiskers = false;
  bool teeth = false;
  bool horns = false;
  bool crown = false;
  bool armour = false;       // plates along the back
  bool backSpikes = false;
  bool glowDots = false;     // luminous dots along the flank
  bool voucher = false;      // carries a phone-credit card on its flank
  Rgba glow{0, 0, 0, 0};     // aura colour; alpha 0: none
  double glowRadius = 0;     // pixels
  uint32_t seed = 1;
};

// A collision circle in frame coordinates: x from the left, y up from the bottom, pixels.
struct Circle {
  double x = 0, y = 0, r = 0;
};

struct FishFrames {
  std::vector<Image> frames;  // all the same size
  std::vector<Circle> circles;
  int width = 0, height = 0;  // frame size
  double bodyW = 0, bodyH = 0;  // size of the body box (for the fallback radius), frame axes
};

// Colours of a fish from a few hues: back and side from one hue, belly pale, fins from another.
void paintFish(FishLook& f, double hue, double sat, double val, double finHue, double bellyLight = 0.85);

// Draws `count` frames of one swim cycle (count >= 1).
FishFrames drawFish(const FishLook& look, int count);

}  // namespace art
