// Checks the generated product data: every name of the art manifest exists, and the pieces that
// the game combines agree with each other (sheets and textures, fish tables and fish frames,
// character maps and their cell sizes, boss frame counts and the gameinfo keys).
#include "toolkit/files.h"
#include "toolkit/manifest.h"
#include "toolkit/plist_doc.h"
#include "toolkit/zip_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>

namespace art {
namespace {

const fs::path kResources = ART_TEST_RESOURCES;
const fs::path kPackages = ART_TEST_PACKAGES;
const fs::path kManifest = ART_TEST_MANIFEST;
const fs::path kGameInfoFragment = ART_TEST_GAMEINFO_FRAGMENT;

std::string fmt(const char* pattern, int a, int b = 0) {
  char buf[96];
  std::snprintf(buf, sizeof buf, pattern, a, b);
  return buf;
}

int64_t intOf(plist_t dict, const char* key) {
  uint64_t v = 0;
  plist_t n = dictItem(dict, key);
  if (n && plist_get_node_type(n) == PLIST_UINT) plist_get_uint_val(n, &v);
  return static_cast<int64_t>(v);
}

// Width and height from a PNG header; false when the bytes are not a PNG.
bool pngSize(const std::string& bytes, int& w, int& h) {
  if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return false;
  auto be = [&](size_t at) {
    return (static_cast<unsigned char>(bytes[at]) << 24) | (static_cast<unsigned char>(bytes[at + 1]) << 16) |
           (static_cast<unsigned char>(bytes[at + 2]) << 8) | static_cast<unsigned char>(bytes[at + 3]);
  };
  w = static_cast<int>(be(16));
  h = static_cast<int>(be(20));
  return true;
}

// A file of a room's data: rooms 1 .. 3 (and the match rooms) in the resources, 4 .. 12 in packages.
struct RoomFiles {
  int room;
  bool read(const std::string& resourceName, const std::string& memberName, std::string& bytes) const {
    if (room <= 3) return readBytes(kResources / resourceName, bytes);
    return readZipMember(kPackages / fmt("scene%d.zip", room), memberName, bytes);
  }
};

constexpr int kSheetsPerRoom[13] = {0, 1, 1, 1, 1, 1, 2, 2, 1, 1, 2, 2, 3};

TEST(GeneratedArt, HoldsEveryNameOfTheManifest) {
  std::vector<std::string> names;
  std::string error;
  ASSERT_TRUE(readNameList(kManifest, names, error)) << error;
  ASSERT_GT(names.size(), 500u);
  OutputIndex index;
  index.addResources(kResources);
  index.addPackages(kPackages);
  std::vector<std::string> missing = missingNames(names, index);
  std::string list;
  for (size_t i = 0; i < missing.size() && i < 40; ++i) list += "\n  " + missing[i];
  EXPECT_TRUE(missing.empty()) << missing.size() << " names missing:" << list;
}

TEST(GeneratedArt, SheetsPointAtTexturesThatHoldTheirFrames) {
  int sheets = 0;
  for (const auto& entry : fs::recursive_directory_iterator(kResources)) {
    if (entry.path().extension() != ".plist") continue;
    std::string bytes;
    ASSERT_TRUE(readBytes(entry.path(), bytes));
    PlistPtr root = parsePlist(bytes);
    plist_t frames = dictItem(root.get(), "frames");
    if (!frames) continue;  // particle files and tables
    ++sheets;
    plist_t meta = dictItem(root.get(), "meta");
    std::string texture = stringValue(dictItem(meta, "texture"));
    std::string png;
    ASSERT_TRUE(readBytes(entry.path().parent_path() / texture, png)) << entry.path() << " -> " << texture;
    int w = 0, h = 0;
    ASSERT_TRUE(pngSize(png, w, h)) << texture;
    EXPECT_EQ(intOf(meta, "width"), w) << texture;
    EXPECT_EQ(intOf(meta, "height"), h) << texture;
    EXPECT_LE(std::max(w, h), 4096) << texture;
    for (const std::string& name : dictKeys(frames)) {
      plist_t f = dictItem(frames, name);
      int64_t x = intOf(f, "x"), y = intOf(f, "y"), fw = intOf(f, "w"), fh = intOf(f, "h");
      EXPECT_TRUE(fw > 0 && fh > 0 && x + fw <= w && y + fh <= h) << entry.path().filename() << ": " << name;
      EXPECT_GE(intOf(f, "sourceW"), fw) << name;
      EXPECT_GE(intOf(f, "sourceH"), fh) << name;
    }
  }
  EXPECT_GE(sheets, 13);
}

TEST(GeneratedArt, FishTablesMatchTheFishFramesOfEachRoom) {
  for (int room = 1; room <= 12; ++room) {
    RoomFiles files{room};
    std::map<std::string, plist_t> frames;
    std::vector<PlistPtr> keep;
    for (int k = 1; k <= kSheetsPerRoom[room]; ++k) {
      std::string bytes;
      ASSERT_TRUE(files.read(fmt("BSscene/BSscene%dfishlist%d.plist", room + 1, k), fmt("scene%dfishlist%d.plist", room, k), bytes))
          << "room " << room << " sheet " << k;
      keep.push_back(parsePlist(bytes));
      plist_t f = dictItem(keep.back().get(), "frames");
      for (const std::string& name : dictKeys(f)) frames[name] = dictItem(f, name);
    }
    std::string bytes;
    ASSERT_TRUE(files.read(fmt("BSscene/BSscene%dfishinfo.plist", room + 1), fmt("scene%dfishinfo.plist", room), bytes));
    PlistPtr table = parsePlist(bytes);
    // Numbers are decimal texts, as the game reads them.
    auto number = [&](const std::string& key) { return std::atof(stringValue(dictItem(table.get(), key)).c_str()); };
    EXPECT_GT(number("fish_frame_delay"), 0.0) << "room " << room;
    for (int kind = 0; kind <= 23; ++kind) {
      int n = static_cast<int>(number(fmt("fish_%d_num", kind)));
      ASSERT_GE(n, 2) << "room " << room << " kind " << kind;
      for (int i = 0; i < n; ++i) EXPECT_TRUE(frames.count(fmt("fish_%d_%d.png", kind, i))) << "room " << room << " kind " << kind << " frame " << i;
      EXPECT_FALSE(frames.count(fmt("fish_%d_%d.png", kind, n))) << "room " << room << " kind " << kind << ": more frames than the table says";
      plist_t first = frames[fmt("fish_%d_0.png", kind)];
      double sw = static_cast<double>(intOf(first, "sourceW")), sh = static_cast<double>(intOf(first, "sourceH"));
      int circles = static_cast<int>(number(fmt("QuanNum%d", kind)));
      EXPECT_GE(circles, 1) << "room " << room << " kind " << kind;
      for (int c = 1; c <= circles; ++c) {
        double x = number(fmt("Dian%dx%d", kind, c)), y = number(fmt("Dian%dy%d", kind, c)), r = number(fmt("Radius%d_%d", kind, c));
        EXPECT_TRUE(r > 0 && x > 0 && x < sw && y > 0 && y < sh) << "room " << room << " kind " << kind << " circle " << c;
      }
      EXPECT_GT(number(fmt("weight%d", kind)), 0) << "room " << room << " kind " << kind;
      EXPECT_GT(number(fmt("height%d", kind)), 0) << "room " << room << " kind " << kind;
    }
  }
}

TEST(GeneratedArt, CharacterMapsHaveTheCellsTheGameCutsThemInto) {
  struct Case {
    const char* file;
    int cellW, cellH;
  };
  const Case cases[] = {{"img/fengshunum.png", 11, 17}, {"img/hall_huangjinzi.png", 34, 41}, {"img/goldword.png", 36, 44},
                        {"img/bfishnum.png", 35, 57},   {"img/smallfont.png", 8, 13},         {"img/lvupnum.png", 25, 30}};
  for (const Case& c : cases) {
    std::string png;
    ASSERT_TRUE(readBytes(kResources / c.file, png)) << c.file;
    int w = 0, h = 0;
    ASSERT_TRUE(pngSize(png, w, h)) << c.file;
    EXPECT_EQ(h, c.cellH) << c.file;
    EXPECT_EQ(w % c.cellW, 0) << c.file;
    EXPECT_GE(w / c.cellW, 10) << c.file << ": the ten digits from '0'";
  }
}

TEST(GeneratedArt, BossFramesAgreeWithTheGameinfoKeysTheyNeed) {
  std::set<std::string> frames;
  for (const char* sheet : {"boss/bossfishlist1.plist", "boss/bossfishlist2.plist"}) {
    std::string bytes;
    ASSERT_TRUE(readBytes(kResources / sheet, bytes)) << sheet;
    PlistPtr root = parsePlist(bytes);
    for (const std::string& name : dictKeys(dictItem(root.get(), "frames"))) frames.insert(name);
  }
  std::string bytes;
  ASSERT_TRUE(readBytes(kGameInfoFragment, bytes));
  PlistPtr keys = parsePlist(bytes);
  auto number = [&](const std::string& key) { return std::atoi(stringValue(dictItem(keys.get(), key)).c_str()); };
  for (int kind = 22; kind <= 45; ++kind) {
    int n = number(fmt("hall_boss_%d_num", kind - 21));
    ASSERT_GE(n, 2) << "kind " << kind;
    for (int i = 1; i <= n; ++i) EXPECT_TRUE(frames.count(fmt("fish_%d_0 (%d).png", kind, i))) << kind << " frame " << i;
    EXPECT_FALSE(frames.count(fmt("fish_%d_0 (%d).png", kind, n + 1))) << kind;
    if (kind >= 24) {
      EXPECT_GE(number(fmt("QuanNum%d", kind + 40)), 1) << "appearance " << kind + 40;
    }
  }
}

}  // namespace
}  // namespace art
