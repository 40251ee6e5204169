/*
 * Checks trimming, packing and sheet building on small pictures made in memory, with no files
 * involved. The packing tests look at properties such as spacing, bounds and fill instead of exact
 * places, so the packer may change its choices without breaking them. The last test follows one
 * frame the whole way, from its pixels through the sheet into the XML and back through the parser.
 */
#include "toolkit/sheet.h"

#include "toolkit/plist_doc.h"

#include <gtest/gtest.h>

namespace art {
namespace {

// Writes pixels directly, so the picture is flushed before and marked dirty after. An empty block
// leaves the picture as it was created.
Image filled(int w, int h, Rect block, uint32_t argb) {
  Image img(w, h);
  img.flush();
  for (int y = block.y; y < block.y + block.h; ++y)
    for (int x = block.x; x < block.x + block.w; ++x) img.row(y)[x] = argb;
  img.markDirty();
  return img;
}

TEST(OpaqueBounds, FindsTheVisiblePixels) {
  struct Case {
    const char* what;
    int w, h;
    Rect block;
    Rect expected;
  };
  const Case cases[] = {
      {"one pixel", 10, 8, {3, 5, 1, 1}, {3, 5, 1, 1}},
      {"a block at the corner", 10, 8, {0, 0, 4, 2}, {0, 0, 4, 2}},
      {"the whole image", 6, 4, {0, 0, 6, 4}, {0, 0, 6, 4}},
      {"nothing visible: a pixel in the middle", 10, 8, {0, 0, 0, 0}, {5, 4, 1, 1}},
  };
  for (const Case& c : cases) {
    // The alpha here is 0x80, so half-clear pixels have to count as visible.
    Image img = filled(c.w, c.h, c.block, 0x80402010);
    EXPECT_EQ(opaqueBounds(img), c.expected) << c.what;
  }
}

// True when fewer than `gap` free pixels part the two on both axes; with gap 1, rectangles that
// merely touch count as overlapping.
bool overlaps(const Rect& a, const Rect& b, int gap) {
  return a.x < b.x + b.w + gap && b.x < a.x + a.w + gap && a.y < b.y + b.h + gap && b.y < a.y + a.h + gap;
}

TEST(PackRects, PlacesEveryRectangleApartAndInside) {
  std::vector<std::pair<int, int>> sizes;
  // A fixed spread of sizes, the first being 8 x 6 and the second 45 x 59, so each run packs the
  // same set.
  for (int i = 0; i < 60; ++i) sizes.emplace_back(8 + (i * 37) % 90, 6 + (i * 53) % 70);
  auto packing = packRects(sizes, 2, 1024);
  ASSERT_TRUE(packing.has_value());
  ASSERT_EQ(packing->places.size(), sizes.size());
  for (size_t i = 0; i < sizes.size(); ++i) {
    const Rect& r = packing->places[i];
    EXPECT_EQ(r.w, sizes[i].first);
    EXPECT_EQ(r.h, sizes[i].second);
    EXPECT_GE(r.x, 0);
    EXPECT_GE(r.y, 0);
    EXPECT_LE(r.x + r.w, packing->width);
    EXPECT_LE(r.y + r.h, packing->height);
    for (size_t j = 0; j < i; ++j) EXPECT_FALSE(overlaps(r, packing->places[j], 1)) << i << " touches " << j;
  }
  long long used = 0;
  for (auto [w, h] : sizes) used += static_cast<long long>(w) * h;
  // A packing that wastes most of its texture would make the product data needlessly big.
  EXPECT_GT(static_cast<double>(used) / (static_cast<double>(packing->width) * packing->height), 0.6);
}

TEST(PackRects, RefusesWhatCannotFit) {
  // Too wide: 302 with padding against a bin of 258. The forty squares below fail by area, as 40 x
  // 62 x 62 is 153760 and the bin has 66564.
  EXPECT_FALSE(packRects({{300, 10}}, 2, 256).has_value());
  std::vector<std::pair<int, int>> many(40, {60, 60});
  EXPECT_FALSE(packRects(many, 2, 256).has_value());
  EXPECT_TRUE(packRects({}, 2, 256).has_value());
}

TEST(BuildSheet, TrimsFramesAndRecordsWhereTheyCameFrom) {
  // A 40 x 20 frame whose visible block sits right of and above the centre.
  std::vector<SheetFrame> frames;
  // Given in reverse order on purpose: "a.png" must come out first, which puts "b.png" at index 1.
  frames.push_back({"b.png", filled(40, 20, {24, 2, 8, 6}, 0xff00ff00)});
  frames.push_back({"a.png", filled(10, 10, {0, 0, 10, 10}, 0xffff0000)});
  auto sheet = buildSheet(frames, 256);
  ASSERT_TRUE(sheet.has_value());
  ASSERT_EQ(sheet->entries.size(), 2u);
  const SheetEntry& b = sheet->entries[1];
  ASSERT_EQ(b.name, "b.png");
  EXPECT_EQ(b.rect.w, 8);
  EXPECT_EQ(b.rect.h, 6);
  EXPECT_EQ(b.sourceW, 40);
  EXPECT_EQ(b.sourceH, 20);
  EXPECT_DOUBLE_EQ(b.offsetX, 28 - 20);  // block centre x 28, frame centre 20
  EXPECT_DOUBLE_EQ(b.offsetY, 10 - 5);   // y up: block centre 5 from the top, frame centre 10
  sheet->texture.flush();
  // Samples the middle of the 8 x 6 block, which shows that the pixels arrived where the entry
  // says.
  EXPECT_EQ(sheet->texture.row(b.rect.y + 3)[b.rect.x + 4], 0xff00ff00u);

  PlistPtr root = parsePlist(sheetPlistXml(*sheet, "x.png"));
  plist_t f = dictItem(dictItem(root.get(), "frames"), "b.png");
  ASSERT_NE(f, nullptr);
  // The variables read below start with values other than the expected ones, so a key that is
  // missing or of another type fails the test.
  uint64_t w = 0;
  plist_get_uint_val(dictItem(f, "w"), &w);
  EXPECT_EQ(w, 8u);
  double offY = 0;
  plist_get_real_val(dictItem(f, "offsetY"), &offY);
  EXPECT_DOUBLE_EQ(offY, 5);
  uint8_t rotated = 1;
  plist_get_bool_val(dictItem(f, "rotated"), &rotated);
  EXPECT_EQ(rotated, 0);
  EXPECT_EQ(stringValue(dictItem(dictItem(root.get(), "meta"), "texture")), "x.png");
}

}  // namespace
}  // namespace art
