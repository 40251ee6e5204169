// The reefshot program from its start-up screen against the reference server: the address
// request, the hall login with the stored account (a new one only on a first start), the
// title screen, the loading screen with its game login and the room packages, the fishing
// scene.

#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "engine/store/credential_store.h"
#include "net/account_copies.h"
#include "net/stored_account.h"
#include "support/admin_line.h"
#include "support/game_client.h"
#include "support/player_process.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// The start button of the title screen (the rooms), once it has moved into place.
constexpr const char* kStart = "await-screen title\nwait 70\ntap 340 154\n";
constexpr const char* kPlayAndLeave = "await-room\nwait 30\nkey back\nwait 5\n";

class LaunchTest : public EndToEndTest {
protected:
    void SetUp() override {
        EndToEndTest::SetUp();
        if (HasFatalFailure()) return;
        aim();
    }
    void TearDown() override {
        if (HasFailure()) std::cout << "reefshot said:\n" << player.output();
        EndToEndTest::TearDown();
    }
    void aim(int hallAnswerSeconds = 10, const std::string& networkType = "wifi") {
        std::ofstream(player.writable() / "settings.plist")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
            << "<key>networkType</key><string>" << networkType << "</string>"
            << "<key>serverPort</key><integer>" << server.ports().http << "</integer>"
            << "<key>connectTimeoutSeconds</key><integer>2</integer>"
            << "<key>hallAnswerSeconds</key><integer>" << hallAnswerSeconds << "</integer>"
            << "<key>requestTimeoutSeconds</key><integer>5</integer></dict></plist>\n";
    }

