// The match: the match hall's panel and tier pictures, the matchmaking screen with its seat
// cards and rolling strips, and in the fishing scene the rank caption, the score board, the
// last-minute and match-over banners and the three result panels with their rank medals.
// Also the daily VIP celebration, which shares the medal pieces.
#include "families/regret_panel.h"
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

// Tiers count from 1: 1 bronze, 2 silver, 3 gold, 4 purple. The modulo wraps higher tiers, so 5 is
// bronze again, but 0 would index before the table. The result refers to a shared palette, not a
// copy.
const Palette& tierMetal(int tier) {
  static const Palette* metals[] = {&kBronze, &kSilver, &kGold, &kPurple};
  return *metals[(tier - 1) % 4];
}

// Rank 1 gold, 2 silver, 3 bronze.
const Palette& rankMetal(int rank) {
  // Same wrap as tierMetal, so rank 4 would come out gold; ranks below 1 are not allowed. The
  // score board and the medal pictures both take their colours from here, which keeps a rank's
  // metal the same in both.
  static const Palette* metals[] = {&kGold, &kSilver, &kBronze};
  return *metals[(rank - 1) % 3];
}

// ---- match hall ----------------------------------------------------------------------

void matchHall(Workshop& ws) {
  const SheetRef& sh = kGameHall3;
  ws.addFrame(sh, "BS_room_bg.png", render(905, 465, [](cairo_t* cr) {
    drawPanel(cr, 0, 0, 905, 465, kPurplePanel);
    glowSpot(cr, 452, 250, 300, Rgba::hex(0xd8a8ff, 0.25));
    // Stage for the trophy.
    ellipse(cr, 230, 390, 170, 34);
    // The light fades over 170 px, the ellipse's half-width, so it dies out at the left and right
    // ends. The ellipse is only 34 px high each way, so its front and back edges cut the light
    // while it is still strong, which reads as a flat disc.
    setRadial(cr, 230, 390, 10, 170, {{0, Rgba::hex(0xfff2a0, 0.5)}, {1, Rgba::hex(0x8a5ad8, 0.0)}});
    cairo_fill(cr);
  }));
  ws.addFrame(sh, "BS_room_guize_bg.png", render(460, 210, [](cairo_t* cr) {
    // Works on a copy, so the rounder corners stay with this picture and the shared kPlate look is
    // unchanged.
    PanelLook look = kPlate;
    look.radius = 24;
    drawPanel(cr, 0, 0, 460, 210, look);
    Image title = ribbon("Rules", 200, 50, kGold);
    paste(cr, title, 130, 4);
  }));
  ws.addFrame(sh, "BS_xingxing.png", render(90, 90, [](cairo_t* cr) {
    sparkle(cr, 45, 45, 30, Rgba{1, 1, 0.85, 1});
    sparkle(cr, 18, 20, 12, Rgba{1, 1, 1, 0.9});
    sparkle(cr, 72, 70, 10, Rgba{1, 1, 1, 0.9});
  }));
  ws.addFrame(sh, "BS_renshu_bgk.png", render(250, 54, [](cairo_t* cr) {
    drawInset(cr, 2, 2, 246, 50, 22, Rgba::hex(0x1a0a3a, 0.9), Rgba::hex(0xffd86a));
    // Three heads: a crowd.
    for (int i = 0; i < 3; ++i) {
      // Heads stand 12 px apart while the shoulders are 20 px wide, so each figure overlaps the
      // one before it. The darker shade per step keeps them distinct.
      double x = 26 + i * 12, y = 27;
      cairo_new_path(cr);
      cairo_arc(cr, x, y - 7, 6, 0, 2 * kPi);
      // Lifts the pen between head and shoulders. Without it cairo_arc would join the two shapes
      // with a straight line, and the outline would show it.
      cairo_new_sub_path(cr);
      cairo_arc(cr, x, y + 12, 10, kPi, 2 * kPi);
      setColor(cr, Rgba::hex(0xb8e8ff).shade(-0.15 * i));
      fillOutline(cr, Rgba::hex(0x0a2a50), 1.5);
    }
  }));
  addButton(ws, sh, "BS_xiangqing.png", button(150, 58, "Details", kBlue));
  addButton(ws, sh, "bs_baoming.png", button(230, 84, "Sign Up", kOrange));
  for (int t = 1; t <= 4; ++t) {
    ws.addFrame(sh, numbered("BS_room%d_jb.png", t), render(240, 260, [t](cairo_t* cr) {
      glowSpot(cr, 120, 120, 116, Rgba::hex(0xfff2a0, 0.4));
      trophy(cr, 120, 130, 230, tierMetal(t));
      if (t == 4) crown(cr, 120, 40, 70);
    }));
    ws.addFrame(sh, numbered("BS_room%d_dd.png", t), render(180, 120, [t](cairo_t* cr) {
      // The prize heap grows with the tier.
      coinPile(cr, 56, 70, 60 + t * 8);
      // Coins grow from side 68 at tier 1 to 92 at tier 4, diamonds from 54 to 84. At tier 4 the
      // diamonds' square reaches x 166 and y 112, just inside the 180 x 120 picture, so steeper
      // growth needs a larger frame.
      diamondPile(cr, 124, 70, 44 + t * 10);
    }));
  }
  ws.addFrame(sh, "BS_room_xq_bg.png", render(420, 250, [](cairo_t* cr) {
    drawPanel(cr, 0, 0, 420, 250, kNavyPanel);
    Image title = titlePlate("Prizes", 200, 50, kPurple);
    paste(cr, title, 110, 8);
    // Rows r = 1..4 at 158, 130, 102, 72 from the bottom: the rank bands 4-10 .. 101-200.
    static const char* kBands[] = {"4-10", "11-50", "51-100", "101-200"};
    static const double kRowY[] = {158, 130, 102, 72};
    for (int r = 0; r < 4; ++r) {
      // The row table counts up from the bottom edge while cairo counts down from the top: 158
      // becomes y 92, then 120, 148 and 178.
      double y = 250 - kRowY[r];
      // Stripes the first and third row only, so neighbouring rows are easy to tell apart.
      if (r % 2 == 0) {
        roundedRect(cr, 20, y - 13, 380, 26, 10);
        setColor(cr, Rgba{1, 1, 1, 0.07});
        cairo_fill(cr);
      }
      drawFitted(cr, kBands[r], 80, y, 100, 24, captionStyle(18, Rgba::hex(0x0a2a50)));
      coin(cr, 150, y, 22);
      diamond(cr, 258, y, 22);
    }
  }));
}

