#include "families/fish_kinds.h"
#include "toolkit/sheet.h"

#include <gtest/gtest.h>

#include <cmath>

namespace art {
namespace {

uint32_t alphaAt(const Image& img, double x, double yUp) {
  int px = static_cast<int>(std::floor(x)), py = img.height() - 1 - static_cast<int>(std::floor(yUp));
  if (px < 0 || py < 0 || px >= img.width() || py >= img.height()) return 0;
  img.flush();
  return img.row(py)[px] >> 24;
}

// Share of a circle's area that some frame of the swim cycle covers (the game keeps one set
// of circles for the whole cycle).
double coverage(const std::vector<Image>& frames, const Circle& c) {
  int in = 0, on = 0;
  for (double dy = -c.r; dy <= c.r; dy += 1)
    for (double dx = -c.r; dx <= c.r; dx += 1) {
      if (dx * dx + dy * dy > c.r * c.r) continue;
      ++in;
      for (const Image& img : frames) {
        if (alphaAt(img, c.x + dx, c.y + dy) > 0) {
          ++on;
          break;
        }
      }
    }
  return in ? static_cast<double>(on) / in : 0;
}

// One kind of every body shape, small and large, in a few rooms, and two bosses.
struct Case {
  const char* what;
  FishLook look;
  int frames;
};

std::vector<Case> cases() {
  return {{"sprat", kindLook(0, 1), 8},          {"yellow tang", kindLook(5, 4), 8},
          {"turtle", kindLook(10, 7), 8},        {"stingray", kindLook(11, 2), 8},
          {"moray eel", kindLook(18, 9), 6},     {"manta", kindLook(19, 12), 6},
          {"dragon carp", kindLook(23, 3), 6},    {"shark boss", bossLook(24), 5},
          {"dragon boss", bossLook(25), 5},      {"turtle boss", bossLook(27), 5}};
}

TEST(FishModel, CollisionCirclesLieOnTheDrawnBody) {
  for (const Case& c : cases()) {
    FishFrames f = drawFish(c.look, c.frames);
    ASSERT_FALSE(f.circles.empty()) << c.what;
    for (const Circle& circle : f.circles) {
      EXPECT_GT(circle.r, 0) << c.what;
      EXPECT_GE(circle.x - circle.r, -1) << c.what;
      EXPECT_LE(circle.x + circle.r, f.width + 1) << c.what;
      int onBody = 0;
      for (const Image& img : f.frames) onBody += alphaAt(img, circle.x, circle.y) > 0;
      EXPECT_GE(onBody * 2, c.frames) << c.what << ": centre off the body in most frames";
      EXPECT_GT(coverage(f.frames, circle), 0.85) << c.what << ": circle reaches beyond the body";
    }
  }
}

TEST(FishModel, FramesShareOneSizeFaceUpAndBeatTheirTail) {
  for (const Case& c : cases()) {
    FishFrames f = drawFish(c.look, c.frames);
    ASSERT_EQ(static_cast<int>(f.frames.size()), c.frames) << c.what;
    for (const Image& img : f.frames) {
      EXPECT_EQ(img.width(), f.width) << c.what;
      EXPECT_EQ(img.height(), f.height) << c.what;
    }
    // Long fish are taller than wide: the nose points up the frame.
    bool slim = (c.look.body == Body::Fish || c.look.body == Body::Eel) && c.look.depth < 0.5;
    if (slim) {
      EXPECT_GT(f.height, f.width) << c.what;
    }
    // The swim cycle moves: for fish the bottom rows (the tail end), for the others anywhere.
    auto rowsDiffer = [&](const Image& a, const Image& b, int y0, int y1) {
      a.flush();
      b.flush();
      long diff = 0;
      for (int y = y0; y < y1; ++y)
        for (int x = 0; x < a.width(); ++x) diff += ((a.row(y)[x] >> 24) != (b.row(y)[x] >> 24));
      return static_cast<double>(diff) / ((y1 - y0) * a.width());
    };
    int h = f.height;
    int from = slim ? h * 3 / 4 : 0;
    double most = 0;
    for (const Image& b : f.frames) most = std::max(most, rowsDiffer(f.frames[0], b, from, h));
    EXPECT_GT(most, 0.02) << c.what << ": no visible swimming";
  }
}

TEST(FishModel, SizeGrowsWithTheKindsValue) {
  // Kinds are numbered by value: a richer fish is never much smaller than a cheaper one.
  double previous = 0;
  for (int kind = 0; kind <= 23; ++kind) {
    FishLook look = kindLook(kind, 1);
    double length = look.length;
    EXPECT_GT(length, previous * 0.8) << "kind " << kind;
    previous = std::max(previous, length);
  }
  EXPECT_GE(kindLook(0, 1).length, 30);
  EXPECT_LE(kindLook(23, 1).length, 260);
  // A boss covers more of the water than the richest ordinary fish, whatever its shape.
  FishFrames richest = drawFish(kindLook(23, 1), 1);
  for (int kind = 24; kind <= 45; ++kind) {
    FishFrames boss = drawFish(bossLook(kind), 1);
    EXPECT_GT(boss.bodyW * boss.bodyH, richest.bodyW * richest.bodyH) << "boss " << kind;
  }
}

}  // namespace
}  // namespace art
