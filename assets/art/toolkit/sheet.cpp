/*
 * Turns a set of named pictures into one texture and the list that tells where each picture went.
 * Frames are put in name order, cut to their visible box, packed as bare sizes, and then copied to
 * the places the packer returned. The packer tries many bin widths and placing orders and keeps
 * the cheapest result. The frame list is written last, from the finished sheet, and records the
 * offsets needed to put a trimmed frame back where it sat in its source picture.
 */
#include "toolkit/sheet.h"

#include "toolkit/draw.h"
#include "toolkit/plist_doc.h"

#include <algorithm>
#include <climits>
#include <numeric>

namespace art {

Rect opaqueBounds(const Image& image) {
  int w = image.width(), h = image.height();
  // The bounds start inside out, so the first visible pixel sets all four, and maxX still at -1
  // means that none was found.
  int minX = w, minY = h, maxX = -1, maxY = -1;
  image.flush();
  for (int y = 0; y < h; ++y) {
    const uint32_t* row = image.row(y);
    for (int x = 0; x < w; ++x) {
      if ((row[x] >> 24) == 0) continue;
      minX = std::min(minX, x);
      maxX = std::max(maxX, x);
      minY = std::min(minY, y);
      maxY = std::max(maxY, y);
    }
  }
  if (maxX < 0) return {w / 2, h / 2, 1, 1};
  return {minX, minY, maxX - minX + 1, maxY - minY + 1};
}

namespace {

// A level stretch of the skyline: y is the first free row below what is already placed. The
// segments run from left to right and cover the bin's whole width without gaps.
struct Segment {
  int x, y, w;
};

// Packs into a bin of the given width; the height grows as needed. Returns the height used,
// or INT_MAX when a rectangle is wider than the bin.
int skylinePack(const std::vector<std::pair<int, int>>& sizes, const std::vector<size_t>& order, int binWidth,
                std::vector<Rect>& places) {
  std::vector<Segment> sky{{0, 0, binWidth}};
  int used = 0;
  for (size_t idx : order) {
    int w = sizes[idx].first, h = sizes[idx].second;
    if (w > binWidth) return INT_MAX;
    int bestTop = INT_MAX, bestX = 0, bestY = 0;
    size_t bestI = 0;
    // Tries the left end of each segment and keeps the place whose bottom edge is nearest the top.
    // The strict comparison below leaves ties to the leftmost place.
    for (size_t i = 0; i < sky.size(); ++i) {
      int x = sky[i].x;
      // Segments are sorted by x, so once one starts too far right, the later ones do too.
      if (x + w > binWidth) break;
      int y = 0, covered = 0;
      for (size_t j = i; j < sky.size() && covered < w; ++j) {
        // The rectangle must clear the deepest segment it spans. Over levels 20 and 0 it lies at y
        // = 20, and the gap under the lower level is given up.
        y = std::max(y, sky[j].y);
        covered = sky[j].x + sky[j].w - x;
      }
      if (y + h < bestTop) {
        bestTop = y + h;
        bestX = x;
        bestY = y;
        bestI = i;
      }
    }
    places[idx] = {bestX, bestY, w, h};
    used = std::max(used, bestTop);
    // Raise the skyline over [bestX, bestX + w).
    Segment added{bestX, bestTop, w};
    // Rebuilds the skyline: the part to the left stays, the new edge follows, and covered segments
    // vanish or keep just their right remainder. Placing 30 x 20 in an empty bin 100 wide leaves
    // (0, 20, 30) and (30, 0, 70).
    std::vector<Segment> next(sky.begin(), sky.begin() + static_cast<long>(bestI));
    next.push_back(added);
    for (size_t j = bestI; j < sky.size(); ++j) {
      int end = sky[j].x + sky[j].w;
      if (end <= bestX + w) continue;
      int start = std::max(sky[j].x, bestX + w);
      next.push_back({start, sky[j].y, end - start});
    }
    sky.clear();
    for (const Segment& s : next) {
      // Neighbours at the same level are joined, so that a wide rectangle can find the whole
      // stretch as one starting point.
      if (!sky.empty() && sky.back().y == s.y) sky.back().w += s.w;
      else sky.push_back(s);
    }
  }
  return used;
}

}  // namespace

// Padding is added to the right and bottom of each size, so the bin may be maxSide + padding wide
// and high: the padding of the last column and row falls outside the texture and is cut off again.
std::optional<Packing> packRects(const std::vector<std::pair<int, int>>& sizes, int padding, int maxSide) {
  std::vector<std::pair<int, int>> padded;
  int widest = 1;
  long long area = 0;
  for (auto [w, h] : sizes) {
    padded.emplace_back(w + padding, h + padding);
    widest = std::max(widest, w + padding);
    area += static_cast<long long>(w + padding) * (h + padding);
  }
  // A few orders of placing (tallest, widest, largest first) over many bin widths: the best
  // packing of any of them wins.
  std::vector<std::vector<size_t>> orders;
  for (int by = 0; by < 3; ++by) {
    std::vector<size_t> order(sizes.size());
    std::iota(order.begin(), order.end(), 0);
    auto key = [&](size_t i) {
      auto [w, h] = padded[i];
      return by == 0 ? std::make_pair<long long, long long>(h, w) : by == 1 ? std::make_pair<long long, long long>(w, h)
                                                                            : std::make_pair<long long, long long>(static_cast<long long>(w) * h, h);
    };
    // Descending, with equal keys left in input order, so the same sizes give the same packing
    // each time.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return key(a) > key(b); });
    orders.push_back(std::move(order));
  }
  std::optional<Packing> best;
  long long bestArea = LLONG_MAX;
  std::vector<int> widths;
  // With maxSide 256 and padding 2 this yields 32, 48, 64, 96, 128, 192 and 256; the full width
  // 258 is added at the end.
  for (int w = 32; w < maxSide + padding; w *= 2) {
    widths.push_back(w);
    if (w * 3 / 2 < maxSide + padding) widths.push_back(w * 3 / 2);
  }
  for (int w = 512; w < maxSide + padding; w += 64) widths.push_back(w);
  widths.push_back(maxSide + padding);
  for (const std::vector<size_t>& order : orders) {
    for (int width : widths) {
      if (width < widest) continue;
      // Skips a width that could not hold the total area even at full height, which saves a
      // useless packing run.
      if (static_cast<long long>(width) * (maxSide + padding) < area) continue;
      std::vector<Rect> places(sizes.size());
      int height = skylinePack(padded, order, width, places);
      if (height == INT_MAX || height - padding > maxSide) continue;
      // Shrink the width to what the packing really uses.
      int usedWidth = 1;
      for (const Rect& r : places) usedWidth = std::max(usedWidth, r.x + r.w);
      int texW = std::max(1, usedWidth - padding), texH = std::max(1, height - padding);
      if (texW > maxSide) continue;
      // Least area, with long thin textures (sides more than 2:1) counted as if twice as big.
      long long a = static_cast<long long>(texW) * texH;
      // A 100 x 300 texture counts as 60000 and so loses to 200 x 280 with 56000. bestArea holds
      // these weighted values, and equal ones go to the shorter longest side.
      if (std::max(texW, texH) > 2 * std::min(texW, texH)) a *= 2;
      if (!best || a < bestArea || (a == bestArea && std::max(texW, texH) < std::max(best->width, best->height))) {
        Packing p;
        p.width = texW;
        p.height = texH;
        for (size_t i = 0; i < places.size(); ++i) p.places.push_back({places[i].x, places[i].y, sizes[i].first, sizes[i].second});
        best = std::move(p);
        bestArea = a;
      }
    }
  }
  // With nothing to place, the answer is a 1 x 1 texture.
  if (sizes.empty()) return Packing{1, 1, {}};
  return best;
}

std::optional<BuiltSheet> buildSheet(const std::vector<SheetFrame>& frames, int maxSide) {
  std::vector<size_t> byName(frames.size());
  std::iota(byName.begin(), byName.end(), 0);
  // Sorting makes the sheet independent of the order the caller gave. From here on trims, sizes
  // and places share the index k of this order, and frames are reached through byName[k].
  std::sort(byName.begin(), byName.end(), [&](size_t a, size_t b) { return frames[a].name < frames[b].name; });
  std::vector<Rect> trims;
  std::vector<std::pair<int, int>> sizes;
  for (size_t i : byName) {
    Rect t = opaqueBounds(frames[i].image);
    trims.push_back(t);
    sizes.emplace_back(t.w, t.h);
  }
  constexpr int kPadding = 2;
  std::optional<Packing> packing = packRects(sizes, kPadding, maxSide);
  if (!packing) return std::nullopt;
  BuiltSheet sheet;
  sheet.texture = Image(packing->width, packing->height);
  Canvas c(sheet.texture);
  cairo_set_operator(c, CAIRO_OPERATOR_SOURCE);
  for (size_t k = 0; k < byName.size(); ++k) {
    const SheetFrame& f = frames[byName[k]];
    const Rect& t = trims[k];
    const Rect& p = packing->places[k];
    cairo_save(c);
    // The clip confines the copy to this frame's place. The picture is shifted so that the corner
    // of its trim box lands on the corner of that place.
    cairo_rectangle(c, p.x, p.y, p.w, p.h);
    cairo_clip(c);
    paste(c, f.image, p.x - t.x, p.y - t.y);
    cairo_restore(c);
    SheetEntry e;
    e.name = f.name;
    e.rect = p;
    e.sourceW = f.image.width();
    e.sourceH = f.image.height();
    // Dividing by 2.0 keeps half pixels: a box at x = 3, 5 wide, in a frame 10 wide has its centre
    // at 5.5 and gives an offset of 0.5. The y difference is reversed because the list counts
    // upwards.
    e.offsetX = (t.x + t.w / 2.0) - e.sourceW / 2.0;
    e.offsetY = e.sourceH / 2.0 - (t.y + t.h / 2.0);
    sheet.entries.push_back(std::move(e));
  }
  return sheet;
}

std::string sheetPlistXml(const BuiltSheet& sheet, const std::string& textureName) {
  PlistPtr root = newDict();
  // The nested dictionaries belong to root and are freed with it, so these plain handles need no
  // release.
  plist_t frames = putDict(root.get(), "frames");
  for (const SheetEntry& e : sheet.entries) {
    plist_t f = putDict(frames, e.name);
    putInt(f, "x", e.rect.x);
    putInt(f, "y", e.rect.y);
    putInt(f, "w", e.rect.w);
    putInt(f, "h", e.rect.h);
    putBool(f, "rotated", false);
    putReal(f, "offsetX", e.offsetX);
    putReal(f, "offsetY", e.offsetY);
    putInt(f, "sourceW", e.sourceW);
    putInt(f, "sourceH", e.sourceH);
  }
  plist_t meta = putDict(root.get(), "meta");
  putString(meta, "texture", textureName);
  putInt(meta, "width", sheet.texture.width());
  putInt(meta, "height", sheet.texture.height());
  return toXml(root.get());
}

}  // namespace art
