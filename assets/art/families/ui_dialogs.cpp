// The common dialogs and the small windows that open over the hall and the fishing scene
// alike: the message dialog frame and its titles, the hint bubble, the waiting ring, the help
// and fish-guide titles, the mission panel and its reward pop-up, the multiplier-unlock cards
// and the online-reward window.
#include "families/registry.h"
#include "families/ui_kit.h"
#include "families/ui_sheets.h"
#include "toolkit/charmap.h"

#include <cmath>
#include <string>

namespace art {

namespace {

using namespace ui;

const SheetRef& sheet() { return kCommons1; }

// The standard window frame. Its corners hold all the ornament, the middle is plain, so it
// stretches cleanly under every cap-inset rectangle the windows use (50..99 px borders).
void frames(Workshop& ws) {
  ws.addFrame(sheet(), "bs_kuang.png", panel(200, 200, kNavyPanel));
  ws.addFrame(sheet(), "bs_kuang1.png", panel(220, 220, kTealPanel));
  Image close = roundButton(64, kRed, [](cairo_t* cr, double cx, double cy, double s) { cross(cr, cx, cy, s * 0.9); });
  addButton(ws, sheet(), "hall_menu_X.png", std::move(close));
  addButton(ws, sheet(), "XR_qd.png", button(180, 70, "OK", kGreen));
}

// Golden wings that rise behind the top edge of a congratulation dialog: layers of broad
// feathers fanning out from two roots near the middle.
Image wings(int w, int h) {
  return render(w, h, [&](cairo_t* cr) {
    double base = h - 6.0;
    for (int side = -1; side <= 1; side += 2) {
      double rx = w / 2.0 + side * w * 0.12;
      for (int layer = 0; layer < 2; ++layer) {
        double lenK = layer == 0 ? 1.0 : 0.58;
        for (int f = 0; f < 7; ++f) {
          double deg = 8 + f * 11.0;  // above the horizontal, outward
          double a = deg * kPi / 180;
          double len = w * 0.35 * lenK * (1.0 - f * 0.05);
          double dx = side * std::cos(a), dy = -std::sin(a);
          cairo_save(cr);
          cairo_translate(cr, rx + dx * len * 0.5, base - h * 0.08 + dy * len * 0.5 * (h / (w * 0.42)));
          cairo_rotate(cr, std::atan2(dy * (h / (w * 0.42)), dx));
          ellipse(cr, 0, 0, len * 0.5, len * 0.13 + 3);
          cairo_restore(cr);
          Rgba tip = layer == 0 ? Rgba::hex(0xfff6d0) : Rgba::hex(0xffe9a0);
          setLinear(cr, rx, base, rx + dx * len, base + dy * len, {{0, Rgba::hex(0xe89a22)}, {0.6, Rgba::hex(0xffd25a)}, {1, tip}});
          fillOutline(cr, Rgba::hex(0x8a5208), 1.6);
        }
      }
    }
  });
}

void titles(Workshop& ws) {
  ws.addFrame(sheet(), "gongxi_chibang.png", wings(480, 130));
  ws.addFrame(sheet(), "gongxizi.png", ribbon("Congratulations!", 400, 86, kRed));
  ws.addFrame(sheet(), "gongxi_title1.png", titlePlate("Notice", 240, 62));
  ws.addFrame(sheet(), "kefu_title.png", titlePlate("Help", 260, 66, kTeal));
  ws.addFrame(sheet(), "yulei_title.png", titlePlate("Fish Guide", 300, 66, kTeal));
  ws.addFrame(sheet(), "gonggao_title.png", titlePlate("Notices", 280, 66));
  ws.addFrame(sheet(), "beilv_title.png", titlePlate("Cannon Power", 320, 66, kPurple));
  ws.addFrame(sheet(), "lingjiang_title.png", titlePlate("Online Reward", 330, 66, kOrange));
}

// The hint bubble: the body sits in the lower right, the pointer reaches for the upper left
// corner; the game mirrors it for the other three directions.
Image hintBubble() {
  const int w = 230, h = 144;
  return render(w, h, [&](cairo_t* cr) {
    double bx = 62, by = 78, bw = 166, bh = 64, r = 18;
    cairo_move_to(cr, bx + 14, by + 4);
    cairo_line_to(cr, 6, 6);
    cairo_line_to(cr, bx + 48, by + 2);
    cairo_close_path(cr);
    roundedRect(cr, bx, by, bw, bh, r);
    setLinear(cr, 0, by, 0, by + bh, {{0, Rgba::hex(0x2c7ab8, 0.95)}, {1, Rgba::hex(0x0b2c58, 0.95)}});
    cairo_fill(cr);
    cairo_move_to(cr, bx + 14, by + 4);
    cairo_line_to(cr, 6, 6);
    cairo_line_to(cr, bx + 48, by + 2);
    roundedRect(cr, bx, by, bw, bh, r);
    setColor(cr, Rgba::hex(0xbfefff));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    roundedRect(cr, bx + 8, by + 5, bw - 16, bh * 0.38, 10);
    setLinear(cr, 0, by, 0, by + bh * 0.4, {{0, Rgba{1, 1, 1, 0.35}}, {1, Rgba{1, 1, 1, 0.03}}});
    cairo_fill(cr);
  });
}

void waiting(Workshop& ws) {
  ws.addFrame(sheet(), "tishikq.png", hintBubble());
  // A ring of fading pearls: turning, it reads as a spinner.
  ws.addFrame(sheet(), "loadingQQ.png", render(160, 160, [](cairo_t* cr) {
    cairo_arc(cr, 80, 80, 66, 0, 2 * kPi);
    setColor(cr, Rgba::hex(0x7fe6ff, 0.18));
    cairo_set_line_width(cr, 10);
    cairo_stroke(cr);
    for (int i = 0; i < 12; ++i) {
      double a = 2 * kPi * i / 12, k = (i + 1) / 12.0;
      double x = 80 + 66 * std::cos(a), y = 80 + 66 * std::sin(a), r = 4 + 6 * k;
      glowSpot(cr, x, y, r * 2.2, Rgba::hex(0x7fe6ff, 0.5 * k));
      cairo_arc(cr, x, y, r, 0, 2 * kPi);
      setRadial(cr, x - r * 0.3, y - r * 0.3, 0, r, {{0, Rgba{1, 1, 1, 0.3 + 0.7 * k}}, {1, Rgba::hex(0x3ab8ff, 0.3 + 0.7 * k)}});
      cairo_fill(cr);
    }
  }));
  ws.addFrame(sheet(), "loadingWZ.png", textImage("Loading", captionStyle(22, Rgba::hex(0x0a3a6a))));
}

// The mission panel: the target fish swims on the left, the count on the right, the
// mission text along the bottom.
Image missionPanel() {
  return render(300, 120, [](cairo_t* cr) {
    PanelLook look = kPlate;
    look.radius = 18;
    drawPanel(cr, 0, 0, 300, 120, look);
    drawInset(cr, 22, 12, 106, 56, 12, Rgba::hex(0x0a4a7a, 0.7));
    drawInset(cr, 160, 20, 122, 44, 12);
    cairo_move_to(cr, 16, 76);
    cairo_line_to(cr, 284, 76);
    setColor(cr, Rgba::hex(0x7fe6ff, 0.4));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    sparkle(cr, 142, 42, 7, Rgba::hex(0xfff2a0));
  });
}

void missions(Workshop& ws) {
  ws.addFrame(sheet(), "renwukuang1.png", missionPanel());
  ws.addFrame(sheet(), "mission_suc_BG.png", render(360, 150, [](cairo_t* cr) {
    PanelLook look = kPurplePanel;
    look.radius = 30;
    drawPanel(cr, 0, 0, 360, 150, look);
  }));
  ws.addFrame(sheet(), "mission_suc_jinbi.png", render(96, 96, [](cairo_t* cr) {
    glowSpot(cr, 48, 48, 46, Rgba::hex(0xfff2a0, 0.6));
    coinPile(cr, 48, 50, 84);
  }));
}

// One card of the multiplier strip: a title band for the multiplier, the cannon in the
// middle, a price band with a diamond at the bottom.
Image unlockCard() {
  const int w = 252, h = 338;
  return render(w, h, [&](cairo_t* cr) {
    PanelLook look = kNavyPanel;
    look.radius = 22;
    look.rim = 8;
    drawPanel(cr, 0, 0, w, h, look);
    // Light behind the cannon.
    glowSpot(cr, w / 2.0, 160, 110, Rgba::hex(0x6ad8ff, 0.35));
    // Multiplier band.
    drawInset(cr, 26, 22, w - 52, 50, 16, Rgba::hex(0x3a1a6a, 0.85), Rgba::hex(0xffd86a));
    // Price and level bands.
    drawInset(cr, 26, h - 86, w - 52, 44, 14);
    diamond(cr, 50, h - 64, 34);
    drawInset(cr, 70, h - 36, w - 140, 24, 10, Rgba::hex(0x06304a, 0.85), Rgba::hex(0x6ccfff, 0.6));
  });
}

void unlockWindow(Workshop& ws) {
  ws.addFrame(sheet(), "BG_biaoqian.png", unlockCard());
  ws.addFrame(sheet(), "shop_diguang.png", glow(250, 56, Rgba::hex(0x8af0ff, 0.85)));
  ws.addFrame(sheet(), "faguang.png", render(290, 376, [](cairo_t* cr) {
    for (int i = 0; i < 6; ++i) {
      double k = i / 5.0;
      roundedRect(cr, 4 + i * 3, 4 + i * 3, 282 - i * 6, 368 - i * 6, 30);
      setColor(cr, Rgba::hex(0xffe27a, 0.12 + 0.12 * k));
      cairo_set_line_width(cr, 7 - k * 4);
      cairo_stroke(cr);
    }
  }));
  ws.addFrame(sheet(), "lock.png", render(60, 70, [](cairo_t* cr) { padlock(cr, 30, 38, 62, false); }));
}

void onlineReward(Workshop& ws) {
  static const char* kNames[] = {"Small Chest", "Big Chest", "Treasure"};
  static const Palette* kTone[] = {&kBlue, &kPurple, &kOrange};
  for (int k = 1; k <= 3; ++k) {
    ws.addFrame(sheet(), "zaixianlj_" + std::to_string(k) + ".png", render(250, 310, [&](cairo_t* cr) {
      PanelLook look = kNavyPanel;
      look.radius = 22;
      look.top = kTone[k - 1]->bottom.shade(0.1);
      look.bottom = kTone[k - 1]->rim.shade(-0.2);
      drawPanel(cr, 0, 0, 250, 310, look);
      glowSpot(cr, 125, 150, 100, Rgba::hex(0xfff2a0, 0.35 + 0.1 * k));
      chest(cr, 125, 175, 120 + 20 * k, k);
      drawFitted(cr, kNames[k - 1], 125, 40, 200, 40, goldStyle(28));
    }));
  }
  Image claim = button(170, 64, "Claim", kGreen);
  ws.addFrame(sheet(), "zaixianlj_lq2.png", pressedOf(claim));
  ws.addFrame(sheet(), "zaixianlj_lq3.png", disabledOf(claim));
  ws.addFrame(sheet(), "zaixianlj_lq1.png", std::move(claim));
}

// Digits of the dialogs, each at the cell size the windows give.
void digitMaps(Workshop& ws) {
  auto put = [&](const std::string& file, int cw, int ch, TextStyle style) {
    CharMap m;
    m.cellW = cw;
    m.cellH = ch;
    m.style = style;
    ws.addPicture(Place::resources(), file, charMapImage(m));
  };
  TextStyle white = captionStyle(20, Rgba::hex(0x10305a));
  put("img/zpwenzi.png", 20, 23, white);
  TextStyle purple = goldStyle(30);
  purple.top = Rgba::hex(0xffffff);
  purple.bottom = Rgba::hex(0xffd0ff);
  purple.outline = Rgba::hex(0x4a0a6a);
  put("img/onedao9.png", 24, 32, purple);
  TextStyle blue = captionStyle(24, Rgba::hex(0x0a2a6a));
  blue.top = Rgba::hex(0xc8f4ff);
  blue.bottom = Rgba::hex(0x3aa8ff);
  put("img/bluenum.png", 20, 28, blue);
}

}  // namespace

void family_ui_dialogs(Workshop& ws) {
  ws.spawn("ui dialog frames", frames);
  ws.spawn("ui dialog titles", titles);
  ws.spawn("ui waiting and hints", waiting);
  ws.spawn("ui missions", missions);
  ws.spawn("ui unlock window", unlockWindow);
  ws.spawn("ui online reward", onlineReward);
  ws.spawn("ui dialog digits", digitMaps);
}

}  // namespace art
