/*
 * Runs WireTape against the shared session tape: a stream of three frames is recorded in pieces on
 * a hall connection and whole on a game connection, the tape goes through serialize and parse, and
 * new WireTape objects replay it. Each cut size is a full round that ends by resetting the tape,
 * so that the next one starts clear.
 */
#include "net/wire_tape.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/platform/session_tape.h"
#include "engine/resource/resource_test_support.h"
#include "net/frame.h"
#include "net/hall_messages.h"

namespace net {
namespace {

std::string frame(uint8_t type, const std::string& payload) {
    std::string f(kFrameHeaderSize + payload.size(), '\0');
    writeFrameHeader(reinterpret_cast<uint8_t*>(f.data()), type, static_cast<uint32_t>(payload.size()));
    std::copy(payload.begin(), payload.end(), f.begin() + kFrameHeaderSize);
    return f;
}

// The new account's password never reaches the tape, however the reads cut the stream;
// the rest of the stream is kept byte for byte.
TEST(WireTapeTest, TheAccountsPasswordIsReplacedOnTheHallsTapeWhereverTheReadsCut) {
    eng::ScopedFileDirs dirs;
    std::string name = "player01";
    // The NUL padding places the password exactly at the offset where masking begins.
    name.resize(hall::kAccountPasswordOffset, '\0');
    // The first frame carries the password's text under another type, which shows that masking
    // goes by frame type and offset, not by content.
    const std::string stream = frame(hall::kLoginReply, "hunter2-looks-alike") + frame(hall::kAccount, name + "hunter2") +
                               frame(hall::kLoginReply, "after");
    std::string expected = stream;
    // The first payload is 19 bytes long, so the search starts at the second frame and passes over
    // the look-alike.
    expected.replace(expected.find("hunter2", kFrameHeaderSize + 19), 7, "xxxxxxx");
    // A cut of 1 splits every header across reads; stream.size() brings all three frames in a
    // single read.
    for (size_t cut : {size_t{1}, size_t{3}, size_t{8}, size_t{40}, stream.size()}) {
        SCOPED_TRACE(cut);
        eng::SessionTape& tape = eng::SessionTape::instance();
        std::string error;
        const std::string out = (std::filesystem::path(dirs.writable.path()) / "w.replay").string();
        ASSERT_TRUE(tape.startRecording(out, 1, 1.0f / 60, dirs.writable.path() + "/none", nullptr, error)) << error;
        WireTape hallTape("hall"), gameTape("game");
        hallTape.recordConnect(1);
        size_t reads = 0;
        for (size_t at = 0; at < stream.size(); at += cut, ++reads) {
            const std::string piece = stream.substr(at, cut);
            hallTape.recordRecv(reinterpret_cast<const uint8_t*>(piece.data()), static_cast<ssize_t>(piece.size()));
        }
        gameTape.recordRecv(reinterpret_cast<const uint8_t*>(stream.data()), static_cast<ssize_t>(stream.size()));
        ASSERT_TRUE(tape.parse(tape.serialize(), "w.replay", error)) << error;

        // Fresh objects count their calls from 0 again, matching the numbers the recording ones
        // used.
        WireTape replayHall("hall"), replayGame("game");
        EXPECT_EQ(replayHall.replayConnect(), 1);
        std::string back;
        uint8_t buf[4096];
        for (size_t i = 0; i < reads; ++i) {
            const ssize_t n = replayHall.replayRecv(buf, sizeof buf);
            // Stops before a result of -1 could be cast to a huge length in the append.
            ASSERT_GT(n, 0);
            back.append(reinterpret_cast<const char*>(buf), static_cast<size_t>(n));
        }
        EXPECT_EQ(back, expected);
        EXPECT_EQ(replayHall.replayRecv(buf, sizeof buf), -1) << "past the recording a read finds nothing";
        const ssize_t n = replayGame.replayRecv(buf, sizeof buf);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(buf), static_cast<size_t>(n)), stream)
            << "the game's connection carries no account";
        tape.reset();
    }
}

}  // namespace
}  // namespace net
