// What each fish kind is: one entry per kind names the species, gives the name the fish
// encyclopedia shows, the words of its catch title and the look it is drawn with. The swim
// frames, the fish tables, the names written to "gameinfo.plist" and the big-fish titles are
// all made from this one list, so a picture can never carry another fish's name.
#pragma once

#include "families/fish_model.h"

#include <string>
#include <vector>

namespace art {

struct Species {
  int kind = -1;
  std::string key;    // a short id of the species ("sprat")
  std::string name;   // the encyclopedia's name ("fish_baike_%d_name"); kinds 0 .. 23 only
  std::string title;  // the words of its own catch title; empty when the kind has none
  FishLook look;      // as drawn before any room theme
};

// Every kind drawn in the room sheets (0 .. 23, 26 .. 32, the voucher fish 46), by kind.
const std::vector<Species>& allSpecies();
// The entry of a kind; a kind not in the list is a programming error (aborts).
const Species& speciesOf(int kind);
// The kinds the encyclopedia lists.
inline constexpr int kEncyclopediaKinds = 24;

}  // namespace art
