// The fish: swim frames of every kind for every room, the boss sheets, and the
// fish-information tables whose collision circles follow the drawn bodies.
#include "families/fish_kinds.h"
#include "families/registry.h"
#include "families/sheets.h"
#include "families/ui_sheets.h"
#include "families/species.h"
#include "toolkit/names.h"
#include "toolkit/plist_doc.h"
#include "toolkit/draw.h"
#include "toolkit/sheet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace art {

namespace {

// Fish sprite-sheet pairs of each room package (rooms 1 .. 12).
constexpr int kSheetsPerRoom[13] = {0, 1, 1, 1, 1, 1, 2, 2, 1, 1, 2, 2, 3};
constexpr const char* kFrameDelay = "0.1";
constexpr double kCardFishSide = 220 * 0.765;

std::string num(double v) {
  char buf[32];
  if (v == std::floor(v)) std::snprintf(buf, sizeof buf, "%d", static_cast<int>(v));
  else std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

// Where a room's sheets and table live: rooms 1 .. 3 in the resources ("BSscene" numbers 2 .. 4,
// also used by the match rooms), rooms 4 .. 12 in their packages.
SheetRef roomSheet(int room, int index) {
  if (room <= 3) return resourceSheet(numbered("BSscene/BSscene%dfishlist%d.plist", room + 1, index));
  return {Place::package(room), numbered("scene%dfishlist%d.plist", room, index)};
}

void writeFishInfo(Workshop& ws, int room, const std::map<int, FishFrames>& drawn) {
  PlistPtr root = newDict();
  plist_t d = root.get();
  putString(d, "fish_frame_delay", kFrameDelay);
  for (const auto& [kind, f] : drawn) {
    putString(d, numbered("fish_%d_num", kind), num(static_cast<double>(f.frames.size())));
    putString(d, numbered("QuanNum%d", kind), num(static_cast<double>(f.circles.size())));
    for (size_t i = 0; i < f.circles.size(); ++i) {
      int n = static_cast<int>(i) + 1;
      putString(d, numbered("Dian%dx%d", kind, n), num(f.circles[i].x));
      putString(d, numbered("Dian%dy%d", kind, n), num(f.circles[i].y));
      putString(d, numbered("Radius%d_%d", kind, n), num(f.circles[i].r));
    }
    putString(d, numbered("weight%d", kind), num(std::round(f.bodyW)));
    putString(d, numbered("height%d", kind), num(std::round(f.bodyH)));
  }
  std::string xml = toXml(d);
  if (room <= 3) ws.addBytes(Place::resources(), numbered("BSscene/BSscene%dfishinfo.plist", room + 1), xml);
  else ws.addBytes(Place::package(room), numbered("scene%dfishinfo.plist", room), xml);
}

void drawRoom(Workshop& ws, int room) {
  std::map<int, FishFrames> drawn;
  for (int kind : roomFishKinds()) drawn[kind] = drawFish(kindLook(kind, room), kindFrameCount(kind));
  // Spread the kinds over the room's sheets by picture area, biggest first, each kind whole.
  int sheets = kSheetsPerRoom[room];
  std::vector<long long> load(static_cast<size_t>(sheets), 0);
  std::vector<std::pair<long long, int>> bySize;
  for (const auto& [kind, f] : drawn)
    bySize.emplace_back(static_cast<long long>(f.width) * f.height * static_cast<long long>(f.frames.size()), kind);
  std::sort(bySize.rbegin(), bySize.rend());
  for (const auto& [area, kind] : bySize) {
    size_t target = static_cast<size_t>(std::min_element(load.begin(), load.end()) - load.begin());
    load[target] += area;
    FishFrames& f = drawn[kind];
    for (size_t i = 0; i < f.frames.size(); ++i)
      ws.addFrame(roomSheet(room, static_cast<int>(target) + 1), numbered("fish_%d_%d.png", kind, static_cast<int>(i)),
                  std::move(f.frames[i]));
  }
  writeFishInfo(ws, room, drawn);
}

// The kinds on the hall's twelve room cards: 2n + 21 for room n, room 8 showing kind 38.
bool isCardKind(int kind) { return kind == 38 || (kind >= 23 && kind <= 45 && kind % 2 == 1 && kind != 37); }

// The card's copy of a boss frame, at the size the centred card shows it: the hall fits the
// fish into 220 units on a card drawn at 0.765. The hall draws its cards from these, so it never decodes the two boss sheets (8 million
// texels, more than half of its first frame) for twelve small fish.
void addCardFrame(Workshop& ws, int kind, int frame, const Image& boss) {
  const double fit = std::min(1.0, kCardFishSide / std::max(boss.width(), boss.height()));
  const int w = std::max(1, static_cast<int>(std::lround(boss.width() * fit)));
  const int h = std::max(1, static_cast<int>(std::lround(boss.height() * fit)));
  ws.addFrame(kGameHall1, numbered("hall_card_fish_%d_%d.png", kind, frame), scaled(boss, w, h));
}

// Boss-sheet fish: "fish_%d_0 (%d).png"; their counts and circles belong to "gameinfo.plist"
// (frame counts by hall decoration number kind - 21, circles by appearance number kind + 40).
// Both boss sheets are loaded together, so the kinds are spread over them by picture area
// (the larger bosses alternate), keeping each within the texture limit.
void drawBossKinds(Workshop& ws) {
  std::map<int, FishFrames> drawn;
  for (int kind : bossSheetKinds()) drawn[kind] = drawFish(bossLook(kind), bossFrameCount(kind));
  std::vector<std::pair<long long, int>> bySize;
  for (const auto& [kind, f] : drawn) {
    long long area = 0;
    for (const Image& img : f.frames) {
      Rect r = opaqueBounds(img);
      area += static_cast<long long>(r.w) * r.h;
    }
    bySize.emplace_back(area, kind);
  }
  std::sort(bySize.rbegin(), bySize.rend());
  long long load[2] = {0, 0};
  for (const auto& [area, kind] : bySize) {
    int target = load[0] <= load[1] ? 0 : 1;
    load[target] += area;
    FishFrames& f = drawn[kind];
    SheetRef sheet = resourceSheet(target == 0 ? "boss/bossfishlist1.plist" : "boss/bossfishlist2.plist");
    for (size_t i = 0; i < f.frames.size(); ++i) {
      if (isCardKind(kind)) addCardFrame(ws, kind, static_cast<int>(i) + 1, f.frames[i]);
      ws.addFrame(sheet, numbered("fish_%d_0 (%d).png", kind, static_cast<int>(i) + 1), std::move(f.frames[i]));
    }
    ws.addGameInfo(numbered("hall_boss_%d_num", kind - 21), num(static_cast<double>(f.frames.size())));
    if (kind < 24) continue;
    int id = kind + 40;
    ws.addGameInfo(numbered("QuanNum%d", id), num(static_cast<double>(f.circles.size())));
    for (size_t i = 0; i < f.circles.size(); ++i) {
      int n = static_cast<int>(i) + 1;
      ws.addGameInfo(numbered("Dian%dx%d", id, n), num(f.circles[i].x));
      ws.addGameInfo(numbered("Dian%dy%d", id, n), num(f.circles[i].y));
      ws.addGameInfo(numbered("Radius%d_%d", id, n), num(f.circles[i].r));
    }
    ws.addGameInfo(numbered("weight%d", id), num(std::round(f.bodyW)));
    ws.addGameInfo(numbered("height%d", id), num(std::round(f.bodyH)));
  }
}

}  // namespace

void family_fish(Workshop& ws) {
  // The encyclopedia's names come from the same list the pictures are drawn from.
  for (int kind = 0; kind < kEncyclopediaKinds; ++kind) ws.addGameInfo(numbered("fish_baike_%d_name", kind), speciesOf(kind).name);
  for (int room = 1; room <= 12; ++room) ws.spawn(numbered("fish of room %d", room), [room](Workshop& w) { drawRoom(w, room); });
  ws.spawn("boss fish", drawBossKinds);
}

}  // namespace art