// ---- matchmaking screen ----------------------------------------------------------------

// Marquee bulbs around a frame; flipping the picture upside down swaps lit and unlit bulbs.
Image marquee() {
  const int w = 720, h = 400;
  return render(w, h, [&](cairo_t* cr) {
    auto bulb = [&](double x, double y, bool lit) {
      if (lit) glowSpot(cr, x, y, 14, Rgba::hex(0xfff2a0, 0.8));
      cairo_new_path(cr);
      cairo_arc(cr, x, y, 6, 0, 2 * kPi);
      // The list type is spelled out because bare braced lists cannot be the operands of a
      // conditional expression.
      setRadial(cr, x - 2, y - 2, 0, 7, lit ? std::initializer_list<Stop>{{0, Rgba{1, 1, 1}}, {1, Rgba::hex(0xffd23a)}}
                                            : std::initializer_list<Stop>{{0, Rgba::hex(0x8a7a5a)}, {1, Rgba::hex(0x4a3a1a)}});
      cairo_fill(cr);
    };
    // Keep `down` even. An upside-down flip sends side bulb j to 11 - j, which changes its parity
    // and so swaps lit and unlit; with an odd count the parity would stay and the sides would not
    // blink.
    const int across = 24, down = 12;
    for (int i = 0; i < across; ++i) {
      double x = 20 + i * (w - 40.0) / (across - 1);
      // Bulbs in the same column have opposite states at top and bottom, so the flip swaps these
      // rows too. The 24 bulbs run from x 20 to x 700, about 29.6 px apart.
      bulb(x, 16, i % 2 == 0);
      bulb(x, h - 16, i % 2 == 1);
    }
    // Starts at 1 and stops before the last index, because the top and bottom rows already put
    // bulbs at the corners.
    for (int j = 1; j < down - 1; ++j) {
      double y = 16 + j * (h - 32.0) / (down - 1);
      bulb(16, y, j % 2 == 0);
      bulb(w - 16, y, j % 2 == 0);
    }
  });
}

