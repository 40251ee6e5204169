// The hall's own windows and pages: the cannon upgrade page, the red packet and its details,
// the login-reward ladder and the player-profile screen.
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

// Draws the pictures of the hall's upgrade page, red packet, login reward and player profile with
// cairo and files them with the workshop. family_ui_windows spawns one job per screen, and those
// jobs build their images from the ui kit's helpers and from specialCannon, gradeButton,
// packetLights and dayCard. Most results become named frames of the one sheet that sheet()
// returns, so a frame name has to be unique across the jobs. Three pictures, the two experience
// bars and the red packet's digit strip, are filed as loose resources instead. The jobs share
// nothing else, so their order does not matter here.
const SheetRef& sheet() { return kGameHall2; }

// ---- cannon upgrade page ---------------------------------------------------------------

// A special cannon as the upgrade page shows it, more ornate with each of its three looks.
// The scope cannon carries a lens on a stout barrel, the laser cannon a glowing crystal.
Image specialCannon(bool laser, int look) {
  // look runs from 1 to 3 and picks blue, silver or gold metal. It also strengthens the glow,
  // whose alpha is 0.37, 0.49 and 0.61 for the three looks.
  return render(220, 250, [&](cairo_t* cr) {
    Rgba glowColor = laser ? Rgba::hex(0xff4aa0) : Rgba::hex(0x4af0a0);
    Palette metal = look == 3 ? kGold : look == 2 ? kSilver : kBlue;
    glowSpot(cr, 110, 110, 100, glowColor.withAlpha(0.25 + 0.12 * look));
    // Base.
    cairo_move_to(cr, 30, 236);
    cairo_curve_to(cr, 30, 160, 190, 160, 190, 236);
    cairo_close_path(cr);
    setRadial(cr, 90, 180, 6, 110, {{0, metal.top}, {0.6, metal.bottom}, {1, metal.rim}});
    fillOutline(cr, metal.rim.shade(-0.4), 3);
    // Barrel.
    double bw = laser ? 34 : 52;
    // bw is half the barrel's width at its foot; the muzzle is 0.7 of that. The laser barrel is 68
    // units wide at the foot and the scope barrel 104.
    cairo_move_to(cr, 110 - bw, 190);
    cairo_line_to(cr, 110 - bw * 0.7, 40);
    cairo_line_to(cr, 110 + bw * 0.7, 40);
    cairo_line_to(cr, 110 + bw, 190);
    cairo_close_path(cr);
    setLinear(cr, 110 - bw, 0, 110 + bw, 0, {{0, metal.bottom.shade(-0.3)}, {0.35, metal.top}, {0.7, metal.bottom}, {1, metal.rim}});
    fillOutline(cr, metal.rim.shade(-0.5), 3);
    // One gold band per look, stacked upwards from y 150 in steps of 36. The half width shrinks
    // from 0.84 to 0.82 to 0.80 of bw, since the barrel tapers, and 4 units are added so that the
    // band overhangs the sides.
    for (int i = 0; i < look; ++i) {
      double y = 150 - i * 36;
      roundedRect(cr, 110 - bw * (0.78 + 0.02 * (3 - i)) - 4, y - 6, 2 * bw * (0.78 + 0.02 * (3 - i)) + 8, 12, 5);
      setColor(cr, Rgba::hex(0xffd84a));
      fillOutline(cr, Rgba::hex(0x6a3e06), 1.5);
    }
    if (laser) {
      // Crystal at the muzzle, fins along the barrel.
      for (int s = -1; s <= 1; s += 2) {
        // s mirrors the fin around the centre line x = 110. Its tip lies bw + 22 + 6 * look from
        // that line: 74 units for look 3, which ends at x 36 and 184 and so stays inside the 220
        // wide picture.
        cairo_move_to(cr, 110 + s * bw * 0.8, 170);
        cairo_line_to(cr, 110 + s * (bw + 22 + 6 * look), 200);
        cairo_line_to(cr, 110 + s * bw * 0.9, 120);
        cairo_close_path(cr);
        setColor(cr, metal.bottom);
        fillOutline(cr, metal.rim.shade(-0.5), 2);
      }
      cairo_move_to(cr, 110, 6);
      cairo_line_to(cr, 130, 40);
      cairo_line_to(cr, 110, 58);
      cairo_line_to(cr, 90, 40);
      cairo_close_path(cr);
      setLinear(cr, 90, 6, 130, 58, {{0, Rgba::hex(0xffd0f0)}, {0.5, Rgba::hex(0xff4aa0)}, {1, Rgba::hex(0x8a0a5a)}});
      fillOutline(cr, Rgba::hex(0x4a0030), 2);
      glowSpot(cr, 110, 30, 30 + 6 * look, Rgba::hex(0xffa0d8, 0.8));
    } else {
      // A lens ring on the barrel and a sight on top.
      cairo_new_path(cr);
      // The path is cleared first because cairo_arc joins any current point to the start of the
      // arc with a straight line.
      cairo_arc(cr, 110, 100, 30 + 2 * look, 0, 2 * kPi);
      setRadial(cr, 100, 90, 2, 34, {{0, Rgba::hex(0xd0fff0)}, {0.5, Rgba::hex(0x3ad0a0)}, {1, Rgba::hex(0x0a4a3a)}});
      fillOutline(cr, metal.rim.shade(-0.5), 4);
      // The four hairs run from radius 12 to 26, which leaves the middle of the lens open. Each
      // starts with its own move_to, so the single stroke after the loop paints them all without
      // joining them.
      for (double a : {0.0, kPi / 2, kPi, 3 * kPi / 2}) {
        cairo_move_to(cr, 110 + 12 * std::cos(a), 100 + 12 * std::sin(a));
        cairo_line_to(cr, 110 + 26 * std::cos(a), 100 + 26 * std::sin(a));
      }
      setColor(cr, Rgba{1, 1, 1, 0.8});
      cairo_set_line_width(cr, 3);
      cairo_stroke(cr);
      roundedRect(cr, 110 - bw * 0.8, 30, bw * 1.6, 16, 7);
      setColor(cr, metal.rim);
      fillOutline(cr, metal.rim.shade(-0.5), 2);
    }
  });
}

