#pragma once
// Writes the path archive "alllocus.zip".

#include <string>
#include <vector>

#include "locus.h"

namespace tables {

// Writes every file as a deflated entry, in order, with a fixed time stamp so that the same
// paths give the same archive bytes. Returns an empty text on success, else the error.
std::string writeLocusArchive(const std::string& path, const std::vector<LocusFile>& files);

}  // namespace tables
