/*
 * Tests the tape from recording through text to replay, and the refusals on the way. The fixture's
 * recording() makes one known tape and returns its text; tests parse that text, damage it or
 * restore its files. Hand-made texts with a right checksum reach the line checks that a damaged
 * tape does not get to, since the checksum is compared first. The last test runs a TapeClock over
 * the tape in both modes. The tape is one process-wide object, so each test starts and ends with
 * it reset.
 */
#include "engine/platform/session_tape.h"

#include <gtest/gtest.h>
#include <libdeflate.h>

#include <filesystem>
#include <fstream>

#include "engine/base/clock.h"
#include "engine/platform/tape_clock.h"
#include "engine/resource/resource_test_support.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

class SessionTapeTest : public ::testing::Test {
protected:
    // The version lives outside the tape and survives a reset, so it is set here to the one the
    // expected texts name.
    void SetUp() override {
        SessionTape::instance().reset();
        SessionTape::setGameVersion("2.5.0");
    }
    void TearDown() override { SessionTape::instance().reset(); }

    // A small recording: two starting files, a few events on two channels.
    std::string recording() {
        fs::create_directories(fs::path(dirs.writable.path()) / "private");
        // The space in the name would split the tape's file line if paths were not written as hex.
        std::ofstream(fs::path(dirs.writable.path()) / "save one.txt") << "coins";
        std::ofstream(fs::path(dirs.writable.path()) / "private/secret") << "hunter2";
        // A link out of the directory is not followed onto the tape.
        const fs::path outside = fs::path(beside("elsewhere.txt"));
        std::ofstream(outside) << "not the game's";
        fs::create_symlink(outside, fs::path(dirs.writable.path()) / "link.txt");
        SessionTape& tape = SessionTape::instance();
        std::string error;
        const std::string out = beside("t.replay");
        EXPECT_TRUE(tape.startRecording(out, 77, 1.0f / 60, dirs.writable.path(), keepSecretOut, error)) << error;
        tape.setFrame(3);
        // The length is given because the literal begins with a NUL, which would otherwise end it
        // at once.
        tape.record("read:hall", 5, std::string("\0\x01 two\n", 7));
        tape.record("input", 0, "touch 0 0x1p+9 0x1p+8");
        tape.setFrame(9);
        tape.record("read:hall", 8, "c");
        // The text is taken without finish(), so the file at out stays as the probe in
        // startRecording made it, empty.
        const std::string text = tape.serialize();
        tape.reset();
        return text;
    }
    // A path of the test's own, outside the writable directory.
    std::string beside(const std::string& name) const { return (fs::path(outside.path()) / name).string(); }
    static std::optional<std::string> keepSecretOut(const std::string& path, const std::string& bytes) {
        if (path == "private/secret") return std::string("stand-in");
        return bytes;
    }

    ScopedFileDirs dirs;
    TempDir outside;
};

TEST_F(SessionTapeTest, ARecordingReadsBackWithItsFilesSeedAndEventsPerCall) {
    const std::string text = recording();
    EXPECT_EQ(text.find("hunter2"), std::string::npos);
    // File bytes go onto the tape as hex digits, so the linked file's text has to be looked for in
    // that form.
    EXPECT_EQ(text.find("6e6f7420746865"), std::string::npos) << "the linked file's bytes";
    SessionTape& tape = SessionTape::instance();
    std::string error;
    ASSERT_TRUE(tape.parse(text, "t.replay", error)) << error;
    EXPECT_EQ(tape.seed(), 77u);
    EXPECT_FLOAT_EQ(tape.frameSeconds(), 1.0f / 60);
    ASSERT_EQ(tape.files().size(), 2u);
    // The tape sorts its files by path, so private/secret comes before save one.txt whatever order
    // the directory gave.
    EXPECT_EQ(tape.files()[0].path, "private/secret");
    EXPECT_EQ(tape.files()[0].bytes, "stand-in");
    EXPECT_EQ(tape.files()[1].path, "save one.txt");
    // A call that was not recorded gets nothing and leaves the next one in place.
    EXPECT_FALSE(tape.take("read:hall", 4));
    EXPECT_EQ(tape.take("read:hall", 5), std::string("\0\x01 two\n", 7));
    EXPECT_FALSE(tape.takeDue("input", 2)) << "not before its frame";
    ASSERT_TRUE(tape.takeDue("input", 3));
    EXPECT_EQ(tape.take("read:hall", 8), "c");
    EXPECT_FALSE(tape.take("read:hall", 9));
    EXPECT_TRUE(tape.divergence().empty());
}

