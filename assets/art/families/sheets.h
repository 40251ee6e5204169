// The sprite sheets of the application resources and where the families put their frames.
// A frame only has to be in a sheet that is loaded before the frame is used:
//   common/commons0, commons1, noyasuo, boss/*   at start-up (and commons0/1 again when a room loads)
//   common/commons2                              when the title screen leads on, and when a room loads
//   scene/bullet_comp, scene/gameScene1..3       when a room loads; released when it is left
#pragma once

#include "toolkit/workshop.h"

#include <string>

namespace art {

inline SheetRef resourceSheet(const std::string& plist) { return {Place::resources(), plist}; }

inline const SheetRef kBulletComp = resourceSheet("scene/bullet_comp.plist");  // hit sparks
inline const SheetRef kGameScene1 = resourceSheet("scene/gameScene1.plist");   // cannons, bullets, nets, station
inline const SheetRef kGameScene2 = resourceSheet("scene/gameScene2.plist");   // water, banners, rings
inline const SheetRef kGameScene3 = resourceSheet("scene/gameScene3.plist");   // catch effects, titles, guides
inline const SheetRef kCommons0 = resourceSheet("common/commons0.plist");      // coins and shared icons
inline const SheetRef kCommons1 = resourceSheet("common/commons1.plist");      // shared dialog pieces
inline const SheetRef kCommons2 = resourceSheet("common/commons2.plist");      // shared figures
inline const SheetRef kNoYaSuo = resourceSheet("common/noyasuo.plist");        // large shared pictures

}  // namespace art
