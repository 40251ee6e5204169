// The hall screen: the top bar with the player's box, the feature buttons, the red-packet
// button and its countdown box, the bottom bar with its four slots (and their flip to the match
// tiers), the hint dots, the carousel arrows and the tier captions.
#include "families/registry.h"
#include "families/ui_kit.h"
#include "families/ui_sheets.h"
#include "toolkit/charmap.h"
#include "toolkit/names.h"

#include <cmath>
#include <string>

namespace art {

namespace {

using namespace ui;

const SheetRef& hall() { return kGameHall3; }

// The top bar: a wide plate with a scalloped lower edge that the player's box sits on.
Image topBar() {
  const int w = 1080, h = 120;
  return render(w, h, [&](cairo_t* cr) {
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, w, 0);
    cairo_line_to(cr, w, h * 0.55);
    // The two sides mirror each other about the middle, so a change to this curve needs the same
    // change in its twin: the control points at 0.9, 0.82 and 0.72 of the width answer those at
    // 0.1, 0.18 and 0.28.
    cairo_curve_to(cr, w * 0.9, h * 0.62, w * 0.82, h * 0.98, w * 0.72, h - 4);
    cairo_line_to(cr, w * 0.28, h - 4);
    cairo_curve_to(cr, w * 0.18, h * 0.98, w * 0.1, h * 0.62, 0, h * 0.55);
    cairo_close_path(cr);
    setLinear(cr, 0, 0, 0, h, {{0, Rgba::hex(0x0a2a50, 0.95)}, {1, Rgba::hex(0x14508a, 0.92)}});
    // Preserving the path lets the gold stroke follow the very outline just filled; a plain fill
    // would clear it.
    cairo_fill_preserve(cr);
    setColor(cr, Rgba::hex(0xffd86a));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    cairo_move_to(cr, 8, h * 0.47);
    cairo_curve_to(cr, w * 0.1, h * 0.54, w * 0.18, h * 0.88, w * 0.285, h - 14);
    cairo_line_to(cr, w * 0.715, h - 14);
    cairo_curve_to(cr, w * 0.82, h * 0.88, w * 0.9, h * 0.54, w - 8, h * 0.47);
    setColor(cr, Rgba::hex(0x7fe6ff, 0.5));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // The beads sit at x = 324, 540 and 756 on the lower edge and are painted last, so that they
    // lie over the gold line.
    for (double x : {w * 0.3, w * 0.5, w * 0.7}) {
      cairo_new_path(cr);
      cairo_arc(cr, x, h - 4, 6, 0, 2 * kPi);
      setRadial(cr, x - 2, h - 6, 0, 6, {{0, Rgba{1, 1, 1}}, {1, Rgba::hex(0xb8a8d0)}});
      cairo_fill(cr);
    }
  });
}

// Paints one face of a slot from back to front: glow, body, gloss, icon, caption strip. The glow
// has to come first, because the body then hides its middle and leaves a halo. The canvas size
// does not depend on `lit`, so a lit face can replace an unlit one in place.
Image tile(const std::string& caption, const Palette& p, const IconFn& icon, bool lit) {
  const int w = 150, h = 140;
  return render(w, h, [&](cairo_t* cr) {
    if (lit) glowSpot(cr, w / 2.0, h / 2.0, 76, Rgba::hex(0xfff2a0, 0.7));
    roundedRect(cr, 10, 8, w - 20, h - 22, 26);
    setLinear(cr, 0, 8, 0, h - 14, {{0, p.top}, {1, p.bottom}});
    fillOutline(cr, lit ? Rgba::hex(0xfff2a0) : p.rim, lit ? 5 : 3);
    roundedRect(cr, 18, 13, w - 36, (h - 30) * 0.42, 18);
    setLinear(cr, 0, 13, 0, 13 + (h - 30) * 0.42, {{0, Rgba{1, 1, 1, 0.5}}, {1, Rgba{1, 1, 1, 0.04}}});
    cairo_fill(cr);
    icon(cr, w / 2.0, 56, 74);
    // The strip runs from y = 96 to 136 and overlaps the body, which ends at 126. The icon, 74
    // high around y = 56, ends near 93 and so stays clear of it. The caption's centre, h - 24 =
    // 116, is the middle of the strip.
    roundedRect(cr, 4, h - 44, w - 8, 40, 16);
    setLinear(cr, 0, h - 44, 0, h - 4, {{0, p.rim.shade(0.25)}, {1, p.rim.shade(-0.3)}});
    fillOutline(cr, Rgba::hex(0xffd86a), 2);
    drawFitted(cr, caption, w / 2.0, h - 24, w - 20, 32, captionStyle(24, p.rim.shade(-0.5)));
  });
}

// A copy squeezed horizontally about its middle (one step of a card flip).
Image squeezed(const Image& src, double k) {
  // The canvas keeps the full size of the source, so the narrow frames stay aligned with the wide
  // ones: a tile 150 wide at k = 0.22 becomes 33 wide in the middle of its 150.
  return render(src.width(), src.height(), [&](cairo_t* cr) {
    cairo_translate(cr, src.width() / 2.0, 0);
    // The lower limit keeps the scale away from zero, which cairo rejects as an invalid matrix,
    // leaving the context in an error state.
    cairo_scale(cr, std::max(0.02, k), 1);
    paste(cr, src, -src.width() / 2.0, 0);
  });
}

// The two faces of one bottom slot, with the stem from which its frame names are built.
struct Slot {
  const char* stem;          // "hall_jiesuo"
  const char* caption;       // the carousel face
  Palette palette;
  IconFn icon;
  const char* tierCaption;   // the match face
  Palette tierPalette;
  // Must lie in 1 .. 4, since tierIcon uses tier - 1 as an index into four metals without checking
  // it.
  int tier;
};

IconFn tierIcon(int tier) {
  // The tier is captured by value because the returned function is called later, inside tile, when
  // this call has long ended.
  return [tier](cairo_t* cr, double x, double y, double s) {
    static const Palette* metals[] = {&kBronze, &kSilver, &kGold, &kPurple};
    trophy(cr, x, y, s * 0.95, *metals[tier - 1]);
    if (tier == 4) crown(cr, x, y - s * 0.42, s * 0.4);
  };
}

// Each bottom slot: its own picture (frame 1), the flip to its match tier (frames 2 .. 6, the
// last one the selected tier), and the tier's plain picture "_a".
void bottomSlots(Workshop& ws) {
  const Slot slots[] = {
      {"hall_jiesuo", "Unlock", kOrange, [](cairo_t* cr, double x, double y, double s) {
         cannonIcon(cr, x - s * 0.12, y, s * 0.9, kBlue);
         padlock(cr, x + s * 0.25, y + s * 0.15, s * 0.5, true);
       }, "Bronze", kBronze, 1},
      {"hall_shangcheng", "Shop", kGreen, [](cairo_t* cr, double x, double y, double s) {
         giftBox(cr, x, y + s * 0.05, s * 0.95);
       }, "Silver", kSilver, 2},
      {"hall_jineng", "Upgrade", kBlue, [](cairo_t* cr, double x, double y, double s) {
         cannonIcon(cr, x - s * 0.1, y, s * 0.9, kSilver);
         cairo_save(cr);
         // The arrow is drawn pointing left; a quarter turn clockwise about its own centre makes
         // it point up.
         cairo_translate(cr, x + s * 0.3, y - s * 0.05);
         cairo_rotate(cr, kPi / 2);
         arrowLeft(cr, 0, 0, s * 0.5, kGreen);
         cairo_restore(cr);
       }, "Gold", kGold, 3},
      {"hall_tiaozhan", "Challenge", kRed, [](cairo_t* cr, double x, double y, double s) {
         swords(cr, x, y, s * 0.95);
       }, "VIP", kPurple, 4},
  };
  for (const Slot& s : slots) {
    std::string stem = s.stem;
    Image own = tile(s.caption, s.palette, s.icon, false);
    Image tier = tile(s.tierCaption, s.tierPalette, tierIcon(s.tier), false);
    Image selected = tile(s.tierCaption, s.tierPalette, tierIcon(s.tier), true);
    // The flip narrows the own face to 93 and then 33 pixels, swaps to the lit tier face at that
    // same 33, and widens again through 93 to the full 150. Changing faces at the narrowest step
    // hides the swap.
    ws.addFrame(hall(), stem + "2.png", squeezed(own, 0.62));
    ws.addFrame(hall(), stem + "3.png", squeezed(own, 0.22));
    ws.addFrame(hall(), stem + "4.png", squeezed(selected, 0.22));
    ws.addFrame(hall(), stem + "5.png", squeezed(selected, 0.62));
    // The moves come after the squeezed copies, which still need the images. These three
    // full-width faces go through addButton and so also get a pressed frame, such as
    // "hall_jiesuo6_d.png".
    addButton(ws, hall(), stem + "6.png", std::move(selected));
    addButton(ws, hall(), stem + "_a.png", std::move(tier));
    addButton(ws, hall(), stem + "1.png", std::move(own));
  }
  // The bar is symmetrical about x = 512, for example 420 against 604. The thin light line repeats
  // the upper edge 10 pixels further down, so the two curves must be changed together.
  ws.addFrame(hall(), "hall_dibu_bg.png", render(1024, 112, [](cairo_t* cr) {
    cairo_move_to(cr, 0, 112);
    cairo_line_to(cr, 0, 34);
    cairo_curve_to(cr, 200, 30, 300, 4, 420, 4);
    cairo_line_to(cr, 604, 4);
    cairo_curve_to(cr, 724, 4, 824, 30, 1024, 34);
    cairo_line_to(cr, 1024, 112);
    cairo_close_path(cr);
    setLinear(cr, 0, 0, 0, 112, {{0, Rgba::hex(0x1a5a9a, 0.95)}, {1, Rgba::hex(0x061c3a, 0.98)}});
    cairo_fill_preserve(cr);
    setColor(cr, Rgba::hex(0xffd86a));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    cairo_move_to(cr, 6, 44);
    cairo_curve_to(cr, 200, 40, 300, 14, 420, 14);
    cairo_line_to(cr, 604, 14);
    cairo_curve_to(cr, 724, 14, 824, 40, 1018, 44);
    setColor(cr, Rgba::hex(0x7fe6ff, 0.5));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
  }));
}

// The hint dot and its pulse (frames 1 .. 5 of "hall_ssxx"), the tier marker's bounce.
void markers(Workshop& ws) {
  for (int i = 1; i <= 5; ++i) {
    // k runs 0, 0.25, 0.5, 0.75, 1. The ring grows from radius 12 to 22 while its alpha falls to
    // 0, so the fifth frame shows the bare dot like the first and the pulse can repeat without a
    // jump. At 22 plus half the line width it still fits the 48 pixel frame.
    double k = (i - 1) / 4.0;
    ws.addFrame(hall(), numbered("hall_ssxx_%d.png", i), render(48, 48, [k](cairo_t* cr) {
      if (k > 0) {
        cairo_arc(cr, 24, 24, 12 + 10 * k, 0, 2 * kPi);
        setColor(cr, Rgba::hex(0xffe27a, 0.9 * (1 - k)));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
      }
      cairo_arc(cr, 24, 24, 12, 0, 2 * kPi);
      setRadial(cr, 20, 20, 0, 13, {{0, Rgba::hex(0xff9a8a)}, {1, Rgba::hex(0xd01010)}});
      fillOutline(cr, Rgba{1, 1, 1}, 2.5);
      drawTextCentred(cr, "!", 24, 24, captionStyle(16, Rgba::hex(0x600000)));
    }));
  }
  for (int i = 1; i <= 4; ++i) {
    // Half a sine wave gives lifts of 0, 7.1, 10 and 7.1, halved when applied. Dividing by 4
    // rather than 3 leaves out the return to 0, which the first frame already supplies when the
    // cycle repeats.
    double lift = std::sin((i - 1) / 4.0 * kPi) * 10;
    ws.addFrame(hall(), numbered("bs_jt_%d.png", i), render(44, 54, [lift](cairo_t* cr) {
      cairo_save(cr);
      cairo_translate(cr, 22, 28 - lift / 2);
      // A quarter turn anticlockwise makes the left-pointing arrow point down.
      cairo_rotate(cr, -kPi / 2);
      arrowLeft(cr, 0, 0, 36, kGold);
      cairo_restore(cr);
    }));
  }
  // The glow under hint dots and badges (also behind the rank in a match).
  ws.addFrame(kCommons2, "hall_ssxx_bg.png", glow(72, 72, Rgba::hex(0xffe27a, 0.9)));
  // The challenge badge's digits.
  CharMap m;
  m.cellW = 14;
  m.cellH = 20;
  m.style = captionStyle(18, Rgba::hex(0x600000));
  ws.addPicture(Place::resources(), "img/hall_suoxiaozi.png", charMapImage(m));
}

void arrows(Workshop& ws) {
  ws.addFrame(hall(), "hall_jitou.png", render(70, 90, [](cairo_t* cr) {
    glowSpot(cr, 35, 45, 34, Rgba::hex(0x8af0ff, 0.5));
    arrowLeft(cr, 35, 45, 62, kTeal);
  }));
  ws.addFrame(hall(), "bs_jiantou.png", render(70, 90, [](cairo_t* cr) {
    glowSpot(cr, 35, 45, 34, Rgba::hex(0xfff2a0, 0.5));
    arrowLeft(cr, 35, 45, 62, kGold);
  }));
  // This table and the one below run in parallel; both are indexed by t - 1, so a new tier needs
  // an entry in each and a longer loop.
  static const char* kTiers[] = {"Bronze Cup", "Silver Cup", "Gold Cup", "VIP Cup"};
  static const Palette* kTone[] = {&kBronze, &kSilver, &kGold, &kPurple};
  for (int t = 1; t <= 4; ++t)
    ws.addFrame(hall(), numbered("bs_room_word%d.png", t), ribbon(kTiers[t - 1], 200, 56, *kTone[t - 1]));
}

void topBarParts(Workshop& ws) {
  ws.addFrame(hall(), "hall_dbbg.png", topBar());
  ws.addFrame(hall(), "hall_mz_k.png", render(194, 31, [](cairo_t* cr) { drawInset(cr, 1, 1, 192, 29, 13); }));
  Image cupFrame = roundButton(86, kPurple, {});
  // The pressed copy is made before the frame is moved away. addButton would not do here, since it
  // would name that copy "hall_jb_k_d.png".
  ws.addFrame(hall(), "hall_jb_kd.png", pressedOf(cupFrame));
  ws.addFrame(hall(), "hall_jb_k.png", std::move(cupFrame));
  ws.addFrame(hall(), "hall_cup.png", render(60, 60, [](cairo_t* cr) { trophy(cr, 30, 30, 58); }));
}

// The feature buttons along the sides of the hall.
void featureButtons(Workshop& ws) {
  // Used by the fishing scene's match guide too, so it lives with the shared figures.
  auto matchButton = [](const Palette& p) {
    // The 120 wide button is centred in 130 by its offset of 5. The ribbon, 44 high at y = 86,
    // ends exactly at the lower edge and covers the bottom of the button, which is why the swords
    // are moved up a little.
    return render(130, 130, [&](cairo_t* cr) {
      Image b = roundButton(120, p, [](cairo_t* c, double x, double y, double s) { swords(c, x, y - s * 0.1, s * 0.9); });
      paste(cr, b, 5, 0);
      Image r = ribbon("Match", 130, 44, kRed);
      paste(cr, r, 0, 86);
    });
  };
  addButton(ws, kCommons2, "hall_bisai.png", matchButton(kOrange));
  addButton(ws, hall(), "hall_bisai_ms.png", matchButton(kPurple));
  ws.addFrame(hall(), "bgguang.png", rays(220, 12, Rgba{1, 0.95, 0.6, 0.7}, 0.5));
  addButton(ws, hall(), "bs_anniu.png", button(170, 64, "Rooms", kTeal, [](cairo_t* cr, double x, double y, double s) {
    arrowLeft(cr, x, y, s * 0.9, kGold);
  }));
  auto labelled = [](const Palette& p, const std::string& caption, IconFn icon) {
    // The button is centred by its offset of 4, and the caption may take 26 pixels around y = 100,
    // so it can overlap the button's lowest part from y = 87 and must be drawn after it.
    return render(104, 116, [&](cairo_t* cr) {
      Image b = roundButton(96, p, icon);
      paste(cr, b, 4, 0);
      drawFitted(cr, caption, 52, 100, 100, 26, captionStyle(20, p.rim));
    });
  };
  // The red packet's countdown box sits just below it, so this button carries no caption.
  addButton(ws, hall(), "HB_anniu.png", roundButton(96, kRed, [](cairo_t* cr, double x, double y, double s) { redPacket(cr, x, y, s); }));
  ws.addFrame(hall(), "HB_timek.png", render(110, 30, [](cairo_t* cr) { drawInset(cr, 1, 1, 108, 28, 12, Rgba::hex(0x3a0608, 0.9), Rgba::hex(0xffd86a)); }));
  addButton(ws, hall(), "helpme.png", labelled(kTeal, "Rescue", [](cairo_t* cr, double x, double y, double s) { lifebuoy(cr, x, y, s); }));
  addButton(ws, hall(), "Vip_icon.png", labelled(kGrey, "VIP", [](cairo_t* cr, double x, double y, double s) { crown(cr, x, y, s); }));
  addButton(ws, hall(), "Vip_icon1.png", labelled(kPurple, "VIP", [](cairo_t* cr, double x, double y, double s) { crown(cr, x, y, s); }));
  addButton(ws, hall(), "moreGame.png", labelled(kGreen, "More", [](cairo_t* cr, double x, double y, double s) {
    starIcon(cr, x, y, s, kGold);
  }));
}

}  // namespace

void family_ui_hall(Workshop& ws) {
  // Each job draws its pictures from scratch and hands in frame names that the others do not use,
  // so none of them relies on another having run.
  ws.spawn("ui hall bottom bar", bottomSlots);
  ws.spawn("ui hall markers", markers);
  ws.spawn("ui hall arrows", arrows);
  ws.spawn("ui hall top bar", topBarParts);
  ws.spawn("ui hall buttons", featureButtons);
}

}  // namespace art
