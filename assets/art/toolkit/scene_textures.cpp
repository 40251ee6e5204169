/*
 * Reads picture sizes straight from the file bytes, without decoding a pixel, and collects them as
 * the list of textures for one room. Names are handled in a fixed order: the shared sheets, the
 * room's own fish sheets and background, then the sorted pictures under "img". The first picture
 * that cannot be read or measured ends the run with its name in the error text, and the list then
 * holds what was added before it.
 */
#include "toolkit/scene_textures.h"

#include "toolkit/names.h"
#include "toolkit/zip_writer.h"

#include <algorithm>

namespace art {

namespace {

// Width and height from the header of a PNG, or from the frame header of a JPEG.
bool pictureSize(const std::string& b, int& w, int& h) {
  auto u8 = [&](size_t i) { return static_cast<unsigned char>(b[i]); };
  // A PNG keeps its width at byte 16 and its height at byte 20, both big-endian, so 24 bytes are
  // enough.
  if (b.size() >= 24 && b.compare(1, 3, "PNG") == 0) {
    w = static_cast<int>(u8(16) << 24 | u8(17) << 16 | u8(18) << 8 | u8(19));
    h = static_cast<int>(u8(20) << 24 | u8(21) << 16 | u8(22) << 8 | u8(23));
    return true;
  }
  if (b.size() < 4 || u8(0) != 0xFF || u8(1) != 0xD8) return false;
  // Walks the JPEG segments until a frame header turns up. The height comes before the width
  // there.
  for (size_t at = 2; at + 9 < b.size();) {
    if (u8(at) != 0xFF) return false;
    unsigned marker = u8(at + 1);
    size_t length = static_cast<size_t>(u8(at + 2) << 8 | u8(at + 3));
    // C4, C8 and CC lie in the range of the frame headers but are other kinds of segment.
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
      h = u8(at + 5) << 8 | u8(at + 6);
      w = u8(at + 7) << 8 | u8(at + 8);
      return true;
    }
    // The stored length counts its own two bytes but not the two of the marker.
    at += 2 + length;
  }
  return false;
}

// Indexed by room number, so entry 0 is filler. Room 12 reads scene12fishlist1.png to
// scene12fishlist3.png.
constexpr int kSheetsPerRoom[13] = {0, 1, 1, 1, 1, 1, 2, 2, 1, 1, 2, 2, 3};

}  // namespace

bool fishingSceneTextures(const fs::path& resources, const fs::path& packages, int room, std::vector<SceneTexture>& out,
                          std::string& error) {
  out.clear();
  auto add = [&](const std::string& name, const std::string& bytes) {
    SceneTexture t;
    t.name = name;
    if (!pictureSize(bytes, t.width, t.height)) {
      error = "cannot read the size of " + name;
      return false;
    }
    out.push_back(t);
    return true;
  };
  auto resource = [&](const std::string& name) {
    std::string bytes;
    if (!readBytes(resources / name, bytes)) {
      error = "missing " + name;
      return false;
    }
    return add(name, bytes);
  };
  // Start-up and title screen (kept), then the loading screen's sheets.
  for (const char* sheet : {"common/commons0.png", "common/commons1.png", "common/noyasuo.png", "boss/bossfishlist1.png",
                            "boss/bossfishlist2.png", "gameHall/gameHall1.png", "gameHall/gameHall2.png",
                            "common/commons2.png", "scene/bullet_comp.png", "scene/gameScene1.png", "scene/gameScene2.png",
                            "scene/gameScene3.png"})
    if (!resource(sheet)) return false;
  if (room <= 3) {
    // The fish sheet's number runs one ahead of the room: room 1 takes BSscene2fishlist1.png with
    // scene1BG.jpg.
    if (!resource(numbered("BSscene/BSscene%dfishlist1.png", room + 1)) || !resource(numbered("scene/scene%dBG.jpg", room))) return false;
  } else {
    fs::path archive = packages / numbered("scene%d.zip", room);
    std::vector<std::string> members;
    for (int k = 1; k <= kSheetsPerRoom[room]; ++k) members.push_back(numbered("scene%dfishlist%d.png", room, k));
    members.push_back(numbered("scene%dBG.jpg", room));
    for (const std::string& m : members) {
      std::string bytes;
      if (!readZipMember(archive, m, bytes)) {
        error = "missing " + m + " in " + archive.string();
        return false;
      }
      if (!add(m, bytes)) return false;
    }
  }
  std::error_code ec;
  std::vector<fs::path> small;
  for (const auto& entry : fs::directory_iterator(resources / "img", ec))
    if (entry.path().extension() == ".png") small.push_back(entry.path());
  // Directory order is unspecified; sorting gives the same list on every machine.
  std::sort(small.begin(), small.end());
  for (const fs::path& p : small)
    if (!resource("img/" + p.filename().string())) return false;
  return true;
}

}  // namespace art
