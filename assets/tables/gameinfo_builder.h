#pragma once
// Turns the authored sources into the entries of "gameinfo.plist": the economy and texts of
// gameinfo.txt, the sensitive words as "minganku%d" (from 0), the robot names as
// "robotNName%d" (from 1) and the collision circles of every body that gameinfo.txt gives a
// size ("weight%d" and "height%d").

#include <string>
#include <vector>

#include "table_source.h"

namespace tables {

inline constexpr int kRobotNameCount = 2999;

struct GameInfoSources {
    std::string gameinfo;        // gameinfo.txt
    std::string sensitiveWords;  // one word per line
    std::string nameParts;       // "onsets", "vowels", "codas" (space-separated) and "seed"
};

struct GameInfoBuild {
    std::vector<Entry> entries;       // in a stable order: sources first, then generated keys
    std::vector<std::string> errors;  // empty when the table is usable
};

GameInfoBuild buildGameInfo(const GameInfoSources& sources);

// Circles of a body drawn w wide and h long, its head towards +y (the way a fish picture is
// turned by its path angle): three circles along the middle line, in body coordinates
// (origin at the lower left corner of the picture).
struct Circle {
    int x, y, radius;
};
std::vector<Circle> bodyCircles(int w, int h);

}  // namespace tables