    void writeSave(const char* name, int32_t value) {
        std::ofstream(player.writable() / name, std::ios::binary | std::ios::trunc) << data::encodeSaveValue(value);
    }
    // Replaces the stored password of the player's account, as a damaged store would.
    void spoilStoredPassword() {
        eng::FileUtils& fu = eng::FileUtils::instance();
        const std::string own = fu.writableDir();
        closeStores();
        fu.setWritableDir(player.writable().string());
        net::writeAccountCopies({net::storedAccount().name, "not-the-password"});
        closeStores();
        fu.setWritableDir(own);
    }
    void offerPackage(int room, const std::string& bytes) {
        fs::create_directories(server.packagesDir());
        std::ofstream(server.packagesDir() / ("scene" + std::to_string(room) + ".zip"), std::ios::binary) << bytes;
    }
    static std::string shippedPackage(int room) {
        std::ifstream in(fs::path(REEFSHOT_PACKAGES_DIR) / ("scene" + std::to_string(room) + ".zip"), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    eng::TempDir playerDir;
    PlayerProcess player{playerDir.path()};
};

TEST_F(LaunchTest, TheGameStartsAtTheLogoAndASecondLaunchKeepsTheAccount) {
    // Logo, title, the profile screen of the first visit (its OK), the hall.
    const std::string first = std::string("await-screen logo\n") + kStart +
                              "await-screen profile\nwait 30\ntap 512 154\nawait-screen hall\n";
    ASSERT_EQ(player.run(first, {}), 0);
    const std::string account = player.loggedInAccount();
    ASSERT_FALSE(account.empty());
    EXPECT_EQ(player.outputLines("(a new account)").size(), 1u);
    EXPECT_TRUE(server.waitForLines("account " + account + " created"));
    EXPECT_EQ(player.saveFile(data::kGameMoney), serverField(account, "coins"));

    // Coins edited by hand: the second launch logs in with 82 alone, takes the server's
    // coins, and the title leads straight to the hall.
    writeSave(data::kGameMoney, 99999);
    ASSERT_EQ(player.run(std::string(kStart) + "await-screen hall\n", {}), 0);
    EXPECT_EQ(player.loggedInAccount(), account);
    EXPECT_TRUE(player.outputLines("asking for a new account").empty());
    EXPECT_EQ(server.linesWith(" created").size(), 1u) << joined(server.linesWith(" created"));
    EXPECT_EQ(player.saveFile(data::kGameMoney), serverField(account, "coins"));
    EXPECT_NE(player.saveFile(data::kGameMoney), 99999);
    EXPECT_TRUE(refusals().empty()) << joined(refusals());
}

TEST_F(LaunchTest, AServerThatStaysSilentMakesNoNewAccount) {
    ASSERT_EQ(player.run("await-screen title\n", {}), 0);
    const std::string account = player.loggedInAccount();
    spoilStoredPassword();
    aim(1);
    // The title never comes: the start-up waits for the player's choice in its dialog.
    EXPECT_NE(player.run("await-screen title 4\n", {}), 0);
    EXPECT_EQ(player.outputLines("no answer within 1 s to the login of " + account).size(), 1u);
    EXPECT_TRUE(player.outputLines("asking for a new account").empty());
    EXPECT_TRUE(server.waitForLines("refused: wrong password for account " + account));
    EXPECT_EQ(server.linesWith(" created").size(), 1u);
}

TEST_F(LaunchTest, WithoutTheServerThePlayerIsAskedAndTheAddressLogged) {
    const uint16_t http = server.ports().http;
    server.stop();
    EXPECT_NE(player.run("await-screen title 2\n", {}), 0);
    const auto lines = player.outputLines("no servers to play on");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("127.0.0.1:" + std::to_string(http)), std::string::npos) << lines[0];
}

TEST_F(LaunchTest, APackageRoomIsDownloadedOnceAndOpens) {
    offerPackage(5, shippedPackage(5));
    ASSERT_EQ(player.run(kPlayAndLeave, {"--room", "5"}), 0);
    EXPECT_TRUE(fs::exists(player.writable() / "scene5fishinfo.plist"));
    EXPECT_TRUE(fs::exists(player.writable() / "scene5BG.jpg"));
    EXPECT_TRUE(server.waitForLines("login " + player.loggedInAccount() + " room 5"));

    // Installed: the next entry does not download again, even with the package gone.
    fs::remove(server.packagesDir() / "scene5.zip");
    ASSERT_EQ(player.run(kPlayAndLeave, {"--room", "5"}), 0);
    EXPECT_TRUE(player.outputLines("could not be downloaded").empty());
}

TEST_F(LaunchTest, OffWifiTheDownloadWaitsForThePlayersYes) {
    offerPackage(5, shippedPackage(5));
    aim(10, "mobile");
    // Without the yes (the dialog's confirm button) the room never opens...
    EXPECT_NE(player.run("await-room 2\n", {"--room", "5"}), 0);
    EXPECT_FALSE(fs::exists(player.writable() / "scene5fishinfo.plist"));
    // ...with it the download goes on.
    ASSERT_EQ(player.run("await-screen loading\nwait 30\ntap 512 288\n" + std::string(kPlayAndLeave), {"--room", "5"}), 0);
    EXPECT_TRUE(fs::exists(player.writable() / "scene5fishinfo.plist"));
}

TEST_F(LaunchTest, ADamagedOrMissingPackageLeavesTheRoomNotInstalled) {
    struct Case {
        const char* name;
        std::string bytes;  // empty: no package on the server
        const char* said;
    };
    const std::string whole = shippedPackage(6);
    const Case cases[] = {
        {"missing", "", "the package of room 6 could not be downloaded"},
        {"not a zip", "<html>oops</html>", "is not a readable zip archive"},
        {"truncated", whole.substr(0, whole.size() / 2), "is not a readable zip archive"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(server.packagesDir() / "scene6.zip");
        if (!c.bytes.empty()) offerPackage(6, c.bytes);
        EXPECT_NE(player.run("await-room 3\n", {"--room", "6"}), 0);
        EXPECT_EQ(player.outputLines(c.said).size(), 1u);
        EXPECT_FALSE(fs::exists(player.writable() / "scene6fishinfo.plist"));
    }
    // The next visit downloads again, and a sound package opens the room.
    offerPackage(6, whole);
    ASSERT_EQ(player.run(kPlayAndLeave, {"--room", "6"}), 0);
    EXPECT_TRUE(fs::exists(player.writable() / "scene6fishinfo.plist"));
}

}  // namespace
}  // namespace e2e
