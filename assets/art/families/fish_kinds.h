// The fish of the game: one look per kind, themed per room, and the boss looks.
#pragma once

#include "families/fish_model.h"

#include <string>
#include <vector>

namespace art {

// Kinds drawn in every room sheet (the boss kinds 24 and 25 come from the boss sheets).
const std::vector<int>& roomFishKinds();
// Kinds of the boss sheets, "fish_%d_0 (%d).png": 22 .. 45.
const std::vector<int>& bossSheetKinds();

// What a room's water does to the fish living in it, beyond colour.
enum class Habitat {
  Lagoon,    // the fish as the species list draws them
  Coral,     // showy: taller fins, bands on plain fish
  Kelp,      // camouflaged: slimmer, dark vertical bars
  Wreck,     // rusty spots, toothy, a little bigger
  Deep,      // big eyes, long fins, luminous dots
  Vents,     // spines on the back, spiky fins
  Ice,       // round and frosted
  Palace,    // gilded scales, plates on the back, crowns on the great fish
  Moon,      // silvery, big eyes, luminous dots
  Jade,      // jade scales, whiskers on the large fish
  Abyss,     // horns and teeth on the large fish, luminous dots
  Treasury,  // the richest: crowns, plates and gold scales, the biggest fish
};

struct RoomTheme {
  int room = 1;          // 1 .. 12
  std::string name;
  Habitat habitat = Habitat::Lagoon;
  double size = 1;       // every fish of the room is this much longer
  double hue = 0;        // added to every fish hue, degrees
  double sat = 1, val = 1;
  Rgba tint{0, 0, 0, 0}; // mixed into every colour by its alpha
  bool glowing = false;  // luminous markings
  Rgba water{0.1, 0.4, 0.6};  // the room's water colour (backgrounds)
  Rgba deep{0.02, 0.1, 0.2};
};

const RoomTheme& roomTheme(int room);
// The fish of a kind in a room (room 1 .. 12).
FishLook kindLook(int kind, int room);
// Frames of a kind's swim cycle in the room sheets ("fish_%d_num").
int kindFrameCount(int kind);
// A boss-sheet fish (kinds 22 .. 45): 22 and 23 are the big fish of room 1, larger; 24 and up
// are the bosses.
FishLook bossLook(int kind);
int bossFrameCount(int kind);

}  // namespace art
