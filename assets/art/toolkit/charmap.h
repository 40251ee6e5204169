// Character-map atlases: glyph pictures in cells of a fixed size, in ASCII order from a
// first character, in one row.
#pragma once

#include "toolkit/text.h"

#include <string>

namespace art {

struct CharMap {
  int cellW = 0, cellH = 0;
  char first = '0';
  int count = 10;  // glyphs first, first + 1, ...
  TextStyle style;
  double fill = 0.9;  // share of the cell height the digits use
};

// The atlas: count * cellW wide, cellH high; each glyph centred in its cell.
Image charMapImage(const CharMap& map);

}  // namespace art
