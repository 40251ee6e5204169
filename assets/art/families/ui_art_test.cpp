// Checks the generated user-interface pictures (their names and character maps are checked
// with the rest of the art): each frame lies in a sheet that is loaded before the screen that
// shows it, nine-slice frames can take their cap insets, the avatars differ.
#include "toolkit/files.h"
#include "toolkit/image.h"
#include "toolkit/names.h"
#include "toolkit/plist_doc.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace art {
namespace {

const fs::path kResources = ART_TEST_RESOURCES;

int64_t intOf(plist_t dict, const char* key) { return intValue(dictItem(dict, key)); }

struct FrameInfo {
  std::string sheet;  // resources-relative plist
  int x = 0, y = 0, w = 0, h = 0, sourceW = 0, sourceH = 0;
};

// Every frame of every sheet of the resources, by name (the last sheet wins on a clash, which
// the generator refuses anyway).
const std::map<std::string, FrameInfo>& resourceFrames() {
  static const std::map<std::string, FrameInfo> frames = [] {
    std::map<std::string, FrameInfo> out;
    for (const auto& entry : fs::recursive_directory_iterator(kResources)) {
      if (entry.path().extension() != ".plist") continue;
      std::string bytes;
      if (!readBytes(entry.path(), bytes)) continue;
      PlistPtr root = parsePlist(bytes);
      plist_t list = dictItem(root.get(), "frames");
      if (!list) continue;
      std::string sheet = fs::relative(entry.path(), kResources).generic_string();
      for (const std::string& name : dictKeys(list)) {
        plist_t f = dictItem(list, name);
        out[name] = {sheet,
                     static_cast<int>(intOf(f, "x")),
                     static_cast<int>(intOf(f, "y")),
                     static_cast<int>(intOf(f, "w")),
                     static_cast<int>(intOf(f, "h")),
                     static_cast<int>(intOf(f, "sourceW")),
                     static_cast<int>(intOf(f, "sourceH"))};
      }
    }
    return out;
  }();
  return frames;
}

// Where a frame may live follows from when its sheet is loaded and released: animations built
// at start-up need the start-up sheets; pictures of windows that also open in the fishing scene
// must not be in the hall's own sheet, which is released when a room is entered.
TEST(GeneratedUiArt, FramesLieInSheetsLoadedBeforeTheyAreShown) {
  const std::set<std::string> startUp = {"common/commons0.plist", "common/commons1.plist", "common/noyasuo.plist",
                                         "boss/bossfishlist1.plist", "boss/bossfishlist2.plist"};
  std::set<std::string> inRooms = startUp;
  inRooms.insert("common/commons2.plist");
  std::set<std::string> title = startUp;
  title.insert("gameHall/gameHall1.plist");
  std::set<std::string> hall = inRooms;
  for (const char* s : {"gameHall/gameHall1.plist", "gameHall/gameHall2.plist", "gameHall/gameHall3.plist"}) hall.insert(s);

  struct Group {
    const char* when;
    std::set<std::string> sheets;
    std::vector<std::string> frames;
  };
  std::vector<Group> groups = {
      {"built at start-up", startUp, {"hall_menu_shezhi_1.png", "hall_menu_shezhi_3.png"}},
      {"shown by the title screen as it opens", title, {"game_begin_dj.png", "game_begin_bs.png", "hall_bolang.png", "hall_jiaoshi.png"}},
      {"opened in the fishing scene too", inRooms,
       {"bs_kuang.png", "bs_kuang1.png", "hall_menu_X.png", "hall_menu_X_d.png", "XR_qd.png", "gongxi_chibang.png", "gongxizi.png",
        "gongxi_title1.png", "tishikq.png", "loadingQQ.png", "loadingWZ.png", "kefu_title.png", "yulei_title.png", "renwukuang1.png",
        "mission_suc_BG.png", "mission_suc_jinbi.png", "BG_biaoqian.png", "lock.png", "faguang.png", "shop_diguang.png",
        "beilv_title.png", "lingjiang_title.png", "zaixianlj_1.png", "zaixianlj_lq1.png", "zaixianlj_lq3.png",
        "hall_menu_shengyin_k.png", "hall_menu_shengyin_g_d.png", "manquan.png", "vip_gj.png", "bs_txfont.png", "hall_bisai.png",
        "hall_ssxx_bg.png", "timekuang1.png", "maohaokq.png", "bs_wodepaiming.png", "bs_jifenban1.png", "bs_one_min.png",
        "Matchover.png", "Match_henyihan.png", "Match_jixu.png", "rewardbg1.png", "rewardbg2.png", "Rankredsidai.png",
        "vip_js_bg.png", "vip_js_vip.png", "VIP_dayR.png", "vip_gongxi.png"}},
      {"built by the title screen's loading frames", hall,
       {"HB_paodeng1.png", "HB_paodeng2.png", "hall_ssxx_5.png", "lock_dh_8.png", "hall_jineng6.png", "hall_jiesuo6.png",
        "hall_tiaozhan6.png", "bs_jt_4.png"}},
  };
  for (int i = 1; i <= 10; ++i) groups[0].frames.push_back(numbered("hall_fish_ce_1_%d.png", i));
  for (int i = 1; i <= 61; ++i) groups[0].frames.push_back(numbered("hall_fish_shang_1 (%d).png", i));
  for (int i = 1; i <= 8; ++i) groups[2].frames.push_back(numbered("tou%d.png", i));
  for (int i = 1; i <= 3; ++i) {
    for (const char* p : {"RankYuan%d.png", "Rankchibang%d.png", "Ranknum%d.png", "Rankstar%d.png", "Match_xguang_%d.png"})
      groups[2].frames.push_back(numbered(p, i));
  }
  for (int i = 1; i <= 12; ++i) groups[3].frames.push_back(numbered("hall_shuicao_%d.png", i));

  const auto& frames = resourceFrames();
  for (const Group& g : groups) {
    for (const std::string& name : g.frames) {
      auto it = frames.find(name);
      ASSERT_NE(it, frames.end()) << name << " (" << g.when << ") is in no sheet";
      EXPECT_TRUE(g.sheets.count(it->second.sheet)) << name << " (" << g.when << ") lies in " << it->second.sheet;
    }
  }
}

// A nine-slice frame must be larger than every cap-inset rectangle it is cut with, and keep its
// full size (no trimmed margin), so that the insets fall on the border that was drawn.
TEST(GeneratedUiArt, NineSliceFramesTakeTheirCapInsets) {
  struct Case {
    const char* frame;
    int x, y, w, h;  // cap insets: left, top border and the stretchable centre
  };
  const Case cases[] = {
      {"bs_kuang.png", 95, 95, 10, 10},   // message dialog
      {"bs_kuang.png", 50, 50, 50, 50},   // mail and help windows
      {"bs_kuang.png", 99, 99, 20, 20},   // unlock and online-reward windows
      {"bs_kuang1.png", 99, 99, 20, 20},  // fish guide
      {"hall_yahei.png", 3, 3, 3, 327},   // the hall's dark band
      {"mission_suc_BG.png", 0, 0, 0, 0},
      {"exp_lv0.png", 0, 0, 0, 0},
      {"exp_lv4.png", 0, 0, 0, 0},
  };
  const auto& frames = resourceFrames();
  for (const Case& c : cases) {
    auto it = frames.find(c.frame);
    ASSERT_NE(it, frames.end()) << c.frame;
    const FrameInfo& f = it->second;
    EXPECT_EQ(f.w, f.sourceW) << c.frame << " is trimmed";
    EXPECT_EQ(f.h, f.sourceH) << c.frame << " is trimmed";
    EXPECT_LT(c.x + c.w, f.sourceW) << c.frame << ": no right border left";
    EXPECT_LT(c.y + c.h, f.sourceH) << c.frame << ": no bottom border left";
  }
}

// The eight avatars are told apart at a glance: no two have about the same colours.
TEST(GeneratedUiArt, AvatarsAreEightDifferentPictures) {
  const auto& frames = resourceFrames();
  auto it = frames.find("tou1.png");
  ASSERT_NE(it, frames.end());
  fs::path texture = kResources / it->second.sheet;
  texture.replace_extension(".png");
  Image sheet = Image::adopt(cairo_image_surface_create_from_png(texture.c_str()));
  ASSERT_FALSE(sheet.empty()) << texture;
  sheet.flush();
  // Mean colour of each avatar, channel by channel.
  std::vector<std::array<double, 3>> means;
  for (int n = 1; n <= 8; ++n) {
    auto f = frames.find(numbered("tou%d.png", n));
    ASSERT_NE(f, frames.end()) << n;
    ASSERT_EQ(f->second.sheet, it->second.sheet) << "avatars share one sheet";
    std::array<double, 3> sum{0, 0, 0};
    double count = 0;
    for (int y = f->second.y; y < f->second.y + f->second.h; ++y) {
      const uint32_t* row = sheet.row(y);
      for (int x = f->second.x; x < f->second.x + f->second.w; ++x) {
        if ((row[x] >> 24) < 250) continue;
        sum[0] += (row[x] >> 16) & 0xff;
        sum[1] += (row[x] >> 8) & 0xff;
        sum[2] += row[x] & 0xff;
        count += 1;
      }
    }
    ASSERT_GT(count, 0) << n;
    means.push_back({sum[0] / count, sum[1] / count, sum[2] / count});
  }
  for (size_t a = 0; a < means.size(); ++a) {
    for (size_t b = a + 1; b < means.size(); ++b) {
      double d = 0;
      for (int c = 0; c < 3; ++c) d += std::abs(means[a][c] - means[b][c]);
      EXPECT_GT(d, 20) << "tou" << a + 1 << " and tou" << b + 1 << " look alike";
    }
  }
}

}  // namespace
}  // namespace art
