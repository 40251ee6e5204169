/*
 * Builds the list of fish kinds in code, one block per kind, and hands it out whole or by a lookup
 * on the kind number. Each block appends an entry and fills its look through a reference, usually
 * calling paintFish before it overrides single colours. The list is made on the first request and
 * kept until the program ends, so references into it stay valid. Kind numbers have gaps, so a kind
 * is not an index into the list: it has to be looked up, and an unknown one ends the program.
 */
#include "families/species.h"

#include <cstdio>
#include <cstdlib>

namespace art {

namespace {

// Makes an opaque colour unless an alpha is given. Hue is in degrees, as the 355 used below shows,
// while the other values stay within 0 to 1.
Rgba hsv(double h, double s, double v, double a = 1) { return Rgba::hsv(h, s, v, a); }

// The names fit the encyclopedia's column (100 units at size 24 in the game's font), so they
// are the short names a player would use: "Angel" for the angelfish, "Gar" for the needlefish.
std::vector<Species> build() {
  std::vector<Species> all;
  // Appends an entry and returns a reference to the look inside the vector. The next call may make
  // the vector grow and move its elements, which would leave an earlier reference dangling. The
  // braces round each kind end the scope of f before the next add, so keep them when adding a
  // kind.
  auto add = [&](int kind, const char* key, const char* name, const char* title) -> FishLook& {
    Species s;
    s.kind = kind;
    s.key = key;
    s.name = name;
    s.title = title;
    // The seed depends on the kind alone, so moving or inserting blocks leaves the seeds of the
    // others as they were. Kind 0 gets 13, kind 1 gets 7932 and kind 46 gets 364287. Renumbering a
    // kind changes its seed.
    s.look.seed = static_cast<uint32_t>(kind * 7919 + 13);
    all.push_back(s);
    // push_back copied s, which dies on return, so the reference has to point at the copy in the
    // vector.
    return all.back().look;
  };
  {
    // Fields that a block leaves out keep the defaults of FishLook; here those include body,
    // dorsal, tailLen and eyeSize. A changed default therefore shows on every kind that does not
    // assign the field.
    FishLook& f = add(0, "sprat", "Sprat", "");  // slim silver schooling fish
    f.length = 36; f.depth = 0.26; f.bluntness = 0.3; f.tail = Tail::Fork; f.dorsalHeight = 0.5;
    paintFish(f, 205, 0.6, 0.95, 200, 0.95);
    f.pattern = Pattern::Stripes; f.patternCount = 1; f.patternColor = hsv(190, 0.2, 1, 0.7); f.patternSize = 0.12;
  }
  {
    FishLook& f = add(1, "clownfish", "Clown", "");  // orange with white bands
    f.length = 40; f.depth = 0.44; f.bluntness = 0.75; f.tail = Tail::Fan; f.dorsal = Dorsal::Low; f.dorsalHeight = 0.55;
    // The belly is assigned after paintFish, so it stands whatever that call writes. The
    // single-colour changes in the later blocks keep the same order.
    paintFish(f, 24, 0.95, 1.0, 22); f.belly = hsv(30, 0.8, 1.0);
    f.pattern = Pattern::Bands; f.patternCount = 3; f.patternSize = 0.11; f.patternColor = Rgba{1, 1, 1};
  }
  {
    FishLook& f = add(2, "pufferfish", "Puffer", "");  // round, spotted, big eyes
    // The puffer (34) and the tetra (38) are shorter than the clownfish (40), but from kind 4 to
    // kind 23 each length exceeds the one before it, from 52 up to 250. A changed length in that
    // run has to stay between its neighbours to keep the order.
    f.length = 34; f.depth = 0.78; f.bluntness = 0.95; f.peak = 0.55; f.tail = Tail::Fan; f.tailLen = 0.2;
    f.tailSpread = 0.5; f.dorsalHeight = 0.25; f.analFin = 0.2; f.eyeSize = 1.4; f.backSpikes = true;
    paintFish(f, 52, 0.85, 1.0, 45, 0.95);
    f.pattern = Pattern::Spots; f.patternCount = 9; f.patternSize = 0.06; f.patternColor = hsv(30, 0.8, 0.45, 0.9);
  }
  {
    FishLook& f = add(3, "neon tetra", "Tetra", "");  // a glowing line
    f.length = 38; f.depth = 0.36; f.bluntness = 0.45; f.tail = Tail::Fork;
    paintFish(f, 215, 0.5, 0.75, 205); f.belly = hsv(355, 0.75, 0.95);
    f.pattern = Pattern::Stripes; f.patternCount = 1; f.patternSize = 0.16; f.patternColor = hsv(185, 0.9, 1.0, 0.95);
  }
  {
    FishLook& f = add(4, "yellowstripe jack", "Jack", "");  // long, a yellow line, a crescent tail
    f.length = 52; f.depth = 0.3; f.bluntness = 0.35; f.tail = Tail::Lunate; f.tailSpread = 1.3;
    paintFish(f, 215, 0.65, 0.85, 52); f.fin = hsv(52, 0.95, 1.0, 0.9);
    f.pattern = Pattern::Stripes; f.patternCount = 1; f.patternSize = 0.13; f.patternColor = hsv(50, 0.95, 1.0, 0.95);
  }
  {
    FishLook& f = add(5, "yellow tang", "Tang", "");  // a tall plain yellow disc
    f.length = 56; f.depth = 0.78; f.bluntness = 0.25; f.peak = 0.45; f.tail = Tail::Fan; f.tailLen = 0.2;
    f.tailSpread = 0.55; f.dorsalHeight = 0.55; f.analFin = 0.5;
    // No pattern is assigned, so the tang keeps the one FishLook starts with. Kinds 10, 15, 20,
    // 27, 29 and 46 do the same.
    paintFish(f, 52, 0.95, 1.0, 50, 0.95);
  }
  {
    FishLook& f = add(6, "angelfish", "Angel", "");  // tall fins, dark bands
    f.length = 62; f.depth = 0.95; f.bluntness = 0.35; f.peak = 0.5; f.tail = Tail::Fan; f.tailLen = 0.22;
    f.tailSpread = 0.6; f.dorsal = Dorsal::Tall; f.dorsalHeight = 0.7; f.analFin = 1.2;
    paintFish(f, 195, 0.45, 0.95, 200, 0.95);
    f.pattern = Pattern::Bands; f.patternCount = 3; f.patternSize = 0.07; f.patternColor = hsv(220, 0.7, 0.25, 0.8);
  }
  {
    FishLook& f = add(7, "anglerfish", "Angler", "");  // a big head, a lure and teeth, glowing dots
    f.length = 66; f.depth = 0.5; f.bluntness = 1.0; f.peak = 0.66; f.tail = Tail::Fan; f.tailSpread = 0.8;
    f.lure = true; f.teeth = true; f.eyeSize = 1.2;
    // The eye takes hue 180, close to the 175 of the dots, so both stand out in the same cyan.
    paintFish(f, 250, 0.55, 0.55, 240, 0.5); f.eye = hsv(180, 0.8, 1.0);
    f.pattern = Pattern::Dots; f.patternCount = 5; f.patternSize = 0.06; f.patternColor = hsv(175, 0.8, 1.0);
  }
  {
    FishLook& f = add(8, "parrotfish", "Parrot", "");  // scaled teal body, beak-like head
    f.length = 74; f.depth = 0.45; f.bluntness = 0.8; f.tail = Tail::Lunate; f.tailSpread = 1.1;
    paintFish(f, 165, 0.7, 0.9, 320, 0.8);
    // Scales are given a size but no count, here and on the dragon carp. The bands, stripes, spots
    // and dots in this list set both.
    f.pattern = Pattern::Scales; f.patternSize = 0.08; f.patternColor = hsv(150, 0.4, 1.0, 0.45);
  }
  {
    FishLook& f = add(9, "lionfish", "Lion", "");  // spiky fins, many thin bands
    f.length = 80; f.depth = 0.45; f.bluntness = 0.5; f.tail = Tail::Fan; f.dorsal = Dorsal::Spiky; f.dorsalHeight = 1.0;
    f.pectoral = 1.4; f.analFin = 0.6;
    paintFish(f, 8, 0.75, 0.95, 10, 0.9);
    f.pattern = Pattern::Bands; f.patternCount = 6; f.patternSize = 0.045; f.patternColor = Rgba{1, 0.96, 0.9, 0.95};
  }
  {
    FishLook& f = add(10, "sea turtle", "Turtle", "");
    // Only the turtle, the two rays and the eel assign a body; the other kinds keep the default
    // one. The turtle and the rays also name no tail shape.
    f.body = Body::Turtle; f.length = 86; f.depth = 0.52; f.eyeSize = 1.0;
    paintFish(f, 95, 0.55, 0.7, 90); f.side = hsv(80, 0.35, 0.85);
    f.patternColor = hsv(60, 0.5, 0.95, 0.75);
  }
  {
    FishLook& f = add(11, "stingray", "Ray", "");
    f.body = Body::Ray; f.length = 92; f.depth = 0.75; f.tailLen = 0.38; f.swim = 0.05;
    paintFish(f, 200, 0.45, 0.75, 200); f.side = hsv(190, 0.35, 0.85);
    f.pattern = Pattern::Spots; f.patternCount = 14; f.patternSize = 0.06; f.patternColor = hsv(185, 0.5, 1.0, 0.8);
  }
  {
    FishLook& f = add(12, "needlefish", "Gar", "");  // needle jaws, a pencil body, the fins far back
    // Four kinds assign bill: 0.2 here, 0.18 on the marlin and 0.22 on the sawfish and the
    // narwhal. A change to how a bill is drawn has to suit all of them.
    f.length = 100; f.depth = 0.14; f.bluntness = 0.2; f.bill = 0.2; f.tail = Tail::Fork; f.tailSpread = 1.4;
    f.tailLen = 0.18; f.dorsal = Dorsal::Low; f.dorsalHeight = 0.9; f.analFin = 0.6; f.pectoral = 0.4;
    paintFish(f, 160, 0.55, 0.85, 165, 0.95);
    f.pattern = Pattern::Stripes; f.patternCount = 1; f.patternSize = 0.1; f.patternColor = hsv(185, 0.3, 1.0, 0.8);
  }
  {
    FishLook& f = add(13, "wahoo", "Wahoo", "");  // long and toothy, with tiger bars
    f.length = 108; f.depth = 0.17; f.bluntness = 0.12; f.tail = Tail::Lunate; f.tailSpread = 1.6; f.teeth = true;
    f.dorsalHeight = 0.7; f.swim = 0.06;
    paintFish(f, 205, 0.55, 0.85, 210, 0.95);
    // More bands go with thinner ones: 3 at 0.11 on the clownfish, 6 at 0.045 on the lionfish and
    // 9 at 0.025 here. Raising the count alone would crowd them.
    f.pattern = Pattern::Bands; f.patternCount = 9; f.patternSize = 0.025; f.patternColor = hsv(220, 0.7, 0.35, 0.75);
  }
  {
    FishLook& f = add(14, "coral bass", "Bass", "");  // bulky, spotted, a rounded tail
    f.length = 114; f.depth = 0.42; f.bluntness = 0.6; f.tail = Tail::Round; f.dorsal = Dorsal::Spiky; f.dorsalHeight = 0.5;
    f.analFin = 0.45;
    paintFish(f, 28, 0.6, 0.75, 25, 0.75);
    f.pattern = Pattern::Spots; f.patternCount = 22; f.patternSize = 0.05; f.patternColor = hsv(30, 0.3, 1.0, 0.75);
  }
  {
    FishLook& f = add(15, "mako shark", "Mako", "");  // a slim blue shark with a pointed snout
    f.length = 122; f.depth = 0.22; f.bluntness = 0.1; f.peak = 0.55; f.tail = Tail::Lunate; f.tailSpread = 1.7;
    f.dorsal = Dorsal::Tall; f.dorsalHeight = 0.85; f.teeth = true; f.pectoral = 0.9; f.analFin = 0.3;
    paintFish(f, 218, 0.5, 0.8, 218, 0.95);
  }
  {
    FishLook& f = add(16, "tuna", "Tuna", "");  // torpedo, yellow finlets
    f.length = 135; f.depth = 0.3; f.bluntness = 0.35; f.peak = 0.55; f.tail = Tail::Lunate; f.tailSpread = 1.8;
    f.dorsalHeight = 0.6; f.analFin = 0.4;
    paintFish(f, 225, 0.7, 0.75, 52, 0.95); f.fin = hsv(52, 0.9, 1.0, 0.9);
    f.pattern = Pattern::Stripes; f.patternCount = 1; f.patternSize = 0.06; f.patternColor = hsv(50, 0.9, 1.0, 0.85);
  }
  {
    FishLook& f = add(17, "blue marlin", "Marlin", "");  // a spear and a tall fin
    f.length = 150; f.depth = 0.2; f.bluntness = 0.2; f.bill = 0.18; f.tail = Tail::Lunate; f.tailSpread = 1.8;
    f.dorsal = Dorsal::Tall; f.dorsalHeight = 1.1;
    paintFish(f, 218, 0.8, 0.85, 230, 0.95); f.fin = hsv(232, 0.75, 0.95, 0.85);
    f.pattern = Pattern::Bands; f.patternCount = 8; f.patternSize = 0.02; f.patternColor = hsv(195, 0.6, 1.0, 0.7);
  }
  {
    FishLook& f = add(18, "moray eel", "Moray", "");
    f.body = Body::Eel; f.length = 170; f.depth = 0.1; f.bluntness = 0.55; f.tail = Tail::Point; f.dorsalHeight = 0.6;
    // The zeros are written out because a fin size left unset would fall back to the default of
    // FishLook.
    f.teeth = true; f.pectoral = 0; f.analFin = 0; f.swim = 0.04; f.eyeSize = 1.2;
    paintFish(f, 75, 0.6, 0.7, 70, 0.75);
    f.pattern = Pattern::Spots; f.patternCount = 26; f.patternSize = 0.14; f.patternColor = hsv(60, 0.5, 0.25, 0.7);
  }
  {
    FishLook& f = add(19, "manta ray", "Manta", "");
    // The manta is the one kind with a depth above 1, so code that reads depth cannot take 1 as
    // its upper limit.
    f.body = Body::Manta; f.length = 188; f.depth = 1.05; f.tailLen = 0.22; f.swim = 0.05;
    paintFish(f, 225, 0.45, 0.55, 225); f.side = hsv(220, 0.35, 0.7); f.belly = hsv(210, 0.05, 1.0);
    f.pattern = Pattern::Spots; f.patternCount = 8; f.patternSize = 0.04; f.patternColor = hsv(210, 0.1, 1.0, 0.5);
  }
  {
    FishLook& f = add(20, "great shark", "Shark", "");
    f.length = 205; f.depth = 0.27; f.bluntness = 0.3; f.peak = 0.55; f.tail = Tail::Lunate; f.tailSpread = 1.7;
    f.dorsal = Dorsal::Tall; f.dorsalHeight = 1.0; f.teeth = true; f.pectoral = 0.9; f.analFin = 0.3; f.swim = 0.06;
    paintFish(f, 205, 0.25, 0.7, 205, 1.0);
  }
  {
    // This kind and the golden whale are the two with title words; the others pass an empty
    // string.
    FishLook& f = add(21, "orca", "Orca", "ORCA!");
    f.length = 222; f.depth = 0.3; f.bluntness = 0.75; f.tail = Tail::Lunate; f.tailSpread = 1.4; f.dorsal = Dorsal::Tall;
    f.dorsalHeight = 1.3; f.pectoral = 0.8; f.analFin = 0; f.swim = 0.06;
    // There is no paintFish call here: the six colours are set by hand for a black and white
    // animal, with a value of 0.1 on the back and 1.0 on the belly. A paintFish call added below
    // these lines could overwrite them.
    f.back = hsv(230, 0.3, 0.1); f.side = hsv(230, 0.3, 0.16); f.belly = hsv(200, 0.05, 1.0);
    f.fin = hsv(230, 0.3, 0.14, 0.98); f.outline = hsv(230, 0.5, 0.04); f.eye = hsv(200, 0.4, 0.9);
    // The eye patch gets a colour only, with neither count nor size.
    f.pattern = Pattern::EyePatch; f.patternColor = hsv(200, 0.04, 1.0);
  }
  {
    // A whale in gold: a long blunt head, a small low eye, throat grooves, broad flukes and
    // only a knob of a back fin.
    FishLook& f = add(22, "golden whale", "Whale", "GOLDEN WHALE!");
    f.length = 238; f.depth = 0.3; f.bluntness = 1.0; f.peak = 0.68; f.tail = Tail::Lunate; f.tailSpread = 1.6;
    f.tailLen = 0.2; f.dorsal = Dorsal::Low; f.dorsalHeight = 0.18; f.analFin = 0; f.pectoral = 0.9; f.eyeSize = 0.65;
    f.swim = 0.05;
    paintFish(f, 42, 0.85, 1.0, 40, 0.95);
    // The throat grooves are drawn as six thin stripes of size 0.02. The other striped kinds have
    // a single stripe, between 0.06 and 0.16.
    f.pattern = Pattern::Stripes; f.patternCount = 6; f.patternSize = 0.02; f.patternColor = hsv(35, 0.7, 0.55, 0.55);
  }
  {
    FishLook& f = add(23, "dragon carp", "Carp", "");  // big scales and whiskers
    f.length = 250; f.depth = 0.25; f.bluntness = 0.3; f.tail = Tail::Round; f.tailSpread = 1.3; f.whiskers = true;
    f.dorsalHeight = 0.7; f.analFin = 0.7; f.swim = 0.06;
    paintFish(f, 5, 0.85, 0.95, 15, 0.9);
    f.pattern = Pattern::Scales; f.patternSize = 0.07; f.patternColor = hsv(45, 0.7, 1.0, 0.75);
  }
  // Kinds that only the hall and the special spawns show: no encyclopedia name.
  {
    // Kinds 24 and 25 have no entry, so from here on position and kind differ: kind 26 sits at
    // index 24, and kind 46 at index 31.
    FishLook& f = add(26, "boxfish", "", "");
    f.length = 80; f.depth = 0.62; f.bluntness = 1.0; f.peak = 0.6; f.tail = Tail::Round; f.tailLen = 0.2;
    f.tailSpread = 0.7; f.dorsalHeight = 0.3; f.analFin = 0.3;
    paintFish(f, 55, 0.9, 1.0, 50);
    f.pattern = Pattern::Spots; f.patternCount = 12; f.patternSize = 0.06; f.patternColor = hsv(220, 0.6, 0.35);
  }
  {
    FishLook& f = add(27, "flying fish", "", "");  // wing-like fins
    f.length = 66; f.depth = 0.22; f.bluntness = 0.45; f.tail = Tail::Fork; f.tailSpread = 1.6; f.pectoral = 2.2;
    // The pectoral of 2.2 is the largest in the list, and the fin alpha of 0.7 lets the background
    // show through these wings.
    paintFish(f, 205, 0.6, 0.85, 195, 0.95); f.fin = hsv(195, 0.35, 1.0, 0.7);
  }
  {
    FishLook& f = add(28, "ocean sunfish", "", "");  // tall, short, round
    f.length = 178; f.depth = 0.9; f.bluntness = 0.9; f.peak = 0.55; f.tail = Tail::Round; f.tailLen = 0.12;
    f.tailSpread = 0.6; f.dorsal = Dorsal::Tall; f.dorsalHeight = 0.9; f.analFin = 1.1; f.swim = 0.04;
    paintFish(f, 210, 0.2, 0.85, 210, 0.95);
    f.pattern = Pattern::Spots; f.patternCount = 10; f.patternSize = 0.05; f.patternColor = hsv(210, 0.1, 1.0, 0.45);
  }
  {
    FishLook& f = add(29, "sawfish", "", "");
    f.length = 185; f.depth = 0.17; f.bluntness = 0.2; f.bill = 0.22; f.tail = Tail::Lunate; f.tailSpread = 1.4;
    f.dorsal = Dorsal::Tall; f.dorsalHeight = 0.8; f.teeth = true;
    paintFish(f, 40, 0.35, 0.7, 40, 0.95);
  }
  {
    FishLook& f = add(30, "koi", "", "");
    f.length = 160; f.depth = 0.3; f.bluntness = 0.6; f.tail = Tail::Fan; f.tailSpread = 1.6; f.tailLen = 0.3;
    f.whiskers = true; f.pectoral = 0.9;
    // As with the orca, the body colours are set by hand, but the eye is not among them and keeps
    // its default.
    f.back = hsv(10, 0.9, 0.95); f.side = hsv(20, 0.4, 1.0); f.belly = hsv(30, 0.05, 1.0);
    f.fin = hsv(15, 0.3, 1.0, 0.7); f.outline = hsv(10, 0.8, 0.2);
    f.pattern = Pattern::Spots; f.patternCount = 6; f.patternSize = 0.16; f.patternColor = hsv(5, 0.95, 0.9);
  }
  {
    FishLook& f = add(31, "narwhal", "", "");
    f.length = 210; f.depth = 0.28; f.bluntness = 0.9; f.bill = 0.22; f.tail = Tail::Lunate; f.tailSpread = 1.3;
    // A bare back has to be asked for with Dorsal::None, since an unset dorsal keeps the default,
    // as on the sprat.
    f.dorsal = Dorsal::None; f.analFin = 0; f.swim = 0.05;
    paintFish(f, 200, 0.2, 0.75, 200, 1.0);
    f.pattern = Pattern::Spots; f.patternCount = 18; f.patternSize = 0.04; f.patternColor = hsv(210, 0.3, 0.35, 0.5);
  }
  {
    FishLook& f = add(32, "armoured coelacanth", "", "");
    f.length = 232; f.depth = 0.32; f.bluntness = 0.55; f.tail = Tail::Round; f.tailSpread = 1.2; f.armour = true;
    f.dorsal = Dorsal::Spiky; f.dorsalHeight = 0.6; f.analFin = 0.5; f.pectoral = 0.9;
    paintFish(f, 235, 0.5, 0.55, 240, 0.8);
    f.pattern = Pattern::Spots; f.patternCount = 14; f.patternSize = 0.05; f.patternColor = hsv(60, 0.2, 1.0, 0.6);
  }
  {
    FishLook& f = add(46, "voucher goldfish", "", "");  // a golden goldfish carrying a phone-credit card
    f.length = 120; f.depth = 0.5; f.bluntness = 0.8; f.tail = Tail::Fan; f.tailSpread = 1.5; f.tailLen = 0.3;
    f.dorsalHeight = 0.7; f.voucher = true; f.pectoral = 0.7;
    paintFish(f, 40, 0.95, 1.0, 35, 0.95);
    // This is the only kind that assigns a glow, and it sets the colour and the radius together.
    f.glow = hsv(50, 0.8, 1.0, 0.7); f.glowRadius = 6;
  }
  return all;
}

}  // namespace

const std::vector<Species>& allSpecies() {
  // A function-local static is built on the first call, and only once even if several threads
  // arrive together.
  static const std::vector<Species> all = build();
  return all;
}

// Walks the list from the front and returns the first match, so a second entry with the same kind
// would never be found. Kind 26 is reached after 24 misses; kinds 24, 25 and 33 to 45 match
// nothing and fall through to the abort.
const Species& speciesOf(int kind) {
  for (const Species& s : allSpecies())
    if (s.kind == kind) return s;
  // The message comes first because abort does not return, and it names the kind that was asked
  // for.
  std::fprintf(stderr, "reefshot_artgen: no species for fish kind %d\n", kind);
  std::abort();
}

}  // namespace art
