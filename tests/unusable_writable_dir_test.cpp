// The reefshot program against the reference server with a writable directory that stops
// taking writes: a real filesystem mounted read-only, or filled to its last block. The game
// starts, says so, plays a room and leaves it; every file it had saved stays byte for byte as
// it was, no temporary is left behind, and the coins stay on the server, which hands them back
// at the next login once the folder takes writes again.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "data/save_file.h"
#include "engine/resource/resource_test_support.h"
#include "engine/resource/scratch_fs_test_support.h"
#include "support/game_client.h"
#include "support/player_process.h"
#include "support/room_books.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// Into room 1, a few seconds of fire on hold, out again.
const std::string kPlayAndLeave =
    "await-room\ndown 512 400\n" + sweep(0, 40) + "up 512 400\nwait 120\nawait-credits 10\n" + kLeave;

// Every file under `dir` with its bytes, the filler of a full ScratchFs left out.
std::map<std::string, std::string> filesUnder(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        if (!e.is_regular_file() || e.path().filename() == ".filler") continue;
        files[fs::relative(e.path(), dir).string()] = fileBytes(e.path());
    }
    return files;
}

// The texts of the visible labels of a scene dump.
std::vector<std::string> labelTexts(const nlohmann::json& dump) {
    std::vector<std::string> texts;
    for (const auto& node : dump["nodes"]) {
        if (node.contains("text") && node["text"].is_string()) texts.push_back(node["text"]);
    }
    return texts;
}

class UnusableWritableDirTest : public EndToEndTest {
protected:
    void SetUp() override {
        EndToEndTest::SetUp();
        if (HasFatalFailure()) return;
        // Big enough for a first session's files, small enough to fill at once.
        scratch = std::make_unique<eng::ScratchFs>(player.writable().string(), 8 << 20);
        if (!scratch->skipReason().empty()) GTEST_SKIP() << scratch->skipReason();
        player.aimAt(server.ports().http);
    }
    // A first visit makes the account and every file a player has.
    void firstVisit() {
        ASSERT_EQ(player.run(kPlayAndLeave, {"--room", "1"}), 0);
        account = player.loggedInAccount();
        ASSERT_FALSE(account.empty());
        before = filesUnder(player.writable());
        ASSERT_TRUE(before.count(data::kGameMoney));
        ASSERT_TRUE(before.count("keyvalue.sqlite3"));
    }
    void TearDown() override {
        if (HasFailure()) std::cout << "reefshot said:\n" << player.output();
        scratch.reset();
        EndToEndTest::TearDown();
    }

    // A session in the folder as it stands now: it starts, plays, leaves and damages nothing.
    void playAndExpectNothingChanged(const std::string& says) {
        const int64_t coinsBefore = serverField(account, "coins");
        ASSERT_EQ(player.run(kPlayAndLeave, {"--room", "1"}), 0);
        EXPECT_EQ(player.loggedInAccount(), account) << "the stored account was read and used";
        EXPECT_EQ(player.outputLines("start-up: the writable directory " + player.writable().string() + "/ " + says)
                      .size(),
                  1u);
        EXPECT_FALSE(player.outputLines("books: ").empty()) << "the room was played";
        EXPECT_NE(serverField(account, "coins"), coinsBefore) << "the session moved coins on the server";
        expectEveryFileAsBefore();
        EXPECT_TRUE(player.outputLines("missing").empty()) << "every screen had what it asks for";
    }

    // Every file of the first visit byte for byte, and nothing more.
    void expectEveryFileAsBefore() {
        std::map<std::string, std::string> after = filesUnder(player.writable());
        // The analytics log only grows, by whole lines, while the disk has room for them.
        const std::string analytics = after["analytics.log"];
        EXPECT_EQ(analytics.rfind(before["analytics.log"], 0), 0u);
        EXPECT_TRUE(analytics.empty() || analytics.back() == '\n');
        after["analytics.log"] = before["analytics.log"];
        for (const auto& [name, bytes] : before) {
            EXPECT_TRUE(after.count(name) && after.at(name) == bytes) << name << " changed";
        }
        for (const auto& [name, bytes] : after) EXPECT_TRUE(before.count(name)) << name << " was left behind";
    }

