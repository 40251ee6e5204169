// Checks the generated product data: every name of the art manifests exists, and the pieces that
// the game combines agree with each other (sheets and textures, fish tables and fish frames,
// character maps and their cell sizes, boss frame counts and the gameinfo keys).
#include "families/species.h"
#include "toolkit/charmap_readers.h"
#include "toolkit/files.h"
#include "toolkit/image.h"
#include "toolkit/manifest.h"
#include "toolkit/names.h"
#include "toolkit/plist_doc.h"
#include "toolkit/scene_textures.h"
#include "toolkit/text.h"
#include "toolkit/zip_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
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
    EXPECT_LE(std::max(w, h), 2048) << texture << ": larger than many graphics drivers take";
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

// What the fishing scene holds in texture memory, in every room: within a budget that leaves
// room on small devices, and no texture beyond what many graphics drivers take.
TEST(GeneratedArt, TheFishingSceneTexturesFitTheirBudget) {
  for (int room = 1; room <= 12; ++room) {
    std::vector<SceneTexture> list;
    std::string error;
    ASSERT_TRUE(fishingSceneTextures(kResources, kPackages, room, list, error)) << "room " << room << ": " << error;
    long long total = 0;
    for (const SceneTexture& t : list) {
      total += t.decodedBytes();
      EXPECT_LE(std::max(t.width, t.height), 2048) << t.name;
    }
    EXPECT_LE(total, 160LL << 20) << "room " << room << " holds " << total / 1048576.0 << " MB of textures";
  }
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

// A digit picture reduced to a small grid of ink over the ink's box, so that glyphs of any
// size and colour compare by shape. The ink of a character map is its fill: the outline is
// darker and would merge a glyph into a blob, so a pixel counts by how much lighter than the
// cell's darkest opaque pixel it is (plain black text counts by its alpha alone).
constexpr int kGridW = 8, kGridH = 12;
using Shape = std::array<double, kGridW * kGridH>;

struct Ink {
  const Image& img;
  int x0, w;
  double darkest = 0, lightest = 1;
  bool byLight = false;

  double at(int x, int y) const {
    if (x < 0 || y < 0 || x >= w || y >= img.height()) return 0;
    uint32_t p = img.row(y)[x0 + x];
    double a = (p >> 24) / 255.0;
    if (!byLight) return a;
    if (a < 0.5) return 0;
    double lum = (0.3 * ((p >> 16) & 255) + 0.59 * ((p >> 8) & 255) + 0.11 * (p & 255)) / 255.0 / a;
    return std::clamp((lum - darkest) / (lightest - darkest), 0.0, 1.0);
  }
};

// The shape of the ink in columns [x0, x0 + w) of an image; false when there is no ink.
bool inkShape(const Image& img, int x0, int w, bool byLight, Shape& out) {
  img.flush();
  Ink ink{img, x0, w};
  if (byLight) {
    ink.darkest = 1, ink.lightest = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < w; ++x) {
        uint32_t p = img.row(y)[x0 + x];
        double a = (p >> 24) / 255.0;
        if (a < 0.9) continue;
        double lum = (0.3 * ((p >> 16) & 255) + 0.59 * ((p >> 8) & 255) + 0.11 * (p & 255)) / 255.0 / a;
        ink.darkest = std::min(ink.darkest, lum), ink.lightest = std::max(ink.lightest, lum);
      }
    if (ink.lightest - ink.darkest < 0.2) return false;
    ink.byLight = true;
  }
  int left = w, right = -1, top = img.height(), bottom = -1;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < w; ++x)
      if (ink.at(x, y) > 0.5) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  if (right < 0) return false;
  double bw = right - left + 1, bh = bottom - top + 1;
  for (int gy = 0; gy < kGridH; ++gy)
    for (int gx = 0; gx < kGridW; ++gx) {
      // Bilinear sample at the middle of the grid cell.
      double fx = left + (gx + 0.5) * bw / kGridW - 0.5, fy = top + (gy + 0.5) * bh / kGridH - 0.5;
      int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
      double tx = fx - ix, ty = fy - iy;
      out[static_cast<size_t>(gy * kGridW + gx)] = ink.at(ix, iy) * (1 - tx) * (1 - ty) + ink.at(ix + 1, iy) * tx * (1 - ty) +
                                                   ink.at(ix, iy + 1) * (1 - tx) * ty + ink.at(ix + 1, iy + 1) * tx * ty;
    }
  return true;
}

