#pragma once
// Turns the authored sources into the entries of "gameinfo.plist": the economy and texts of
// gameinfo.txt, the sensitive words as "minganku%d" (from 0), the robot names as
// "robotNName%d" (from 1) and the collision circles of every body that gameinfo.txt gives a
// size ("weight%d" and "height%d").
//
// The figures that follow drawn pictures (the frame counts "hall_boss_%d_num" and the boss
// bodies and circles by appearance number) come from the art generator when it supplies
// them; gameinfo.txt holds stand-ins for a build without the art. The fish encyclopedia's
// names come from the art alone: they name what is drawn.

#include <string>
#include <vector>

#include "table_source.h"

namespace tables {

inline constexpr int kRobotNameCount = 2999;

struct GameInfoSources {
    std::string gameinfo;        // gameinfo.txt
    std::string sensitiveWords;  // one word per line
    std::string nameParts;       // "onsets", "vowels", "codas" (space-separated) and "seed"
    // Keys written by the art generator: "hall_boss_%d_num" replaces the stand-in of the same
    // key; a body with "QuanNum%d" replaces the stand-in body of that number (its size and
    // its circles); the fish encyclopedia's names "fish_baike_%d_name" are added (they follow
    // the drawn species and are not written in gameinfo.txt). Other keys are refused.
    std::vector<Entry> artFigures;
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
