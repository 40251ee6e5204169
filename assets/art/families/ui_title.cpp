// The start-up splash, the title screen (logo, start buttons, sea floor, light rays), the
// hall's swimming decoration fish and the settings buttons shared by the hall and the scene.
#include "families/fish_model.h"
#include "families/registry.h"
#include "families/ui_kit.h"
#include "families/ui_sheets.h"
#include "toolkit/names.h"
#include "toolkit/scenery.h"

#include <cmath>
#include <string>
#include <vector>

namespace art {

namespace {

using namespace ui;

// Big rounded title letters with a thick outline, a warm gradient and a gloss line.
void titleWords(cairo_t* cr, const std::string& text, double cx, double cy, double size, const Rgba& top,
                const Rgba& bottom, const Rgba& outline) {
  // Outline and shadow scale with the letters, so one look serves every size: at 118 the outline
  // is about 13 px and the shadow falls about 9 px lower.
  TextStyle s;
  s.size = size;
  s.top = top;
  s.bottom = bottom;
  s.outline = outline;
  s.outlineWidth = size * 0.11;
  s.shadow = Rgba{0, 0, 0, 0.55};
  s.shadowDy = size * 0.08;
  drawTextCentred(cr, text, cx, cy, s);
  // The gloss is the same text drawn a second time in the same place, without outline or shadow
  // offset, in white that fades out downwards.
  TextStyle shine = s;
  shine.top = Rgba{1, 1, 1, 0.55};
  shine.bottom = Rgba{1, 1, 1, 0};
  shine.outlineWidth = 0;
  shine.shadowDy = 0;
  cairo_save(cr);
  // Only the part above the middle of the letters gets the gloss: for cy = 120 and size 118 the
  // clip ends at about y 114. The clip begins at x 0 and is four times cx wide, which reaches well
  // past centred text. The restore below removes it, or all later drawing would be cut off too.
  cairo_rectangle(cr, 0, 0, cx * 4, cy - size * 0.05);
  cairo_clip(cr);
  drawTextCentred(cr, text, cx, cy, shine);
  cairo_restore(cr);
}

// Draws from the caller's generator, so changing count also changes what that generator yields
// afterwards. Radii start at 2, so rmax should not be below that.
void bubbles(cairo_t* cr, Rng& rng, double x0, double y0, double x1, double y1, int count, double rmax) {
  for (int i = 0; i < count; ++i) {
    double x = rng.range(x0, x1), y = rng.range(y0, y1), r = rng.range(2, rmax);
    cairo_new_path(cr);
    cairo_arc(cr, x, y, r, 0, 2 * kPi);
    // The gradient's centre sits up and to the left of the bubble's, so the lower right edge lies
    // in the brightest stop while the upper left stays faint. That gives a hollow ball with a lit
    // rim, and the small dot that follows is its highlight.
    setRadial(cr, x - r * 0.3, y - r * 0.3, 0, r, {{0, Rgba{1, 1, 1, 0.1}}, {0.8, Rgba{1, 1, 1, 0.18}}, {1, Rgba{1, 1, 1, 0.6}}});
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_arc(cr, x - r * 0.35, y - r * 0.35, r * 0.22, 0, 2 * kPi);
    setColor(cr, Rgba{1, 1, 1, 0.8});
    cairo_fill(cr);
  }
}

// A nautilus shell: the emblem of the game's logos. Its whorls are bands of a logarithmic
// spiral, the outermost ending in the dark opening.
void nautilus(cairo_t* cr, double cx, double cy, double r) {
  // Angles run over three full turns and end at 6 pi, which points straight right from the centre.
  // The value of b sets how fast the spiral tightens.
  const double b = 0.17, turn = 2 * kPi, end = 3 * turn;
  auto at = [&](double a, double rr) { return std::pair{cx + rr * std::cos(a), cy + rr * std::sin(a)}; };
  // The radius is r at the end angle and shrinks to about 0.34 of itself for every turn back. With
  // r = 110 the spiral passes 110, then about 38, then about 13.
  auto rad = [&](double a) { return r * std::exp(b * (a - end)); };
  // The innermost whorl is drawn first, so each larger one covers the outline of the one before
  // it.
  for (int k = 2; k >= 0; --k) {
    double a1 = end - k * turn, a0 = a1 - turn;
    cairo_new_path(cr);
    // The path goes forward along the outer edge and back along the inner one. The inner edge is
    // the radius one turn earlier, which is exactly the outer edge of the next smaller whorl, so
    // the bands meet without a gap. After cairo_new_path the first cairo_line_to acts as a move.
    for (int i = 0; i <= 60; ++i) {
      double a = a0 + (a1 - a0) * i / 60.0;
      auto [x, y] = at(a, rad(a));
      cairo_line_to(cr, x, y);
    }
    for (int i = 60; i >= 0; --i) {
      double a = a0 + (a1 - a0) * i / 60.0;
      auto [x, y] = at(a, rad(a - turn));
      cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
    setRadial(cr, cx - r * 0.3, cy - r * 0.35, r * 0.05, r * 1.1,
              {{0, Rgba::hex(0xfff8ec)}, {0.55, Rgba::hex(0xffc890)}, {1, Rgba::hex(0xd0703a)}});
    // The lower limit of 1 px keeps the outline visible on small shells; it takes effect below a
    // radius of about 29.
    fillOutline(cr, Rgba::hex(0x4a1a04), std::max(1.0, r * 0.035));
    // Tiger stripes across the band.
    for (int i = 1; i < 9; ++i) {
      // Stripes 1 to 8 of nine steps leave out both ends of the band. Each starts on the outer
      // edge and stops halfway across, 0.35 radians further on, which makes it slant.
      double a = a0 + (a1 - a0) * i / 9.0;
      auto [x0, y0] = at(a, rad(a));
      auto [x1, y1] = at(a + 0.35, (rad(a) + rad(a - turn)) / 2);
      cairo_move_to(cr, x0, y0);
      cairo_line_to(cr, x1, y1);
    }
    setColor(cr, Rgba::hex(0xa8421a, 0.65));
    cairo_set_line_width(cr, std::max(1.0, r * 0.05));
    cairo_stroke(cr);
  }
  // The opening.
  auto [ox, oy] = at(end, (rad(end) + rad(end - turn)) / 2);
  // The opening sits where the spiral ends, midway between the outer and inner edge: about 0.67 r
  // to the right of the centre, or 74 px for the splash emblem.
  ellipse(cr, ox, oy, r * 0.12, r * 0.3);
  setColor(cr, Rgba::hex(0x3a1204, 0.75));
  cairo_fill(cr);
  ellipse(cr, cx - r * 0.35, cy - r * 0.5, r * 0.28, r * 0.12);
  setColor(cr, Rgba{1, 1, 1, 0.55});
  cairo_fill(cr);
}

// The start-up splash: a whole screen of deep water with the studio emblem.
Image splash() {
  const int w = 1024, h = 768;
  return render(w, h, [&](cairo_t* cr) {
    // The layers go from back to front: water, light shafts, bubbles, glow, then emblem and words,
    // so no bubble crosses the lettering.
    setLinear(cr, 0, 0, 0, h, {{0, Rgba::hex(0x1a7ab8)}, {0.55, Rgba::hex(0x0a3a6e)}, {1, Rgba::hex(0x03142e)}});
    cairo_paint(cr);
    for (int i = 0; i < 7; ++i) {
      double x = 120 + i * 140;
      lightShaft(cr, x - 30, x + 40, x + 160, x + 20, h, Rgba{1, 1, 1, 0.12});
    }
    Rng rng(17);
    bubbles(cr, rng, 40, 100, 984, 740, 40, 10);
    glowSpot(cr, w / 2.0, 330, 260, Rgba::hex(0x7fe6ff, 0.35));
    nautilus(cr, w / 2.0, 300, 110);
    titleWords(cr, "REEFSHOT", w / 2.0, 500, 96, Rgba::hex(0xffffff), Rgba::hex(0x9fe8ff), Rgba::hex(0x06305a));
    drawTextCentred(cr, "G A M E S", w / 2.0, 580, captionStyle(30, Rgba::hex(0x06305a)));
  });
}

Image gameLogo() {
  const int w = 760, h = 400;
  return render(w, h, [&](cairo_t* cr) {
    glowSpot(cr, w / 2.0, h / 2.0, 330, Rgba::hex(0x7fe6ff, 0.35));
    // A ring of water behind the words.
    ellipse(cr, w / 2.0, 178, 330, 130);
    setRadial(cr, w / 2.0, 150, 20, 330, {{0, Rgba::hex(0x3ad0ff, 0.85)}, {1, Rgba::hex(0x0a3a8a, 0.9)}});
    fillOutline(cr, Rgba::hex(0xffe08a), 7);
    // The thin inner line is an ellipse 14 px smaller in both radii, so it follows the golden
    // border just inside it.
    ellipse(cr, w / 2.0, 178, 316, 116);
    setColor(cr, Rgba::hex(0x7fe6ff, 0.6));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    Rng rng(5);
    bubbles(cr, rng, 80, 60, 680, 280, 22, 9);
    nautilus(cr, 110, 180, 62);
    titleWords(cr, "REEF", w / 2.0 + 10, 120, 118, Rgba::hex(0xfffbd0), Rgba::hex(0xff9a12), Rgba::hex(0x4a1a02));
    titleWords(cr, "SHOT", w / 2.0 + 40, 236, 118, Rgba::hex(0xfffbd0), Rgba::hex(0xff5a12), Rgba::hex(0x4a1002));
    // The ribbon is rendered on its own and then pasted. Subtracting half of its 420 px width
    // centres it, and its 84 px height ends at 384, inside the 400 px picture.
    Image rib = ribbon("Ocean Arcade", 420, 84, kBlue);
    paste(cr, rib, w / 2.0 - 210, 300);
  });
}

// The two big start buttons of the title screen.
Image startButton(const std::string& caption, const Palette& p, const IconFn& icon) {
  return button(300, 118, caption, p, icon);
}

// A strip of light waves for the bottom of the screen, faded in and out by the title and hall.
Image lightWaves() {
  const int w = 1024, h = 220;
  return render(w, h, [&](cairo_t* cr) {
    for (int band = 0; band < 5; ++band) {
      // The lines start at y 40, 76, 112, 148 and 184 and get thinner and fainter on the way down.
      // The two sines together move a line by at most 15 px, so none leaves the strip, and the
      // shift by band keeps the lines from running in parallel.
      double y0 = 40 + band * 36;
      cairo_move_to(cr, 0, y0);
      for (int x = 0; x <= w; x += 8) {
        double y = y0 + 10 * std::sin(x * 0.018 + band * 1.3) + 5 * std::sin(x * 0.047 + band);
        cairo_line_to(cr, x, y);
      }
      setColor(cr, Rgba{0.8, 0.97, 1, 0.28 - band * 0.04});
      cairo_set_line_width(cr, 5 - band * 0.6);
      cairo_stroke(cr);
    }
    // A faint wash over the whole strip, from clear at the top to 0.16 at the bottom, ties the
    // separate lines together.
    cairo_rectangle(cr, 0, 0, w, h);
    setLinear(cr, 0, 0, 0, h, {{0, Rgba{0.7, 0.95, 1, 0.0}}, {1, Rgba{0.7, 0.95, 1, 0.16}}});
    cairo_fill(cr);
  });
}

// The sea floor along the bottom of the title and hall: heavy rock on the left, corals, weed.
Image seaFloor() {
  const int w = 1024, h = 260;
  return render(w, h, [&](cairo_t* cr) {
    // One generator feeds everything from the kelp to the shells, so an extra draw anywhere shifts
    // the random shapes that come after it.
    Rng rng(33);
    const double sand = h - 44;
    // Kelp behind everything.
    for (int i = 0; i < 9; ++i) kelp(cr, 40 + i * 120 + rng.range(-30, 30), sand + 10, rng.range(110, 200), rng.range(-1, 1), Rgba::hex(0x2f9a4a));
    // Rocks: a big one on the left, smaller ones along the floor.
    rock(cr, rng, 60, h, 120, 230);
    rock(cr, rng, 200, h, 150, 150, Rgba::hex(0x3e5868));
    rock(cr, rng, 360, h, 90, 70, Rgba::hex(0x4e6878));
    rock(cr, rng, 900, h, 130, 110, Rgba::hex(0x3e5868));
    rock(cr, rng, 1010, h, 80, 150);
    // Sand.
    cairo_move_to(cr, 0, h);
    // The sand is drawn after kelp and rocks and covers their feet. Both waves together rise at
    // most 10 px, which is where the gradient begins, and 1024 divides evenly by 16, so the line
    // ends on the right edge.
    for (int x = 0; x <= w; x += 16) cairo_line_to(cr, x, sand - 6 * std::sin(x * 0.01) - 4 * std::sin(x * 0.037));
    cairo_line_to(cr, w, h);
    cairo_close_path(cr);
    setLinear(cr, 0, sand - 10, 0, h, {{0, Rgba::hex(0xf0d49a)}, {1, Rgba::hex(0x9a7a4a)}});
    cairo_fill(cr);
    for (int i = 0; i < 60; ++i) {
      ellipse(cr, rng.range(0, w), rng.range(sand + 6, h - 2), rng.range(1.5, 3.5), rng.range(1, 2));
      setColor(cr, Rgba::hex(0x8a6a3a, 0.5));
      cairo_fill(cr);
    }
    // Corals on the rocks and the sand.
    branchCoral(cr, rng, 80, 118, 100, Rgba::hex(0xff6a5a));
    seaFan(cr, rng, 210, 118, 110, Rgba::hex(0xc04aa0));
    branchCoral(cr, rng, 300, sand + 6, 90, Rgba::hex(0xffa03a));
    brainCoral(cr, 430, sand + 12, 90, Rgba::hex(0xd8b04a));
    anemone(cr, 540, sand + 8, 80, Rgba::hex(0xff7ab0));
    seaFan(cr, rng, 660, sand + 6, 90, Rgba::hex(0xe0503a));
    anemone(cr, 760, sand + 10, 64, Rgba::hex(0xa07aff));
    branchCoral(cr, rng, 880, 160, 100, Rgba::hex(0xff8a7a));
    brainCoral(cr, 980, 112, 70, Rgba::hex(0xb0d05a));
    for (int i = 0; i < 5; ++i) shell(cr, rng.range(320, 860), h - rng.range(10, 26), rng.range(20, 30));
    starfish(cr, 480, h - 18, 34, 0.3);
    starfish(cr, 700, h - 14, 28, 1.1, Rgba::hex(0xffb03a));
  });
}

// The dark band behind the room carousel (stretched to 1024 x 333 by its cap insets).
Image darkBand() {
  // The colour changes only from top to bottom, so 9 px of width is enough and stretching it
  // sideways does not distort it. The low opacity at both ends softens the band's upper and lower
  // edges.
  return render(9, 333, [](cairo_t* cr) {
    cairo_rectangle(cr, 0, 0, 9, 333);
    setLinear(cr, 0, 0, 0, 333, {{0, Rgba::hex(0x021024, 0.04)}, {0.35, Rgba::hex(0x021024, 0.45)}, {0.75, Rgba::hex(0x021024, 0.55)},
                                 {1, Rgba::hex(0x021024, 0.1)}});
    cairo_fill(cr);
  });
}

// Whole pictures are stored as files under the resources, while the buttons, waves, sea floor and
// dark band become frames of one sheet.
void title(Workshop& ws) {
  ws.addPicture(Place::resources(), "logopng.png", splash());
  ws.addPicture(Place::resources(), "logo.png", gameLogo());
  ws.addPicture(Place::resources(), "hall_yangguang.png", rays(760, 14, Rgba{1, 0.98, 0.85, 0.42}, 0.45));
  ws.addPicture(Place::resources(), "guanchoosetwo.png", render(260, 260, [](cairo_t* cr) {
    // The glow reaches 128 px from the centre of a 260 px picture, so it fades out before the
    // border, and the ring lies inside it at radii 93 to 99.
    glowSpot(cr, 130, 130, 128, Rgba::hex(0x8af0ff, 0.5));
    cairo_arc(cr, 130, 130, 96, 0, 2 * kPi);
    setColor(cr, Rgba::hex(0xffe27a, 0.9));
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
  }));
  addButton(ws, kGameHall1, "game_begin_dj.png", startButton("Start", kGreen, [](cairo_t* cr, double x, double y, double s) {
    coin(cr, x, y, s * 0.9);
  }));
  addButton(ws, kGameHall1, "game_begin_bs.png", startButton("Match", kOrange, [](cairo_t* cr, double x, double y, double s) {
    trophy(cr, x, y, s * 0.95);
  }));
  ws.addFrame(kGameHall1, "hall_bolang.png", lightWaves());
  ws.addFrame(kGameHall1, "hall_jiaoshi.png", seaFloor());
  ws.addFrame(kGameHall1, "hall_yahei.png", darkBand());
}

// ---- decoration fish ------------------------------------------------------------------

// A fish seen from above, nose up, bending through one swim cycle as `phase` runs 0..1.
Image topFish(double phase) {
  const int w = 96, h = 176;
  return render(w, h, [&](cairo_t* cr) {
    const double len = 150, top = 8, amp = 18;
    // t runs from 0 at the nose towards the tail. The sideways swing grows with t squared, so the
    // nose stays still while the fin's root at 0.85 moves up to 13 px. The term 3.2 * t delays the
    // wave along the body, which makes the bend travel backwards.
    auto spineX = [&](double t) { return w / 2.0 + amp * t * t * std::sin(2 * kPi * phase - 3.2 * t); };
    // Two curves meet at t = 0.32, where both give 24, the widest point. The front one starts at 3
    // on the nose, and the rear one narrows to 4 at t = 0.85, where the body ends. Changing one of
    // these constants alone would leave a step in the outline.
    auto halfW = [&](double t) {
      if (t < 0.32) return 3 + 21 * std::pow(std::sin(0.5 * kPi * t / 0.32), 0.6);
      return 4 + 20 * (1 - std::pow((t - 0.32) / 0.53, 1.3));
    };
    std::vector<std::pair<double, double>> left, right;
    for (int i = 0; i <= 40; ++i) {
      double t = i / 40.0 * 0.85, y = top + t * len;
      // dx is the sideways slope of the spine, measured over a short step, and (nx, ny) is the
      // unit vector across it. On a straight spine that is (1, 0); in a bend it turns with the
      // body, so the width is laid off at right angles to the spine instead of pinching.
      double dt = 0.01, dx = (spineX(t + dt) - spineX(t)) / (dt * len);
      double nx = 1 / std::sqrt(1 + dx * dx), ny = -dx * nx;
      double hw = halfW(t);
      left.emplace_back(spineX(t) - nx * hw, y - ny * hw);
      right.emplace_back(spineX(t) + nx * hw, y + ny * hw);
    }
    Rgba back = Rgba::hex(0xff8a1a), edge = Rgba::hex(0x5a2204);
    // Pectoral fins, flapping.
    for (int s = -1; s <= 1; s += 2) {
      // The fins go on before the body, which then covers their roots. Their phases are half a
      // cycle apart, so one spreads while the other folds, each turning between 0.55 and 1.25
      // radians.
      double t = 0.27, y = top + t * len, x = spineX(t) + s * halfW(t);
      double flap = 0.35 * std::sin(2 * kPi * phase + (s > 0 ? 0 : kPi));
      cairo_save(cr);
      cairo_translate(cr, x, y);
      cairo_rotate(cr, s * (0.9 + flap));
      ellipse(cr, 0, 12, 7, 16);
      cairo_restore(cr);
      setColor(cr, Rgba::hex(0xffd06a, 0.85));
      fillOutline(cr, edge, 1.5);
    }
    // Tail fin at the end of the spine.
    double tt = 0.85, ty = top + tt * len, tx = spineX(tt);
    // The tail's direction comes from two spine points on either side of its root. In cairo a
    // positive turn swings the downward axis to the left, so the angle is negated to make the fin
    // follow the spine.
    double ang = std::atan2(spineX(0.86) - spineX(0.84), 0.02 * len);
    cairo_save(cr);
    cairo_translate(cr, tx, ty);
    cairo_rotate(cr, -ang);
    cairo_move_to(cr, -3, -2);
    cairo_curve_to(cr, -14, 8, -20, 18, -18, 26);
    cairo_curve_to(cr, -8, 20, -2, 16, 0, 14);
    cairo_curve_to(cr, 2, 16, 8, 20, 18, 26);
    cairo_curve_to(cr, 20, 18, 14, 8, 3, -2);
    cairo_close_path(cr);
    // Cairo keeps a path in place when the transformation is restored, so the fin stays turned
    // while its gradient and outline are set in plain picture coordinates.
    cairo_restore(cr);
    setLinear(cr, 0, ty, 0, ty + 26, {{0, back}, {1, Rgba::hex(0xffe0a0, 0.8)}});
    fillOutline(cr, edge, 1.5);
    // Body.
    cairo_new_path(cr);
    // Down the left side and back up the right gives one closed outline. The second loop tests
    // before it decrements, so the unsigned index stops after 0 without wrapping round.
    for (size_t i = 0; i < left.size(); ++i) cairo_line_to(cr, left[i].first, left[i].second);
    for (size_t i = right.size(); i-- > 0;) cairo_line_to(cr, right[i].first, right[i].second);
    cairo_close_path(cr);
    setLinear(cr, w / 2.0 - 22, 0, w / 2.0 + 22, 0, {{0, Rgba::hex(0xffd08a)}, {0.5, back}, {1, Rgba::hex(0xffd08a)}});
    fillOutline(cr, edge, 2);
    // White patches and the dorsal line.
    for (double t : {0.2, 0.5}) {
      // The patches are shifted to opposite sides of the spine, and their centres come from
      // spineX, so they move with the bending body.
      ellipse(cr, spineX(t) + (t > 0.3 ? -6 : 5), top + t * len, 9, 14);
      setColor(cr, Rgba{1, 1, 1, 0.85});
      cairo_fill(cr);
    }
    cairo_new_path(cr);
    for (int i = 8; i <= 30; ++i) {
      double t = i / 40.0;
      cairo_line_to(cr, spineX(t), top + t * len);
    }
    setColor(cr, Rgba::hex(0xb04a08, 0.8));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    for (int s = -1; s <= 1; s += 2) {
      cairo_new_path(cr);
      // The eyes are measured from the body's edge: at t = 0.09 half the width is about 15.6, so
      // each eye sits about 11.6 px from the spine and stays inside the outline.
      cairo_arc(cr, spineX(0.09) + s * (halfW(0.09) - 4), top + 0.09 * len, 3.5, 0, 2 * kPi);
      setColor(cr, Rgba::hex(0x10141a));
      cairo_fill(cr);
    }
  });
}

void hallFish(Workshop& ws) {
  // The phase is divided by 61, not 60, so the last frame is one step short of a full cycle and
  // the first can follow it without a repeat.
  for (int i = 1; i <= 61; ++i) ws.addFrame(kNoYaSuo, numbered("hall_fish_shang_%d (%d).png", 1, i), topFish((i - 1) / 61.0));
  // The side-view fish swims towards the lower left (mirrored for the right), so it faces left.
  FishLook look;
  look.length = 130;
  look.depth = 0.62;
  look.bluntness = 0.7;
  look.tail = Tail::Fan;
  look.dorsal = Dorsal::Tall;
  look.dorsalHeight = 0.8;
  look.analFin = 0.7;
  look.back = Rgba::hex(0x1a5ad0);
  look.side = Rgba::hex(0x3ab0ff);
  look.belly = Rgba::hex(0xe8f8ff);
  look.fin = Rgba::hex(0xffd23a, 0.9);
  look.pattern = Pattern::Bands;
  look.patternCount = 3;
  look.patternColor = Rgba::hex(0xffe66a, 0.9);
  look.seed = 91;
  FishFrames f = drawFish(look, 10);
  // The number of frames is read from the result, and file numbers start at 1 while the index
  // starts at 0.
  for (size_t i = 0; i < f.frames.size(); ++i)
    ws.addFrame(kNoYaSuo, numbered("hall_fish_ce_%d_%d.png", 1, static_cast<int>(i) + 1), rotatedQuarter(f.frames[i], 1));
}

// The settings button and its drop-down items (also used by the fishing scene's panel).
void settingsButtons(Workshop& ws) {
  const int d = 84;
  for (int i = 1; i <= 3; ++i) {
    // The three frames turn the gear by 0, 15 and 30 degrees. It is drawn at the origin after the
    // shift to the button's centre, so it spins in place.
    double turn = (i - 1) * kPi / 12;
    Image b = roundButton(d, kBlue, [turn](cairo_t* cr, double x, double y, double s) {
      cairo_save(cr);
      cairo_translate(cr, x, y);
      cairo_rotate(cr, turn);
      gear(cr, 0, 0, s);
      cairo_restore(cr);
    });
    // Only the first frame, the one at rest, is added as a button with a pressed look; the other
    // two are just steps of the turn. The image is moved in whichever branch runs and must not be
    // used after that.
    if (i == 1) addButton(ws, kCommons1, numbered("hall_menu_shezhi_%d.png", i), std::move(b));
    else ws.addFrame(kCommons1, numbered("hall_menu_shezhi_%d.png", i), std::move(b));
  }
  // The two sound buttons differ in the flag passed to speaker and in their colour, teal for true
  // and grey for false, so the state can be read from either.
  addButton(ws, kCommons1, "hall_menu_shengyin_k.png",
            roundButton(d, kTeal, [](cairo_t* cr, double x, double y, double s) { speaker(cr, x, y, s, true); }));
  addButton(ws, kCommons1, "hall_menu_shengyin_g.png",
            roundButton(d, kGrey, [](cairo_t* cr, double x, double y, double s) { speaker(cr, x, y, s, false); }));
  addButton(ws, kCommons1, "hall_menu_kefu.png",
            roundButton(d, kTeal, [](cairo_t* cr, double x, double y, double s) { lifebuoy(cr, x, y, s); }));
  addButton(ws, kCommons1, "hall_menu_youjian.png",
            roundButton(d, kTeal, [](cairo_t* cr, double x, double y, double s) { envelope(cr, x, y, s); }));
  addButton(ws, kCommons1, "hall_menu_tuichu.png",
            roundButton(d, kRed, [](cairo_t* cr, double x, double y, double s) { exitDoor(cr, x, y, s); }));
}

}  // namespace

// Each job draws its own pictures and fills its own sheet, and none relies on another having
// finished.
void family_ui_title(Workshop& ws) {
  ws.spawn("ui title screen", title);
  ws.spawn("ui hall fish", hallFish);
  ws.spawn("ui settings buttons", settingsButtons);
}

}  // namespace art