double correlation(const Shape& a, const Shape& b) {
  double ma = 0, mb = 0;
  for (size_t i = 0; i < a.size(); ++i) ma += a[i], mb += b[i];
  ma /= static_cast<double>(a.size()), mb /= static_cast<double>(b.size());
  double ab = 0, aa = 0, bb = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    ab += (a[i] - ma) * (b[i] - mb), aa += (a[i] - ma) * (a[i] - ma), bb += (b[i] - mb) * (b[i] - mb);
  }
  return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
}

// The ten digits as plain black text in the shipped font, large.
std::array<Shape, 10> referenceDigits() {
  setFontPath((kResources / "minijianling.ttf").string());
  std::array<Shape, 10> shapes{};
  for (int d = 0; d < 10; ++d) {
    Image img(60, 80);
    {
      Canvas c(img);
      TextStyle plain;
      plain.size = 64;
      plain.top = plain.bottom = Rgba{0, 0, 0};
      plain.outlineWidth = 0;
      plain.shadowDy = 0;
      drawTextCentred(c, std::string(1, static_cast<char>('0' + d)), 30, 40, plain);
    }
    EXPECT_TRUE(inkShape(img, 0, img.width(), false, shapes[static_cast<size_t>(d)])) << d;
  }
  return shapes;
}

// Each room's water shapes its fish its own way (sizes, fins, markings, ornaments), so no two
// rooms ship the same fish, and the collision circles of each follow its own drawings.
TEST(GeneratedArt, EveryRoomShipsFishOfItsOwn) {
  std::map<std::string, int> tables, sheets;
  for (int room = 1; room <= 12; ++room) {
    RoomFiles files{room};
    std::string table, sheet;
    ASSERT_TRUE(files.read(numbered("BSscene/BSscene%dfishinfo.plist", room + 1), numbered("scene%dfishinfo.plist", room), table));
    ASSERT_TRUE(files.read(numbered("BSscene/BSscene%dfishlist1.png", room + 1), numbered("scene%dfishlist1.png", room), sheet));
    EXPECT_TRUE(tables.emplace(table, room).second) << "rooms " << tables[table] << " and " << room << " share one fish table";
    EXPECT_TRUE(sheets.emplace(sheet, room).second) << "rooms " << sheets[sheet] << " and " << room << " share one fish sheet";
  }
}

// Every character map cut as its readers cut it: cells of their size from '0'. Each of the
// first ten cells must look like its digit more than like any other digit, so a map drawn in
// other cells (its glyphs sliding across the cut) or out of order fails.
TEST(GeneratedArt, CharacterMapsShowEachDigitInTheCellItsReadersCut) {
  const std::array<Shape, 10> digits = referenceDigits();
  for (const CharMapReader& c : kCharMapReaders) {
    SCOPED_TRACE(c.file);
    Image img = Image::adopt(cairo_image_surface_create_from_png((kResources / c.file).c_str()));
    ASSERT_FALSE(img.empty());
    EXPECT_EQ(img.height(), c.cellH);
    EXPECT_EQ(img.width() % c.cellW, 0);
    if (c.justTheDigits) EXPECT_EQ(img.width() / c.cellW, 10) << "the ten digits from '0'";
    else EXPECT_GE(img.width() / c.cellW, 10) << "the ten digits from '0'";
    for (int d = 0; d < 10; ++d) {
      Shape shape{};
      ASSERT_TRUE(inkShape(img, d * c.cellW, c.cellW, true, shape)) << "cell " << d << " is empty";
      int best = 0;
      for (int e = 1; e < 10; ++e)
        if (correlation(shape, digits[static_cast<size_t>(e)]) > correlation(shape, digits[static_cast<size_t>(best)])) best = e;
      EXPECT_EQ(best, d) << "cell " << d << " looks like " << best;
    }
  }
}

