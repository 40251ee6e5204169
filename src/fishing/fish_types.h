#pragma once
// Fish path types shared by the path store, the spawners and the fish.

#include <cstdint>
#include <vector>

// A path family; also selects a spawner. (A fixed underlying type: any int read from a
// message or a table is a valid value, checked where it is used.)
enum EnumFishType : int {
    FishTypeSmall = 0,    // paths whose kinds are mostly 0 to 7
    FishTypeMedium = 1,   // mostly 8 to 14
    FishTypeLarge = 2,    // mostly 15 to 19
    FishTypeBig = 3,
    FishTypeBoss = 4,
    FishTypeSpecial = 5,
    FishTypeDouble = 6,
    FishTypeChange = 7,
    FishTypeWelfare = 8,
};
inline constexpr int kFishTypeCount = 9;

// Formation groups; only the first is in use.
enum EnumGroupType : int {
    GroupTypeFirst = 0,
};

// One sample of a path, one movement step (0.025 s) after the previous one.
struct pointFlag {
    float x = 0;      // scene units, already scaled to the visible width
    float y = 0;      // scene units, already scaled to the visible height; 0 is the bottom
    float angle = 0;  // heading in degrees, counter-clockwise from +x
};
static_assert(sizeof(pointFlag) == 12);

// One path and how fish are sent along it.
struct locusInfo {
    std::vector<pointFlag> points;    // in order of travel
    std::vector<int32_t> fishKinds;   // fish kinds that may swim this path
    float interval = 0;               // seconds between two fish (and before the first)
    int32_t minCount = 0;             // least fish per use
    int32_t maxCount = 0;             // most fish per use (groups: the exact number)
    bool isCreate = false;            // in use or barred: must not be chosen
    float elapsed = 0;                // groups: seconds since the last fish left; starts at interval
};
