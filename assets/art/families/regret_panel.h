// The match's regret panel "Match_henyihan.png" ("So Close!"), drawn in pieces so that a test
// can lay them out apart and see that none hides another. The game shows the player's rank
// (character map "img/fishdeadnum.png", 18 x 28 cells, at scale 0.7) centred on (240, 203) of
// the panel, y up from its foot, and its back and continue buttons centred 60 units above the
// foot, 90 units each side of the middle.
#pragma once

#include <cairo.h>

namespace art::regret {

inline constexpr int kWidth = 480, kHeight = 330;
inline constexpr double kRankX = 240, kRankY = 203;  // the game's rank label, y up
inline constexpr double kButtonsY = 60;              // the buttons' centre, y up

// Picture coordinates (y down) from here on.
void drawBackground(cairo_t* cr);
void drawTitle(cairo_t* cr);
void drawCaption(cairo_t* cr);  // "Your rank", above the box
void drawRankBox(cairo_t* cr);  // the dark box the rank shows in
void drawWish(cairo_t* cr);     // the line between the box and the buttons

}  // namespace art::regret
