// Where the user-interface pictures live.
//
// Sprite frames go into the sheet loaded before the screen that shows them:
//   common/commons1    pieces of the common dialogs and of the windows that also open in the
//                      fishing scene (loaded at start-up and again when a room loads)
//   common/commons2    avatars, seat panels, the match clock, rank and result pictures, the
//                      VIP celebration (loaded when the title screen leads on, and by a room)
//   gameHall/gameHall1 the title screen, the sea floor of the hall and the fish of the room cards,
//                      small copies of the boss frames (loaded by the title screen)
//   gameHall/gameHall2 the matchmaking screen and the hall's windows (red packet, login
//                      reward, profile, cannon upgrade)
//   gameHall/gameHall3 the hall itself: top bar, menus, bottom bar, room cards, and the match
//                      hall that opens over it (released when the hall is left, loaded again
//                      by every new hall, so the fishing scene does not carry them)
//   common/noyasuo     the hall's decoration fish (its animations are built at start-up)
//
// Files (whole pictures, not frames): everything under "img/" (character maps, bars), the
// start-up pictures "logopng.png" and "chonglian.png", the title logo "logo.png", the loading
// picture "loadsmall.png", the hall's backdrop "hall_BG.png" and light "hall_yangguang.png",
// the rank lights "Ranklight%d.png", "guanchoosetwo.png", the matchmaking strips
// "match_tx_tiao.jpg" / "match_mc_tiao.jpg" and the hall's particle files.
//
// Every button frame "x.png" comes with its pressed look "x_d.png" (darker, 2 px lower) unless
// the game names another pressed picture.
#pragma once

#include "families/sheets.h"

namespace art {

inline const SheetRef kGameHall1 = resourceSheet("gameHall/gameHall1.plist");  // title screen, sea floor
inline const SheetRef kGameHall2 = resourceSheet("gameHall/gameHall2.plist");  // hall windows
inline const SheetRef kGameHall3 = resourceSheet("gameHall/gameHall3.plist");  // the hall screen, match hall

}  // namespace art