// The rolling strips and their windows are sized in pairs: 72 px wide for avatars, 156 px for
// names. Change a strip's width together with its window. The windows go into the sheet, the
// strips are saved as pictures of their own.
void matchmaking(Workshop& ws) {
  const SheetRef& sh = kGameHall2;
  ws.addFrame(sh, "match_bg_guang.png", rays(520, 16, Rgba{0.85, 0.95, 1, 0.5}, 0.45));
  ws.addFrame(sh, "match_word.png", titlePlate("Matchmaking", 380, 72, kOrange));
  ws.addFrame(sh, "MP_paomadeng.png", marquee());
  ws.addFrame(sh, "match_ppds.png", textImage("Finding opponents...", captionStyle(28, Rgba::hex(0x0a2a50))));
  ws.addFrame(sh, "match_renshu.png", render(300, 64, [](cairo_t* cr) {
    drawInset(cr, 2, 2, 296, 60, 26, Rgba::hex(0x1a0a3a, 0.9), Rgba::hex(0xffd86a));
    drawFitted(cr, "Players", 62, 32, 100, 30, goldStyle(22));
  }));
  ws.addFrame(sh, "match_diren_k.png", render(180, 240, [](cairo_t* cr) {
    PanelLook look = kNavyPanel;
    look.radius = 20;
    look.rim = 7;
    drawPanel(cr, 0, 0, 180, 240, look);
    glowSpot(cr, 90, 90, 80, Rgba::hex(0x7fe6ff, 0.3));
  }));
  ws.addFrame(sh, "match_diren_mzk.png", render(164, 42, [](cairo_t* cr) { drawInset(cr, 1, 1, 162, 40, 16); }));
  // The windows the rolling strips show through (used as masks: opaque where visible).
  ws.addFrame(sh, "match_tx_heidi.png", render(72, 72, [](cairo_t* cr) {
    // Radius 35 in a 72 px square leaves a 1 px transparent margin, so the antialiased edge is not
    // cut off.
    cairo_arc(cr, 36, 36, 35, 0, 2 * kPi);
    setColor(cr, Rgba::hex(0x020a18));
    cairo_fill(cr);
  }));
  ws.addFrame(sh, "match_mc_heidi.png", render(156, 34, [](cairo_t* cr) {
    roundedRect(cr, 0, 0, 156, 34, 14);
    setColor(cr, Rgba::hex(0x020a18));
    cairo_fill(cr);
  }));
  // The strips themselves: cells that the avatars and names roll past.
  ws.addPicture(Place::resources(), "match_tx_tiao.jpg", render(72, 640, [](cairo_t* cr) {
    setLinear(cr, 0, 0, 72, 0, {{0, Rgba::hex(0x0a1a34)}, {0.5, Rgba::hex(0x1a3a64)}, {1, Rgba::hex(0x0a1a34)}});
    // JPEG has no transparency, so the whole strip is painted before the lines go on top.
    cairo_paint(cr);
    // Ten lines at y 0, 70 .. 630 bound nine full cells; the last 10 px of the strip are left
    // over. Each line straddles its boundary, so only the lower half of the first one is visible.
    for (int i = 0; i <= 9; ++i) {
      cairo_rectangle(cr, 0, i * 70.0 - 1, 72, 2);
      setColor(cr, Rgba::hex(0x7fe6ff, 0.35));
      cairo_fill(cr);
    }
  }));
  ws.addPicture(Place::resources(), "match_mc_tiao.jpg", render(156, 400, [](cairo_t* cr) {
    setLinear(cr, 0, 0, 156, 0, {{0, Rgba::hex(0x0a1a34)}, {0.5, Rgba::hex(0x1a3a64)}, {1, Rgba::hex(0x0a1a34)}});
    cairo_paint(cr);
    // Cells are 34 px high, the height of the name window, so one cell fills it. The line at 374
    // is the last one visible: the next, at 408, falls below the 400 px picture.
    for (int i = 0; i <= 12; ++i) {
      cairo_rectangle(cr, 0, i * 34.0 - 1, 156, 2);
      setColor(cr, Rgba::hex(0x7fe6ff, 0.3));
      cairo_fill(cr);
    }
  }));
}

