// Sprite sheets: trimming frames to their visible pixels, packing them into one texture and
// writing the frame list.
//
// Frame list format (a plist, root dict):
//   "frames": { name: { "x","y","w","h": int   rectangle in the texture, pixels, y down
//                       "rotated": bool        always false here
//                       "offsetX","offsetY": real  centre of the trimmed rectangle relative to
//                                                  the untrimmed centre, y up
//                       "sourceW","sourceH": int   untrimmed size } }
//   "meta":   { "texture": file name beside the plist, "width","height": int }
#pragma once

#include "toolkit/image.h"

#include <optional>
#include <string>
#include <vector>

namespace art {

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Rect&) const = default;
};

// Tight box around the pixels with any alpha; a fully transparent image gives a 1 x 1 box
// in its centre (so that every frame keeps a rectangle).
Rect opaqueBounds(const Image& image);

struct Packing {
  int width = 0, height = 0;
  std::vector<Rect> places;  // one per input size, same order; w, h as given
};

// Packs rectangles (skyline, bottom-left best fit) into the smallest texture whose sides do
// not exceed maxSide, with `padding` free pixels between neighbours. Empty when they do not fit.
std::optional<Packing> packRects(const std::vector<std::pair<int, int>>& sizes, int padding, int maxSide);

struct SheetFrame {
  std::string name;
  Image image;  // untrimmed picture
};

struct SheetEntry {
  std::string name;
  Rect rect;  // in the texture
  double offsetX = 0, offsetY = 0;
  int sourceW = 0, sourceH = 0;
};

struct BuiltSheet {
  Image texture;
  std::vector<SheetEntry> entries;  // sorted by name
};

// Trims and packs the frames (names must be unique); empty when they cannot fit in maxSide.
std::optional<BuiltSheet> buildSheet(const std::vector<SheetFrame>& frames, int maxSide);
std::string sheetPlistXml(const BuiltSheet& sheet, const std::string& textureName);

}  // namespace art
