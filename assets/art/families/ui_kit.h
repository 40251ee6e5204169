// Drawing pieces shared by the user-interface pictures (hall, dialogs, match, title): glossy
// buttons with captions, framed panels, title plates, glows and a set of small icons, all in
// one ocean palette, so that every screen looks like part of the same game.
#pragma once

#include "toolkit/draw.h"
#include "toolkit/text.h"
#include "toolkit/workshop.h"

#include <functional>
#include <string>

namespace art::ui {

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

// A picture of w x h drawn by `paint` on a transparent canvas.
Image render(int w, int h, const std::function<void(cairo_t*)>& paint);

// ---- text ----------------------------------------------------------------------------
// Caption styles: white with a coloured outline, and gold titles.
TextStyle captionStyle(double size, const Rgba& outline);
TextStyle goldStyle(double size);
// Draws the text centred on (cx, cy), shrunk (never grown) to fit maxW x maxH.
void drawFitted(cairo_t* cr, const std::string& text, double cx, double cy, double maxW, double maxH, TextStyle style);
// A tight picture of a caption (title words, labels that belong to a picture).
Image captionImage(const std::string& text, const TextStyle& style);

// ---- buttons -------------------------------------------------------------------------
// A glossy rounded button of w x h with a caption and an optional icon left of it.
Image button(int w, int h, const std::string& caption, const Palette& p, const IconFn& icon = {});
// A round glossy button of diameter d showing an icon.
Image roundButton(int d, const Palette& p, const IconFn& icon);
// The pressed look of a button picture: darker and shifted 2 px down, same size.
Image pressedOf(const Image& src);
// A grey, dimmed copy (a disabled button).
Image disabledOf(const Image& src);
// The frame name of a button's pressed look: "name.png" -> "name_d.png".
std::string pressedName(const std::string& frameName);
// Adds a button frame and its pressed look (`pressedName`).
void addButton(Workshop& ws, const SheetRef& sheet, const std::string& frameName, Image image);

// ---- panels --------------------------------------------------------------------------
struct PanelLook {
  Rgba top, bottom;      // interior gradient
  Rgba rimLight, rimDark;  // the raised rim
  Rgba line;             // thin inner line
  double radius = 26;
  double rim = 9;
  bool pearls = true;    // pearl studs in the corners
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
// A flat sunken box (for figures, names, counters) filling x, y, w, h.
void drawInset(cairo_t* cr, double x, double y, double w, double h, double r, const Rgba& fill = Rgba::hex(0x041830, 0.85),
               const Rgba& rim = Rgba::hex(0x6ccfff, 0.9));
// A ribbon banner with folded ends carrying a caption, w x h.
Image ribbon(const std::string& text, int w, int h, const Palette& p);
// A title plate for the top edge of a window: a rounded gold-rimmed plate with the caption.
Image titlePlate(const std::string& text, int w, int h, const Palette& p = kBlue);

// ---- light ---------------------------------------------------------------------------
// A soft elliptical glow filling w x h.
Image glow(int w, int h, const Rgba& color);
// A burst of `count` soft light rays of diameter d.
Image rays(int d, int count, const Rgba& color, double spread = 0.5);
// Sparkle: a four-pointed twinkle.
void sparkle(cairo_t* cr, double cx, double cy, double r, const Rgba& color);

// ---- icons (each centred on cx, cy in a square of side s) -----------------------------
void coin(cairo_t* cr, double cx, double cy, double s);
void coinPile(cairo_t* cr, double cx, double cy, double s);
void diamond(cairo_t* cr, double cx, double cy, double s);
void diamondPile(cairo_t* cr, double cx, double cy, double s);
void padlock(cairo_t* cr, double cx, double cy, double s, bool open);
void giftBox(cairo_t* cr, double cx, double cy, double s, const Rgba& box = Rgba::hex(0xe8323c));
void envelope(cairo_t* cr, double cx, double cy, double s);
void trophy(cairo_t* cr, double cx, double cy, double s, const Palette& metal = kGold);
void gear(cairo_t* cr, double cx, double cy, double s);
void speaker(cairo_t* cr, double cx, double cy, double s, bool on);
void lifebuoy(cairo_t* cr, double cx, double cy, double s);
void exitDoor(cairo_t* cr, double cx, double cy, double s);
void crown(cairo_t* cr, double cx, double cy, double s);
void redPacket(cairo_t* cr, double cx, double cy, double s);
void chest(cairo_t* cr, double cx, double cy, double s, int richness);  // 1 .. 3
void dice(cairo_t* cr, double cx, double cy, double s);
void starIcon(cairo_t* cr, double cx, double cy, double s, const Palette& p = kGold);
void cross(cairo_t* cr, double cx, double cy, double s, const Rgba& color = Rgba{1, 1, 1, 1});
void checkMark(cairo_t* cr, double cx, double cy, double s, const Rgba& color = Rgba{1, 1, 1, 1});
// An arrow pointing left (mirror the picture for right).
void arrowLeft(cairo_t* cr, double cx, double cy, double s, const Palette& p);
void shell(cairo_t* cr, double cx, double cy, double s, const Rgba& color = Rgba::hex(0xffb7a0));
void swords(cairo_t* cr, double cx, double cy, double s);
void cannonIcon(cairo_t* cr, double cx, double cy, double s, const Palette& p);
void clockIcon(cairo_t* cr, double cx, double cy, double s);

// ---- reef scenery (standing on the point x, y; growing upwards) ------------------------
void branchCoral(cairo_t* cr, Rng& rng, double x, double y, double size, const Rgba& color);
void seaFan(cairo_t* cr, Rng& rng, double x, double y, double size, const Rgba& color);
void anemone(cairo_t* cr, double x, double y, double size, const Rgba& color);
void kelp(cairo_t* cr, double x, double y, double height, double sway, const Rgba& color);
void brainCoral(cairo_t* cr, double x, double y, double size, const Rgba& color);
void starfish(cairo_t* cr, double x, double y, double size, double turn, const Rgba& color = Rgba::hex(0xff7a3a));
// A rounded rock of half-width rx and height ry, its base on y.
void rock(cairo_t* cr, Rng& rng, double x, double y, double rx, double ry, const Rgba& color = Rgba::hex(0x46606e));

}  // namespace art::ui
