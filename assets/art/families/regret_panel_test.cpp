// The regret panel's pieces drawn one by one: each keeps clear of the others, and the rank the
// game writes on the panel lands inside its box.
#include "families/regret_panel.h"

#include "toolkit/draw.h"
#include "toolkit/sheet.h"
#include "toolkit/text.h"

#include <gtest/gtest.h>

namespace art {
namespace {

Rect inkOf(void (*piece)(cairo_t*)) {
  Image img = render(regret::kWidth, regret::kHeight, [&](cairo_t* cr) { piece(cr); });
  return opaqueBounds(img);
}

bool overlap(const Rect& a, const Rect& b) { return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h; }

std::string show(const Rect& r) {
  return "(" + std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) + "x" + std::to_string(r.h) + ")";
}

TEST(RegretPanel, CaptionBoxAndWishKeepClearOfEachOtherAndOfTheButtons) {
  setFontPath("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
  Rect title = inkOf(regret::drawTitle), caption = inkOf(regret::drawCaption), box = inkOf(regret::drawRankBox),
       wish = inkOf(regret::drawWish);
  ASSERT_GT(caption.w * caption.h, 0);
  ASSERT_GT(box.w * box.h, 0);
  ASSERT_GT(wish.w * wish.h, 0);
  EXPECT_LE(caption.y + caption.h, box.y - 2) << "the caption " << show(caption) << " runs under the box " << show(box);
  EXPECT_GE(caption.y, title.y + title.h - 4) << "the caption " << show(caption) << " runs under the title " << show(title);
  EXPECT_FALSE(overlap(wish, box)) << show(wish) << " " << show(box);
  // The buttons (62 high) are centred kButtonsY above the foot.
  double buttonsTop = regret::kHeight - (regret::kButtonsY + 31);
  EXPECT_LE(wish.y + wish.h, buttonsTop) << "the wish " << show(wish) << " runs under the buttons";

  // A four-digit rank in 18 x 28 cells at scale 0.7, centred on the game's rank point.
  double cx = regret::kRankX, cy = regret::kHeight - regret::kRankY, w = 4 * 18 * 0.7, h = 28 * 0.7;
  EXPECT_GE(cx - w / 2, box.x + 6);
  EXPECT_LE(cx + w / 2, box.x + box.w - 6);
  EXPECT_GE(cy - h / 2, box.y + 4) << show(box);
  EXPECT_LE(cy + h / 2, box.y + box.h - 4) << show(box);
}

}  // namespace
}  // namespace art
