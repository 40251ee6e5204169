#include "toolkit/charmap.h"

#include <algorithm>

namespace art {

Image charMapImage(const CharMap& map) {
  Image atlas(map.cellW * map.count, map.cellH);
  Canvas c(atlas);
  // Small cells cannot afford a thick outline or a shadow: keep both in proportion.
  TextStyle style = map.style;
  style.outlineWidth = std::min(style.outlineWidth, map.cellW * 0.1);
  style.shadowDy = std::min(std::max(0.0, style.shadowDy), map.cellH * 0.06);
  double padX = style.outlineWidth + 1, padY = style.outlineWidth + style.shadowDy + 1;
  // One size for all glyphs, fitted to the widest glyph, so digits line up.
  double size = map.cellH * map.fill;
  for (int i = 0; i < map.count; ++i) {
    std::string glyph(1, static_cast<char>(map.first + i));
    size = std::min(size, fitTextSize(glyph, map.cellH * map.fill, map.cellW - 2 * padX, map.cellH - 2 * padY));
  }
  style.size = size;
  // Digits share one baseline: centre on the ink box of "0" rather than on each glyph.
  TextBox zero = measureText("0", size);
  for (int i = 0; i < map.count; ++i) {
    std::string glyph(1, static_cast<char>(map.first + i));
    TextBox box = measureText(glyph, size);
    double cx = map.cellW * (i + 0.5);
    double cellMid = (map.cellH - std::max(0.0, style.shadowDy)) / 2.0;
    // Place the glyph so its baseline matches that of a centred "0".
    double baseline = cellMid - zero.height / 2 - zero.bearingY;
    double cy = baseline + box.bearingY + box.height / 2;
    cairo_save(c);
    cairo_rectangle(c, map.cellW * i, 0, map.cellW, map.cellH);
    cairo_clip(c);
    drawTextCentred(c, glyph, cx, cy, style);
    cairo_restore(c);
  }
  return atlas;
}

}  // namespace art