// The fish encyclopedia as a player reads it: under each kind's picture the name of the
// species drawn for it, short enough for its 100-unit column at size 24 in the shipped font
// (the widest of the game's fonts), with a few units to spare between neighbours.
TEST(GeneratedArt, TheEncyclopediaNamesTheFishDrawnAndEachNameFitsItsColumn) {
  std::string bytes;
  ASSERT_TRUE(readBytes(kResources / "gameinfo.plist", bytes));
  PlistPtr table = parsePlist(bytes);
  setFontPath((kResources / "minijianling.ttf").string());
  std::set<std::string> seen;
  for (int kind = 0; kind < kEncyclopediaKinds; ++kind) {
    std::string name = stringValue(dictItem(table.get(), numbered("fish_baike_%d_name", kind).c_str()));
    EXPECT_EQ(name, speciesOf(kind).name) << "kind " << kind << " is drawn as a " << speciesOf(kind).key;
    EXPECT_FALSE(name.empty()) << "kind " << kind;
    EXPECT_TRUE(seen.insert(name).second) << "two kinds are called " << name;
    EXPECT_LE(measureText(name, 24).advance, 94.0) << name;
  }
}

// What makes a species recognisable survives every room's theme: an eel stays long and thin,
// a ray, a manta or a turtle stays broad, in the frames the rooms ship.
TEST(GeneratedArt, EveryRoomDrawsEachKindInItsSpeciesShape) {
  for (int room = 1; room <= 12; ++room) {
    RoomFiles files{room};
    std::map<std::string, std::pair<int64_t, int64_t>> sizes;
    for (int k = 1; k <= kSheetsPerRoom[room]; ++k) {
      std::string bytes;
      ASSERT_TRUE(files.read(numbered("BSscene/BSscene%dfishlist%d.plist", room + 1, k), numbered("scene%dfishlist%d.plist", room, k), bytes));
      PlistPtr root = parsePlist(bytes);
      plist_t f = dictItem(root.get(), "frames");
      for (const std::string& name : dictKeys(f)) sizes[name] = {intOf(dictItem(f, name), "w"), intOf(dictItem(f, name), "h")};
    }
    for (const Species& s : allSpecies()) {
      auto [w, h] = sizes[numbered("fish_%d_0.png", s.kind)];
      ASSERT_GT(w * h, 0) << "room " << room << " kind " << s.kind;
      double across = static_cast<double>(w) / static_cast<double>(h);  // frames face up: h is the length
      switch (s.look.body) {
        case Body::Eel: EXPECT_LT(across, 0.25) << "room " << room << ": the " << s.key << " is no longer an eel"; break;
        case Body::Ray:
        case Body::Manta:
        case Body::Turtle: EXPECT_GT(across, 0.55) << "room " << room << ": the " << s.key << " lost its breadth"; break;
        case Body::Fish: break;
      }
    }
  }
}

// A catch title names the fish it celebrates.
TEST(Species, TitlesNameTheirFishAndEveryKindIsOneSpecies) {
  std::set<std::string> keys;
  std::set<int> kinds;
  for (const Species& s : allSpecies()) {
    EXPECT_TRUE(keys.insert(s.key).second) << s.key;
    EXPECT_TRUE(kinds.insert(s.kind).second) << s.kind;
    EXPECT_EQ(s.kind < kEncyclopediaKinds, !s.name.empty()) << s.key << ": only the encyclopedia's kinds have names";
    if (s.title.empty()) continue;
    std::string upper = s.name;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_NE(s.title.find(upper), std::string::npos) << s.title << " does not name the " << s.name;
  }
  for (int kind : {21, 22}) EXPECT_FALSE(speciesOf(kind).title.empty()) << "kind " << kind << " has titles of its own";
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
