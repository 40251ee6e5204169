#pragma once
// GameDataXu: the process-wide store of fish paths. It reads them once from "alllocus.zip"
// in the writable directory into ordered maps (one per EnumFishType and one for formation
// groups, ids dense from 0 in reading order), lends copies to the spawners and keeps each
// path's in-use flag, so that two spawners never run fish along one path at once.
//
// Path files, inside the archive, per family: "<dir>/<name><n>.txt" from n = 0 up until one
// is missing or empty (series 1), then "<dir>/re<name><n>.txt" the same way (series 2);
// group files "group/group0-<n>.txt" have no series 2. A file is one word of text
// (leading white space skipped, the word ends at the next white space):
//
//   (x,y)angle]   one sample; x and y are for a 960 x 640 field and are scaled to the
//                 visible size, angle in degrees
//   k|            a fish kind
//   {min,max}     fish per use
//   intervalN     closes the path; another follows
//   intervalE     closes the path and the file
//
// "(", "[" and any character not named above are skipped. A path not closed by N or E is
// dropped. Paths of the small-fish files are sorted into the small, medium and large maps
// by their kinds (classifySmallPath). Main thread only.

#include <map>
#include <string_view>
#include <vector>

#include "engine/base/types.h"
#include "fishing/fish_types.h"

using LocusMap = std::map<int, locusInfo>;

class GameDataXu {
public:
    static constexpr const char* kArchiveName = "alllocus.zip";

    // The single store, created on first use.
    static GameDataXu* sharedStaticData();
    // A store of its own (tests and benchmarks); the game uses sharedStaticData().
    GameDataXu() = default;

    // The small-fish files into maps 0, 1 and 2, unless all three already hold paths.
    void loadLocusData();
    // The files of types 3 to 8, each only while its map is empty.
    void loadBigLocusData();
    void loadBossLocusData();
    void loadSpecialLocusData();
    void loadDoubleLocusData();
    void loadChangeLocusData();
    void loadWelfareLocusData();
    void loadFile(EnumFishType type);
    // The group files into the group map while it is empty; other group types read nothing.
    void loadFirstGroupData(EnumGroupType type);
    // Every loader above in the loading screen's order, with the first group files: for
    // callers that need all paths at once rather than stage by stage.
    void loadAllMaps();

    // Copies; an unknown type gives an empty map.
    LocusMap getLocusMap(EnumFishType type) const;
    LocusMap getGroupMap(EnumGroupType type) const;
    // Sets the in-use flag of an existing path; negative or unknown ids are ignored.
    void setLocusIsCreate(int id, bool inUse, EnumFishType type);

    // Bars (marks in use) every path of the nine type maps with a sample in the strip
    // where the single player's cannon sits: -10 <= y <= 10 and within 100 units of the
    // middle of the visible width.
    void initMapForSingle();
    // Clears the in-use flag on every path of the nine type maps (not the groups).
    void resetAllMapData();

private:
    void loadSeries(EnumFishType type);
    LocusMap m_maps[kFishTypeCount];
    LocusMap m_groups;
};

// What parsing one path file found.
struct LocusParse {
    std::vector<locusInfo> paths;  // closed paths, in file order
    bool droppedOpenPath = false;  // the word ended inside a path
    bool textAfterWord = false;    // more text followed the white space that ended the word
    int droppedNonFinite = 0;      // closed paths dropped for a coordinate beyond float range
};

// Parses one path file for a field of `visible` size. Group paths start with elapsed
// equal to their interval. A path with a coordinate that is no longer finite once scaled
// (a float near its largest value grows past it) is dropped.
LocusParse parseLocusFile(std::string_view text, eng::Size visible, bool group);

// The map a small-fish path belongs to: 0 small, 1 medium, 2 large, or -1 (dropped).
// Kinds are counted in order, at most 7 (negatives included) as small, 8 to 14 as medium,
// 15 to 19 as large, until one count reaches 2; the strictly largest count wins and a tie
// drops the path.
int classifySmallPath(const std::vector<int32_t>& kinds);
