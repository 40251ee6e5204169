// The `--room ROOM` entry of the reefshot program against the reference server: the address
// request, the hall login with the stored account (created when none is stored), the room
// loaded, the game login and the fishing scene; leaving ends the program.

#include <gtest/gtest.h>

#include <regex>

#include "support/admin_line.h"
#include "support/game_client.h"
#include "support/player_process.h"

namespace e2e {
namespace {

class RoomEntryTest : public EndToEndTest {
protected:
    void SetUp() override {
        EndToEndTest::SetUp();
        if (HasFatalFailure()) return;
        player.aimAt(server.ports().http);
    }
    void TearDown() override {
        if (HasFailure()) std::cout << "reefshot said:\n" << player.output();
        EndToEndTest::TearDown();
    }

    eng::TempDir playerDir;
    PlayerProcess player{playerDir.path()};
};

constexpr const char* kOpenAndLeave = "await-room\nwait 30\nkey back\nwait 5\n";

TEST_F(RoomEntryTest, LogsInOpensTheRoomAndKeepsTheAccountForTheNextLaunch) {
    ASSERT_EQ(player.run(kOpenAndLeave, {"--room", "2"}), 0);
    const std::string account = player.loggedInAccount();
    ASSERT_FALSE(account.empty());
    EXPECT_EQ(player.outputLines("(a new account)").size(), 1u);
    EXPECT_TRUE(server.waitForLines("account " + account + " created"));
    EXPECT_TRUE(server.waitForLines("login " + account + " room 2"));
    // The login reply went into the save files: the books agree from the start.
    EXPECT_EQ(player.saveFile(data::kGameMoney), serverField(account, "coins"));

    // The next launch logs in with the stored account and creates none.
    ASSERT_EQ(player.run(kOpenAndLeave, {"--room", "1"}), 0);
    EXPECT_EQ(player.loggedInAccount(), account);
    EXPECT_TRUE(player.outputLines("(a new account)").empty());
    EXPECT_EQ(server.linesWith(" created").size(), 1u) << joined(server.linesWith(" created"));
    EXPECT_TRUE(server.waitForLines("login " + account + " room 1"));
    EXPECT_TRUE(refusals().empty()) << joined(refusals());
}

TEST_F(RoomEntryTest, APackageRoomIsDownloadedOnceAndOpens) {
    std::filesystem::create_directories(server.packagesDir());
    std::filesystem::copy_file(std::filesystem::path(REEFSHOT_PACKAGES_DIR) / "scene5.zip",
                               server.packagesDir() / "scene5.zip");
    ASSERT_EQ(player.run(kOpenAndLeave, {"--room", "5"}), 0);
    EXPECT_TRUE(std::filesystem::exists(player.writable() / "scene5fishinfo.plist"));
    EXPECT_TRUE(std::filesystem::exists(player.writable() / "scene5BG.jpg"));
    EXPECT_TRUE(server.waitForLines("login " + player.loggedInAccount() + " room 5"));

    // Installed: the next entry does not download again, even with the package gone.
    std::filesystem::remove(server.packagesDir() / "scene5.zip");
    ASSERT_EQ(player.run(kOpenAndLeave, {"--room", "5"}), 0);
    EXPECT_TRUE(player.outputLines("could not be downloaded").empty());
}

TEST_F(RoomEntryTest, AMissingPackageEndsTheEntryWithItsReason) {
    const int status = player.run("await-room 10\n", {"--room", "6"});
    EXPECT_NE(status, 0);
    EXPECT_EQ(player.outputLines("the package of room 6 could not be downloaded").size(), 1u);
}

TEST_F(RoomEntryTest, WithoutTheServerTheRoomNeverOpens) {
    server.stop();
    const int status = player.run("await-room 1\n", {"--room", "1"});
    EXPECT_EQ(status, 1);
    EXPECT_FALSE(player.outputLines("the fishing scene did not open").empty());
    EXPECT_FALSE(player.outputLines("server addresses could not be learnt").empty());
}

}  // namespace
}  // namespace e2e
