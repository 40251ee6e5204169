// The eight player avatars "tou%d.png" (distinct sea creatures, round portraits), the avatar
// ring "manquan.png", the VIP crown and the name plate of a seat.
#include "families/registry.h"
#include "families/ui_kit.h"
#include "families/ui_sheets.h"

#include <cmath>
#include <functional>
#include <string>

namespace art {

namespace {

using namespace ui;

// Draws the seat artwork with cairo and hands it to the Workshop as named frames for the kCommons2
// sheet. A portrait is built back to front: avatar() sets a round clip, calls one face function
// from its table, then lifts the clip and strokes a pale rim. Each face function paints the
// backdrop first and then layers its shapes, borrowing the shared eye, cheek and mouth helpers, so
// the order of calls decides what covers what. The ring and name plate are drawn separately, to
// sizes that fit each other. Two jobs spawned at the bottom start all of this, and neither reads
// what the other produces.
constexpr int kSide = 240;
// Faces place their parts as offsets from this centre, but radii and offsets are plain pixels.
// Changing kSide therefore moves a portrait without scaling it, and the backdrop's bubbles, given
// as absolute positions, would not even move.
constexpr double kC = kSide / 2.0;

// A cartoon eye looking slightly up and towards the viewer's right.
void eye(cairo_t* cr, double x, double y, double r, const Rgba& iris = Rgba::hex(0x1a2a4a)) {
  // Slightly taller than wide. Everything after it is sized by r as well, so one number scales the
  // whole eye.
  ellipse(cr, x, y, r, r * 1.15);
  setColor(cr, Rgba{1, 1, 1});
  fillOutline(cr, Rgba::hex(0x1a1a2a), std::max(1.5, r * 0.12));
  // The iris needs no clip: its offset of 0.18 r plus its radius of 0.58 r reaches 0.76 r, still
  // inside the white.
  circle(cr, x + r * 0.18, y + r * 0.05, r * 0.58);
  setRadial(cr, x + r * 0.1, y, 0, r * 0.6, {{0, iris.shade(0.35)}, {1, iris}});
  cairo_fill(cr);
  circle(cr, x + r * 0.2, y + r * 0.08, r * 0.3);
  setColor(cr, Rgba::hex(0x05060a));
  cairo_fill(cr);
  // The highlight goes last because it overlaps both iris and pupil, and must stay on top of them.
  circle(cr, x - r * 0.05, y - r * 0.25, r * 0.2);
  setColor(cr, Rgba{1, 1, 1, 0.95});
  cairo_fill(cr);
}

// Draws a mouth w wide whose corners lie at cy. Both control points sit at cy + depth, so the
// curve itself sags only three quarters of that: depth 18 gives a lowest point 13.5 pixels below
// cy. A positive depth smiles, since y grows downwards.
void smile(cairo_t* cr, double cx, double cy, double w, double depth, const Rgba& line, bool open = false) {
  cairo_new_path(cr);
  cairo_move_to(cr, cx - w / 2, cy);
  cairo_curve_to(cr, cx - w / 4, cy + depth, cx + w / 4, cy + depth, cx + w / 2, cy);
  if (open) {
    // The way back uses 0.3 of the depth, so the upper lip sags less than the lower one and a
    // crescent is left between them to fill as the open mouth.
    cairo_curve_to(cr, cx + w / 4, cy + depth * 0.3, cx - w / 4, cy + depth * 0.3, cx - w / 2, cy);
    cairo_close_path(cr);
    setColor(cr, Rgba::hex(0x7a1020));
    // Preserving the path lets the stroke below outline the same crescent; a plain fill would
    // clear it and leave no lip line.
    cairo_fill_preserve(cr);
  }
  setColor(cr, line);
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
}

// dx is the distance from the face's middle to each cheek, so the two glows lie 2 * dx apart.
void cheeks(cairo_t* cr, double cx, double cy, double dx, double r) {
  for (int s = -1; s <= 1; s += 2) glowSpot(cr, cx + s * dx, cy, r, Rgba::hex(0xff6a8a, 0.55));
}

// The portrait's backdrop: a coloured disc with bubbles; the face is drawn over it, clipped.
void backdrop(cairo_t* cr, const Rgba& color) {
  circle(cr, kC, kC, 116);
  setRadial(cr, kC - 30, kC - 40, 10, 150, {{0, color.shade(0.45)}, {0.6, color}, {1, color.shade(-0.45)}});
  cairo_fill(cr);
  // The first entry names std::tuple and so fixes the element type; the braced entries after it
  // are converted to that type. The list in each face that uses this form works the same way.
  for (auto [x, y, r] : {std::tuple{52.0, 70.0, 9.0}, {66.0, 46.0, 5.0}, {190.0, 60.0, 7.0}, {180.0, 86.0, 4.0}}) {
    circle(cr, x, y, r);
    setColor(cr, Rgba{1, 1, 1, 0.35});
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
  }
}

void clownfish(cairo_t* cr) {
  backdrop(cr, Rgba::hex(0x2aa8d8));
  Rgba orange = Rgba::hex(0xff7a1a), dark = Rgba::hex(0x2a1004);
  // Head and body, facing us.
  ellipse(cr, kC, kC + 34, 92, 86);
  setRadial(cr, kC - 20, kC, 10, 110, {{0, orange.shade(0.35)}, {1, orange.shade(-0.2)}});
  fillOutline(cr, dark, 4);
  // White bands with black edges.
  for (double y : {kC + 6.0, kC + 82.0}) {
    cairo_save(cr);
    // Must repeat the body's ellipse exactly, or the bands would spill past the body or stop short
    // of its edge.
    ellipse(cr, kC, kC + 34, 92, 86);
    cairo_clip(cr);
    cairo_move_to(cr, kC - 100, y - 8);
    cairo_curve_to(cr, kC - 40, y + 10, kC + 40, y + 10, kC + 100, y - 8);
    cairo_line_to(cr, kC + 100, y + 10);
    cairo_curve_to(cr, kC + 40, y + 28, kC - 40, y + 28, kC - 100, y + 10);
    cairo_close_path(cr);
    setColor(cr, Rgba{1, 1, 1});
    fillOutline(cr, dark, 4);
    cairo_restore(cr);
  }
  // Fins like little hands.
  for (int s = -1; s <= 1; s += 2) {
    // The fins are drawn after the bands and outside their clip, so they lie over the body's
    // sides. Their outer parts pass the portrait's circle and are trimmed by the clip set in
    // avatar().
    ellipse(cr, kC + s * 92, kC + 60, 22, 34);
    setColor(cr, orange);
    fillOutline(cr, dark, 4);
  }
  eye(cr, kC - 34, kC - 22, 22);
  eye(cr, kC + 34, kC - 22, 22);
  cheeks(cr, kC, kC + 26, 58, 16);
  smile(cr, kC, kC + 34, 50, 18, dark, true);
  // Sailor cap.
  ellipse(cr, kC, kC - 62, 74, 20);
  setColor(cr, Rgba{1, 1, 1});
  fillOutline(cr, Rgba::hex(0x1a2a4a), 4);
  roundedRect(cr, kC - 52, kC - 96, 104, 36, 16);
  setColor(cr, Rgba{1, 1, 1});
  fillOutline(cr, Rgba::hex(0x1a2a4a), 4);
  // The blue band goes on after brim and crown, since it covers the line where they meet.
  roundedRect(cr, kC - 54, kC - 72, 108, 12, 5);
  setColor(cr, Rgba::hex(0x1a4ab0));
  cairo_fill(cr);
  starIcon(cr, kC, kC - 82, 24, kGold);
}

void octopus(cairo_t* cr) {
  backdrop(cr, Rgba::hex(0x3ac0a0));
  Rgba purple = Rgba::hex(0xb45ae0), dark = Rgba::hex(0x2a0a40);
  // Tentacles curling out at the bottom.
  for (int i = 0; i < 6; ++i) {
    // Roots run from x = 30 to x = 210 in steps of 36, symmetric about 120. The first three
    // tentacles curl left and the last three right, so the two halves mirror each other.
    double x = kC - 90 + i * 36, dir = i < 3 ? -1 : 1;
    cairo_move_to(cr, x - 14, kC + 50);
    cairo_curve_to(cr, x - 10, kC + 110, x + dir * 30, kC + 100, x + dir * 26, kC + 82);
    cairo_curve_to(cr, x + dir * 18, kC + 96, x + 14, kC + 96, x + 16, kC + 50);
    cairo_close_path(cr);
    setColor(cr, purple.shade(-0.1));
    fillOutline(cr, dark, 4);
    for (int k = 0; k < 2; ++k) {
      circle(cr, x + dir * 4, kC + 70 + k * 12, 4);
      setColor(cr, Rgba::hex(0xffd0f0));
      cairo_fill(cr);
    }
  }
  // Head.
  cairo_move_to(cr, kC - 86, kC + 56);
  cairo_curve_to(cr, kC - 110, kC - 60, kC - 40, kC - 104, kC, kC - 104);
  cairo_curve_to(cr, kC + 40, kC - 104, kC + 110, kC - 60, kC + 86, kC + 56);
  cairo_close_path(cr);
  setRadial(cr, kC - 30, kC - 50, 10, 140, {{0, purple.shade(0.4)}, {1, purple.shade(-0.25)}});
  fillOutline(cr, dark, 4);
  for (auto [x, y, r] : {std::tuple{kC - 50, kC - 60, 9.0}, {kC + 46, kC - 70, 7.0}, {kC + 62, kC - 36, 5.0}}) {
    circle(cr, x, y, r);
    setColor(cr, purple.shade(-0.35));
    cairo_fill(cr);
  }
  eye(cr, kC - 32, kC + 4, 24, Rgba::hex(0x4a2a0a));
  eye(cr, kC + 32, kC + 4, 24, Rgba::hex(0x4a2a0a));
  cheeks(cr, kC, kC + 36, 62, 15);
  smile(cr, kC, kC + 40, 30, 12, dark);
}

void crab(cairo_t* cr) {
  backdrop(cr, Rgba::hex(0xf0c060));
  Rgba red = Rgba::hex(0xe8402a), dark = Rgba::hex(0x3a0804);
  // Raised claws.
  for (int s = -1; s <= 1; s += 2) {
    double x = kC + s * 78;
    // The arm ends at kC - 30, just where the claw's base falls after its shift and tilt, so the
    // claw, drawn next, covers the arm's end.
    cairo_move_to(cr, kC + s * 50, kC + 40);
    cairo_curve_to(cr, kC + s * 80, kC + 30, x, kC - 10, x, kC - 30);
    strokeOutlined(cr, dark, 18, red, 11);
    cairo_save(cr);
    cairo_translate(cr, x, kC - 52);
    // Only the tilt is mirrored: a positive angle turns clockwise on screen, so each claw leans
    // outwards. The outline below is the same for both sides, with its notch at (-2, -6).
    cairo_rotate(cr, s * 0.25);
    cairo_move_to(cr, 0, 24);
    cairo_curve_to(cr, -34, 18, -36, -28, -6, -34);
    cairo_line_to(cr, -2, -6);
    cairo_line_to(cr, 10, -30);
    cairo_curve_to(cr, 34, -20, 30, 20, 0, 24);
    cairo_close_path(cr);
    setRadial(cr, -8, -8, 2, 40, {{0, red.shade(0.4)}, {1, red.shade(-0.2)}});
    fillOutline(cr, dark, 4);
    cairo_restore(cr);
  }
  // Body.
  ellipse(cr, kC, kC + 56, 84, 56);
  setRadial(cr, kC - 20, kC + 30, 10, 100, {{0, red.shade(0.35)}, {1, red.shade(-0.2)}});
  fillOutline(cr, dark, 4);
  // Eye stalks.
  for (int s = -1; s <= 1; s += 2) {
    // The stalk starts inside the body, whose top is at kC, and its upper end at kC - 22
    // disappears under the eye drawn right after it.
    cairo_move_to(cr, kC + s * 22, kC + 14);
    cairo_line_to(cr, kC + s * 28, kC - 22);
    strokeOutlined(cr, dark, 12, red, 6);
    eye(cr, kC + s * 28, kC - 34, 19);
  }
  cheeks(cr, kC, kC + 60, 50, 14);
  smile(cr, kC, kC + 60, 44, 18, dark, true);
}

void turtle(cairo_t* cr) {
  backdrop(cr, Rgba::hex(0x4a8ae0));
  Rgba skin = Rgba::hex(0x8ad86a), shellC = Rgba::hex(0x7a5a2a), dark = Rgba::hex(0x17320c);
  // Shell behind the head.
  ellipse(cr, kC, kC + 84, 104, 60);
  setRadial(cr, kC, kC + 60, 10, 110, {{0, shellC.shade(0.35)}, {1, shellC.shade(-0.3)}});
  fillOutline(cr, Rgba::hex(0x2a1a04), 4);
  for (int i = -2; i <= 2; ++i) {
    // The plates stand 38 pixels apart, and each step from the middle lifts them by 4: y is 204 at
    // the centre, 200 beside it and 196 at the ends.
    ellipse(cr, kC + i * 38, kC + 84 - std::abs(i) * 4, 16, 12);
    setColor(cr, Rgba::hex(0xc09a4a));
    fillOutline(cr, Rgba::hex(0x2a1a04), 2.5);
  }
  // Head.
  ellipse(cr, kC, kC - 4, 76, 72);
  setRadial(cr, kC - 24, kC - 30, 10, 100, {{0, skin.shade(0.4)}, {1, skin.shade(-0.25)}});
  fillOutline(cr, dark, 4);
  for (auto [x, y, r] : {std::tuple{kC - 40, kC - 46, 8.0}, {kC + 44, kC - 40, 7.0}, {kC + 20, kC - 62, 6.0}}) {
    circle(cr, x, y, r);
    setColor(cr, skin.shade(-0.2));
    cairo_fill(cr);
  }
  eye(cr, kC - 28, kC - 14, 19, Rgba::hex(0x3a2a0a));
  eye(cr, kC + 28, kC - 14, 19, Rgba::hex(0x3a2a0a));
  // Sleepy lids.
  for (int s = -1; s <= 1; s += 2) {
    // Starting a fresh path matters because cairo_arc joins itself to an existing current point
    // with a straight line.
    cairo_new_path(cr);
    // Angles grow clockwise here, so 1.05 to 1.95 pi passes over the top of the eye. Closing the
    // path adds a chord about 3 pixels above the eye's centre, which makes the lid's lower edge.
    // Radius 21 is a little more than the eye's 19, so the lid overhangs at the sides.
    cairo_arc(cr, kC + s * 28, kC - 14, 21, kPi * 1.05, kPi * 1.95);
    cairo_close_path(cr);
    setColor(cr, skin.shade(-0.1));
    fillOutline(cr, dark, 3);
  }
  cheeks(cr, kC, kC + 18, 46, 13);
  smile(cr, kC, kC + 24, 46, 20, dark);
}

void pufferfish(cairo_t* cr) {
  backdrop(cr, Rgba::hex(0xe05a7a));
  Rgba yellow = Rgba::hex(0xffd23a), dark = Rgba::hex(0x4a2a04);
  // Spines all round.
  for (int i = 0; i < 18; ++i) {
    double a = 2 * kPi * i / 18;
    double x = kC + 90 * std::cos(a), y = kC + 14 + 86 * std::sin(a);
    double tx = kC + 112 * std::cos(a), ty = kC + 14 + 108 * std::sin(a);
    // A vector of length 9 at right angles to the spine's direction. Adding and subtracting it
    // gives the two base corners, 18 pixels apart.
    double nx = -std::sin(a) * 9, ny = std::cos(a) * 9;
    cairo_move_to(cr, x + nx, y + ny);
    cairo_line_to(cr, tx, ty);
    cairo_line_to(cr, x - nx, y - ny);
    cairo_close_path(cr);
    setColor(cr, Rgba::hex(0xf0e0b0));
    fillOutline(cr, dark, 2.5);
  }
  // The body's radius of 92 exceeds the 90 by 86 ellipse on which the spines stand, so drawing it
  // after them hides the middle of their bases.
  circle(cr, kC, kC + 14, 92);
  setRadial(cr, kC - 30, kC - 20, 10, 120, {{0, yellow.shade(0.5)}, {0.7, yellow}, {1, yellow.shade(-0.3)}});
  fillOutline(cr, dark, 4);
  ellipse(cr, kC, kC + 64, 62, 34);
  setColor(cr, Rgba::hex(0xfff6d8));
  cairo_fill(cr);
  for (auto [x, y] : {std::pair{kC - 54, kC - 40}, {kC + 56, kC - 34}, {kC - 70, kC + 10}, {kC + 72, kC + 16}, {kC, kC - 62}}) {
    circle(cr, x, y, 7);
    setColor(cr, Rgba::hex(0xb0780a));
    cairo_fill(cr);
  }
  eye(cr, kC - 36, kC - 6, 26);
  eye(cr, kC + 36, kC - 6, 26);
  cheeks(cr, kC, kC + 30, 64, 15);
  // Puckered mouth.
  ellipse(cr, kC, kC + 46, 14, 11);
  setColor(cr, Rgba::hex(0xff7a8a));
  fillOutline(cr, dark, 4);
}

void seal(cairo_t* cr) {
  backdrop(cr, Rgba::hex(0x5ad0f0));
  Rgba fur = Rgba::hex(0xb8c2cc), dark = Rgba::hex(0x1a222a);
  ellipse(cr, kC, kC + 96, 90, 50);
  setColor(cr, fur.shade(-0.15));
  fillOutline(cr, dark, 4);
  ellipse(cr, kC, kC + 6, 86, 80);
  setRadial(cr, kC - 24, kC - 30, 10, 110, {{0, fur.shade(0.55)}, {1, fur.shade(-0.25)}});
  fillOutline(cr, dark, 4);
  eye(cr, kC - 34, kC - 14, 20, Rgba::hex(0x0a0a0a));
  eye(cr, kC + 34, kC - 14, 20, Rgba::hex(0x0a0a0a));
  // Muzzle with whiskers.
  for (int s = -1; s <= 1; s += 2) {
    ellipse(cr, kC + s * 17, kC + 34, 22, 17);
    setColor(cr, Rgba{1, 1, 1});
    fillOutline(cr, dark, 3);
    // The three whiskers are collected in one path and stroked together after the loop. They fan
    // out because the spacing grows from 7 pixels at the muzzle to 12 at the tips.
    for (int k = -1; k <= 1; ++k) {
      cairo_move_to(cr, kC + s * 30, kC + 34 + k * 7);
      cairo_line_to(cr, kC + s * 70, kC + 30 + k * 12);
    }
    setColor(cr, dark);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
  }
  // The nose comes after both muzzle halves, which overlap in the middle, and covers the upper
  // part of that seam.
  ellipse(cr, kC, kC + 22, 13, 9);
  setColor(cr, Rgba::hex(0x1a1a1a));
  cairo_fill(cr);
  cheeks(cr, kC, kC + 24, 56, 13);
  // Striped scarf.
  roundedRect(cr, kC - 78, kC + 68, 156, 24, 12);
  setColor(cr, Rgba::hex(0xe8302a));
  fillOutline(cr, dark, 3);
  for (int i = -3; i <= 3; ++i) {
    // Seven stripes cover x = 49 to x = 191, inside the scarf's 42 to 198, and are 2 pixels
    // shorter than it at top and bottom, which keeps them off its edge.
    cairo_rectangle(cr, kC + i * 22 - 5, kC + 70, 10, 20);
  }
  setColor(cr, Rgba{1, 1, 1, 0.85});
  cairo_fill(cr);
}

void mermaid(cairo_t* cr) {
  backdrop(cr, Rgba::hex(0xb07ae8));
  Rgba skin = Rgba::hex(0xffd8c0), hair = Rgba::hex(0x1ab8a8), dark = Rgba::hex(0x3a1a1a);
  // Hair behind.
  cairo_move_to(cr, kC - 80, kC + 110);
  cairo_curve_to(cr, kC - 120, kC - 40, kC - 60, kC - 104, kC, kC - 100);
  cairo_curve_to(cr, kC + 60, kC - 104, kC + 120, kC - 40, kC + 80, kC + 110);
  cairo_close_path(cr);
  setLinear(cr, 0, kC - 100, 0, kC + 110, {{0, hair.shade(0.3)}, {1, hair.shade(-0.35)}});
  fillOutline(cr, Rgba::hex(0x04302a), 4);
  // Shoulders and shell top.
  ellipse(cr, kC, kC + 110, 70, 34);
  setColor(cr, skin.shade(-0.05));
  fillOutline(cr, dark, 3);
  // Face.
  ellipse(cr, kC, kC - 4, 60, 68);
  setRadial(cr, kC - 16, kC - 24, 8, 80, {{0, skin.shade(0.4)}, {1, skin.shade(-0.1)}});
  fillOutline(cr, dark, 3.5);
  // Fringe.
  cairo_move_to(cr, kC - 62, kC - 10);
  cairo_curve_to(cr, kC - 64, kC - 80, kC + 40, kC - 90, kC + 62, kC - 20);
  cairo_curve_to(cr, kC + 30, kC - 50, kC - 10, kC - 30, kC - 62, kC - 10);
  cairo_close_path(cr);
  setLinear(cr, 0, kC - 80, 0, kC - 10, {{0, hair.shade(0.35)}, {1, hair.shade(-0.1)}});
  fillOutline(cr, Rgba::hex(0x04302a), 3.5);
  eye(cr, kC - 24, kC + 2, 15, Rgba::hex(0x1a6ab0));
  eye(cr, kC + 24, kC + 2, 15, Rgba::hex(0x1a6ab0));
  for (int s = -1; s <= 1; s += 2) {
    // The outer end is 6 pixels higher than the inner one, which gives an open look; the shark's
    // brows slope the other way.
    cairo_move_to(cr, kC + s * 12, kC - 14);
    cairo_line_to(cr, kC + s * 40, kC - 20);
    setColor(cr, dark);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
  }
  cheeks(cr, kC, kC + 26, 38, 11);
  smile(cr, kC, kC + 34, 26, 10, Rgba::hex(0xc02a4a));
  // Starfish hair clip.
  star(cr, kC + 52, kC - 58, 22, 9, 5, 0.3);
  setRadial(cr, kC + 48, kC - 62, 2, 24, {{0, Rgba::hex(0xffe070)}, {1, Rgba::hex(0xf08a1a)}});
  fillOutline(cr, Rgba::hex(0x6a3204), 2.5);
  for (double x : {kC - 36.0, kC, kC + 36.0}) {
    ellipse(cr, x, kC + 112, 16, 10);
    setColor(cr, Rgba::hex(0xff8ab0));
    fillOutline(cr, dark, 2);
  }
}

void shark(cairo_t* cr) {
  backdrop(cr, Rgba::hex(0xf09a3a));
  Rgba top = Rgba::hex(0x5a7ea8), belly = Rgba::hex(0xeef4fa), dark = Rgba::hex(0x0e1a2a);
  // Dorsal fin.
  cairo_move_to(cr, kC - 30, kC - 60);
  cairo_curve_to(cr, kC - 10, kC - 100, kC + 10, kC - 116, kC + 34, kC - 112);
  cairo_curve_to(cr, kC + 20, kC - 90, kC + 24, kC - 70, kC + 34, kC - 56);
  cairo_close_path(cr);
  setColor(cr, top.shade(-0.1));
  fillOutline(cr, dark, 4);
  // Head.
  ellipse(cr, kC, kC + 16, 100, 82);
  setRadial(cr, kC - 30, kC - 30, 10, 120, {{0, top.shade(0.4)}, {1, top.shade(-0.25)}});
  fillOutline(cr, dark, 4);
  cairo_save(cr);
  ellipse(cr, kC, kC + 16, 100, 82);
  cairo_clip(cr);
  // The belly's ellipse reaches down to kC + 154 while the head ends at kC + 98, so the clip to
  // the head's outline is what gives it its lower edge.
  ellipse(cr, kC, kC + 90, 96, 64);
  setColor(cr, belly);
  cairo_fill(cr);
  cairo_restore(cr);
  // Big toothy grin.
  cairo_move_to(cr, kC - 64, kC + 30);
  cairo_curve_to(cr, kC - 30, kC + 84, kC + 30, kC + 84, kC + 64, kC + 30);
  cairo_curve_to(cr, kC + 30, kC + 50, kC - 30, kC + 50, kC - 64, kC + 30);
  cairo_close_path(cr);
  setColor(cr, Rgba::hex(0x6a0a1a));
  fillOutline(cr, dark, 4);
  for (int i = 0; i < 7; ++i) {
    // The sine lowers the middle teeth so the row follows the curved upper lip: y is 162 for the
    // first and last tooth and 168 for the fourth. Dividing by 6.0 matters, as integer division
    // would give 0 for all but the last.
    double x = kC - 48 + i * 16, y = kC + 42 + 6 * std::sin((i / 6.0) * kPi);
    cairo_move_to(cr, x - 7, y - 2);
    cairo_line_to(cr, x, y + 12);
    cairo_line_to(cr, x + 7, y - 2);
    cairo_close_path(cr);
    setColor(cr, Rgba{1, 1, 1});
    fillOutline(cr, dark, 1.5);
  }
  eye(cr, kC - 40, kC - 18, 18);
  eye(cr, kC + 40, kC - 18, 18);
  // Determined brows.
  for (int s = -1; s <= 1; s += 2) {
    cairo_move_to(cr, kC + s * 58, kC - 46);
    cairo_line_to(cr, kC + s * 22, kC - 36);
    setColor(cr, dark);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
  }
  // Gills.
  for (int s = -1; s <= 1; s += 2)
    for (int k = 0; k < 3; ++k) {
      // Each gill further out starts 4 pixels lower, but all end at kC + 26, so they get shorter
      // towards the head's edge.
      cairo_move_to(cr, kC + s * (78 + k * 7), kC - 6 + k * 4);
      cairo_curve_to(cr, kC + s * (72 + k * 7), kC + 6, kC + s * (72 + k * 7), kC + 16, kC + s * (76 + k * 7), kC + 26);
      setColor(cr, dark.withAlpha(0.7));
      cairo_set_line_width(cr, 3);
      cairo_stroke(cr);
    }
}

// Maps n = 1 to the clownfish and n = 8 to the shark; 9 would wrap round to the clownfish. n must
// be at least 1, because the remainder of a negative number is negative and would index before the
// table.
Image avatar(int n) {
  // The order here decides which creature each numbered file shows. Adding a face also means
  // changing the divisor below and the loop bound in avatars().
  static const std::function<void(cairo_t*)> kFaces[] = {clownfish, octopus, crab, turtle, pufferfish, seal, mermaid, shark};
  return render(kSide, kSide, [&](cairo_t* cr) {
    cairo_save(cr);
    circle(cr, kC, kC, 117);
    cairo_clip(cr);
    kFaces[(n - 1) % 8](cr);
    // The clip has to end before the rim is drawn. The rim covers radii 114.5 to 117.5, so it
    // hides the clip's edge at 117 and would itself be cut there if the clip were still active.
    cairo_restore(cr);
    circle(cr, kC, kC, 116);
    setColor(cr, Rgba{1, 1, 1, 0.6});
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
  });
}

// The ring an avatar sits behind: gold with pearls, its hole smaller than a seat's avatar
// (60 units) so that the ring covers the avatar's edge.
Image avatarRing() {
  return render(92, 92, [](cairo_t* cr) {
    double c = 46;
    cairo_new_path(cr);
    cairo_arc(cr, c, c, 45, 0, 2 * kPi);
    // Without a new sub-path, cairo would link the outer circle to the inner one with a straight
    // line.
    cairo_new_sub_path(cr);
    // Running the inner circle the opposite way cancels the winding under cairo's default fill
    // rule, leaving a hole of radius 28, that is 56 across.
    cairo_arc_negative(cr, c, c, 28, 2 * kPi, 0);
    setLinear(cr, 0, 0, 92, 92, {{0, Rgba::hex(0xfff4b0)}, {0.45, Rgba::hex(0xe0a020)}, {0.7, Rgba::hex(0xffe27a)}, {1, Rgba::hex(0x9a5a08)}});
    cairo_fill(cr);
    // With a line width of 2 these edges cover radii 43 to 45 and 28 to 30, exactly within the
    // gold band.
    for (double r : {44.0, 29.0}) {
      cairo_new_path(cr);
      cairo_arc(cr, c, c, r, 0, 2 * kPi);
      setColor(cr, Rgba::hex(0x5a3204));
      cairo_set_line_width(cr, 2);
      cairo_stroke(cr);
    }
    cairo_new_path(cr);
    // 36.5 is midway between the radii 28 and 45, so the blue channel and the pearls on it are
    // centred in the gold.
    cairo_arc(cr, c, c, 36.5, 0, 2 * kPi);
    setColor(cr, Rgba::hex(0x1a6ab0));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    for (int i = 0; i < 8; ++i) {
      // The extra eighth of pi turns the pearls by 22.5 degrees, so they straddle the horizontal
      // and vertical axes instead of sitting on them.
      double a = 2 * kPi * i / 8 + kPi / 8;
      double x = c + 36.5 * std::cos(a), y = c + 36.5 * std::sin(a);
      cairo_new_path(cr);
      cairo_arc(cr, x, y, 3.5, 0, 2 * kPi);
      setRadial(cr, x - 1, y - 1, 0, 4, {{0, Rgba{1, 1, 1}}, {1, Rgba::hex(0xb8c8e0)}});
      cairo_fill(cr);
    }
  });
}

// The seat's name plate. Anchored at its left middle on the ring's centre, so its left end is
// cut hollow around the ring; the coin figure sits at (98, 27) and the name at (98, 52).
Image namePlate() {
  const int w = 177, h = 78;
  return render(w, h, [&](cairo_t* cr) {
    // Gives top 10, bottom 72 and r = 31, so the right end is a true half circle that stops 2
    // pixels short of the image's edge, leaving room for the outline.
    double top = 10, bot = h - 6, r = (bot - top) / 2;
    cairo_new_path(cr);
    cairo_move_to(cr, 40, top);
    cairo_line_to(cr, w - 2 - r, top);
    cairo_arc(cr, w - 2 - r, top + r, r, -kPi / 2, kPi / 2);
    cairo_line_to(cr, 40, bot);
    // The hollow is part of a circle of radius 44 centred on the left edge at mid-height, just
    // inside the ring's outer radius of 45, so the ring overlaps the cut. Each asin finds the
    // angle at which that circle meets the plate's bottom or top: about 48.6 and -41.2 degrees.
    // They differ because the margins are 6 below and 10 above.
    cairo_arc_negative(cr, 0, h / 2.0, 44, std::asin((bot - h / 2.0) / 44), std::asin((top - h / 2.0) / 44));
    cairo_close_path(cr);
    setLinear(cr, 0, top, 0, bot, {{0, Rgba::hex(0x174a80, 0.95)}, {1, Rgba::hex(0x061c3a, 0.95)}});
    fillOutline(cr, Rgba::hex(0xffd86a), 2.5);
    // The dividing line at y = 40 runs between the row for the coin figure and the row for the
    // name.
    cairo_move_to(cr, 46, h / 2.0 + 1);
    cairo_line_to(cr, w - 16, h / 2.0 + 1);
    setColor(cr, Rgba::hex(0x7fe6ff, 0.45));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
  });
}

void avatars(Workshop& ws) {
  // The loop bound must match the eight entries in avatar()'s table; a higher one would repeat
  // faces under new file names.
  for (int n = 1; n <= 8; ++n) ws.addFrame(kCommons2, "tou" + std::to_string(n) + ".png", avatar(n));
}

void seatParts(Workshop& ws) {
  ws.addFrame(kCommons2, "manquan.png", avatarRing());
  ws.addFrame(kCommons2, "vip_gj.png", render(48, 36, [](cairo_t* cr) { crown(cr, 24, 20, 44); }));
  ws.addFrame(kCommons2, "bs_txfont.png", namePlate());
}

}  // namespace

void family_ui_avatars(Workshop& ws) {
  ws.spawn("ui avatars", avatars);
  ws.spawn("ui seat parts", seatParts);
}

}  // namespace art
