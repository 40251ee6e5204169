// Drawing pieces of the user-interface pictures (hall, dialogs, match, title) on top of the
// game's shared look (toolkit/widgets.h): gold titles, pressed and disabled button looks,
// ribbons, title plates, glows, a set of small icons and reef scenery.
#pragma once

#include "toolkit/widgets.h"
#include "toolkit/workshop.h"

#include <string>

namespace art::ui {

// ---- text ----------------------------------------------------------------------------
// Gold titles (captionStyle gives the white captions).
TextStyle goldStyle(double size);

// ---- buttons -------------------------------------------------------------------------
// The pressed look of a button picture: darker and shifted 2 px down, same size.
Image pressedOf(const Image& src);
// A grey, dimmed copy (a disabled button).
Image disabledOf(const Image& src);
// The frame name of a button's pressed look: "name.png" -> "name_d.png".
std::string pressedName(const std::string& frameName);
// Adds a button frame and its pressed look (`pressedName`).
void addButton(Workshop& ws, const SheetRef& sheet, const std::string& frameName, Image image);

// ---- panels --------------------------------------------------------------------------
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