// Buttons of the five grades: cool to warm as the grade rises (stretched to 75 x 50).
Image gradeButton(int k) {
  // k is used as an index without a check, so it must be 0 to 4. The caller passes its grade minus
  // one.
  static const Palette* tones[] = {&kBlue, &kTeal, &kGreen, &kPurple, &kOrange};
  const Palette& p = *tones[k];
  return render(75, 50, [&](cairo_t* cr) {
    roundedRect(cr, 1.5, 1.5, 72, 47, 14);
    setLinear(cr, 0, 0, 0, 50, {{0, p.top}, {1, p.bottom}});
    fillOutline(cr, p.rim, 2.5);
    // A white sheen over the upper part, fading downwards from half opaque to almost nothing. It
    // is filled after the outline, so it lies on top of the body colour.
    roundedRect(cr, 6, 4, 63, 18, 9);
    setLinear(cr, 0, 4, 0, 22, {{0, Rgba{1, 1, 1, 0.5}}, {1, Rgba{1, 1, 1, 0.05}}});
    cairo_fill(cr);
  });
}

// Files the frames of the upgrade page. Pictures used as plain decoration go through addFrame and
// those to be pressed through addButton, except the figure box near the end, whose pressed picture
// is made here by hand.
void upgradePage(Workshop& ws) {
  ws.addFrame(sheet(), "hall_db_bg.png", render(1024, 104, [](cairo_t* cr) {
    // A bar across the full width whose lower edge hangs to y 100 between x 344 and 680 and rises
    // to y 60 at both ends.
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, 1024, 0);
    cairo_line_to(cr, 1024, 60);
    cairo_curve_to(cr, 900, 64, 800, 98, 680, 100);
    cairo_line_to(cr, 344, 100);
    cairo_curve_to(cr, 224, 98, 124, 64, 0, 60);
    cairo_close_path(cr);
    setLinear(cr, 0, 0, 0, 104, {{0, Rgba::hex(0x0a2a50, 0.95)}, {1, Rgba::hex(0x14508a, 0.95)}});
    fillOutline(cr, Rgba::hex(0xffd86a), 4);
  }));
  ws.addFrame(sheet(), "dapao_title.png", titlePlate("Cannon Upgrade", 340, 66, kOrange));
  addButton(ws, sheet(), "cannon_exit.png", roundButton(90, kOrange, [](cairo_t* cr, double x, double y, double s) {
    arrowLeft(cr, x, y, s * 0.85, kBlue);
  }));
  ws.addFrame(sheet(), "model_bgg.png", render(500, 96, [](cairo_t* cr) { drawInset(cr, 2, 14, 496, 80, 30, Rgba::hex(0x041830, 0.8)); }));
  // The icon callback receives a centre and a size. It draws only in fractions of s around x and
  // y, so the icon follows whatever place and size the button gives it.
  Image scopeTab = button(220, 78, "Scope", kTeal, [](cairo_t* cr, double x, double y, double s) {
    cairo_new_path(cr);
    cairo_arc(cr, x, y, s * 0.32, 0, 2 * kPi);
    setColor(cr, Rgba{1, 1, 1});
    cairo_set_line_width(cr, s * 0.08);
    cairo_stroke(cr);
    cross(cr, x, y, s * 0.5);
  });
  Image laserTab = button(220, 78, "Laser", kPurple, [](cairo_t* cr, double x, double y, double s) {
    cairo_move_to(cr, x - s * 0.1, y - s * 0.4);
    cairo_line_to(cr, x + s * 0.2, y - s * 0.05);
    cairo_line_to(cr, x, y);
    cairo_line_to(cr, x + s * 0.12, y + s * 0.4);
    cairo_line_to(cr, x - s * 0.22, y + s * 0.02);
    cairo_line_to(cr, x - s * 0.02, y - s * 0.02);
    cairo_close_path(cr);
    setColor(cr, Rgba::hex(0xfff27a));
    fillOutline(cr, Rgba::hex(0x5a3204), 2);
  });
  addButton(ws, sheet(), "scopemodel.png", std::move(scopeTab));
  addButton(ws, sheet(), "lasermodel.png", std::move(laserTab));
  ws.addFrame(sheet(), "scopestyle.png", ribbon("Scope Cannon", 320, 76, kTeal));
  ws.addFrame(sheet(), "laserstyle.png", ribbon("Laser Cannon", 320, 76, kPurple));
  ws.addFrame(sheet(), "kuang_1.png", panel(680, 320, kNavyPanel));
  ws.addFrame(sheet(), "bglight.png", glow(320, 320, Rgba::hex(0x9af0ff, 0.55)));
  ws.addFrame(sheet(), "scopebg.png", render(290, 330, [](cairo_t* cr) {
    // The panel look is copied into a local before use. Changes made to such a copy, as for
    // kuang_4.png below, leave the shared constant alone.
    PanelLook look = kTealPanel;
    drawPanel(cr, 0, 0, 290, 330, look);
  }));
  ws.addFrame(sheet(), "laserbg.png", render(290, 330, [](cairo_t* cr) {
    PanelLook look = kPurplePanel;
    drawPanel(cr, 0, 0, 290, 330, look);
  }));
  // One pass makes three series. gold and level are numbered 1 to 5, but exp_lv starts at 0, so
  // grade 1 uses exp_lv0.png and grade 5 exp_lv4.png.
  for (int g = 1; g <= 5; ++g) {
    ws.addFrame(sheet(), numbered("gold%d.png", g), render(220, 54, [g](cairo_t* cr) {
      roundedRect(cr, 2, 4, 216, 46, 22);
      setLinear(cr, 0, 4, 0, 50, {{0, Rgba::hex(0x3a1a6a)}, {1, Rgba::hex(0x1a0a3a)}});
      fillOutline(cr, Rgba::hex(0xffd86a), 2.5);
      for (int i = 0; i < 5; ++i) {
        // Five stars centred on x 110, at 30, 70, 110, 150 and 190. The first g are gold and
        // slightly larger, the rest dim: grade 2 has gold stars at 30 and 70.
        double x = 110 + (i - 2) * 40;
        if (i < g) starIcon(cr, x, 27, 36, kGold);
        else starIcon(cr, x, 27, 30, Palette{Rgba::hex(0x6a5a8a), Rgba::hex(0x3a2a5a), Rgba::hex(0x1a0a3a)});
      }
    }));
    ws.addFrame(sheet(), numbered("level%d.png", g), textImage("Lv" + std::to_string(g), captionStyle(26, Rgba::hex(0x1a0a3a))));
    ws.addFrame(sheet(), numbered("exp_lv%d.png", g - 1), gradeButton(g - 1));
  }
  ws.addFrame(sheet(), "shineframe.png", render(100, 76, [](cairo_t* cr) {
    for (int i = 0; i < 5; ++i) {
      // Five nested outlines, each 2 units further in and stronger than the one before, with alpha
      // going from 0.15 to 0.83. The line is wider than the step, so they merge into one soft
      // edge.
      roundedRect(cr, 2 + i * 2, 2 + i * 2, 96 - i * 4, 72 - i * 4, 18);
      setColor(cr, Rgba::hex(0xfff27a, 0.15 + i * 0.17));
      cairo_set_line_width(cr, 2.5);
      cairo_stroke(cr);
    }
  }));
  ws.addFrame(sheet(), "evolution.png", render(44, 34, [](cairo_t* cr) {
    cairo_save(cr);
    // Moving the origin to the centre before scaling x by -1 flips the arrow in place, so that
    // arrowLeft points right. Flipping around the corner instead would throw it out of the
    // picture.
    cairo_translate(cr, 22, 17);
    cairo_scale(cr, -1, 1);
    arrowLeft(cr, 0, 0, 34, kGreen);
    cairo_restore(cr);
  }));
  ws.addFrame(sheet(), "kuang_4.png", render(250, 270, [](cairo_t* cr) {
    PanelLook look = kPlate;
    look.radius = 24;
    drawPanel(cr, 0, 0, 250, 270, look);
  }));
  for (int look = 1; look <= 3; ++look) {
    ws.addFrame(sheet(), numbered("scope%d.png", look), specialCannon(false, look));
    ws.addFrame(sheet(), numbered("laser%d.png", look), specialCannon(true, look));
  }
  // A quarter turn is clockwise on cairo's canvas, where y grows downwards, so the left arrow ends
  // up pointing up.
  addButton(ws, sheet(), "shengji_anniu.png", button(220, 80, "Upgrade", kOrange, [](cairo_t* cr, double x, double y, double s) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, kPi / 2);
    arrowLeft(cr, 0, 0, s * 0.8, kGreen);
    cairo_restore(cr);
  }));
  ws.addFrame(sheet(), "yishengji.png", render(220, 90, [](cairo_t* cr) {
    // From here coordinates are measured from the picture's centre, tilted about 7 degrees
    // anticlockwise. The frame, tick and caption share this transform and so tilt together.
    cairo_translate(cr, 110, 45);
    cairo_rotate(cr, -0.12);
    roundedRect(cr, -100, -32, 200, 64, 14);
    setColor(cr, Rgba::hex(0x1a6a2a, 0.25));
    // The path is kept after the fill because the stroke below outlines the same shape.
    cairo_fill_preserve(cr);
    setColor(cr, Rgba::hex(0x5aff7a));
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    checkMark(cr, -68, 0, 44, Rgba::hex(0x8aff9a));
    drawFitted(cr, "Upgraded", 18, 0, 140, 44, captionStyle(30, Rgba::hex(0x0a3a12)));
  }));
  // The coin and diamond boxes of the bottom bar: a figure box with a plus at its end.
  Image box = render(230, 52, [](cairo_t* cr) {
    drawInset(cr, 2, 4, 200, 44, 20);
    Image plus = roundButton(46, kGreen, [](cairo_t* c, double x, double y, double s) {
      for (int i = 0; i < 2; ++i) {
        cairo_new_path(c);
        if (i == 0) {
          cairo_move_to(c, x - s * 0.3, y);
          cairo_line_to(c, x + s * 0.3, y);
        } else {
          cairo_move_to(c, x, y - s * 0.3);
          cairo_line_to(c, x, y + s * 0.3);
        }
        setColor(c, Rgba{1, 1, 1});
        cairo_set_line_width(c, s * 0.16);
        cairo_stroke(c);
      }
    });
    // The 46 wide plus button covers x 182 to 228, overlapping the right end of the inset, which
    // stops at 202.
    paste(cr, plus, 182, 3);
  });
  // The pressed picture must be derived before box is moved into the other frame on the next line,
  // as box no longer holds a usable image after that.
  ws.addFrame(sheet(), "hall_jia_kuang_2.png", pressedOf(box));
  ws.addFrame(sheet(), "hall_jia_kuang_1.png", std::move(box));
  // The figure bars: track and fill of the same size.
  ws.addPicture(Place::resources(), "img/exp1.png", render(300, 24, [](cairo_t* cr) { drawInset(cr, 1, 1, 298, 22, 11); }));
  ws.addPicture(Place::resources(), "img/exptiao1.png", render(300, 24, [](cairo_t* cr) {
    // The fill starts 2 units inside the track's edge on each side. With both pictures the same
    // size, they line up when laid over each other and a rim of the track stays visible.
    roundedRect(cr, 3, 3, 294, 18, 9);
    setLinear(cr, 0, 3, 0, 21, {{0, Rgba::hex(0xb0ff7a)}, {0.5, Rgba::hex(0x3ad02a)}, {1, Rgba::hex(0x1a8a1a)}});
    cairo_fill(cr);
    roundedRect(cr, 8, 4, 284, 6, 3);
    setColor(cr, Rgba{1, 1, 1, 0.45});
    cairo_fill(cr);
  }));
}

