// The derived button looks: pressed (darker, 2 px lower) and disabled (grey).
#include "families/ui_kit.h"

#include <gtest/gtest.h>

namespace art::ui {
namespace {

// A transparent picture with one opaque pixel of the given colour at (x, y).
Image onePixel(int x, int y, uint32_t rgb) {
  Image img(10, 10);
  img.flush();
  img.row(y)[x] = 0xff000000u | rgb;
  img.markDirty();
  return img;
}

uint32_t at(const Image& img, int x, int y) {
  img.flush();
  return img.row(y)[x];
}

TEST(UiKit, PressedLookIsDarkerAndTwoPixelsLower) {
  Image pressed = pressedOf(onePixel(4, 3, 0xc86432));
  ASSERT_EQ(pressed.width(), 10);
  ASSERT_EQ(pressed.height(), 10);
  EXPECT_EQ(at(pressed, 4, 3), 0u) << "the pixel moved away";
  uint32_t px = at(pressed, 4, 5);
  EXPECT_EQ(px >> 24, 0xffu);
  EXPECT_EQ((px >> 16) & 0xff, 0xc8u * 72 / 100);
  EXPECT_EQ((px >> 8) & 0xff, 0x64u * 72 / 100);
  EXPECT_EQ(px & 0xff, 0x32u * 72 / 100);
}

TEST(UiKit, PressedLookKeepsTheBottomEdgeInside) {
  // A pixel on the last rows would move out of the picture; the picture keeps its size.
  Image pressed = pressedOf(onePixel(0, 9, 0xffffff));
  EXPECT_EQ(pressed.height(), 10);
  for (int y = 0; y < 10; ++y) EXPECT_EQ(at(pressed, 0, y), 0u) << y;
}

TEST(UiKit, DisabledLookIsGreyWithTheSameCoverage) {
  Image src = button(120, 48, "OK", kGreen);
  Image grey = disabledOf(src);
  src.flush();
  grey.flush();
  int opaque = 0;
  for (int y = 0; y < src.height(); ++y) {
    for (int x = 0; x < src.width(); ++x) {
      uint32_t a = src.row(y)[x], b = grey.row(y)[x];
      ASSERT_EQ(a >> 24, b >> 24) << x << "," << y;
      ASSERT_EQ((b >> 16) & 0xff, (b >> 8) & 0xff) << x << "," << y;
      ASSERT_EQ((b >> 8) & 0xff, b & 0xff) << x << "," << y;
      if ((a >> 24) == 0xff) ++opaque;
    }
  }
  EXPECT_GT(opaque, 120 * 48 / 2) << "the button covers most of its picture";
}

}  // namespace
}  // namespace art::ui