// ---- in the fishing scene ------------------------------------------------------------------

// The score board: three ranked rows and the player's row, a tab on the right that stays on
// screen when the board slides away. Names sit at x = 55, rows at 167, 126, 85 (and 44) from
// the bottom.
Image scoreBoard() {
  const int w = 200, h = 206;
  return render(w, h, [&](cairo_t* cr) {
    // Starting 20 px left of the picture, by as much as the corner radius, hides the left corners
    // and leaves a straight edge there. The right edge lands on x 198, which leaves room for the
    // outline.
    roundedRect(cr, -20, 2, w + 18, h - 4, 20);
    setLinear(cr, 0, 0, 0, h, {{0, Rgba::hex(0x174a80, 0.92)}, {1, Rgba::hex(0x061c3a, 0.92)}});
    fillOutline(cr, Rgba::hex(0xffd86a), 3);
    static const double kRowY[] = {167, 126, 85, 44};
    for (int r = 0; r < 4; ++r) {
      // Flips the heights counted from the bottom: 167 becomes y 39, then 80, 121 and 162. Rows
      // are 41 px apart and 34 px high, so a 7 px gap remains.
      double y = h - kRowY[r];
      roundedRect(cr, 8, y - 17, 148, 34, 12);
      // The fourth row is the player's: it gets a green ground, and a star below in place of a
      // medal with a fixed number.
      setColor(cr, r == 3 ? Rgba::hex(0x3a8a2a, 0.55) : Rgba{1, 1, 1, 0.08});
      cairo_fill(cr);
      if (r < 3) {
        cairo_new_path(cr);
        cairo_arc(cr, 27, y, 13, 0, 2 * kPi);
        const Palette& m = rankMetal(r + 1);
        setRadial(cr, 23, y - 4, 0, 14, {{0, m.top}, {1, m.bottom}});
        fillOutline(cr, m.rim, 2);
        drawTextCentred(cr, std::to_string(r + 1), 27, y, captionStyle(15, m.rim));
      } else {
        starIcon(cr, 27, y, 26, kGold);
      }
    }
    // The tab.
    roundedRect(cr, 162, 70, 34, 66, 12);
    // The gradient ends, 70 and 136, are the tab's top and bottom; move them along with the tab.
    setLinear(cr, 0, 70, 0, 136, {{0, kOrange.top}, {1, kOrange.bottom}});
    fillOutline(cr, kOrange.rim, 2);
    arrowLeft(cr, 179, 103, 24, kGold);
  });
}

