// Checks the generated product data: every name of the art manifests exists, and the pieces that
// the game combines agree with each other (sheets and textures, fish tables and fish frames,
// character maps and their cell sizes, boss frame counts and the gameinfo keys).
#include "toolkit/files.h"
#include "toolkit/image.h"
#include "toolkit/manifest.h"
#include "toolkit/names.h"
#include "toolkit/plist_doc.h"
#include "toolkit/zip_writer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>

namespace art {
namespace {

const fs::path kResources = ART_TEST_RESOURCES;
const fs::path kPackages = ART_TEST_PACKAGES;
const fs::path kManifests = fs::path(ART_TEST_MANIFEST).parent_path();
const fs::path kGameInfoFragment = ART_TEST_GAMEINFO_FRAGMENT;

int64_t intOf(plist_t dict, const char* key) { return intValue(dictItem(dict, key)); }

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
    return readZipMember(kPackages / numbered("scene%d.zip", room), memberName, bytes);
  }
};

constexpr int kSheetsPerRoom[13] = {0, 1, 1, 1, 1, 1, 2, 2, 1, 1, 2, 2, 3};

// The manifests this generator answers for: the fishing scene's names and the user interface's
// (the list of names not drawn yet is not checked).
struct Manifest {
  const char* file;
  size_t atLeast;  // a shorter list means the file was cut or not found
};

void PrintTo(const Manifest& m, std::ostream* os) { *os << m.file; }

class GeneratedArtManifest : public ::testing::TestWithParam<Manifest> {};

TEST_P(GeneratedArtManifest, HoldsEveryName) {
  std::vector<std::string> names;
  std::string error;
  ASSERT_TRUE(readNameList(kManifests / GetParam().file, names, error)) << error;
  ASSERT_GT(names.size(), GetParam().atLeast);
  OutputIndex index;
  index.addResources(kResources);
  index.addPackages(kPackages);
  std::vector<std::string> missing = missingNames(names, index);
  std::string list;
  for (size_t i = 0; i < missing.size() && i < 40; ++i) list += "\n  " + missing[i];
  EXPECT_TRUE(missing.empty()) << missing.size() << " names missing:" << list;
}

INSTANTIATE_TEST_SUITE_P(Manifests, GeneratedArtManifest, ::testing::Values(Manifest{"art.txt", 500}, Manifest{"art_ui.txt", 300}),
                         [](const ::testing::TestParamInfo<Manifest>& info) {
                           std::string name = info.param.file;
                           return name.substr(0, name.find('.'));
                         });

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
      ASSERT_TRUE(files.read(numbered("BSscene/BSscene%dfishlist%d.plist", room + 1, k), numbered("scene%dfishlist%d.plist", room, k), bytes))
          << "room " << room << " sheet " << k;
      keep.push_back(parsePlist(bytes));
      plist_t f = dictItem(keep.back().get(), "frames");
      for (const std::string& name : dictKeys(f)) frames[name] = dictItem(f, name);
    }
    std::string bytes;
    ASSERT_TRUE(files.read(numbered("BSscene/BSscene%dfishinfo.plist", room + 1), numbered("scene%dfishinfo.plist", room), bytes));
    PlistPtr table = parsePlist(bytes);
    // Numbers are decimal texts, as the game reads them.
    auto number = [&](const std::string& key) { return std::atof(stringValue(dictItem(table.get(), key)).c_str()); };
    EXPECT_GT(number("fish_frame_delay"), 0.0) << "room " << room;
    for (int kind = 0; kind <= 23; ++kind) {
      int n = static_cast<int>(number(numbered("fish_%d_num", kind)));
      ASSERT_GE(n, 2) << "room " << room << " kind " << kind;
      for (int i = 0; i < n; ++i) EXPECT_TRUE(frames.count(numbered("fish_%d_%d.png", kind, i))) << "room " << room << " kind " << kind << " frame " << i;
      EXPECT_FALSE(frames.count(numbered("fish_%d_%d.png", kind, n))) << "room " << room << " kind " << kind << ": more frames than the table says";
      plist_t first = frames[numbered("fish_%d_0.png", kind)];
      double sw = static_cast<double>(intOf(first, "sourceW")), sh = static_cast<double>(intOf(first, "sourceH"));
      int circles = static_cast<int>(number(numbered("QuanNum%d", kind)));
      EXPECT_GE(circles, 1) << "room " << room << " kind " << kind;
      for (int c = 1; c <= circles; ++c) {
        double x = number(numbered("Dian%dx%d", kind, c)), y = number(numbered("Dian%dy%d", kind, c)), r = number(numbered("Radius%d_%d", kind, c));
        EXPECT_TRUE(r > 0 && x > 0 && x < sw && y > 0 && y < sh) << "room " << room << " kind " << kind << " circle " << c;
      }
      EXPECT_GT(number(numbered("weight%d", kind)), 0) << "room " << room << " kind " << kind;
      EXPECT_GT(number(numbered("height%d", kind)), 0) << "room " << room << " kind " << kind;
    }
  }
}

TEST(GeneratedArt, CharacterMapsHaveTheCellsTheGameCutsThemInto) {
  struct Case {
    const char* file;
    int cellW, cellH;
    bool justTheDigits;  // exactly the ten digits from '0'; otherwise more cells may follow
  };
  const Case cases[] = {{"img/fengshunum.png", 11, 17, false}, {"img/hall_huangjinzi.png", 34, 41, false},
                        {"img/goldword.png", 36, 44, false},   {"img/bfishnum.png", 35, 57, false},
                        {"img/smallfont.png", 8, 13, false},   {"img/lvupnum.png", 25, 30, false},
                        // the hall's and the match's maps
                        {"img/HB_word.png", 40, 61, true},     {"img/zpwenzi.png", 20, 23, true},
                        {"img/clocknum.png", 19, 31, true},    {"img/onedao9.png", 24, 32, true},
                        {"img/bluenum.png", 20, 28, true},     {"img/hall_suoxiaozi.png", 14, 20, true}};
  for (const Case& c : cases) {
    Image img = Image::adopt(cairo_image_surface_create_from_png((kResources / c.file).c_str()));
    ASSERT_FALSE(img.empty()) << c.file;
    int w = img.width(), h = img.height();
    EXPECT_EQ(h, c.cellH) << c.file;
    EXPECT_EQ(w % c.cellW, 0) << c.file;
    if (c.justTheDigits) EXPECT_EQ(w / c.cellW, 10) << c.file << ": the ten digits from '0'";
    else EXPECT_GE(w / c.cellW, 10) << c.file << ": the ten digits from '0'";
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
    int n = number(numbered("hall_boss_%d_num", kind - 21));
    ASSERT_GE(n, 2) << "kind " << kind;
    for (int i = 1; i <= n; ++i) EXPECT_TRUE(frames.count(numbered("fish_%d_0 (%d).png", kind, i))) << kind << " frame " << i;
    EXPECT_FALSE(frames.count(numbered("fish_%d_0 (%d).png", kind, n + 1))) << kind;
    if (kind >= 24) {
      EXPECT_GE(number(numbered("QuanNum%d", kind + 40)), 1) << "appearance " << kind + 40;
    }
  }
}

}  // namespace
}  // namespace art