// ---- red packet ----------------------------------------------------------------------

// A frame of marquee bulbs around the rolling amount; the two frames swap lit and unlit bulbs.
Image packetLights(int phase) {
  // The bulbs are drawn in one clockwise round: top row, right side, bottom row backwards, left
  // side upwards. n counts them and its parity, shifted by phase, decides which are lit. There are
  // 14 + 3 + 14 + 3 = 34 bulbs, and the even total keeps lit and unlit alternating where the round
  // closes. Changing a count to make the total odd would put two equal bulbs side by side.
  return render(330, 110, [phase](cairo_t* cr) {
    roundedRect(cr, 14, 14, 302, 82, 26);
    setColor(cr, Rgba::hex(0x5a0608, 0.55));
    cairo_fill(cr);
    int n = 0;
    auto bulb = [&](double x, double y) {
      bool lit = (n++ + phase) % 2 == 0;
      if (lit) glowSpot(cr, x, y, 11, Rgba::hex(0xfff2a0, 0.85));
      cairo_new_path(cr);
      cairo_arc(cr, x, y, 5, 0, 2 * kPi);
      setColor(cr, lit ? Rgba::hex(0xfffbe0) : Rgba::hex(0xa8781a));
      cairo_fill(cr);
    };
    for (int i = 0; i < 14; ++i) bulb(24 + i * 282.0 / 13, 10);
    // The side bulbs leave out j 0 and 4, the heights of the top and bottom rows, and sit at y
    // 32.5, 55 and 77.5.
    for (int j = 1; j < 4; ++j) bulb(320, 10 + j * 90.0 / 4);
    for (int i = 13; i >= 0; --i) bulb(24 + i * 282.0 / 13, 100);
    for (int j = 3; j >= 1; --j) bulb(10, 10 + j * 90.0 / 4);
  });
}