// Draws the one-off pictures first, then six numbered pictures for each of the ranks 1 to 3, all
// coloured by rankMetal except the gold stars. sceneClock and vipCelebration add to the same
// sheet, so keep frame names distinct across the three.
void matchScene(Workshop& ws) {
  const SheetRef& sh = kCommons2;
  ws.addFrame(sh, "bs_wodepaiming.png", textImage("My Rank", goldStyle(30)));
  ws.addFrame(sh, "bs_jifenban1.png", scoreBoard());
  ws.addFrame(sh, "bs_one_min.png", ribbon("1 Minute Left!", 380, 90, kRed));
  ws.addFrame(sh, "Matchover.png", render(520, 170, [](cairo_t* cr) {
    glowSpot(cr, 260, 85, 240, Rgba::hex(0xfff2a0, 0.5));
    // The ribbon is made without text, so that the caption can be drawn over it in its own larger
    // gold style.
    Image r = ribbon("", 520, 130, kBlue);
    paste(cr, r, 0, 20);
    drawFitted(cr, "MATCH OVER", 260, 82, 400, 80, goldStyle(64));
  }));
  ws.addFrame(sh, "bs_meirenyu_dd.png", render(60, 90, [](cairo_t* cr) {
    // Three bubbles as centre x, centre y and radius. The first entry names std::tuple because the
    // element type is deduced from it; the other two braced lists then convert to it.
    for (auto [x, y, r] : {std::tuple{30.0, 70.0, 14.0}, {18.0, 40.0, 9.0}, {40.0, 18.0, 7.0}}) {
      cairo_new_path(cr);
      cairo_arc(cr, x, y, r, 0, 2 * kPi);
      // The light's centre sits up and to the left of the bubble's. The lower right edge therefore
      // lies beyond the last stop and gets the bright rim, while the upper left edge stays faint.
      setRadial(cr, x - r * 0.3, y - r * 0.3, 0, r, {{0, Rgba{1, 1, 1, 0.15}}, {0.8, Rgba{0.8, 0.95, 1, 0.3}}, {1, Rgba{1, 1, 1, 0.85}}});
      cairo_fill(cr);
      cairo_new_path(cr);
      cairo_arc(cr, x - r * 0.35, y - r * 0.35, r * 0.25, 0, 2 * kPi);
      setColor(cr, Rgba{1, 1, 1, 0.9});
      cairo_fill(cr);
    }
  }));
  addButton(ws, sh, "Match_fanhui.png", button(160, 62, "Back", kBlue));
  addButton(ws, sh, "Match_jixu.png", button(160, 62, "Continue", kGreen));
  // The regret panel: the rank shows at (240, 203), the buttons along the bottom.
  ws.addFrame(sh, "Match_henyihan.png", render(regret::kWidth, regret::kHeight, [](cairo_t* cr) {
    // The background covers the whole picture, so it has to come before the other four pieces.
    regret::drawBackground(cr);
    regret::drawTitle(cr);
    regret::drawCaption(cr);
    regret::drawRankBox(cr);
    regret::drawWish(cr);
  }));
  // Ranks 1..3: medallion, its light, wings, stars, numeral and sparkle.
  for (int rank = 1; rank <= 3; ++rank) {
    const Palette& m = rankMetal(rank);
    ws.addFrame(sh, numbered("RankYuan%d.png", rank), render(200, 200, [&](cairo_t* cr) {
      cairo_arc(cr, 100, 100, 96, 0, 2 * kPi);
      setLinear(cr, 0, 0, 200, 200, {{0, m.top}, {0.5, m.bottom}, {0.75, m.top}, {1, m.rim}});
      fillOutline(cr, m.rim.shade(-0.4), 3);
      // Beads every 15 degrees at radius 86, about the middle of the metal ring between the inner
      // disc (74) and the outer edge (96).
      for (int i = 0; i < 24; ++i) {
        double a = 2 * kPi * i / 24;
        cairo_new_path(cr);
        cairo_arc(cr, 100 + 86 * std::cos(a), 100 + 86 * std::sin(a), 3.5, 0, 2 * kPi);
        setColor(cr, m.top.shade(0.4));
        cairo_fill(cr);
      }
      cairo_new_path(cr);
      cairo_arc(cr, 100, 100, 74, 0, 2 * kPi);
      setRadial(cr, 90, 80, 4, 80, {{0, Rgba::hex(0x3a7ad0)}, {1, Rgba::hex(0x0a1e4a)}});
      fillOutline(cr, m.rim, 3);
    }));
    ws.addPicture(Place::resources(), numbered("Ranklight%d.png", rank),
                  rays(400, 18, mix(m.top, Rgba{1, 1, 1, 1}, 0.3).withAlpha(0.7), 0.45));
    ws.addFrame(sh, numbered("Rankchibang%d.png", rank), render(160, 120, [&](cairo_t* cr) {
      // One wing reaching left; the game mirrors it for the other side.
      for (int f = 0; f < 5; ++f) {
        // Feathers get shorter going down: lengths 150, 128, 106, 84 and 62 from a common root at
        // x 158. The lowest ends at y 118, so another feather would not fit the 120 px height.
        double y = 24 + f * 18, len = 150 - f * 22;
        cairo_move_to(cr, 158, y + 10);
        cairo_curve_to(cr, 120, y - 12, 160 - len * 0.7, y - 10, 158 - len, y + 4);
        cairo_curve_to(cr, 160 - len * 0.6, y + 18, 120, y + 22, 158, y + 22);
        cairo_close_path(cr);
        // The gradient spans this feather's own length, so even the short ones run from light tip
        // to dark root.
        setLinear(cr, 158 - len, 0, 158, 0, {{0, m.top.shade(0.5)}, {1, m.bottom}});
        fillOutline(cr, m.rim, 1.8);
      }
    }));
    // The lambda is called on the spot to build the style: the gold title look, with fill and
    // outline replaced by the rank's metal.
    ws.addFrame(sh, numbered("Ranknum%d.png", rank), textImage(std::to_string(rank), [&] {
      TextStyle s = goldStyle(96);
      s.top = m.top.shade(0.4);
      s.bottom = m.bottom;
      s.outline = m.rim.shade(-0.4);
      return s;
    }()));
    ws.addFrame(sh, numbered("Rankstar%d.png", rank), render(220, 70, [&](cairo_t* cr) {
      // Better ranks get more stars: rank 1 three, rank 2 two, rank 3 one.
      int stars = 4 - rank;
      for (int i = 0; i < stars; ++i) {
        // Centres the row on x 110: three stars at 46, 110 and 174, two at 78 and 142. The middle
        // star of an odd row sits 8 px higher. The parity test is needed because with two stars
        // (stars - 1) / 2 rounds to 0 and would lift the left one.
        double x = 110 + (i - (stars - 1) / 2.0) * 64, y = i == (stars - 1) / 2 && stars % 2 ? 30 : 38;
        starIcon(cr, x, y, 58, kGold);
      }
    }));
    ws.addFrame(sh, numbered("Match_xguang_%d.png", rank), render(240, 240, [&](cairo_t* cr) {
      glowSpot(cr, 120, 120, 118, mix(m.top, Rgba{1, 1, 1, 1}, 0.5).withAlpha(0.7));
      for (int i = 0; i < 8; ++i) {
        double a = i * kPi / 4;
        sparkle(cr, 120 + 90 * std::cos(a), 120 + 90 * std::sin(a), 12, Rgba{1, 1, 1, 0.9});
      }
    }));
  }
  ws.addFrame(sh, "Rankredsidai.png", ribbon("", 320, 80, kRed));
  ws.addFrame(sh, "RankMoney.png", textImage("Prize Money", goldStyle(30)));
  ws.addFrame(sh, "rankfont1.png", textImage("Top Three!", goldStyle(40)));
  ws.addFrame(sh, "rankreward.png", textImage("Rewards", captionStyle(30, Rgba::hex(0x0a2a50))));
  ws.addFrame(sh, "rank.png", textImage("Rank", goldStyle(40)));
  ws.addFrame(sh, "rankfont2.png", textImage("Well Played!", goldStyle(36)));
  ws.addFrame(sh, "rewardbg1.png", render(580, 460, [](cairo_t* cr) {
    drawPanel(cr, 0, 0, 580, 460, kPurplePanel);
    glowSpot(cr, 290, 150, 220, Rgba::hex(0xfff2a0, 0.25));
  }));
  ws.addFrame(sh, "rewardbg2.png", render(540, 400, [](cairo_t* cr) {
    drawPanel(cr, 0, 0, 540, 400, kNavyPanel);
    glowSpot(cr, 270, 120, 200, Rgba::hex(0x7fe6ff, 0.25));
  }));
}

