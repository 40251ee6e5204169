#include "toolkit/charmap.h"

#include "toolkit/sheet.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace art {
namespace {

class CharMapTest : public ::testing::Test {
 protected:
  void SetUp() override { setFontPath("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"); }
};

// Every glyph draws something in its own cell and fits it whole.
TEST_F(CharMapTest, GlyphsFillTheirCellsAndStayInside) {
  struct Case {
    int w, h;
  };
  for (Case c : {Case{11, 17}, Case{8, 13}, Case{35, 57}}) {
    CharMap map;
    map.cellW = c.w;
    map.cellH = c.h;
    map.count = 11;
    map.style.outlineWidth = 1.5;
    Image atlas = charMapImage(map);
    ASSERT_EQ(atlas.width(), c.w * 11);
    ASSERT_EQ(atlas.height(), c.h);
    atlas.flush();
    for (int i = 0; i < map.count; ++i) {
      Image cell(c.w, c.h);
      cell.flush();
      for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) cell.row(y)[x] = atlas.row(y)[i * c.w + x];
      cell.markDirty();
      Rect ink = opaqueBounds(cell);
      EXPECT_GT(ink.w * ink.h, c.w * c.h / 10) << "glyph " << i << " in " << c.w << "x" << c.h;
      // Each cell clips its glyph. A glyph that ends inside the cell fades out over its last
      // pixel; one cut by the cell's edge keeps solid ink there.
      uint32_t edge = 0;
      for (int y = 0; y < c.h; ++y) edge = std::max({edge, cell.row(y)[0] >> 24, cell.row(y)[c.w - 1] >> 24});
      for (int x = 0; x < c.w; ++x) edge = std::max({edge, cell.row(0)[x] >> 24, cell.row(c.h - 1)[x] >> 24});
      EXPECT_LT(edge, 160u) << "glyph " << i << " in " << c.w << "x" << c.h << " is cut by its cell";
    }
  }
}

}  // namespace
}  // namespace art