void redPacketWindow(Workshop& ws) {
  ws.addFrame(sheet(), "HB_bg1.png", render(440, 580, [](cairo_t* cr) {
    drawPanel(cr, 0, 0, 440, 580, kRedPanel);
    // The envelope's flap with its gold seal around the amount.
    cairo_move_to(cr, 12, 12);
    cairo_line_to(cr, 428, 12);
    cairo_line_to(cr, 428, 190);
    cairo_curve_to(cr, 320, 250, 120, 250, 12, 190);
    cairo_close_path(cr);
    setLinear(cr, 0, 12, 0, 250, {{0, Rgba::hex(0xff6a5a)}, {1, Rgba::hex(0xc8182a)}});
    fillOutline(cr, Rgba::hex(0x7a0a10), 3);
    for (int i = 0; i < 16; ++i) {
      // i runs through two rows of eight: the remainder gives the column and the whole division
      // the row. Sparkle 9 lies at x 84, y 100.
      double x = 30 + (i % 8) * 54, y = 40 + (i / 8) * 60;
      sparkle(cr, x, y, 6, Rgba::hex(0xffd86a, 0.55));
    }
  }));
  ws.addFrame(sheet(), "HB_paodeng1.png", packetLights(0));
  ws.addFrame(sheet(), "HB_paodeng2.png", packetLights(1));
  addButton(ws, sheet(), "HB_qiang.png", render(170, 170, [](cairo_t* cr) {
    glowSpot(cr, 85, 85, 84, Rgba::hex(0xfff2a0, 0.6));
    cairo_arc(cr, 85, 85, 70, 0, 2 * kPi);
    setRadial(cr, 65, 60, 6, 80, {{0, Rgba::hex(0xfffbd0)}, {0.5, Rgba::hex(0xffc83a)}, {1, Rgba::hex(0xb8700a)}});
    fillOutline(cr, Rgba::hex(0x6a3a04), 4);
    cairo_arc(cr, 85, 85, 58, 0, 2 * kPi);
    setColor(cr, Rgba::hex(0xb8700a, 0.8));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    drawFitted(cr, "OPEN", 85, 85, 110, 50, captionStyle(40, Rgba::hex(0x8a1a04)));
  }));
  addButton(ws, sheet(), "HB_queding.png", button(200, 72, "OK", kGold));
  addButton(ws, sheet(), "HB_xx.png", roundButton(60, kGold, [](cairo_t* cr, double x, double y, double s) {
    cross(cr, x, y, s * 0.9, Rgba::hex(0xb8101c));
  }));
  addButton(ws, sheet(), "HB_xiangqing.png", button(170, 58, "Details", kOrange));
  ws.addFrame(sheet(), "HB_bg2.png", render(380, 470, [](cairo_t* cr) {
    drawPanel(cr, 0, 0, 380, 470, kRedPanel);
    // The list window (296 x 172, its foot 100 units above the panel's bottom).
    drawInset(cr, 36, 470 - 100 - 176, 308, 180, 14, Rgba::hex(0x3a0408, 0.85), Rgba::hex(0xffd86a));
  }));
  ws.addFrame(sheet(), "HB_huode.png", textImage("Packets Received", goldStyle(32)));
  addButton(ws, sheet(), "HB_fanhui.png", button(170, 58, "Back", kOrange));
  // Only the cell size and the style are set here; the other fields keep CharMap's defaults. The
  // 40 x 61 cell is part of the picture's layout, so whatever reads the strip has to cut it at the
  // same size.
  CharMap m;
  m.cellW = 40;
  m.cellH = 61;
  m.style = goldStyle(56);
  m.style.outline = Rgba::hex(0x6a0a04);
  ws.addPicture(Place::resources(), "img/HB_word.png", charMapImage(m));
}