// The clock of the fishing scene (the online-reward countdown and the match clock): its frame,
// the colon between minutes and seconds, and the digits.
void sceneClock(Workshop& ws) {
  // The box starts at x 22 to make room for the clock, which is drawn afterwards so that it lies
  // over the box's left end.
  ws.addFrame(kCommons2, "timekuang1.png", render(160, 56, [](cairo_t* cr) {
    drawInset(cr, 22, 6, 134, 44, 18, Rgba::hex(0x041830, 0.9), Rgba::hex(0xffd86a));
    clockIcon(cr, 26, 28, 50);
  }));
  // As high as a digit cell of clocknum.png below (31 px), so colon and digits share one line
  // height; change both together.
  ws.addFrame(kCommons2, "maohaokq.png", render(12, 31, [](cairo_t* cr) {
    for (double y : {10.0, 22.0}) {
      cairo_new_path(cr);
      cairo_arc(cr, 6, y, 3.4, 0, 2 * kPi);
      setRadial(cr, 5, y - 1, 0, 3.6, {{0, Rgba::hex(0xfffbd0)}, {1, Rgba::hex(0xffb21e)}});
      fillOutline(cr, Rgba::hex(0x5a2a04), 1.5);
    }
  }));
  CharMap m;
  m.cellW = 19;
  m.cellH = 31;
  m.style = goldStyle(28);
  // Must follow the line above, which replaces the whole style and would undo this width.
  m.style.outlineWidth = 2;
  ws.addPicture(Place::resources(), "img/clocknum.png", charMapImage(m));
}

