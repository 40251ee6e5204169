/*
 * Collects the names that finished output offers and reports which wanted names are not among
 * them. readNameList supplies the wanted names; addResources and addPackages fill one OutputIndex
 * from a folder tree and from zip archives. Both pass property lists to addSheetFrames, so frames
 * inside a sheet count as names too. Fill the index completely before calling missingNames, which
 * only looks names up.
 */
#include "toolkit/manifest.h"

#include "toolkit/files.h"
#include "toolkit/plist_doc.h"
#include "toolkit/zip_writer.h"

#include <fstream>
#include <system_error>

namespace art {

bool readNameList(const fs::path& file, std::vector<std::string>& names, std::string& error) {
  std::ifstream in(file);
  if (!in) {
    error = "cannot read " + file.string();
    return false;
  }
  std::string line;
  while (std::getline(in, line)) {
    // Trimming \r as well makes files with Windows line ends read the same. A # starts a comment
    // only as the first visible character; later in a line it is part of the name.
    size_t b = line.find_first_not_of(" \t\r");
    if (b == std::string::npos || line[b] == '#') continue;
    size_t e = line.find_last_not_of(" \t\r");
    names.push_back(line.substr(b, e - b + 1));
  }
  return true;
}

bool OutputIndex::addSheetFrames(const std::string& plistBytes) {
  PlistPtr root = parsePlist(plistBytes);
  plist_t frames = dictItem(root.get(), "frames");
  // A list without a frames dictionary adds nothing and returns false.
  if (!frames || plist_get_node_type(frames) != PLIST_DICT) return false;
  for (const std::string& key : dictKeys(frames)) m_names.insert(key);
  return true;
}

void OutputIndex::addResources(const fs::path& dir) {
  std::error_code ec;
  // Errors end the walk without an exception and keep the names found so far; a missing folder
  // adds none.
  for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    // Names are relative to dir with forward slashes on every platform: dir/img/a.png is stored as
    // img/a.png.
    std::string rel = fs::relative(it->path(), dir).generic_string();
    m_names.insert(rel);
    if (it->path().extension() == ".plist") {
      std::string bytes;
      if (readBytes(it->path(), bytes)) addSheetFrames(bytes);
    }
  }
}

void OutputIndex::addPackages(const fs::path& dir) {
  std::error_code ec;
  // Looks only at archives directly in dir, not in subfolders.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().extension() != ".zip") continue;
    m_names.insert(it->path().filename().string());
    std::vector<std::string> members;
    // An archive that cannot be listed still counts under its own file name, inserted above.
    if (!listZip(it->path(), members)) continue;
    for (const std::string& m : members) {
      m_names.insert(m);
      if (m.ends_with(".plist")) {
        std::string bytes;
        if (readZipMember(it->path(), m, bytes)) addSheetFrames(bytes);
      }
    }
  }
}

// Keeps the order of names, and a missing name listed twice is reported twice.
std::vector<std::string> missingNames(const std::vector<std::string>& names, const OutputIndex& index) {
  std::vector<std::string> missing;
  for (const std::string& n : names)
    if (!index.holds(n)) missing.push_back(n);
  return missing;
}

}  // namespace art
