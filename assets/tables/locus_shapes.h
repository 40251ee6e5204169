#pragma once
// Smooth swims through waypoints, sampled at a steady speed with the heading of travel.

#include <vector>

#include "locus.h"

namespace tables {

// A centripetal Catmull-Rom curve through `waypoints` (at least two), swum at `speed` field
// units per second: one sample per 1/40 s, each turned the way the fish is going.
std::vector<LocusSample> swimThrough(const std::vector<Point>& waypoints, double speed);

// The fish waits `seconds` at the first sample, already facing its way, before it swims.
std::vector<LocusSample> holdFirst(std::vector<LocusSample> samples, double seconds);

// Waypoints on a circle, starting at `startDegrees` and turning `turnDegrees` (positive is
// counter-clockwise), one every 30 degrees or less.
std::vector<Point> arcPoints(Point centre, double radius, double startDegrees, double turnDegrees);

// Mirror images in the field, for paths that come in pairs.
Point mirrorX(Point p);  // left <-> right
Point mirrorY(Point p);  // top <-> bottom
std::vector<Point> mirrored(const std::vector<Point>& points, Point (*mirror)(Point));

}  // namespace tables
