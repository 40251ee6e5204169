// Character maps (digit atlases) of the fishing scene, and the bar pictures cut by rectangles
// (experience bar, loading bar, coin stacks).
#include "families/registry.h"
#include "toolkit/charmap.h"
#include "toolkit/widgets.h"

#include <cmath>

namespace art {

namespace {

// Digits from '0' plus ':' (the character after '9'), cells exactly the size the game expects.
Image digits(int w, int h, const Rgba& top, const Rgba& bottom, const Rgba& outline, double outlineWidth) {
  CharMap map;
  map.cellW = w;
  map.cellH = h;
  map.first = '0';
  map.count = 11;
  map.style.top = top;
  map.style.bottom = bottom;
  map.style.outline = outline;
  map.style.outlineWidth = outlineWidth;
  map.style.shadowDy = h >= 24 ? 2 : 0;
  map.style.shadow = Rgba{0, 0, 0, 0.45};
  return charMapImage(map);
}

Image bar(int w, int h, const Rgba& a, const Rgba& b, bool track) {
  Image img(w, h);
  Canvas c(img);
  roundedRect(c, 1, 1, w - 2, h - 2, (h - 2) / 2.0);
  if (track) {
    setLinear(c, 0, 0, 0, h, {{0, a.shade(-0.4)}, {1, a.shade(-0.1)}});
    fillOutline(c, b, 2);
  } else {
    setLinear(c, 0, 0, 0, h, {{0, a.shade(0.5)}, {0.45, a}, {1, b}});
    cairo_fill(c);
    roundedRect(c, 4, 3, w - 8, h * 0.35, h * 0.17);
    setColor(c, Rgba{1, 1, 1, 0.35});
    cairo_fill(c);
  }
  return img;
}

// A column of coins seen from the side, cut from the top by the game: any height looks stacked.
Image coinColumn(int w, int h, bool green) {
  Image img(w, h);
  Canvas c(img);
  Rgba face = green ? Rgba::hex(0x6be06b) : Rgba::hex(0xff6a5a);
  Rgba rim = green ? Rgba::hex(0x1f7a2a) : Rgba::hex(0x8a1f14);
  for (int y = h - 10; y >= 4; y -= 10) {
    roundedRect(c, 1, y, w - 2, 10, 4);
    setLinear(c, 0, 0, w, 0, {{0, rim}, {0.35, face.shade(0.4)}, {1, rim}});
    fillOutline(c, rim.shade(-0.5), 1);
  }
  ellipse(c, w / 2.0, 6, w / 2.0 - 1, 5);
  setColor(c, face.shade(0.3));
  fillOutline(c, rim.shade(-0.5), 1);
  return img;
}

}  // namespace

void family_charmaps(Workshop& ws) {
  using namespace palette;
  const Place res = Place::resources();
  const Rgba white{1, 1, 1};
  ws.addPicture(res, "img/fengshunum.png", digits(11, 17, white, Rgba::hex(0xdff4ff), Rgba::hex(0x0b2450), 1.2));
  ws.addPicture(res, "img/hall_huangjinzi.png", digits(34, 41, kGoldTop, kGoldBottom, kInk, 3));
  ws.addPicture(res, "img/Lvnum.png", digits(16, 22, white, Rgba::hex(0xfff2a8), Rgba::hex(0x0b2450), 1.8));
  // The skill counters and the match regret panel cut it in 18 x 28 cells.
  ws.addPicture(res, "img/fishdeadnum.png", digits(18, 28, white, Rgba::hex(0xd0ffd0), Rgba::hex(0x103010), 1.5));
  ws.addPicture(res, "img/goldword.png", digits(36, 44, Rgba::hex(0xfffbe0), Rgba::hex(0xffb300), kInk, 3));
  ws.addPicture(res, "img/bfishnum.png", digits(35, 57, Rgba::hex(0xfff0f0), Rgba::hex(0xff4a2a), Rgba::hex(0x4a0800), 3.5));
  ws.addPicture(res, "img/smallfont.png", digits(8, 13, white, white, Rgba::hex(0x202020), 1));
  ws.addPicture(res, "img/lvupnum.png", digits(25, 30, Rgba::hex(0xeaffff), Rgba::hex(0x5fd8ff), Rgba::hex(0x0b2d57), 2.5));

  ws.addPicture(res, "img/exptiao.png", bar(150, 28, Rgba::hex(0x1a2f4a), Rgba::hex(0x0a1628), true));
  ws.addPicture(res, "img/exp.png", bar(143, 24, Rgba::hex(0x4fe04f), Rgba::hex(0x1f8a2a), false));
  ws.addPicture(res, "img/jindutiao.png", bar(520, 32, Rgba::hex(0x1a2f4a), Rgba::hex(0x0a1628), true));
  ws.addPicture(res, "img/jindutiao1.png", bar(520, 32, Rgba::hex(0x3fc8ff), Rgba::hex(0x1a5fb0), false));
  ws.addPicture(res, "img/33.png", coinImage(40));
  ws.addPicture(res, "img/greed.png", coinColumn(21, 90, true));
  ws.addPicture(res, "img/red.png", coinColumn(21, 90, false));
}

}  // namespace art
