// The generated "alllocus.zip", read the way the game reads it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <set>

#include "drawn_fish_sizes.h"
#include "locus_checker.h"

namespace {

using locuscheck::Path;

const std::string kArchive = std::string(REEFSHOT_TEST_RESOURCES) + "/alllocus.zip";

struct TypeInfo {
    int type;
    const char* name;
    int pathsAtOnce;  // the spawner's limit of paths in use
    int lowKind, highKind;
    bool formations;  // the spawner may send the path's fish as a formation (at most five)
    double margin;    // how far off the field the path starts and ends
};

// Spawner types 0..8 (type 6 is loaded but never spawned).
const TypeInfo kTypes[] = {
    {0, "small", 2, 0, 7, true, 100},   {1, "medium", 3, 8, 14, true, 100},
    {2, "large", 3, 15, 19, true, 150}, {3, "big", 2, 20, 23, true, 150},
    {4, "boss", 1, 24, 25, true, 200},  {5, "special", 3, 0, 19, true, 150},
    {6, "double", 2, 0, 19, false, 100}, {7, "change", 3, 0, 19, false, 100},
    {8, "welfare", 1, 0, 19, false, 200},
};

bool outside(const locuscheck::Sample& s, double margin) {
    return s.x <= -margin || s.x >= 960 + margin || s.y <= -margin || s.y >= 640 + margin;
}

double headingDegrees(const locuscheck::Sample& a, const locuscheck::Sample& b) {
    double h = std::atan2(b.y - a.y, b.x - a.x) * 180.0 / std::numbers::pi;
    return h < 0 ? h + 360 : h;
}

double angleGap(double a, double b) {
    const double d = std::fmod(std::fabs(a - b), 360.0);
    return std::min(d, 360.0 - d);
}

class LocusArchiveTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        entries = locuscheck::readArchive(kArchive);
        loaded = locuscheck::loadLikeTheGame(entries);
    }
    void SetUp() override { ASSERT_FALSE(entries.empty()) << "no archive at " << kArchive << " (build tables_data)"; }

    static std::vector<const Path*> everyPath() {
        std::vector<const Path*> all;
        for (const auto& map : loaded.maps)
            for (const auto& p : map) all.push_back(&p);
        return all;
    }

    static inline std::map<std::string, std::string> entries;
    static inline locuscheck::LoadedMaps loaded;
};

TEST_F(LocusArchiveTest, TheGameReadsEveryEntryAndEveryPath) {
    std::set<std::string> read(loaded.filesRead.begin(), loaded.filesRead.end());
    for (const auto& [name, text] : entries) {
        EXPECT_TRUE(read.count(name)) << name << " is never read (a gap in its numbering?)";
        EXPECT_EQ(text.find_first_of(" \t\r\n"), std::string::npos) << name << " holds white space";
        const auto report = locuscheck::parseLocusText(text);
        EXPECT_TRUE(report.endedWithE) << name;
        EXPECT_FALSE(report.unclosedPathDropped) << name;
        EXPECT_EQ(report.paths.size(), static_cast<size_t>(std::count(text.begin(), text.end(), 'N') + 1)) << name;
    }
    for (const auto& t : kTypes) EXPECT_FALSE(loaded.maps[t.type].empty()) << t.name;
    EXPECT_FALSE(loaded.maps[9].empty()) << "no tide";
}

TEST_F(LocusArchiveTest, SeriesTwoSwimsSeriesOneBackwards) {
    // The spawners pair path i with path i + half: the same track the other way round.
    for (const auto& t : kTypes) {
        const auto& map = loaded.maps[t.type];
        ASSERT_EQ(map.size() % 2, 0u) << t.name;
        const size_t half = map.size() / 2;
        for (size_t i = 0; i < half; ++i) {
            const Path& a = map[i];
            const Path& b = map[i + half];
            ASSERT_EQ(a.points.size(), b.points.size()) << t.name << " " << i;
            EXPECT_EQ(a.kinds, b.kinds);
            EXPECT_EQ(a.maxCount, b.maxCount);
            for (size_t s = 0; s < a.points.size(); ++s) {
                const auto& p = a.points[s];
                const auto& q = b.points[b.points.size() - 1 - s];
                ASSERT_NEAR(p.x, q.x, 0.01) << t.name << " " << i;
                ASSERT_NEAR(p.y, q.y, 0.01);
                ASSERT_LE(angleGap(p.angle + 180, q.angle), 1.0);
            }
        }
    }
}

