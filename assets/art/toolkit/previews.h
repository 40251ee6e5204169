// Pictures of screens the way the game composes them from the generated sheets, for looking
// at the product data before the game draws those screens itself: the fish encyclopedia of a
// room, the match's regret panel with a rank, and every character map's digits.
#pragma once

#include "toolkit/files.h"
#include "toolkit/image.h"

#include <map>
#include <string>
#include <vector>

namespace art {

// Sprite frames by name, loaded from sheets (plist and texture), as untrimmed pictures.
class FrameLibrary {
 public:
  // Adds the frames of a sheet from its frame list and texture bytes; false when unreadable.
  bool addSheet(const std::string& plistBytes, const std::string& textureBytes);
  // Every sheet of the resources, and the fish sheets of room `room` (4 .. 12: its package).
  bool addResources(const fs::path& resources);
  bool addRoomPackage(const fs::path& packages, int room);
  // The untrimmed frame; empty when unknown.
  Image frame(const std::string& name) const;

 private:
  struct Entry {
    size_t texture;
    int x, y, w, h, sourceW, sourceH;
    double offsetX, offsetY;
  };
  std::vector<Image> m_textures;
  std::map<std::string, Entry> m_frames;
};

// The fishing scene's background of a room (1 .. 12) dimmed, with the encyclopedia over it.
Image encyclopediaPreview(const fs::path& resources, const fs::path& packages, int room, std::string& error);
// The regret panel as the match shows it, over a dimmed room 1, with `rank` on it.
Image regretPreview(const fs::path& resources, const fs::path& packages, int rank, std::string& error);
// Each character map's digits 0 .. 9, cut in the cells its readers use, one row per map.
Image digitsPreview(const fs::path& resources, std::string& error);

}  // namespace art