    // The folder takes writes again: the next session's login writes back the server's coins.
    void expectTheNextSessionGetsTheServersCoins() {
        ASSERT_EQ(player.run("await-room\nwait 10\n" + std::string(kLeave), {"--room", "1"}), 0);
        EXPECT_TRUE(player.outputLines("start-up: the writable directory").empty());
        EXPECT_TRUE(player.outputLines("key-value store").empty()) << "the store came through whole";
        EXPECT_EQ(player.saveFile(data::kGameMoney), serverField(account, "coins"));
    }

    eng::TempDir playerDir;
    PlayerProcess player{playerDir.path()};
    std::unique_ptr<eng::ScratchFs> scratch;
    std::string account;
    std::map<std::string, std::string> before;
};

TEST_F(UnusableWritableDirTest, AReadOnlyFolderPlaysAndKeepsEveryFileAsItWas) {
    firstVisit();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(scratch->setReadOnly(true));
    playAndExpectNothingChanged("is read-only");
    ASSERT_TRUE(scratch->setReadOnly(false));
    expectTheNextSessionGetsTheServersCoins();
}

TEST_F(UnusableWritableDirTest, AFullFolderPlaysKeepsEveryFileWholeAndTakesTheNextWritesOnceFreed) {
    firstVisit();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(scratch->fill());
    playAndExpectNothingChanged("is full");
    EXPECT_FALSE(player.outputLines("save file cannot be written, old value kept: gameMoney.txt (No space left on device)")
                     .empty());
    ASSERT_TRUE(scratch->unfill());
    expectTheNextSessionGetsTheServersCoins();
}

// A first start in a folder that is read-only from the outset (only the settings are there):
// no account the device could not keep is made, and the start-up tells the player so in its
// own dialog and in the log.
TEST_F(UnusableWritableDirTest, AFirstStartInAReadOnlyFolderMakesNoAccountAndSaysSo) {
    ASSERT_TRUE(scratch->setReadOnly(true));
    before = filesUnder(player.writable());
    const fs::path shot = player.file("first-start.png");
    const fs::path dump = player.file("first-start.json");
    EXPECT_NE(player.run("await-screen logo\nwait 120\nscreenshot " + shot.string() + "\ndump " + dump.string() +
                             "\nawait-screen title 2\n",
                         {}),
              0)
        << "the start-up waits for the player";
    EXPECT_EQ(player.outputLines("is read-only").size(), 1u);
    EXPECT_EQ(player.outputLines("this device cannot keep an account").size(), 1u);
    bool told = false;
    for (const std::string& t : labelTexts(nlohmann::json::parse(fileBytes(dump))))
        told = told || t.find("cannot keep") != std::string::npos;
    EXPECT_TRUE(told) << "the dialog says the account cannot be kept";
    EXPECT_TRUE(server.linesWith(" created").empty()) << "no account is left behind on the server";
    expectEveryFileAsBefore();
}

// A room whose package does not fit: the player is told that the device's storage is the
// trouble (not the connection, not the package), nothing is marked installed, and the room
// downloads and opens once space is free again.
TEST_F(UnusableWritableDirTest, ARoomPackageThatDoesNotFitTellsThePlayerAndComesOnceSpaceIsFree) {
    firstVisit();
    if (HasFatalFailure()) return;
    fs::create_directories(server.packagesDir());
    fs::copy_file(fs::path(REEFSHOT_PACKAGES_DIR) / "scene5.zip", server.packagesDir() / "scene5.zip");
    ASSERT_TRUE(scratch->fill());
    const fs::path shot = player.file("no-room.png");
    const fs::path dump = player.file("no-room.json");
    EXPECT_NE(player.run("await-screen loading\nwait 120\nscreenshot " + shot.string() + "\ndump " + dump.string() +
                             "\nawait-room 2\n",
                         {"--room", "5"}),
              0)
        << "the room does not open";
    const std::vector<std::string> texts = labelTexts(nlohmann::json::parse(fileBytes(dump)));
    bool told = false;
    for (const std::string& t : texts) {
        told = told || t.find("full or read-only") != std::string::npos;
        EXPECT_EQ(t.find("connection"), std::string::npos) << t;
    }
    EXPECT_TRUE(told) << "the dialog names the device's storage";
    EXPECT_FALSE(player.outputLines("No space left on device").empty());
    // Nothing of the package stays, nothing is marked installed.
    expectEveryFileAsBefore();

    ASSERT_TRUE(scratch->unfill());
    ASSERT_EQ(player.run(kPlayAndLeave, {"--room", "5"}), 0);
    EXPECT_TRUE(fs::exists(player.writable() / "scene5fishinfo.plist"));
}

}  // namespace
}  // namespace e2e
