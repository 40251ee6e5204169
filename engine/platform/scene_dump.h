#pragma once
// The scene dump: what a player would see, as JSON, for tests and tools that check a screen
// without comparing pixels.
//
// Every visible node of the tree is one entry of "nodes", in draw order (depth first:
// children with z < 0, the node itself, then its other children); an invisible node hides
// its subtree, as in drawing. Each entry holds
//   "index"    its place in "nodes"         "parent"  the parent's index (-1 for the root)
//   "depth"    0 for the root               "class"   the C++ class (engine classes bare)
//   "tag", "z", "name" (when set)
//   "box"      {"x","y","width","height"}: the content rectangle in design units (y up),
//              as drawn now, axis-aligned
//   "opacity"  0..255 with the parents' opacity multiplied in; "color" [r, g, b] its own tint
//   "touch"    "none", "listens" (takes touches, lets them through) or "swallows"; a menu
//              item reports its menu's ("swallows" while both are enabled)
//   "at"       {"x","y"}: the anchor point in design units (where the node's position puts it)
//   "placed"   false while its position was never set (a node left where it was made)
// and by kind: "frame" and "texture" (sprites, nine-slices: the sprite-frame name and the
// picture file, relative to the resources or writable directory when it lies there), "text" (labels, character maps; labels add "font" and "size"),
// "particles" (the live particles of an emitter), "enabled" (menu items).
// The top level holds "frame" (frames run so far), "visible" {"width","height"} and "nodes".
//
// Nothing is kept or computed for a dump until one is asked for.

#include <cstdint>
#include <string>

#include "engine/platform/headless_runner.h"

namespace eng {

class Node;

// The dump of the tree under `root` (normally the running scene) as JSON text.
std::string sceneDump(const Node& root, uint64_t frame);

// Writes the dump of the running scene to `path` (beside the old file, then renamed in).
// False with the reason in `error` when there is no running scene or the file cannot be
// written.
bool writeSceneDump(const std::string& path, uint64_t frame, std::string* error);

// The script line "dump FILE".
ScriptCommand dumpCommand();

}  // namespace eng
