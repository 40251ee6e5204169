// Banners and titles with text: the boss and tide banners, the jackpot banner, the big-fish
// titles, the player titles and the small captions of the fishing scene.
#include "families/registry.h"
#include "families/sheets.h"
#include "families/species.h"
#include "toolkit/names.h"
#include "toolkit/widgets.h"

#include <cmath>

namespace art {

namespace {

// A title on a ribbon: the text over a coloured band with folded ends.
Image ribbonTitle(const std::string& text, double size, const Rgba& band, const Rgba& top, const Rgba& bottom) {
  // The caption is rendered first because its measured size decides how large the ribbon image has
  // to be. Its outline colour is taken from the band colour, so every ribbon keeps its text and
  // band in one tone.
  Image caption = textImage(text, captionStyle(size, band.shade(-0.7), top, bottom));
  // The extra width is 2.2 times the text size, shared by both sides. At size 60 that is 132
  // pixels, so 66 lie on each side of the caption; the band starts at tail = 42, which leaves 24
  // pixels of band beyond the text.
  int w = caption.width() + static_cast<int>(size * 2.2), h = static_cast<int>(caption.height() * 1.35);
  Image img(w, h);
  Canvas c(img);
  // The band takes the middle 70% of the height. The tails hang lower, to by + 1.1 * bh, which is
  // 0.92 of the height and so still inside the image.
  double bh = h * 0.7, by = (h - bh) / 2, tail = size * 0.7;
  for (int s = -1; s <= 1; s += 2) {
    // s is -1 for the left tail and 1 for the right. The inner end x1 reaches past the edge of the
    // band at tail, so 0.4 * tail of each tail lies under the band and no gap can show.
    double x0 = s < 0 ? 2 : w - 2, x1 = s < 0 ? tail * 1.4 : w - tail * 1.4;
    cairo_move_to(c, x0, by + bh * 0.25);
    cairo_line_to(c, x1, by + bh * 0.25);
    cairo_line_to(c, x1, by + bh * 1.1);
    cairo_line_to(c, x0, by + bh * 1.1);
    // This point cuts the swallowtail notch. The sign of s makes it move inward on both sides, by
    // half a tail: 21 pixels for text of size 60.
    cairo_line_to(c, x0 + s * -tail * 0.5, by + bh * 0.68);
    cairo_close_path(c);
    setColor(c, band.shade(-0.35));
    fillOutline(c, band.shade(-0.75), 2);
  }
  // The band is painted after the tails to cover their inner ends, and before the caption so that
  // the text stays on top.
  roundedRect(c, tail, by, w - 2 * tail, bh, bh * 0.2);
  setLinear(c, 0, by, 0, by + bh, {{0, band.shade(0.35)}, {0.5, band}, {1, band.shade(-0.3)}});
  fillOutline(c, band.shade(-0.75), 2.5);
  paste(c, caption, (w - caption.width()) / 2.0, (h - caption.height()) / 2.0);
  return img;
}

// The glow grows with the text: its size is 0.3 of the text size with the fraction dropped, so 46
// gives 13 and 54 gives 16.
Image glowCaption(const std::string& text, double size, const Rgba& top, const Rgba& bottom, const Rgba& glow) {
  return withGlow(textImage(text, captionStyle(size, palette::kInk, top, bottom)), static_cast<int>(size * 0.3), glow);
}

}  // namespace

void family_banners(Workshop& ws) {
  // Boss banner: a wide strip, its light, and the two titles.
  {
    Image strip(1024, 150);
    Canvas c(strip);
    // The strip is transparent along its upper and lower edges and reaches its full tint at 20%
    // and 80% of the height, y 30 and 120. This lets it blend into the scene without a hard
    // border.
    setLinear(c, 0, 0, 0, 150, {{0, Rgba{0.3, 0, 0, 0}}, {0.2, Rgba{0.35, 0.02, 0.05, 0.85}}, {0.8, Rgba{0.25, 0, 0.05, 0.85}},
                                {1, Rgba{0.3, 0, 0, 0}}});
    cairo_paint(c);
    for (double y : {22.0, 128.0}) {
      // The rules fade out sideways: they are solid from about x 205 to 819 and vanish at both
      // ends. They sit 53 pixels above and below the middle line at y 75.
      setLinear(c, 0, 0, 1024, 0, {{0, Rgba::hex(0xffc83a, 0)}, {0.2, Rgba::hex(0xffc83a)}, {0.8, Rgba::hex(0xffc83a)},
                                   {1, Rgba::hex(0xffc83a, 0)}});
      cairo_rectangle(c, 0, y - 2, 1024, 4);
      cairo_fill(c);
    }
    // Twelve chevrons point right, from x 60 to x 984. The last tip is at 1014, so a wider step or
    // another chevron would run off the 1024 pixel strip.
    for (int k = 0; k < 12; ++k) {
      double x = 60 + k * 84;
      cairo_move_to(c, x, 40);
      cairo_line_to(c, x + 30, 75);
      cairo_line_to(c, x, 110);
      cairo_line_to(c, x + 14, 75);
      cairo_close_path(c);
      setColor(c, Rgba{1, 0.3, 0.2, 0.25});
      cairo_fill(c);
    }
    ws.addFrame(kGameScene2, "fontbgkq.png", std::move(strip));
  }
  {
    Image light(340, 220);
    Canvas c(light);
    // The light is drawn as a circle in a 340 by 340 space and squashed to the real height of 220.
    // The centre 170 then lands on y 110, and the glow and rays become matching ellipses.
    cairo_scale(c, 1.0, 220.0 / 340.0);
    glowSpot(c, 170, 170, 168, Rgba::hex(0xffe080).withAlpha(0.85));
    drawRays(c, 170, 170, 166, 16, 0, Rgba{1, 1, 1, 0.35});
    ws.addFrame(kGameScene2, "bossbgguangkq.png", std::move(light));
  }
  ws.addFrame(kGameScene2, "smallfontkq.png", glowCaption("BOSS APPROACHING!", 46, Rgba::hex(0xfff0c0), Rgba::hex(0xff9a2a), palette::kRed));
  ws.addFrame(kGameScene2, "bigfontkq.png", glowCaption("GIANT BOSS ATTACK!", 50, Rgba::hex(0xffe0e0), Rgba::hex(0xff3a3a), Rgba::hex(0xff8a00)));
  {
    // The fish tide: a breaking wave behind the words.
    Image caption = textImage("FISH TIDE!", captionStyle(84, Rgba::hex(0x0b2d57), Rgba{1, 1, 1}, Rgba::hex(0x8fe8ff)));
    // The margins are uneven on purpose of the paste at 40, 20 below: 40 pixels on the left and
    // right, 20 above the words and 50 beneath them for the wave.
    Image img(caption.width() + 80, caption.height() + 70);
    Canvas c(img);
    double w = img.width(), h = img.height();
    cairo_move_to(c, 0, h * 0.75);
    for (int k = 0; k <= 8; ++k) {
      double x = w * k / 8.0;
      // Each pass adds one crest that ends w / 16 past x, at 0.5 or 0.55 of the height in turn.
      // The last pass, with x equal to w, ends beyond the right edge, so the wave fills the full
      // width before the path drops to the lower corners.
      cairo_curve_to(c, x - w / 24, h * 0.45, x + w / 48, h * 0.38, x + w / 16, h * (k % 2 ? 0.55 : 0.5));
    }
    cairo_line_to(c, w, h);
    cairo_line_to(c, 0, h);
    cairo_close_path(c);
    // The water fades to zero alpha at the bottom, so the straight lower edge of the path is not
    // seen.
    setLinear(c, 0, h * 0.4, 0, h, {{0, Rgba::hex(0x9fefff, 0.95)}, {1, Rgba::hex(0x1b74b8, 0.0)}});
    cairo_fill(c);
    paste(c, caption, 40, 20);
    ws.addFrame(kGameScene2, "yuchao.png", withGlow(img, 10, Rgba::hex(0x5ff2ff, 0.7)));
  }

  ws.addFrame(kGameScene3, "baoji.png", ribbonTitle("JACKPOT!", 60, Rgba::hex(0xd8242a), Rgba{1, 1, 1}, Rgba::hex(0xfff08a)));
  // Big-fish titles: kinds 21 and 22 per room, in the words of the species drawn for them; the
  // rest share one.
  const std::string& title21 = speciesOf(21).title;
  const std::string& title22 = speciesOf(22).title;
  // The hue moves 33 degrees per room, from 99 for room 3 to 363 for room 11, so neighbouring
  // rooms are easy to tell apart.
  for (int room = 3; room <= 11; ++room) {
    double hue = room * 33.0;
    ws.addFrame(kGameScene3, numbered("bfishfont%d_%d.png", room, 1),
                glowCaption(title21, 54, Rgba{1, 1, 1}, Rgba::hsv(hue, 0.55, 1.0), Rgba::hsv(hue, 0.8, 1.0, 0.8)));
    // The second title keeps its lower text colour in a narrow range, hue 54 to 78, and only its
    // glow follows the hue of the room.
    ws.addFrame(kGameScene3, numbered("bfishfont%d_%d.png", room, 2),
                glowCaption(title22, 50, Rgba{1, 1, 0.9}, Rgba::hsv(45 + room * 3, 0.9, 1.0), Rgba::hsv(hue, 0.8, 1.0, 0.8)));
  }
  // Room 2 is outside the loop: it gets just the second title, in fixed gold and orange instead of
  // a hue worked out from the room.
  ws.addFrame(kGameScene3, "bfishfont2_2.png", glowCaption(title22, 50, Rgba{1, 1, 0.9}, palette::kGoldBottom, Rgba::hex(0xff7a00, 0.8)));
  ws.addFrame(kGameScene3, "bfishfont5.png", glowCaption("MONSTER CATCH!", 52, Rgba{1, 1, 1}, Rgba::hex(0xff7ad8), palette::kPurple));

  const char* titles[10] = {"Tadpole", "Minnow", "Angler", "Sailor", "Diver", "Harpooner", "Captain", "Admiral", "Sea Lord", "Ocean King"};
  // Frame names count from 1 and the array from 0, hence titles[i - 1]. The loop limit and the
  // array length must change together.
  for (int i = 1; i <= 10; ++i) {
    // The band goes from cool to warm with rank: hue 182 for the first title, down 18 degrees each
    // time to 20 for the tenth.
    Rgba band = Rgba::hsv(200 - i * 18.0, 0.7, 0.8);
    ws.addFrame(kGameScene1, numbered("chenghao%d.png", i), ribbonTitle(titles[i - 1], 18, band, Rgba{1, 1, 1}, Rgba::hex(0xfff2a8)));
  }
  ws.addFrame(kGameScene3, "mianfeifont.png", glowCaption("FREE!", 40, Rgba{1, 1, 1}, Rgba::hex(0x7dff7a), palette::kGreen));
  ws.addFrame(kGameScene1, "renwujiesuo.png", textImage("UNLOCK!", captionStyle(24, palette::kInk, Rgba{1, 1, 1}, Rgba::hex(0xffe27a))));
  ws.addFrame(kCommons1, "lvupjiesuo.png", ribbonTitle("NEW CANNON!", 30, Rgba::hex(0x2a7fd0), Rgba{1, 1, 1}, Rgba::hex(0xbfefff)));
  ws.addPicture(Place::resources(), "loadsmall.png",
                textImage("LOADING...", captionStyle(40, palette::kSeaDark, Rgba{1, 1, 1}, Rgba::hex(0x9fefff))));

  // Skill captions and the grade badges of the scope and laser buttons.
  const std::pair<const char*, const char*> captions[] = {{"dingpingfont.png", "FREEZE"}, {"jiasufont.png", "SPEED"},
                                                          {"fanweifont1.png", "SCOPE"}, {"jiguangfont1.png", "LASER"},
                                                          {"vipaofont1.png", "VIP"}};
  // A new pair in the table is enough to add a caption; all of them share one size and style.
  for (const auto& [frame, text] : captions) ws.addFrame(kGameScene1, frame, textImage(text, captionStyle(18, palette::kInk, Rgba{1, 1, 1}, Rgba::hex(0xfff2a8))));
  // Both buttons use the same label for a grade and differ only in ribbon colour. At size 13 the
  // ribbon is 28 pixels wider than its text.
  for (int g = 1; g <= 5; ++g) {
    std::string label = "Lv" + std::to_string(g);
    ws.addFrame(kGameScene1, numbered("fanweilv_%d.png", g), ribbonTitle(label, 13, Rgba::hex(0x2e9d6a), Rgba{1, 1, 1}, Rgba::hex(0xd8ffe8)));
    ws.addFrame(kGameScene1, numbered("jiguanglv_%d.png", g), ribbonTitle(label, 13, Rgba::hex(0xc0392b), Rgba{1, 1, 1}, Rgba::hex(0xffe0d8)));
  }
}

}  // namespace art
