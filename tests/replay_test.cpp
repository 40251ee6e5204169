// A session recorded against the reference server and replayed headless without it: the
// hall, a room entered from its carousel, shots and catches there. The replay reaches the
// same screens: the same scene dumps and screenshots at the same frames, byte for byte.

#include <gtest/gtest.h>

#include <fstream>
#include <span>

#include "engine/resource/plist.h"
#include "support/player_session.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

class ReplayTest : public PlayerSessionTest {
protected:
    void TearDown() override {
        if (HasFailure()) std::cout << "replay said:\n" << replayer.output();
        PlayerSessionTest::TearDown();
    }
    std::string serverSettings() const override {
        return std::string(support::kFastPasswordSettings) +
               "start.coins = 5000\nmatch.min_seconds = 0\nmatch.rank_check = off\nmatch.sign_up = off\n";
    }

    // The session: the hall (its login reward window closed), room 1 unlocked and entered,
    // a volley held on the middle of the water, then the books settled. `out` is where its
    // pictures and dumps go.
    static std::string session(const fs::path& out) {
        const std::string at = out.string() + "/";
        return "run-real 1.5\n"
               "dump " + at + "hall.json\nscreenshot " + at + "hall.png\n" +
               kRoomOneFromTheHall +
               "run-real 1\n"
               "dump " + at + "room.json\nscreenshot " + at + "room.png\n"
               "down 512 420\nrun-real 8\nup 512 420\n"
               "await-credits\n"
               "run-real 1\n"
               "dump " + at + "after.json\nscreenshot " + at + "after.png\n";
    }

    eng::TempDir replayDir;
    PlayerProcess replayer{replayDir.path()};
};

