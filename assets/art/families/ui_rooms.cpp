// The room carousel of the hall: the card and its frame pieces, a scene picture and a title
// for each of the twelve rooms (themed like the room's fish), the lock that opens, the
// swaying water weed and the enter button.
#include "families/fish_kinds.h"
#include "families/registry.h"
#include "families/ui_kit.h"
#include "families/ui_sheets.h"
#include "toolkit/names.h"
#include "toolkit/scenery.h"

#include <cmath>
#include <string>

namespace art {

namespace {

using namespace ui;

// The card pieces, scenes, titles, lock and weed all go through this one reference, so moving the
// carousel to another sheet takes a change here alone.
const SheetRef& hall() { return kGameHall3; }

// The selection glow and the arch are sized from these, but the arch's curves also use fixed pixel
// offsets, so look at it again after changing the width.
constexpr int kCardW = 318, kCardH = 454;
// Many positions in drawScene are plain pixels chosen for 270 x 250, such as coins up to x 250 and
// columns at 40 to 229; a new size means going through the rooms by hand.
constexpr int kSceneW = 270, kSceneH = 250;

Image card() {
  return render(kCardW, kCardH, [](cairo_t* cr) {
    PanelLook look = kNavyPanel;
    look.radius = 30;
    look.rim = 10;
    drawPanel(cr, 0, 0, kCardW, kCardH, look);
    // Light from above and a sandy glow at the foot, leaving the middle for the room's pictures.
    glowSpot(cr, kCardW / 2.0, 40, 150, Rgba::hex(0x7fe6ff, 0.25));
    // A fixed seed puts the ten rings in the same places each time the card is drawn. Centres stay
    // 30 px from the sides and radii stay below about 8, so no ring reaches the 10 px rim.
    Rng rng(3);
    for (int i = 0; i < 10; ++i) {
      double x = rng.range(30, kCardW - 30), y = rng.range(60, kCardH - 60), r = rng.range(3, 8);
      // cairo_arc joins the current point to the start of the arc with a line, so any leftover
      // path is dropped first.
      cairo_new_path(cr);
      cairo_arc(cr, x, y, r, 0, 2 * kPi);
      setColor(cr, Rgba{1, 1, 1, 0.18});
      cairo_set_line_width(cr, 1.5);
      cairo_stroke(cr);
    }
  });
}

// A scene picture: the room's water with its own landmark.
void sceneWater(cairo_t* cr, const RoomTheme& t) {
  // The paint covers everything inside the current clip; the rounded corners of the water come
  // from the clip that scenePicture sets before drawing starts.
  setLinear(cr, 0, 0, 0, kSceneH, {{0, t.water.shade(0.25)}, {0.6, t.water}, {1, t.deep}});
  cairo_paint(cr);
  for (int i = 0; i < 4; ++i) {
    // The shafts start at 30, 100, 170 and 240. The last one reaches x 320, past the 270 px edge,
    // and is simply cut off there.
    double x = 30 + i * 70;
    lightShaft(cr, x, x + 26, x + 80, x + 40, kSceneH, Rgba{1, 1, 1, 0.16});
  }
}

// Fills from a wavy line around y down to the foot of the picture. The wave rises at most 6 px,
// which is why the gradient starts at y - 6. The step of 10 divides the width of 270, so the last
// point lands on the right edge.
void floorOf(cairo_t* cr, const Rgba& sand, double y) {
  cairo_move_to(cr, 0, kSceneH);
  for (int x = 0; x <= kSceneW; x += 10) cairo_line_to(cr, x, y - 6 * std::sin(x * 0.03));
  cairo_line_to(cr, kSceneW, kSceneH);
  cairo_close_path(cr);
  setLinear(cr, 0, y - 6, 0, kSceneH, {{0, sand.shade(0.2)}, {1, sand.shade(-0.4)}});
  cairo_fill(cr);
}

void galleon(cairo_t* cr, double x, double y, double s) {
  Rgba wood = Rgba::hex(0x5a3a22);
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rotate(cr, -0.18);
  cairo_move_to(cr, -s * 0.5, -s * 0.1);
  cairo_line_to(cr, s * 0.5, -s * 0.16);
  cairo_curve_to(cr, s * 0.42, s * 0.12, s * 0.2, s * 0.2, -s * 0.3, s * 0.18);
  cairo_close_path(cr);
  setLinear(cr, 0, -s * 0.16, 0, s * 0.2, {{0, wood.shade(0.2)}, {1, wood.shade(-0.5)}});
  fillOutline(cr, Rgba::hex(0x1a0a04), 2);
  for (int i = 0; i < 4; ++i) {
    cairo_rectangle(cr, -s * 0.3 + i * s * 0.17, -s * 0.04, s * 0.06, s * 0.05);
    setColor(cr, Rgba::hex(0x120804));
    cairo_fill(cr);
  }
  // The masts come after the hull so that their feet cover the deck line. Each sail is painted
  // over its own mast at 0.75 opacity, which lets the mast show through.
  for (double mx : {-s * 0.15, s * 0.18}) {
    cairo_move_to(cr, mx, -s * 0.12);
    cairo_line_to(cr, mx + s * 0.02, -s * 0.62);
    setColor(cr, wood.shade(-0.3));
    cairo_set_line_width(cr, s * 0.035);
    cairo_stroke(cr);
    cairo_move_to(cr, mx - s * 0.16, -s * 0.5);
    cairo_curve_to(cr, mx - s * 0.05, -s * 0.4, mx + s * 0.05, -s * 0.3, mx + s * 0.14, -s * 0.26);
    cairo_line_to(cr, mx + s * 0.16, -s * 0.52);
    cairo_close_path(cr);
    setColor(cr, Rgba::hex(0xd8ccb0, 0.75));
    fillOutline(cr, Rgba::hex(0x4a3a2a), 1.5);
  }
  cairo_restore(cr);
}

// Here y is the foot of the columns. The shafts rise 130 px, the capitals overlap their tops by 2
// px so no gap shows, and the gable starts on the capitals' upper edge at y - 138. With y = 214,
// as the palette of room 8 uses it, the tip is at 24, still inside the picture.
void columnRow(cairo_t* cr, double y, const Rgba& stone) {
  for (int i = 0; i < 4; ++i) {
    double x = 40 + i * 63;
    cairo_rectangle(cr, x - 12, y - 130, 24, 130);
    // Gradient positions are absolute, so each column needs its own, running from its left edge to
    // its right to make it look round.
    setLinear(cr, x - 12, 0, x + 12, 0, {{0, stone.shade(0.4)}, {0.5, stone}, {1, stone.shade(-0.4)}});
    fillOutline(cr, stone.shade(-0.7), 2);
    cairo_rectangle(cr, x - 17, y - 138, 34, 10);
    setColor(cr, stone.shade(0.2));
    fillOutline(cr, stone.shade(-0.7), 2);
  }
  cairo_move_to(cr, 14, y - 138);
  cairo_line_to(cr, kSceneW / 2.0, y - 190);
  cairo_line_to(cr, kSceneW - 14, y - 138);
  cairo_close_path(cr);
  setLinear(cr, 0, y - 190, 0, y - 138, {{0, stone.shade(0.4)}, {1, stone.shade(-0.2)}});
  fillOutline(cr, stone.shade(-0.7), 2);
}

// Here y is the foot line, s the width, and the highest point is 0.9 s above the foot. The white
// ridge is stroked last, from that peak down to the middle of the foot, so it lies over the filled
// shape.
void iceberg(cairo_t* cr, double x, double y, double s) {
  cairo_move_to(cr, x - s * 0.5, y);
  cairo_line_to(cr, x - s * 0.3, y - s * 0.6);
  cairo_line_to(cr, x - s * 0.1, y - s * 0.45);
  cairo_line_to(cr, x + s * 0.05, y - s * 0.9);
  cairo_line_to(cr, x + s * 0.3, y - s * 0.5);
  cairo_line_to(cr, x + s * 0.5, y);
  cairo_close_path(cr);
  setLinear(cr, x - s * 0.5, y - s, x + s * 0.5, y, {{0, Rgba::hex(0xffffff)}, {0.5, Rgba::hex(0xb8ecff)}, {1, Rgba::hex(0x5ab0e0)}});
  fillOutline(cr, Rgba::hex(0x2a6a9a), 2);
  cairo_move_to(cr, x + s * 0.05, y - s * 0.9);
  cairo_line_to(cr, x, y);
  setColor(cr, Rgba{1, 1, 1, 0.6});
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
}

// Paints back to front: water, the room's own landmark, then bubbles over everything. One
// generator seeded from the room number serves the landmark and the bubbles, so adding or removing
// a random draw in a case also moves the bubbles of that room.
void drawScene(cairo_t* cr, int room) {
  const RoomTheme& t = roomTheme(room);
  Rng rng(static_cast<uint64_t>(room) * 131);
  sceneWater(cr, t);
  double fy = kSceneH - 40;
  switch (room) {
    case 1:  // sunny lagoon: the sun through the surface, sand, a few corals
      glowSpot(cr, 200, 10, 120, Rgba::hex(0xfff6c0, 0.8));
      floorOf(cr, Rgba::hex(0xf0d49a), fy);
      branchCoral(cr, rng, 60, fy + 6, 90, Rgba::hex(0xff7a5a));
      anemone(cr, 200, fy + 10, 60, Rgba::hex(0xff9ac0));
      starfish(cr, 130, fy + 22, 30, 0.4);
      break;
    case 2:  // coral garden
      floorOf(cr, Rgba::hex(0xe0c08a), fy);
      seaFan(cr, rng, 70, fy + 4, 100, Rgba::hex(0xd04ab0));
      branchCoral(cr, rng, 150, fy + 8, 100, Rgba::hex(0xff7a5a));
      brainCoral(cr, 225, fy + 12, 70, Rgba::hex(0xe0c04a));
      anemone(cr, 120, fy + 16, 46, Rgba::hex(0x9a7aff));
      break;
    case 3:  // kelp forest
      // The stalks start 4 px below the picture and are drawn before the sand, so the floor hides
      // their feet.
      for (int i = 0; i < 7; ++i) kelp(cr, 20 + i * 40 + rng.range(-8, 8), kSceneH + 4, rng.range(150, 230), rng.range(-1, 1), Rgba::hex(0x3aa84a));
      floorOf(cr, Rgba::hex(0x8a7a4a), fy + 12);
      break;
    case 4:  // sunken galleon
      floorOf(cr, Rgba::hex(0xb8a07a), fy);
      galleon(cr, 140, fy - 10, 220);
      rock(cr, rng, 40, fy + 14, 40, 36);
      break;
    case 5:  // deep trench: cliffs and glowing specks
      // Side 0 is the left wall and side 1 the right, measured inwards from its own edge. The left
      // wall is 40 px thick at the top and about 76 at the bottom, so the trench narrows with
      // depth. Adding side to the sine shifts the wave, which keeps the walls from being exact
      // mirror images.
      for (int side = 0; side < 2; ++side) {
        cairo_move_to(cr, side ? kSceneW : 0, 0);
        for (int y = 0; y <= kSceneH; y += 25) {
          double x = 40 + 18 * std::sin(y * 0.05 + side) + y * 0.15;
          cairo_line_to(cr, side ? kSceneW - x : x, y);
        }
        cairo_line_to(cr, side ? kSceneW : 0, kSceneH);
        cairo_close_path(cr);
        setColor(cr, Rgba::hex(0x081430));
        cairo_fill(cr);
      }
      for (int i = 0; i < 26; ++i) glowSpot(cr, rng.range(30, 240), rng.range(20, 240), rng.range(3, 7), Rgba::hex(0x6af0ff, 0.9));
      break;
    case 6:  // fire vents
      floorOf(cr, Rgba::hex(0x3a2a2a), fy);
      for (double x : {70.0, 190.0}) {
        cairo_move_to(cr, x - 40, fy + 10);
        cairo_line_to(cr, x - 12, fy - 60);
        cairo_line_to(cr, x + 12, fy - 60);
        cairo_line_to(cr, x + 40, fy + 10);
        cairo_close_path(cr);
        setLinear(cr, 0, fy - 60, 0, fy, {{0, Rgba::hex(0x5a3a3a)}, {1, Rgba::hex(0x2a1a1a)}});
        fillOutline(cr, Rgba::hex(0x120808), 2);
        glowSpot(cr, x, fy - 64, 40, Rgba::hex(0xff8a2a, 0.9));
        // Five puffs climb from the mouth: the centres go from y 130 up to 18, the radius grows
        // from 8 to 24 and the opacity falls from 0.35 to 0.15, so the smoke spreads and thins.
        for (int k = 0; k < 5; ++k) {
          cairo_new_path(cr);
          cairo_arc(cr, x + rng.range(-12, 12), fy - 80 - k * 28, 8 + k * 4, 0, 2 * kPi);
          setColor(cr, Rgba::hex(0x8a7a8a, 0.35 - k * 0.05));
          cairo_fill(cr);
        }
      }
      break;
    case 7:  // frozen reef
      floorOf(cr, Rgba::hex(0xe8f4ff), fy);
      iceberg(cr, 80, fy + 6, 150);
      iceberg(cr, 210, fy + 10, 100);
      for (int i = 0; i < 14; ++i) sparkle(cr, rng.range(10, 260), rng.range(10, 160), rng.range(3, 7), Rgba{1, 1, 1, 0.9});
      break;
    case 8:  // golden palace
      floorOf(cr, Rgba::hex(0xd8b05a), fy);
      columnRow(cr, fy + 4, Rgba::hex(0xf0c040));
      glowSpot(cr, kSceneW / 2.0, fy - 160, 40, Rgba::hex(0xfff2a0, 0.9));
      break;
    case 9:  // moonlit reef
      glowSpot(cr, 70, 40, 70, Rgba::hex(0xf0f0ff, 0.8));
      // The moon's disc goes over the halo with the same centre; in the other order the glow would
      // wash over its edge.
      cairo_new_path(cr);
      cairo_arc(cr, 70, 40, 24, 0, 2 * kPi);
      setColor(cr, Rgba::hex(0xf8f8ff));
      cairo_fill(cr);
      floorOf(cr, Rgba::hex(0x5a5a8a), fy);
      branchCoral(cr, rng, 190, fy + 8, 100, Rgba::hex(0xb08aff));
      anemone(cr, 90, fy + 12, 56, Rgba::hex(0x6ae0ff));
      break;
    case 10:  // jade grotto: a cave arch and crystals
      // The path runs round the top and both sides, and the curve cuts out the mouth. The control
      // points at y 60 are not reached: halfway along, the curve is at about y 108, which is the
      // top of the opening.
      cairo_move_to(cr, 0, 0);
      cairo_line_to(cr, kSceneW, 0);
      cairo_line_to(cr, kSceneW, kSceneH);
      cairo_line_to(cr, 230, kSceneH);
      cairo_curve_to(cr, 240, 60, 30, 60, 40, kSceneH);
      cairo_line_to(cr, 0, kSceneH);
      cairo_close_path(cr);
      setColor(cr, Rgba::hex(0x0a2a22));
      cairo_fill(cr);
      floorOf(cr, Rgba::hex(0x2a5a4a), fy + 10);
      for (int i = 0; i < 6; ++i) crystal(cr, 60 + i * 30, fy + 14, rng.range(40, 90), rng.range(-0.3, 0.3), Rgba::hex(0x4af0a0));
      break;
    case 11:  // abyss gate: a glowing ring
      floorOf(cr, Rgba::hex(0x1a1030), fy);
      glowSpot(cr, kSceneW / 2.0, 110, 110, Rgba::hex(0xa04aff, 0.7));
      cairo_new_path(cr);
      // The stroke is 10 px wide, so the ring covers radii 65 to 75. The dark disc ends at 56,
      // leaving 9 px of the purple glow visible between them.
      cairo_arc(cr, kSceneW / 2.0, 110, 70, 0, 2 * kPi);
      setColor(cr, Rgba::hex(0xe0b0ff));
      cairo_set_line_width(cr, 10);
      cairo_stroke(cr);
      cairo_new_path(cr);
      cairo_arc(cr, kSceneW / 2.0, 110, 56, 0, 2 * kPi);
      setRadial(cr, kSceneW / 2.0, 110, 0, 56, {{0, Rgba::hex(0x000000)}, {1, Rgba::hex(0x3a0a6a)}});
      cairo_fill(cr);
      break;
    // Room 12 ends up here, and so would a number outside 1 to 11.
    default:  // royal treasury
      floorOf(cr, Rgba::hex(0x7a5a8a), fy);
      chest(cr, 90, fy - 20, 120, 3);
      chest(cr, 200, fy - 10, 90, 2);
      for (int i = 0; i < 10; ++i) coin(cr, rng.range(20, 250), fy + rng.range(10, 34), 22);
      break;
  }
  for (int i = 0; i < 6; ++i) {
    double x = rng.range(20, 250), y = rng.range(20, 200), r = rng.range(3, 7);
    cairo_new_path(cr);
    cairo_arc(cr, x, y, r, 0, 2 * kPi);
    setColor(cr, Rgba{1, 1, 1, 0.45});
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
  }
}

Image scenePicture(int room) {
  return render(kSceneW, kSceneH, [room](cairo_t* cr) {
    roundedRect(cr, 0, 0, kSceneW, kSceneH, 18);
    cairo_clip(cr);
    drawScene(cr, room);
    // The clip has to be lifted before the border is drawn, or it would trim the stroke at the
    // corners. Insetting the outline by 1 px keeps the whole 2 px line inside the picture.
    cairo_reset_clip(cr);
    roundedRect(cr, 1, 1, kSceneW - 2, kSceneH - 2, 18);
    setColor(cr, Rgba{1, 1, 1, 0.35});
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
  });
}

Image roomTitle(int room) {
  const RoomTheme& t = roomTheme(room);
  return render(280, 60, [&](cairo_t* cr) {
    drawFitted(cr, t.name, 140, 30, 270, 52, goldStyle(36));
  });
}

// The lock of a card, opening over frames 1 .. 8: closed, then the shackle lifts in a burst of
// light; the last frame is the open lock an unlocked card keeps.
Image lockFrame(int i) {
  return render(80, 96, [i](cairo_t* cr) {
    // k runs from 0 in frame 1 to 1 in frame 8. The shackle counts as open above 0.25, so frame 2
    // (0.14) is still closed and frame 3 (0.29) is open, while the lock rises 8 px in all. The
    // light follows a half sine, strongest in frames 4 and 5, and the first and last frames stay
    // plain as resting pictures.
    double k = (i - 1) / 7.0;
    if (i > 1 && i < 8) glowSpot(cr, 40, 54, 40, Rgba::hex(0xfff2a0, 0.85 * std::sin(k * kPi)));
    padlock(cr, 40, 60 - 8 * k, 68, k > 0.25);
    if (i > 2 && i < 8) sparkle(cr, 58, 30, 10 * std::sin(k * kPi), Rgba{1, 1, 1, 0.9});
  });
}

// Water weed swaying through 12 frames.
Image weedFrame(int i) {
  return render(70, 150, [i](cairo_t* cr) {
    // Dividing by 12 rather than 11 makes the step from frame 12 back to frame 1 as long as the
    // others, so the loop has no doubled frame. Frame 4 leans fully one way and frame 10 fully the
    // other.
    double sway = std::sin((i - 1) / 12.0 * 2 * kPi);
    kelp(cr, 28, 148, 130, sway, Rgba::hex(0x3ac05a));
    kelp(cr, 46, 148, 100, -sway * 0.8, Rgba::hex(0x2a9a4a));
  });
}

void cards(Workshop& ws) {
  ws.addFrame(hall(), "hall_room_BG.png", card());
  ws.addFrame(hall(), "hall_room_slt.png", render(kCardW + 24, kCardH + 24, [](cairo_t* cr) {
    for (int i = 0; i < 8; ++i) {
      // Each outline moves in by 1.5 px and shrinks by 3, so all eight stay centred. They are 3 px
      // wide and overlap, growing from 0.08 to 0.43 opacity towards the inside, where the last one
      // lies almost on the card's edge.
      roundedRect(cr, 2 + i * 1.5, 2 + i * 1.5, kCardW + 20 - i * 3, kCardH + 20 - i * 3, 36);
      setColor(cr, Rgba::hex(0xfff2a0, 0.08 + i * 0.05));
      cairo_set_line_width(cr, 3);
      cairo_stroke(cr);
    }
  }));
  ws.addFrame(hall(), "hall_room_tf.png", render(kCardW, 86, [](cairo_t* cr) {
    // The outer curve runs left to right and the inner one comes back, giving a band 24 px wide at
    // its feet and 22 px thick at the crown.
    cairo_move_to(cr, 6, 80);
    cairo_curve_to(cr, 10, 20, 100, 10, kCardW / 2.0, 6);
    cairo_curve_to(cr, kCardW - 100, 10, kCardW - 10, 20, kCardW - 6, 80);
    cairo_line_to(cr, kCardW - 30, 80);
    cairo_curve_to(cr, kCardW - 40, 40, kCardW - 110, 30, kCardW / 2.0, 28);
    cairo_curve_to(cr, 110, 30, 40, 40, 30, 80);
    cairo_close_path(cr);
    setLinear(cr, 0, 6, 0, 80, {{0, Rgba::hex(0xfff2a0)}, {0.5, Rgba::hex(0xd8901a)}, {1, Rgba::hex(0x8a5208)}});
    fillOutline(cr, Rgba::hex(0x4a2a04), 2);
    shell(cr, kCardW / 2.0, 22, 40, Rgba::hex(0xffd0b0));
    for (int s = -1; s <= 1; s += 2) {
      cairo_new_path(cr);
      cairo_arc(cr, kCardW / 2.0 + s * 90, 22, 6, 0, 2 * kPi);
      setRadial(cr, kCardW / 2.0 + s * 90 - 2, 20, 0, 6, {{0, Rgba{1, 1, 1}}, {1, Rgba::hex(0xb8a8d0)}});
      cairo_fill(cr);
    }
  }));
  ws.addFrame(hall(), "hall_room_db_bjg.png", render(300, 92, [](cairo_t* cr) {
    PanelLook look = kPlate;
    look.radius = 30;
    drawPanel(cr, 0, 0, 300, 92, look);
  }));
  // The plate has no caption because the word is a frame of its own, just below. That caption
  // takes its colour from kGreen.rim, so change the palette in both places.
  addButton(ws, hall(), "hall_room_anniu.png", button(210, 72, "", kGreen));
  ws.addFrame(hall(), "hall_room_jryc.png", textImage("Enter", captionStyle(34, kGreen.rim)));
  // The counts here belong to the divisors 7 in lockFrame and 12 in weedFrame; change them
  // together or the motion stops short or jumps.
  for (int i = 1; i <= 8; ++i) ws.addFrame(hall(), numbered("lock_dh_%d.png", i), lockFrame(i));
  for (int i = 1; i <= 12; ++i) ws.addFrame(hall(), numbered("hall_shuicao_%d.png", i), weedFrame(i));
}

// The room number picks the theme, the landmark and the frame names. A thirteenth room would need
// its own case in drawScene, or it would get the treasury picture.
void scenes(Workshop& ws) {
  for (int room = 1; room <= 12; ++room) {
    ws.addFrame(hall(), numbered("hall_scene_room%d.png", room), scenePicture(room));
    ws.addFrame(hall(), numbered("scenetitle%d.png", room), roomTitle(room));
  }
}

}  // namespace

// Neither job uses a picture the other makes, so their order does not matter.
void family_ui_rooms(Workshop& ws) {
  ws.spawn("ui room cards", cards);
  ws.spawn("ui room scenes", scenes);
}

}  // namespace art
