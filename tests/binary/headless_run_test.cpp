// The reefshot program itself, run headless from scripts as a player's session would be:
// exit statuses, script errors, screenshots, and the same run for the same seed.
#include <cstdint>
#include <string>
#include <vector>

#include "binary/reefshot_run.h"

namespace {

using reefshot_run::RunResult;
namespace fs = std::filesystem;

// Adds nothing to the base; the name of its own gives these tests their own group in googletest.
// run(), write() and dir come from the base.
class HeadlessRunTest : public reefshot_run::ReefshotTest {};

// "tap" needs two numbers, so the third script line is bad. It follows a good screenshot line: a
// program that checked each line only on reaching it would have left never.png behind.
TEST_F(HeadlessRunTest, ABadScriptLineFailsBeforeAnyFrameAndNamesTheLine) {
    const std::string script = write("bad.script", "wait 10\nscreenshot " + (dir / "never.png").string() +
                                                       "\ntap 10\n");
    RunResult r = run("--headless --script " + script);
    // 2 stands for a bad script or command line; a refused directory or replay file ends with 1
    // instead.
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_NE(r.output.find("line 3"), std::string::npos) << r.output;
    EXPECT_FALSE(fs::exists(dir / "never.png"));  // nothing ran
}

// The script "x" is only a name. The expected messages concern the options, so those must be
// judged before the script is opened.
TEST_F(HeadlessRunTest, ABadCommandLineIsRefusedWithTheUsage) {
    // Several values lie just outside their range, such as match 5 where 1 to 4 are allowed, and
    // "Relief" shows that the word's case counts.
    const struct {
        const char* args;
        const char* says;
    } cases[] = {
        {"--bogus", "unknown option"},
        {"--headless", "--script"},
        {"--headless --script x --seed minus", "--seed"},
        {"--headless --script x --aquarium 13", "--aquarium"},
        {"--headless --script x --station 0", "--station"},
        {"--headless --script x --aquarium 1 --station 2", "one screen at a time"},
        {"--headless --script x --match 5", "--match takes a match tier from 1 to 4 or relief"},
        {"--headless --script x --match Relief", "--match takes"},
        {"--headless --script x --match 2 --room 1", "one screen at a time"},
        {"--headless --script x --screen match 0", "TIER is a match tier"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        RunResult r = run(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("usage:"), std::string::npos) << r.output;
    }
}

// "-h --headless" would be an error without "-h", as --headless needs a script, so help must win
// over the other checks.
TEST_F(HeadlessRunTest, HelpAndVersionPrintAndStopWhateverElseIsGiven) {
    // "reefshot " ends in a space and leaves out the number, so a new release does not break these
    // rows.
    const struct {
        const char* args;
        const char* says;
    } cases[] = {
        {"--help", "F11 toggles full screen"},
        {"-h --headless", "--resources DIR"},
        {"--version", "reefshot "},
        {"--room 3 --version", "reefshot "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        RunResult r = run(c.args);
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
    }
    EXPECT_FALSE(fs::exists(dir / "w")) << "nothing is set up for them";
}

TEST_F(HeadlessRunTest, TheAquariumRunsAndTheSameSeedGivesTheSamePictures) {
    // Each tag has its own script and picture, so a run cannot pass on a file left by another. The
    // trip to the background and back has to be repeatable too.
    auto shoot = [&](const std::string& tag, int seed) {
        const fs::path shot = dir / (tag + ".png");
        const std::string script = write(tag + ".script", "wait 240\nbackground\nwait 30\nforeground\nwait 60\n"
                                                          "screenshot " + shot.string() + "\n");
        RunResult r = run("--headless --aquarium 1 --seed " + std::to_string(seed) + " --script " + script);
        // EXPECT, not ASSERT: a fatal assertion returns without a value, which a lambda that
        // returns the picture cannot do.
        EXPECT_EQ(r.status, 0) << r.output;
        return bytes(shot);
    };
    const std::vector<char> first = shoot("a", 5), again = shoot("b", 5), other = shoot("c", 6);
    // The height fills bytes 20 to 23, so at least 24 bytes are needed; the test stops here rather
    // than read past the end.
    ASSERT_GT(first.size(), 24u);
    // A PNG of 1024 x 768 (the IHDR width and height, big-endian, at bytes 16 and 20).
    EXPECT_EQ(std::string(first.begin() + 1, first.begin() + 4), "PNG");
    // The step through uint8_t matters where char is signed: a byte of 0x80 or more would
    // otherwise fill the upper bits with ones. For the width, bytes 0 0 4 0 give 4 << 8 = 1024;
    // for the height, 0 0 3 0 give 768.
    auto be32 = [&](size_t at) {
        return (uint32_t(uint8_t(first[at])) << 24) | (uint32_t(uint8_t(first[at + 1])) << 16) |
               (uint32_t(uint8_t(first[at + 2])) << 8) | uint32_t(uint8_t(first[at + 3]));
    };
    EXPECT_EQ(be32(16), 1024u);
    EXPECT_EQ(be32(20), 768u);
    EXPECT_EQ(first, again);   // same seed and script: the same picture, byte for byte
    EXPECT_NE(first, other);   // another seed: other fish
}

// Runs one good script on the station, then shows that a bad station line and a good one on
// another screen are both refused with 2.
TEST_F(HeadlessRunTest, TheStationTakesItsOwnScriptLines) {
    const fs::path shot = dir / "station.png";
    const std::string good = write("station.script", "wait 10\ntap 800 500\nstation-kind 22\ntap 300 400\n"
                                                     "station-seat 3 30\nstation-fire 3 500 300\nwait 30\n"
                                                     "screenshot " + shot.string() + "\n");
    RunResult r = run("--headless --station 5 --script " + good);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(fs::exists(shot));

    // The station's lines are checked before the first frame, and only the station has them.
    const std::string bad = write("bad.script", "wait 10\nstation-seat 7 3\n");
    r = run("--headless --station 5 --script " + bad);
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_NE(r.output.find("line 2"), std::string::npos) << r.output;
    // The same script has just passed on the station, so only the change of screen can be the
    // reason. The message names "station-kind", its first station line.
    r = run("--headless --aquarium 5 --script " + good);
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_NE(r.output.find("station-kind"), std::string::npos) << r.output;
}

}  // namespace