TEST_F(LocusArchiveTest, PathsCarryAnimatedKindsAndFormationsStaySmall) {
    for (const auto& t : kTypes) {
        for (const auto& p : loaded.maps[t.type]) {
            ASSERT_FALSE(p.kinds.empty()) << t.name;
            for (int k : p.kinds) {
                EXPECT_GE(k, t.lowKind) << t.name;
                EXPECT_LE(k, t.highKind) << t.name;
            }
            EXPECT_GE(p.minCount, 1) << t.name;
            EXPECT_LE(p.minCount, p.maxCount) << t.name;
            // The count drawn may reach maxCount; a formation holds a leader and four slots.
            if (t.formations) {
                EXPECT_LE(p.maxCount, 5) << t.name;
            }
            EXPECT_GT(p.interval, 0) << t.name;
            EXPECT_GE(p.points.size(), 200u) << t.name << ": too short to cross the field";
        }
    }
    for (const auto& p : loaded.maps[9])
        for (int k : p.kinds) EXPECT_TRUE(k >= 0 && k <= 23) << "tide kind " << k;
}

TEST_F(LocusArchiveTest, PathsEnterAndLeaveTheField) {
    for (const auto& t : kTypes) {
        for (const auto& p : loaded.maps[t.type]) {
            EXPECT_TRUE(outside(p.points.front(), t.margin)) << t.name << " starts at " << p.points.front().x << "," << p.points.front().y;
            EXPECT_TRUE(outside(p.points.back(), t.margin)) << t.name << " ends at " << p.points.back().x << "," << p.points.back().y;
            const auto inField = std::count_if(p.points.begin(), p.points.end(), [](const auto& s) {
                return s.x > 0 && s.x < 960 && s.y > 0 && s.y < 640;
            });
            EXPECT_GT(inField, static_cast<long>(p.points.size() / 2)) << t.name << ": mostly off the field";
        }
    }
    for (const auto& p : loaded.maps[9]) {
        EXPECT_TRUE(outside(p.points.front(), 100));
        EXPECT_TRUE(outside(p.points.back(), 100));
    }
}

// The largest side of a kind as the game shows it: kinds 2 and 3 are shown 1.3 times larger,
// and a boss path's fish is whichever boss appearance the spawner drew.
double shownSide(const locuscheck::DrawnSizes& sizes, int kind) {
    double side = sizes.of(kind);
    if (kind == 2 || kind == 3) side *= 1.3;
    if (kind == 24 || kind == 25)
        for (int picture = 24; picture <= 45; ++picture) side = std::max(side, sizes.of(picture));
    return side;
}

// How far out of sight a fish of the given largest side is at a sample, on a 1024-wide screen
// of the given visible height, in scene units (negative: some of it shows). The game scales
// path files from 960 x 640. Beyond the left or bottom edge the fish needs half its side; beyond
// the top or right edge its shadow, drawn a quarter of its size down and to the left at 0.75
// of its size, needs 0.625 of it.
double clearance(const locuscheck::Sample& s, double visibleHeight, double side) {
    const double x = s.x * 1024.0 / 960.0, y = s.y * visibleHeight / 640.0;
    return std::max({-x - side / 2, x - 1024.0 - side * 0.625, -y - side / 2, y - visibleHeight - side * 0.625});
}

// No fish pops in or out: every path begins and ends out of sight of the largest fish it
// carries (and of its shadow), on screens from 4:3 (768 high) to 2:1 (512 high; the wider the
// screen, the smaller the scale from the path files).
TEST_F(LocusArchiveTest, PathsBeginAndEndOutOfSightOfTheirLargestFish) {
    const auto sizes = locuscheck::readDrawnSizes(REEFSHOT_TEST_RESOURCES, REEFSHOT_TEST_PACKAGES);
    ASSERT_GT(sizes.of(0), 0) << "no fish sheets found (build the art)";
    ASSERT_GT(sizes.of(45), 0) << "no boss sheets found (build the art)";
    const char* names[10] = {"small", "medium", "large", "big", "boss", "special", "double", "change", "welfare", "tide"};
    for (int type = 0; type < 10; ++type) {
        for (size_t id = 0; id < loaded.maps[type].size(); ++id) {
            const Path& p = loaded.maps[type][id];
            double side = 0;
            int largest = -1;
            for (int k : p.kinds)
                if (shownSide(sizes, k) > side) side = shownSide(sizes, k), largest = k;
            ASSERT_GT(side, 0) << names[type] << " path " << id << " carries no drawn kind";
            for (double height : {768.0, 512.0}) {
                EXPECT_GE(clearance(p.points.front(), height, side), 0)
                    << names[type] << " path " << id << " begins at " << p.points.front().x << "," << p.points.front().y
                    << " (file units), in sight of kind " << largest << " on a screen " << height << " high";
                EXPECT_GE(clearance(p.points.back(), height, side), 0)
                    << names[type] << " path " << id << " ends at " << p.points.back().x << "," << p.points.back().y
                    << " (file units), in sight of kind " << largest << " on a screen " << height << " high";
            }
        }
    }
}