// ---- the daily VIP celebration ---------------------------------------------------------

void vipCelebration(Workshop& ws) {
  const SheetRef& sh = kCommons2;
  ws.addFrame(sh, "vip_js_bg.png", render(540, 480, [](cairo_t* cr) {
    drawPanel(cr, 0, 0, 540, 480, kPurplePanel);
    glowSpot(cr, 270, 380, 220, Rgba::hex(0xfff2a0, 0.3));
  }));
  ws.addFrame(sh, "vip_js_saikai.png", render(200, 80, [](cairo_t* cr) {
    crown(cr, 100, 44, 90);
    sparkle(cr, 30, 40, 12, Rgba{1, 1, 1, 0.9});
    sparkle(cr, 170, 40, 12, Rgba{1, 1, 1, 0.9});
  }));
  ws.addFrame(sh, "vip_gongxi.png", ribbon("Congratulations", 320, 70, kRed));
  ws.addFrame(sh, "vip_js_vip.png", textImage("VIP", [] {
    TextStyle s = goldStyle(72);
    s.outline = Rgba::hex(0x3a0a5a);
    return s;
  }()));
  ws.addFrame(sh, "VIP_dayR.png", textImage("Daily VIP Gift", goldStyle(40)));
}

}  // namespace

namespace regret {

using namespace ui;

// The rank's box, centred on the game's rank point: room for a four-digit rank at scale 0.7
// (4 x 18 x 0.7 = 50 by 28 x 0.7 = 20) and for the start of its shrink from a larger scale.
constexpr double kBoxW = 180, kBoxH = 50;
// kRankY counts up from the panel's bottom, so it is subtracted from the height, and half the box
// is taken off to get from its centre to its top edge. drawCaption and drawWish place their text
// from this value, so they follow when the rank point moves.
constexpr double kBoxTop = kHeight - kRankY - kBoxH / 2;

void drawBackground(cairo_t* cr) { drawPanel(cr, 0, 0, kWidth, kHeight, kNavyPanel); }

void drawTitle(cairo_t* cr) {
  // Drawn 70 high at y -2, the ribbon ends at y 68. drawCaption repeats that 68, and the centring
  // below repeats the width 320, so change them together.
  Image title = ribbon("So Close!", 320, 70, kPurple);
  paste(cr, title, (kWidth - 320) / 2.0, -2);
}

// Between the title's ribbon (down to y 68) and the box, clear of both.
void drawCaption(cairo_t* cr) {
  // Centred in the gap, with 2 units kept free above and below. The box top has to stay below y
  // 72, or no height is left for the text.
  drawFitted(cr, "Your rank", kWidth / 2.0, (68 + kBoxTop) / 2.0, 300, kBoxTop - 68 - 4, captionStyle(24, Rgba::hex(0x0a2a50)));
}

void drawRankBox(cairo_t* cr) { drawInset(cr, (kWidth - kBoxW) / 2, kBoxTop, kBoxW, kBoxH, 18); }

// Between the box and the buttons' tops (62 units high).
void drawWish(cairo_t* cr) {
  // The buttons' centre line also counts up from the bottom; 31 is half the 62 px height of the
  // Back and Continue frames in matchScene. A taller button needs a new value here.
  double top = kBoxTop + kBoxH, bottom = kHeight - (kButtonsY + 31);
  drawFitted(cr, "Better luck next match", kWidth / 2.0, (top + bottom) / 2.0, 400, bottom - top - 6,
             captionStyle(22, Rgba::hex(0x0a2a50)));
}

}  // namespace regret

// Entry point of this family: queues five named jobs. They share only the workshop and lookup
// tables that are never written, and none uses a picture made by another, so their order does not
// matter.
void family_ui_match(Workshop& ws) {
  ws.spawn("ui match hall", matchHall);
  ws.spawn("ui matchmaking", matchmaking);
  ws.spawn("ui match scene", matchScene);
  ws.spawn("ui vip celebration", vipCelebration);
  ws.spawn("ui scene clock", sceneClock);
}

}  // namespace art
