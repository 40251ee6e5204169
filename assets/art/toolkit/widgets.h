// The game's look for pictures of every screen: colour sets, captions, glossy buttons, framed
// panels, coins, diamonds, icons and light rays. The hall, the dialogs and the fishing scene
// all draw with these, so that every screen shares one style.
#pragma once

#include "toolkit/draw.h"
#include "toolkit/text.h"

#include <functional>
#include <string>

namespace art {

// Single colours of the fishing scene's pictures.
namespace palette {
inline const Rgba kGoldTop = Rgba::hex(0xfff7b0);
inline const Rgba kGoldBottom = Rgba::hex(0xffb300);
inline const Rgba kInk = Rgba::hex(0x3a1c00);
inline const Rgba kSeaDark = Rgba::hex(0x0b2d57);
inline const Rgba kCyan = Rgba::hex(0x5ff2ff);
inline const Rgba kRed = Rgba::hex(0xe8312a);
inline const Rgba kGreen = Rgba::hex(0x37c14a);
inline const Rgba kPurple = Rgba::hex(0x9a4de0);
}  // namespace palette

// Colours of a button, plate or badge: a vertical gradient and a darker rim (also the
// caption's outline).
struct Palette {
  Rgba top, bottom, rim;
};

inline const Palette kGreen{Rgba::hex(0x9cf05a), Rgba::hex(0x1f9a2c), Rgba::hex(0x0b4412)};
inline const Palette kOrange{Rgba::hex(0xffd35a), Rgba::hex(0xea6a12), Rgba::hex(0x6e2a04)};
inline const Palette kBlue{Rgba::hex(0x78dcff), Rgba::hex(0x1262c6), Rgba::hex(0x082a60)};
inline const Palette kRed{Rgba::hex(0xff8a78), Rgba::hex(0xc81c22), Rgba::hex(0x560808)};
inline const Palette kPurple{Rgba::hex(0xe0a8ff), Rgba::hex(0x7a2cc8), Rgba::hex(0x340c60)};
inline const Palette kGold{Rgba::hex(0xfff29a), Rgba::hex(0xd99a1a), Rgba::hex(0x6a3e06)};
inline const Palette kTeal{Rgba::hex(0x7af6e6), Rgba::hex(0x109a90), Rgba::hex(0x053f3a)};
inline const Palette kGrey{Rgba::hex(0xe0e3e6), Rgba::hex(0x7c8288), Rgba::hex(0x34383c)};
inline const Palette kSilver{Rgba::hex(0xffffff), Rgba::hex(0x9aa8b8), Rgba::hex(0x3c4654)};
inline const Palette kBronze{Rgba::hex(0xffc890), Rgba::hex(0xb0601e), Rgba::hex(0x4e2406)};

// Draws an icon centred on (cx, cy) inside a square of side `size`.
using IconFn = std::function<void(cairo_t* cr, double cx, double cy, double size)>;

// ---- captions ------------------------------------------------------------------------
// Display text with an outline of about a tenth of its size and a soft drop shadow; white
// fading to a pale blue unless other colours are given.
TextStyle captionStyle(double size, const Rgba& outline, const Rgba& top = Rgba{1, 1, 1},
                       const Rgba& bottom = Rgba::hex(0xe4f2ff));

// ---- buttons -------------------------------------------------------------------------
// A glossy rounded button of w x h with a caption and an optional icon left of it.
Image button(int w, int h, const std::string& caption, const Palette& p, const IconFn& icon = {});
// A round glossy button of diameter d showing an icon.
Image roundButton(int d, const Palette& p, const IconFn& icon);

// ---- panels --------------------------------------------------------------------------
// Framed panels stretch cleanly as nine-slice pictures: the ornament stays in the corners.
struct PanelLook {
  Rgba top, bottom;        // interior gradient
  Rgba rimLight, rimDark;  // the raised rim
  Rgba line;               // thin inner line
  double radius = 26;
  double rim = 9;
  bool pearls = true;      // pearl studs in the corners
};

inline const PanelLook kNavyPanel{Rgba::hex(0x1b5b93), Rgba::hex(0x0a2548), Rgba::hex(0xffe08a), Rgba::hex(0x9a6418),
                                  Rgba::hex(0x7fe6ff, 0.7), 26, 9, true};
inline const PanelLook kTealPanel{Rgba::hex(0x1f8a8e), Rgba::hex(0x07363e), Rgba::hex(0xbff4ff), Rgba::hex(0x2a6a86),
                                  Rgba::hex(0xc8fff4, 0.6), 26, 9, true};
inline const PanelLook kRedPanel{Rgba::hex(0xe0383a), Rgba::hex(0x8a0c18), Rgba::hex(0xffe28a), Rgba::hex(0xa0620e),
                                 Rgba::hex(0xffd27a, 0.7), 26, 9, true};
inline const PanelLook kPurplePanel{Rgba::hex(0x5b3a9e), Rgba::hex(0x1e0e48), Rgba::hex(0xffe08a), Rgba::hex(0x9a6418),
                                    Rgba::hex(0xe6b8ff, 0.7), 26, 9, true};
inline const PanelLook kPlate{Rgba::hex(0x0e3f6e, 0.92), Rgba::hex(0x06203e, 0.92), Rgba::hex(0x8fd8ff),
                              Rgba::hex(0x1c4c80), Rgba::hex(0x7fe6ff, 0.35), 14, 4, false};

// A framed panel filling x, y, w, h.
void drawPanel(cairo_t* cr, double x, double y, double w, double h, const PanelLook& look);
Image panel(int w, int h, const PanelLook& look);

// ---- icons drawn into a context (r: the radius they fill) ------------------------------
void drawCoin(cairo_t* cr, double cx, double cy, double r, bool gold, double turn = 0);  // turn: 0 face-on .. 1 edge-on
// A face-on gold coin filling a square picture of side `size` (2 px margin).
Image coinImage(int size);
void drawDiamond(cairo_t* cr, double cx, double cy, double r);
void drawSnowflake(cairo_t* cr, double cx, double cy, double r, const Rgba& color);
void drawLightning(cairo_t* cr, double cx, double cy, double r, const Rgba& color);
void drawCrosshair(cairo_t* cr, double cx, double cy, double r, const Rgba& color);
// Light rays from a centre, fading outwards: `count` rays, each `spread` of its share of the
// circle wide (the rest is gap), the first starting at `rotation` radians.
void drawRays(cairo_t* cr, double cx, double cy, double r, int count, double rotation, const Rgba& color,
              double spread = 0.5);

}  // namespace art
