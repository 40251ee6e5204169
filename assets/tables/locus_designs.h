#pragma once
// The fish paths of the game: every spawner family and the fish tide, as archive entries.

#include <string>
#include <vector>

#include "locus.h"

namespace tables {

// How the paths of one family are laid out and filled.
struct FamilyPlan {
    std::string series1;  // entry prefix of series 1, e.g. "small/small"
    std::string series2;  // entry prefix of series 2 (the same paths swum backwards)
    int pathsPerFile = 4;
};

// Every entry of "alllocus.zip": for each family the files of series 1 and the matching
// files of series 2 (path i of series 2 is path i of series 1 reversed), then the tide's
// group files "group/group0-%d.txt".
std::vector<LocusFile> designAllLocusFiles();

// The series-1 paths of each family, in file order (exposed for the tests' expectations).
std::vector<Locus> smallFilePaths();    // small/small: kinds 0-7, 8-14 and 15-19 mixed
std::vector<Locus> bigPaths();          // kinds 20-23
std::vector<Locus> bossPaths();         // kinds 24, 25
std::vector<Locus> specialPaths();      // formations of mid-size fish
std::vector<Locus> doublePaths();       // paired single files (loaded, not spawned)
std::vector<Locus> changePaths();       // long trains of small fish
std::vector<Locus> welfarePaths();      // welfare groups
std::vector<Locus> tidePaths();         // one tide: id 0 alone, then mirrored pairs (1,2), (3,4), ...

}  // namespace tables