TEST_F(ReplayTest, ASessionReplaysWithoutTheServerToTheSameScreensByteForByte) {
    // A first run makes the account; the first multiplier is unlocked for it.
    ASSERT_EQ(player.run("run-real 1\n", {"--hall"}), 0) << player.output();
    const std::string account = player.loggedInAccount();
    ASSERT_FALSE(account.empty());
    ASSERT_EQ(admin("max-multiplier " + account + " 1").rfind("error", 0), std::string::npos);

    const fs::path recorded = player.file("recorded"), replayed = replayer.file("replayed");
    fs::create_directories(recorded);
    fs::create_directories(replayed);
    const fs::path tape = player.file("session.replay");
    ASSERT_EQ(player.run(session(recorded), {"--hall", "--record", tape.string()}), 0);
    const int64_t coins = player.saveFile(data::kGameMoney);
    EXPECT_FALSE(player.outputLines("hall: entering room 1").empty());
    ASSERT_TRUE(fs::is_regular_file(tape));

    // The account's password never goes on the tape, from any file of the private folder (the
    // credential file, the account's copies): a stand-in does. The tape holds files in hexadecimal.
    const std::string taped = fileBytes(tape);
    EXPECT_EQ(taped.find("replay-stand-in"), std::string::npos) << "the file's text is hexadecimal";
    auto hex = [](const std::string& bytes) {
        static const char digits[] = "0123456789abcdef";
        std::string out;
        for (unsigned char c : bytes) out += {digits[c >> 4], digits[c & 15]};
        return out;
    };
    std::vector<std::string> passwords;
    for (const auto& entry : fs::directory_iterator(player.writable() / "private")) {
        const std::string bytes = fileBytes(entry.path());
        const auto v = eng::parsePlist(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
        if (v && v->isDict() && (*v)["UserPassWard"].isString()) passwords.push_back((*v)["UserPassWard"].asString());
    }
    ASSERT_FALSE(passwords.empty()) << "the account's password is kept in the private folder";
    for (const std::string& password : passwords) {
        ASSERT_GE(password.size(), 8u);
        EXPECT_EQ(taped.find(hex(password)), std::string::npos) << "the password is on the tape";
    }

    // The volley caught fish, and the server credited them.
    EXPECT_GT(serverField(account, "credited"), 0);
    EXPECT_GT(serverField(account, "wagered"), 0) << "shots were paid for";
    EXPECT_TRUE(refusals().empty()) << joined(refusals());

    // Without any server.
    server.stop();
    ASSERT_EQ(replayer.run(session(replayed), {"--hall", "--replay", tape.string()}), 0);
    for (const char* name : {"hall.json", "hall.png", "room.json", "room.png", "after.json", "after.png"}) {
        const std::string a = fileBytes(recorded / name), b = fileBytes(replayed / name);
        ASSERT_FALSE(a.empty()) << name;
        EXPECT_TRUE(a == b) << name << " differs between the session and its replay";
    }
    EXPECT_NE(fileBytes(recorded / "room.json").find("\"GameScene\""), std::string::npos) << "the room was reached";
    EXPECT_EQ(replayer.saveFile(data::kGameMoney), coins) << "the same coins after the replay";
    for (const auto& entry : fs::directory_iterator(replayer.writable() / "private")) {
        const std::string secrets = fileBytes(entry.path());
        for (const std::string& password : passwords)
            EXPECT_EQ(secrets.find(password), std::string::npos) << entry.path() << " holds the real password";
    }
}

// A match: the relief match entered from the hall, its matchmaking, loading and a stretch of
// held fire among the three robots, replayed to the same screens without the server.
TEST_F(ReplayTest, AMatchReplaysWithoutTheServerToTheSameScreensByteForByte) {
    ASSERT_EQ(player.run("run-real 1\n", {"--hall"}), 0) << player.output();
    const std::string account = player.loggedInAccount();
    ASSERT_FALSE(account.empty());
    // What the relief match asks of a player: level 5 and at most 3,000 coins.
    for (const std::string& command : {"max-multiplier " + account + " 20", "profile " + account + " 0 2000 480 10"})
        ASSERT_EQ(admin(command).rfind("ok", 0), 0u) << command;

    auto match = [](const fs::path& out) {
        const std::string at = out.string() + "/";
        return "await-screen hall\nrun-real 1.5\n"
               "tap 211 476\nrun-real 2\ntap 934 615\nwait 30\n"  // today's login reward, claimed
               "tap 50 518\nwait 30\n"                                // the relief match
               "await-screen loading 30\nawait-room 30\nwait 60\n"
               "dump " + at + "match.json\nscreenshot " + at + "match.png\n"
               "down 512 450\nwait 1500\nup 512 450\nwait 30\n"
               "dump " + at + "later.json\nscreenshot " + at + "later.png\n";
    };
    const fs::path recorded = player.file("recorded"), replayed = replayer.file("replayed");
    fs::create_directories(recorded);
    fs::create_directories(replayed);
    const fs::path tape = player.file("match.replay");
    ASSERT_EQ(player.run(match(recorded), {"--hall", "--record", tape.string()}), 0) << player.output();
    EXPECT_TRUE(server.waitForLines("login " + account + " room 89")) << "the relief match was entered";

    server.stop();
    ASSERT_EQ(replayer.run(match(replayed), {"--hall", "--replay", tape.string()}), 0);
    for (const char* name : {"match.json", "match.png", "later.json", "later.png"}) {
        const std::string a = fileBytes(recorded / name), b = fileBytes(replayed / name);
        ASSERT_FALSE(a.empty()) << name;
        EXPECT_TRUE(a == b) << name << " differs between the match and its replay";
    }
    EXPECT_NE(fileBytes(recorded / "later.json").find("\"GameScene\""), std::string::npos) << "the match was played";
    EXPECT_EQ(replayer.saveFile(data::kGameMoney), player.saveFile(data::kGameMoney));
}

// A bug report from a player's window: the session played at the window's own pace, with
// its real clock, recorded until the window is closed, replays headless without the server.
TEST_F(ReplayTest, AWindowSessionReplaysHeadlessWithoutTheServer) {
    const fs::path tape = player.file("window.replay");
    ASSERT_TRUE(player.startWindow({"--hall", "--record", tape.string()}));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (player.loggedInAccount().empty() && player.running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const std::string account = player.loggedInAccount();
    ASSERT_FALSE(account.empty()) << player.output();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    player.signal(SIGTERM);  // as the window's close button
    ASSERT_EQ(player.wait(), 0) << player.output();
    ASSERT_TRUE(fs::is_regular_file(tape)) << player.output();
    const int64_t coins = player.saveFile(data::kGameMoney);

    server.stop();
    const fs::path dump = replayer.file("end.json");
    ASSERT_EQ(replayer.run("replay-to-end\ndump " + dump.string() + "\n", {"--hall", "--replay", tape.string()}), 0);
    EXPECT_EQ(replayer.loggedInAccount(), account) << "the replay logged in from the tape";
    EXPECT_NE(fileBytes(dump).find("\"GameHallLayer\""), std::string::npos) << "the replay reached the hall";
    EXPECT_EQ(replayer.saveFile(data::kGameMoney), coins);
}

}  // namespace
}  // namespace e2e