TEST_F(SessionTapeTest, ABadFileIsRefusedWithItsReasonAndNothingLoaded) {
    const std::string good = recording();
    std::string edited = good;
    // Offset 5 is the first 7, so the line becomes seed 87: still well formed, and refused for the
    // checksum alone.
    edited[edited.find("seed 77") + 5] = '8';
    std::string otherVersion = good;
    // This spoils the checksum as well, but the version is compared first and gives the reason.
    otherVersion.replace(otherVersion.find("game 2.5.0"), 10, "game 2.4.9");
    const struct {
        const char* name;
        std::string text;
        const char* says;
    } cases[] = {
        {"empty", "", "not a reefshot replay file"},
        {"another program's file", "PK\x03\x04 zip", "not a reefshot replay file"},
        {"another format", "reefshot replay 9\ngame 2.5.0\n", "another format"},
        {"another version", otherVersion, "recorded by reefshot 2.4.9; this is reefshot 2.5.0"},
        {"truncated", good.substr(0, good.size() / 2), "truncated"},
        {"cut before the end line", good.substr(0, good.rfind("end ")), "truncated"},
        {"hand-edited", edited, "damaged or edited"},
        {"a byte damaged", [&] {
             std::string d = good;
             // The word events and its newline take 7 characters, so offset 10 falls in the first
             // event's channel name, which stays a well-formed word.
             d[d.find("events") + 10] ^= 0x01;
             return d;
         }(), "damaged or edited"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SessionTape& tape = SessionTape::instance();
        std::string error;
        EXPECT_FALSE(tape.parse(c.text, "t.replay", error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_NE(error.find("t.replay"), std::string::npos) << error;
        EXPECT_FALSE(tape.replaying());
    }
}

// A hand-made file with a checksum of its own is checked line by line all the same.
TEST_F(SessionTapeTest, AFileOutsideTheWritableDirectoryIsRefusedEvenWithAGoodChecksum) {
    auto hex = [](std::string_view text) {
        static const char* digits = "0123456789abcdef";
        std::string out;
        for (unsigned char ch : text) {
            out += digits[ch >> 4];
            out += digits[ch & 15];
        }
        return out;
    };
    // Seals a body with a matching checksum, so a refusal must come from the checks after it. The
    // count is a parameter so that a case can state a wrong one.
    auto sealed = [](const std::string& body, int events) {
        char end[64];
        std::snprintf(end, sizeof end, "end %d %08x\n", events,
                      static_cast<unsigned>(libdeflate_crc32(0, body.data(), body.size())));
        return body + end;
    };
    const std::string head = "reefshot replay 1\ngame 2.5.0\nseed 1\n";
    SessionTape& tape = SessionTape::instance();
    std::string error;
    ASSERT_TRUE(tape.parse(sealed(head + "file " + hex("ok/name") + " 00\nevents\n", 0), "h.replay", error)) << error;
    // Covers a leading dot-dot, a leading slash, a dot-dot further in, an empty part and a single
    // dot.
    for (const char* path : {"../outside", "/etc/passwd", "a/../../b", "a//b", "."}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(tape.parse(sealed(head + "file " + hex(path) + " 00\nevents\n", 0), "h.replay", error));
        EXPECT_NE(error.find("outside the writable directory"), std::string::npos) << error;
    }
    const struct {
        const char* body;
        int events;
        const char* says;
    } lines[] = {
        {"events\n1 clock 0 zz\n", 1, "line 5: a bad event"},
        {"events\n1 clock 0\n", 1, "line 5: a bad event"},
        {"events\n1 clock 0 00\n", 2, "its end line says 2"},
        {"bogus\nevents\n", 0, "line 4: unknown line"},
        {"", 0, "no events section"},
    };
    for (const auto& c : lines) {
        SCOPED_TRACE(c.body);
        EXPECT_FALSE(tape.parse(sealed(head + c.body, c.events), "h.replay", error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

TEST_F(SessionTapeTest, ReplayFilesGoOnlyIntoAnEmptyWritableDirectory) {
    const std::string text = recording();
    SessionTape& tape = SessionTape::instance();
    std::string error;
    ASSERT_TRUE(tape.parse(text, "t.replay", error)) << error;
    EXPECT_FALSE(tape.restoreFiles(dirs.writable.path(), error)) << "it holds the recording's own files";
    EXPECT_NE(error.find("not empty"), std::string::npos) << error;
    // fresh does not exist yet; restoreFiles makes the directories it needs.
    const fs::path fresh = fs::path(beside("fresh"));
    ASSERT_TRUE(tape.restoreFiles(fresh.string(), error)) << error;
    std::ifstream secret(fresh / "private/secret");
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(secret)), {}), "stand-in");
    // restoreFiles writes files under private/ with mode 0600, so no group bit may be set.
    EXPECT_EQ(fs::status(fresh / "private/secret").permissions() & fs::perms::group_all, fs::perms::none);
}

TEST_F(SessionTapeTest, TheClockReplaysItsReadingsAndReportsLeavingTheRecording) {
    SessionTape& tape = SessionTape::instance();
    std::string error;
    const std::string out = beside("c.replay");
    // The directory none does not exist, which leaves the tape without starting files and is no
    // error.
    ASSERT_TRUE(tape.startRecording(out, 1, 1.0f / 60, (fs::path(dirs.writable.path()) / "none").string(), nullptr, error));
    auto live = std::make_shared<ManualClock>(1234.5);
    {
        TapeClock clock(live);
        EXPECT_DOUBLE_EQ(clock.wallSeconds(), 1234.5);
        live->advance(0.25);
        EXPECT_DOUBLE_EQ(clock.monotonicSeconds(), 0.25);
    }
    const std::string text = tape.serialize();
    ASSERT_TRUE(tape.parse(text, "c.replay", error)) << error;
    // 99 differs from both recorded readings, so a match shows the value came from the tape.
    TapeClock replayed(std::make_shared<ManualClock>(99.0));
    EXPECT_DOUBLE_EQ(replayed.wallSeconds(), 1234.5);
    EXPECT_DOUBLE_EQ(replayed.monotonicSeconds(), 0.25);
    EXPECT_TRUE(tape.divergence().empty());
    EXPECT_DOUBLE_EQ(replayed.wallSeconds(), 99.0) << "past the recording the live clock stands in";
    // Readings count from 0 and two were recorded, so the third is number 2.
    EXPECT_NE(tape.divergence().find("clock reading 2"), std::string::npos) << tape.divergence();
    // A copy, because divergence() returns a reference into the tape and finish() resets it.
    const std::string reason = tape.divergence();
    EXPECT_FALSE(tape.finish(error)) << "a replay that left its recording has failed";
    EXPECT_EQ(error, reason);
}

}  // namespace
}  // namespace eng