// ---- login reward ------------------------------------------------------------------------

Image dayCard(bool claimable) {
  // Both variants have the same size and panel position, so one can replace the other without
  // moving. The 6 unit margin around the panel leaves room for the glow of the claimable card.
  return render(184, 190, [claimable](cairo_t* cr) {
    if (claimable) glowSpot(cr, 92, 95, 92, Rgba::hex(0xfff2a0, 0.8));
    PanelLook look = claimable ? kPurplePanel : kNavyPanel;
    look.radius = 22;
    look.rim = 7;
    look.pearls = false;
    if (claimable) {
      // Only the top and bottom colours are replaced by orange; the claimable card keeps the
      // remaining colours of the purple panel.
      look.top = Rgba::hex(0xffb03a);
      look.bottom = Rgba::hex(0xc05a0a);
    }
    drawPanel(cr, 6, 6, 172, 178, look);
    giftBox(cr, 92, 80, 64, claimable ? Rgba::hex(0xe8323c) : Rgba::hex(0x5a6a8a));
  });
}

void loginWindow(Workshop& ws) {
  ws.addFrame(sheet(), "dengluBG.png", render(920, 560, [](cairo_t* cr) {
    drawPanel(cr, 0, 0, 920, 560, kNavyPanel);
    Image title = titlePlate("Daily Login Rewards", 420, 70, kOrange);
    // x 250 centres the 420 wide plate on the 920 wide panel: (920 - 420) / 2. The negative y lets
    // the plate's first 4 rows fall outside the picture.
    paste(cr, title, 250, -4);
  }));
  ws.addFrame(sheet(), "denglu_guang.png", dayCard(false));
  ws.addFrame(sheet(), "denglu_guang_1.png", dayCard(true));
}

// ---- player profile ------------------------------------------------------------------------

void profileScreen(Workshop& ws) {
  ws.addFrame(sheet(), "XR_title.png", titlePlate("Player Profile", 340, 68, kBlue));
  ws.addFrame(sheet(), "kuang_3.png", render(320, 56, [](cairo_t* cr) { drawInset(cr, 2, 2, 316, 52, 22); }));
  addButton(ws, sheet(), "XR_suiji.png", button(190, 64, "Random", kPurple, [](cairo_t* cr, double x, double y, double s) {
    dice(cr, x, y, s);
  }));
}

}  // namespace

// Only spawns the jobs; the drawing is done when the workshop runs them. A new screen needs its
// own spawn line here.
void family_ui_windows(Workshop& ws) {
  ws.spawn("ui cannon upgrade page", upgradePage);
  ws.spawn("ui red packet", redPacketWindow);
  ws.spawn("ui login reward", loginWindow);
  ws.spawn("ui player profile", profileScreen);
}

}  // namespace art
