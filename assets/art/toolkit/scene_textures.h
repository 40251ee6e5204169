// The textures the fishing scene holds while it runs, with their decoded size: the sheets the
// start-up and the title screen load and never release (the hall's own sheet excepted, which
// is released when a room is entered), the sheets the loading screen adds, the room's fish
// sheets and background, and the small pictures under "img/" (character maps and bars).
#pragma once

#include "toolkit/files.h"

#include <string>
#include <vector>

namespace art {

struct SceneTexture {
  std::string name;  // as the game names it ("boss/bossfishlist1.png", "scene5fishlist1.png")
  int width = 0, height = 0;
  long long decodedBytes() const { return 4LL * width * height; }  // RGBA, 8 bits a channel
};

// The textures of room 1 .. 12, read from the generated resources and room packages; false
// with `error` set when one of them is missing or unreadable.
bool fishingSceneTextures(const fs::path& resources, const fs::path& packages, int room, std::vector<SceneTexture>& out,
                          std::string& error);

}  // namespace art
