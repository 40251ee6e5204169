// The manifest check: every name the game references must be found in the generated output,
// as a file of the resources, a member of a room package, or a frame of some sprite sheet
// (in the resources or in a package).
//
// A manifest file holds one name per line; blank lines and lines starting with '#' are skipped,
// and the name is the whole line without surrounding blanks (names may contain spaces).
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace art {

namespace fs = std::filesystem;

// False (with a reason) when the file cannot be read.
bool readNameList(const fs::path& file, std::vector<std::string>& names, std::string& error);

class OutputIndex {
 public:
  // Files under dir (paths relative to it, '/'-separated) and the frames of every sheet plist.
  void addResources(const fs::path& dir);
  // Every "*.zip" under dir: its name, its members and the frames of its member plists.
  void addPackages(const fs::path& dir);
  // A sheet's frame names from plist bytes; false when they are not a frame list.
  bool addSheetFrames(const std::string& plistBytes);
  void add(const std::string& name) { m_names.insert(name); }
  bool holds(const std::string& name) const { return m_names.count(name) != 0; }
  size_t size() const { return m_names.size(); }

 private:
  std::set<std::string> m_names;
};

std::vector<std::string> missingNames(const std::vector<std::string>& names, const OutputIndex& index);

}  // namespace art
