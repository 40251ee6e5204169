// Zip archives through libzip (the room packages).
#pragma once

#include "toolkit/files.h"

#include <string>
#include <vector>

namespace art {

struct ZipMember {
  std::string name;  // path inside the archive
  fs::path file;     // file on disk whose bytes it holds
};

// Writes the archive with the members in the given order and a fixed time stamp, so the same
// inputs give the same bytes; an unchanged archive is left untouched.
WriteResult writeZip(const fs::path& archive, const std::vector<ZipMember>& members);

// Names of the members of an archive; false when it cannot be opened.
bool listZip(const fs::path& archive, std::vector<std::string>& names);
// The bytes of one member; false when missing.
bool readZipMember(const fs::path& archive, const std::string& name, std::string& bytes);

}  // namespace art