TEST_F(LocusArchiveTest, FishFaceWhereTheySwimAndMoveSmoothly) {
    for (const Path* p : everyPath()) {
        const auto& s = p->points;
        for (size_t i = 0; i + 1 < s.size(); ++i) {
            const double step = std::hypot(s[i + 1].x - s[i].x, s[i + 1].y - s[i].y);
            ASSERT_LE(step, 3.3) << "a jump at sample " << i;  // at most 130 units per second
            ASSERT_LE(angleGap(s[i].angle, s[i + 1].angle), 6.0) << "a sudden turn at sample " << i;
        }
        // The heading over a few samples, which rounding of the positions cannot upset.
        for (size_t i = 0; i + 4 < s.size(); ++i) {
            if (std::hypot(s[i + 4].x - s[i].x, s[i + 4].y - s[i].y) < 2.5) continue;  // waiting
            ASSERT_LE(angleGap(s[i + 2].angle, headingDegrees(s[i], s[i + 4])), 5.0) << "at sample " << i + 2;
        }
    }
}

TEST_F(LocusArchiveTest, SinglePlayKeepsEnoughFreePaths) {
    // The game bars every path that passes the player's cannon at the bottom middle, then
    // each spawner picks among the free paths of the first half of its map.
    for (float height : {768.f, 576.f}) {
        const float sx = 1024.f / 960, sy = height / 640;
        const auto scaled = locuscheck::loadLikeTheGame(entries, sx, sy);
        for (const auto& t : kTypes) {
            const auto& map = scaled.maps[t.type];
            int free = 0;
            for (size_t i = 0; i < map.size() / 2; ++i) {
                const bool barred = std::any_of(map[i].points.begin(), map[i].points.end(), [](const auto& s) {
                    return s.y >= -10 && s.y <= 10 && s.x >= 412 && s.x <= 612;
                });
                free += !barred;
            }
            EXPECT_GE(free, t.pathsAtOnce + 2) << t.name << " at height " << height;
        }
    }
}

TEST_F(LocusArchiveTest, TheTideRunsAsOneWaveUntilItsLastFish) {
    const auto& group = loaded.maps[9];
    ASSERT_EQ(group.size() % 2, 1u) << "path 0, then pairs";
    for (size_t i = 1; i + 1 < group.size(); i += 2) {
        EXPECT_EQ(group[i].kinds, group[i + 1].kinds) << "pair " << i;
        EXPECT_EQ(group[i].maxCount, group[i + 1].maxCount);
        EXPECT_FLOAT_EQ(group[i].interval, group[i + 1].interval);
    }
    // Frame by frame as the tide plays: each path sends its next fish once its clock reaches
    // the interval; a fish lives one 0.025 s step per sample after the first.
    const double dt = 1.0 / 60;
    std::vector<double> elapsed, deaths;
    std::vector<int> left;
    for (const auto& p : group) {
        elapsed.push_back(p.interval);
        left.push_back(p.maxCount);
    }
    int sent = 0, total = 0;
    for (const auto& p : group) total += p.maxCount;
    double t = 0, emptiedAt = -1;
    for (; t < 300 && sent < total; t += dt) {
        for (size_t i = 0; i < group.size(); ++i) {
            if (left[i] <= 0) continue;
            if (elapsed[i] >= group[i].interval) {
                deaths.push_back(t + (group[i].points.size() - 1) * 0.025);
                --left[i];
                ++sent;
                elapsed[i] = 0;
            } else {
                elapsed[i] += dt;
            }
        }
        const bool anyAlive = std::any_of(deaths.begin(), deaths.end(), [&](double d) { return d > t; });
        if (!anyAlive && sent < total) {
            emptiedAt = t;
            break;
        }
    }
    EXPECT_LT(emptiedAt, 0) << "the aquarium empties at " << emptiedAt << " s with fish still to come";
    EXPECT_EQ(sent, total);
    const double end = *std::max_element(deaths.begin(), deaths.end());
    EXPECT_GT(end, 40) << "a tide worth the wait";
    EXPECT_LT(end, 90);
    EXPECT_GE(total, 100);
    EXPECT_LE(total, 250);
}

TEST_F(LocusArchiveTest, MissionTargetsSwimInOrdinaryRooms) {
    std::set<int> kinds;
    for (int type : {0, 1, 2, 3, 5, 7, 8})
        for (const auto& p : loaded.maps[type]) kinds.insert(p.kinds.begin(), p.kinds.end());
    for (int k = 0; k <= 20; ++k) {
        if (k == 11 || k == 19) continue;  // missions draw 0..10, 12..18 and 20
        EXPECT_TRUE(kinds.count(k)) << "no path sends kind " << k;
    }
}

TEST_F(LocusArchiveTest, TheArchiveStaysSmall) {
    size_t text = 0;
    for (const auto& [name, data] : entries) text += data.size();
    EXPECT_LT(std::filesystem::file_size(kArchive), 2u << 20);
    EXPECT_LT(text, 5u << 20) << "the game parses every byte at each start";
}

}  // namespace
