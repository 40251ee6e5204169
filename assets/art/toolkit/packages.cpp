/*
 * Zips the room folders and describes what was read as a Makefile rule. packRooms collects each
 * room's folders and files in the result's inputs, which depfileText can then print as
 * prerequisites. A failing room is recorded and the loop goes on, so callers must look at ok.
 */
#include "toolkit/packages.h"

#include "toolkit/zip_writer.h"

#include <algorithm>
#include <system_error>

namespace art {

PackResult packRooms(const fs::path& sources, const fs::path& packages) {
  PackResult result;
  for (int room = kFirstPackageRoom; room <= kLastPackageRoom; ++room) {
    std::string name = "scene" + std::to_string(room);
    fs::path dir = sources / name;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
      result.ok = false;
      result.errors.push_back("no package sources in " + dir.string());
      continue;
    }
    result.inputs.push_back(dir);
    std::vector<ZipMember> members;
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
      if (it->is_directory()) result.inputs.push_back(it->path());
      if (!it->is_regular_file() || it->path().extension() == ".tmp") continue;
      members.push_back({fs::relative(it->path(), dir).generic_string(), it->path()});
      result.inputs.push_back(it->path());
    }
    // Directory iteration has no fixed order; sorting lets the same files give the same archive.
    std::sort(members.begin(), members.end(), [](const ZipMember& a, const ZipMember& b) { return a.name < b.name; });
    WriteResult w = writeZip(packages / (name + ".zip"), members);
    if (!w) {
      result.ok = false;
      result.errors.push_back(w.error);
    }
  }
  return result;
}

std::string depfileText(const fs::path& target, const std::vector<fs::path>& inputs) {
  auto escape = [](const std::string& s) {
    std::string out;
    for (char c : s) {
      if (c == ' ' || c == '#') out += '\\';
      if (c == '$') out += '$';
      out += c;
    }
    return out;
  };
  std::string text = escape(target.string()) + ":";
  for (const fs::path& p : inputs) text += " \\\n  " + escape(p.string());
  return text + "\n";
}

}  // namespace art
