// The room packages: every folder "scene<N>" of the package sources (N = 4 .. 12) becomes
// "scene<N>.zip" holding the folder's files under their own names.
#pragma once

#include "toolkit/files.h"

#include <string>
#include <vector>

namespace art {

constexpr int kFirstPackageRoom = 4;
constexpr int kLastPackageRoom = 12;

struct PackResult {
  bool ok = true;
  std::vector<std::string> errors;
  std::vector<fs::path> inputs;  // every folder and file read (for the build's depfile)
};

PackResult packRooms(const fs::path& sources, const fs::path& packages);

// A Makefile-style dependency line "target: input input ...", spaces escaped.
std::string depfileText(const fs::path& target, const std::vector<fs::path>& inputs);

}  // namespace art
