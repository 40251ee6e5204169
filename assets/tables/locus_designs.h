#pragma once
// The fish paths of the game: every spawner family and the fish tide, as archive entries.

#include <vector>

#include "locus.h"

namespace tables {

// Every entry of "alllocus.zip": for each family (small, big, boss, special, double, change,
// welfare) the files of series 1 and the matching files of series 2, where path i of series 2
// is path i of series 1 swum backwards; then the tide's files "group/group0-%d.txt".
std::vector<LocusFile> designAllLocusFiles();

}  // namespace tables
