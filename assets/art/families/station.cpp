// The player's cannon station: the bottom bar, coin and diamond icons, the level plate, the
// multiplier and side buttons, the unlock hint, the skill buttons, the level-up dialog pieces
// and the lost-connection picture.
#include "families/registry.h"
#include "families/sheets.h"
#include "toolkit/widgets.h"

#include <cmath>

namespace art {

namespace {

// The stone is given half the size less 2 pixels, which leaves a margin: 20 about the centre 22
// for a size of 44.
Image diamondImage(int size) {
  Image img(size, size);
  Canvas c(img);
  drawDiamond(c, size / 2.0, size / 2.0, size / 2.0 - 2);
  return img;
}

// One drawing serves both signs. The dark pass is wider than the white one, so a rim of 0.095 r
// shows on each side (0.55 less 0.36, halved). The path is laid again in each pass because
// cairo_stroke clears it.
Image plusMinus(bool plus) {
  return roundButton(52, plus ? kGreen : kRed, [plus](cairo_t* cr, double cx, double cy, double s) {
    double r = s / 2;
    for (int pass = 0; pass < 2; ++pass) {
      setColor(cr, pass == 0 ? Rgba{0, 0, 0, 0.5} : Rgba{1, 1, 1});
      cairo_set_line_width(cr, r * (pass == 0 ? 0.55 : 0.36));
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      cairo_move_to(cr, cx - r * 0.7, cy);
      cairo_line_to(cr, cx + r * 0.7, cy);
      // Both bars go into one stroke, so the half-transparent dark pass does not darken twice
      // where they cross.
      if (plus) {
        cairo_move_to(cr, cx, cy - r * 0.7);
        cairo_line_to(cr, cx, cy + r * 0.7);
      }
      cairo_stroke(cr);
    }
  });
}

Image bottomBar() {
  Image img(780, 72);
  Canvas c(img);
  // A metal console with a notch in the middle where the cannon sits.
  cairo_move_to(c, 2, 70);
  cairo_line_to(c, 24, 12);
  cairo_line_to(c, 300, 12);
  // The notch is mirrored about x = 390: 300 pairs with 480 and 340 with 440, each pair adding up
  // to the width of 780. If one side moves, the other has to follow.
  cairo_curve_to(c, 320, 12, 322, 40, 340, 40);
  cairo_line_to(c, 440, 40);
  cairo_curve_to(c, 458, 40, 460, 12, 480, 12);
  cairo_line_to(c, 756, 12);
  cairo_line_to(c, 778, 70);
  cairo_close_path(c);
  setLinear(c, 0, 12, 0, 70, {{0, Rgba::hex(0x5f8fc0)}, {0.4, Rgba::hex(0x2f5f94)}, {1, Rgba::hex(0x142c4c)}});
  fillOutline(c, Rgba::hex(0x0a1a30), 3);
  cairo_move_to(c, 30, 20);
  cairo_line_to(c, 296, 20);
  cairo_move_to(c, 484, 20);
  cairo_line_to(c, 750, 20);
  setColor(c, Rgba{1, 1, 1, 0.35});
  cairo_set_line_width(c, 2);
  cairo_stroke(c);
  for (double x : {40.0, 290.0, 490.0, 740.0}) {
    // The stroke above and the fill in each turn leave the path empty, so no line joins one rivet
    // to the next.
    cairo_arc(c, x, 50, 4, 0, 2 * kPi);
    setRadial(c, x - 1, 49, 0, 4, {{0, Rgba{1, 1, 1}}, {1, Rgba::hex(0x8fa8c0)}});
    cairo_fill(c);
  }
  return img;
}

Image levelPlate() {
  Image img(86, 40);
  Canvas c(img);
  glossyPanel(c, 2, 2, 82, 36, 14, Rgba::hex(0x7fd0ff), Rgba::hex(0x1f5fa8), Rgba::hex(0x0b2450));
  TextStyle st;
  st.size = 18;
  st.outline = Rgba::hex(0x0b2450);
  st.outlineWidth = 2;
  st.bottom = Rgba::hex(0xfff2a8);
  // The letters are centred on x = 22 rather than on the plate's middle at 43, which leaves the
  // right side free.
  drawTextCentred(c, "LV", 22, 20, st);
  return img;
}

Image hintBox() {
  Image img(200, 120);
  Canvas c(img);
  roundedRect(c, 4, 4, 192, 112, 18);
  setLinear(c, 0, 4, 0, 116, {{0, Rgba::hex(0x1f4f8a, 0.92)}, {1, Rgba::hex(0x0b2440, 0.92)}});
  fillOutline(c, Rgba::hex(0xffc83a), 3.5);
  // The thin inner line is inset 6 pixels from the outer edge on every side.
  roundedRect(c, 10, 10, 180, 100, 14);
  setColor(c, Rgba{1, 1, 1, 0.25});
  cairo_set_line_width(c, 1.5);
  cairo_stroke(c);
  return img;
}

Image reconnectPicture() {
  Image img(480, 76);
  Canvas c(img);
  roundedRect(c, 3, 3, 474, 70, 30);
  setColor(c, Rgba{0.05, 0.05, 0.1, 0.8});
  fillOutline(c, palette::kRed, 3);
  // A broken link icon.
  for (int s = -1; s <= 1; s += 2) {
    // Each link restores the transform, so the second is placed from the picture's origin and not
    // from the first. The centres come out at (40, 34) and (64, 42).
    cairo_save(c);
    cairo_translate(c, 52 + s * 12, 38 + s * 4);
    cairo_rotate(c, -0.6);
    roundedRect(c, -16, -8, 32, 16, 8);
    setColor(c, palette::kRed);
    cairo_set_line_width(c, 5);
    cairo_stroke(c);
    cairo_restore(c);
  }
  TextStyle st;
  // A width of 380 centred on 270 spans 80 to 460, inside the plate's right edge at 477.
  st.size = fitTextSize("Connection lost - reconnecting...", 26, 380, 40);
  st.bottom = Rgba::hex(0xffd0d0);
  st.outlineWidth = 2;
  drawTextCentred(c, "Connection lost - reconnecting...", 270, 38, st);
  return img;
}

// A fish under a cast net, centred on (cx, cy) within radius r.
void drawCastNet(cairo_t* cr, double cx, double cy, double r, const Rgba& color) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  // The fish, head to the right.
  cairo_save(cr);
  // The squash applies only while the circle is added. The path survives the restore, so the
  // outline stroked later has an even width instead of being thinner at the top and bottom.
  cairo_translate(cr, r * 0.05, 0);
  cairo_scale(cr, 1, 0.58);
  cairo_arc(cr, 0, 0, r * 0.5, 0, 2 * kPi);
  cairo_restore(cr);
  cairo_move_to(cr, -r * 0.35, 0);
  cairo_line_to(cr, -r * 0.74, -r * 0.3);
  cairo_line_to(cr, -r * 0.74, r * 0.3);
  cairo_close_path(cr);
  setColor(cr, Rgba::hex(0xffc23a));
  cairo_fill_preserve(cr);
  setColor(cr, Rgba{0, 0, 0, 0.55});
  cairo_set_line_width(cr, r * 0.06);
  cairo_stroke(cr);
  cairo_arc(cr, r * 0.3, -r * 0.06, r * 0.07, 0, 2 * kPi);
  setColor(cr, Rgba::hex(0x10300f));
  cairo_fill(cr);
  // The net: a mesh clipped to its round mouth, over the fish.
  cairo_save(cr);
  // The clip lasts until the restore below; without that restore it would cut off the outer half
  // of the rim.
  cairo_arc(cr, 0, 0, r * 0.86, 0, 2 * kPi);
  cairo_clip(cr);
  for (int pass = 0; pass < 2; ++pass) {
    setColor(cr, pass == 0 ? Rgba{0, 0, 0, 0.35} : color.withAlpha(0.9));
    cairo_set_line_width(cr, r * (pass == 0 ? 0.08 : 0.04));
    // Each step adds two mirrored curves, shifted by 0.4 r, so k from -3 to 3 covers the mouth
    // with crossing threads. They share one stroke per pass, which keeps the translucent colour
    // even at the crossings.
    for (int k = -3; k <= 3; ++k) {
      double o = k * r * 0.4;
      cairo_move_to(cr, -r + o, -r);
      cairo_curve_to(cr, -r * 0.3 + o, -r * 0.2, r * 0.3 + o, r * 0.2, r + o, r);
      cairo_move_to(cr, r + o, -r);
      cairo_curve_to(cr, r * 0.3 + o, -r * 0.2, -r * 0.3 + o, r * 0.2, -r + o, r);
    }
    cairo_stroke(cr);
  }
  cairo_restore(cr);
  // The rim and its lead weights.
  for (int pass = 0; pass < 2; ++pass) {
    setColor(cr, pass == 0 ? Rgba{0, 0, 0, 0.6} : color);
    cairo_set_line_width(cr, r * (pass == 0 ? 0.2 : 0.1));
    cairo_arc(cr, 0, 0, r * 0.86, 0, 2 * kPi);
    cairo_stroke(cr);
  }
  for (int k = 0; k < 8; ++k) {
    double a = k * kPi / 4 + kPi / 8;
    // The weights reach 0.86 + 0.11 + 0.02 = 0.99 of r with their outline, just within the radius
    // promised to the caller. A larger weight needs a smaller rim.
    cairo_arc(cr, std::cos(a) * r * 0.86, std::sin(a) * r * 0.86, r * 0.11, 0, 2 * kPi);
    setColor(cr, Rgba::hex(0x4a5a66));
    cairo_fill_preserve(cr);
    setColor(cr, Rgba{0, 0, 0, 0.6});
    cairo_set_line_width(cr, r * 0.04);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
}

}  // namespace

// The name and signature have to follow the declaration that ART_FAMILY makes in registry.h.
void family_station(Workshop& ws) {
  // Takes the image by value and moves it on, so a temporary passes through without a copy.
  auto s1 = [&](const std::string& n, Image img) { ws.addFrame(kGameScene1, n, std::move(img)); };
  s1("bgbase.png", bottomBar());
  s1("Lv.png", levelPlate());
  s1("paoonejia.png", plusMinus(true));
  s1("paoonejian.png", plusMinus(false));
  s1("min.png", button(96, 44, "MIN", kBlue));
  s1("max.png", button(96, 44, "MAX", kRed));
  s1("jiesuo.png", button(110, 44, "UNLOCK", kGreen));
  s1("renwukuang.png", hintBox());

  // The skill icons fill half of the square the buttons give them.
  s1("dingping.png", roundButton(80, kBlue, [](cairo_t* cr, double x, double y, double s) {
       drawSnowflake(cr, x, y, s / 2, Rgba::hex(0xe8fbff));
     }));
  s1("jiasu.png", roundButton(80, kOrange, [](cairo_t* cr, double x, double y, double s) {
       drawLightning(cr, x, y, s / 2, Rgba::hex(0xfff27a));
     }));
  // The scope cannon casts a wide net: a fish caught under a round net with weights on its rim.
  s1("fanweiicon.png", roundButton(80, kGreen, [](cairo_t* cr, double x, double y, double s) {
       // The button passes the side of a square while drawCastNet takes a radius, so s is halved.
       drawCastNet(cr, x, y, s / 2, Rgba::hex(0xe8ffe8));
     }));
  s1("jiguangicon.png", roundButton(80, kRed, [](cairo_t* cr, double x, double y, double s) {
       double r = s / 2;
       glowSpot(cr, x, y, r * 1.1, Rgba::hex(0xffe0a0, 0.8));
       cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
       // The wide red line is drawn first and the narrow white one over it, giving a beam with a
       // bright core.
       for (int pass = 0; pass < 2; ++pass) {
         cairo_move_to(cr, x - r * 0.7, y + r * 0.7);
         cairo_line_to(cr, x + r * 0.8, y - r * 0.8);
         setColor(cr, pass ? Rgba{1, 1, 1} : Rgba::hex(0xff3a2a));
         cairo_set_line_width(cr, r * (pass ? 0.18 : 0.45));
         cairo_stroke(cr);
       }
     }));
  s1("Vip_jineng1.png", roundButton(80, kPurple, [](cairo_t* cr, double x, double y, double s) {
       TextStyle st;
       // The text size follows the button's square: a side of 40 gives 19.
       st.size = s / 2 * 0.95;
       st.top = Rgba::hex(0xfff7b0);
       st.bottom = Rgba::hex(0xffb300);
       st.outline = Rgba::hex(0x3a1c00);
       st.outlineWidth = 2;
       drawTextCentred(cr, "VIP", x, y, st);
     }));

  // Shared icons and the level-up dialog (the hall uses them too).
  ws.addFrame(kCommons2, "yubi.png", coinImage(44));
  // These icons go to the common sheets because gameScene1 is released when the room is left.
  ws.addFrame(kCommons2, "diamond.png", diamondImage(44));
  ws.addFrame(kCommons1, "mission_suc_zuanshi.png", diamondImage(72));
  // Nine-slice: plain middle, decorated rim.
  ws.addFrame(kCommons1, "lvupBG.png", panel(300, 200, kNavyPanel));
  // This one is added as a picture of its own, outside the sheets.
  ws.addPicture(Place::resources(), "chonglian.png", reconnectPicture());
}

}  // namespace art
