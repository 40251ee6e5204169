// Bad input from outside the game: a settings file whose every value has the wrong type, a
// writable directory the game cannot use, and replay files that are not what they claim.
// Each gives a clear message and no crash, and no file is damaged.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "data/settings_keys.h"
#include "engine/resource/resource_test_support.h"
#include "support/player_process.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// googletest builds a new fixture object for each test, so each one gets its own directory and
// player, and files left by one test do not reach the next.
class BadInputTest : public ::testing::Test {
protected:
    // Runs before the members are destroyed, so the player's output can still be read. It is
    // printed only for a failed test.
    void TearDown() override {
        if (HasFailure()) std::cout << "reefshot said:\n" << player.output();
    }
    // Must stay declared before player: the player is built from its path, and members are
    // destroyed in reverse order, so the directory outlives the player.
    eng::TempDir dir;
    PlayerProcess player{dir.path()};
};

// Builds a settings file in which texts are arrays, numbers are words and the sound switch is a
// date. The run must still reach its screenshot and exit with 0.
TEST_F(BadInputTest, EverySettingOfTheWrongTypeFallsBackToItsDefaultByName) {
    namespace k = ::settings;
    // The keys come from the settings' own definitions, so a renamed key is followed. A new
    // setting has to be added to these lists by hand.
    std::vector<std::string> texts = {k::kServerHost.key, k::kConnectivityCheckUrl.key, k::kAnalyticsAppToken.key,
                                      k::kAnalyticsEnvironment.key, k::kAnalyticsEventRating.key,
                                      k::kAnalyticsEventMoreGames.key, k::kStorePageUrl.key, k::kMoreGamesUrl.key,
                                      k::kNetworkType.key};
    for (const auto& s : k::kAnalyticsEventRoom) texts.push_back(s.key);
    for (const auto& s : k::kAnalyticsEventMatchTier) texts.push_back(s.key);
    const std::vector<std::string> numbers = {k::kServerPort.key, k::kConnectTimeoutSeconds.key,
                                              k::kRequestTimeoutSeconds.key, k::kDownloadLowSpeedBytesPerSecond.key,
                                              k::kDownloadLowSpeedSeconds.key};
    std::string plist = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>";
    for (const std::string& key : texts) plist += "<key>" + key + "</key><array><integer>1</integer></array>";
    // The word "many" is also a marker: the test later searches the output for it to show that
    // values are not logged.
    for (const std::string& key : numbers) plist += "<key>" + key + "</key><string>many</string>";
    plist += "<key>" + std::string(k::kSoundOnAtLaunch.key) + "</key><date>2020-01-01T00:00:00Z</date>";
    plist += "</dict></plist>\n";
    // The unnamed stream is closed at the end of this statement, so the file is complete before
    // the player starts.
    std::ofstream(player.writable() / "settings.plist") << plist;

    const fs::path shot = player.file("aquarium.png");
    // Stops the test on failure, because file_size() throws if the picture does not exist.
    ASSERT_EQ(player.run("wait 30\nscreenshot " + shot.string() + "\n", {"--aquarium", "1"}), 0);
    EXPECT_GT(fs::file_size(shot), 1000u);
    // Every key is named once in the log (its value never), and the file is left as it was.
    for (const std::vector<std::string>* keys : {static_cast<const std::vector<std::string>*>(&texts), &numbers}) {
        for (const std::string& key : *keys) {
            // The closing quote keeps a key that is the beginning of a longer one from matching
            // the longer one's line. Exactly one line means neither silence nor repetition.
            EXPECT_EQ(player.outputLines("settings: \"" + key + "\"").size(), 1u) << key;
        }
    }
    EXPECT_EQ(player.outputLines("many").size(), 0u);
    // Compares whole contents: a game that wrote its defaults back would wipe out what the user
    // typed.
    EXPECT_EQ(fileBytes(player.writable() / "settings.plist"), plist);
}

// A plain file stands where the parent folder should be, so creating "blocked/w" fails for any
// user, even one whom folder permissions would not stop.
TEST_F(BadInputTest, AWritableDirectoryTheGameCannotMakeStopsItWithTheReason) {
    const fs::path blocked = player.file("blocked");
    std::ofstream(blocked) << "a file where the folder would be\n";
    const std::string script = (player.file("s.script")).string();
    std::ofstream(script) << "wait 1\n";
    // Written out by hand to pass another --writable. The "2>&1" must follow the file redirection,
    // or error messages would miss out.txt.
    const std::string command = playerBinary() + " --headless --script " + script + " --writable " +
                                (blocked / "w").string() + " >" + player.file("out.txt").string() + " 2>&1";
    const int raw = std::system(command.c_str());
    // std::system() returns a wait status, not the exit code. A crash shows as a signal or as a
    // shell status above 128, so it cannot pass for the 1 expected next.
    EXPECT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 1);
    EXPECT_FALSE(player.outputLines("cannot create the writable directory").empty());
    EXPECT_EQ(fileBytes(blocked), "a file where the folder would be\n");
}

// The replay must be judged before the writable directory is made, so each refusal is checked by
// its message and by the directory's absence.
TEST_F(BadInputTest, AReplayFileThatIsNotWhatItClaimsIsRefusedBeforeAnythingRuns) {
    const fs::path replay = player.file("bug.replay");
    const std::string script = player.file("s.script").string();
    std::ofstream(script) << "wait 10\n";
    // Each row gets further than the one before. The last two carry the version of the build under
    // test, so they pass the version check and must fail on their content.
    const struct {
        const char* name;
        std::string text;
        const char* says;
    } cases[] = {
        {"another program's file", "\x89PNG\r\n", "not a reefshot replay file"},
        {"another version", "reefshot replay 1\ngame 0.0.1\nseed 1\nevents\nend 0 00000000\n",
         "recorded by reefshot 0.0.1"},
        {"truncated", "reefshot replay 1\ngame " REEFSHOT_VERSION "\nseed 1\nfile 61", "truncated"},
        {"edited", "reefshot replay 1\ngame " REEFSHOT_VERSION "\nseed 2\nevents\nend 0 00000000\n", "damaged or edited"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Opening truncates the file, so nothing of the previous case remains; binary mode keeps
        // "\r\n" as written.
        std::ofstream(replay, std::ios::binary) << c.text;
        // c is a reference into the array, so the subtraction gives its index: the second case
        // uses "w-1". A shared name could hide which case created the directory.
        const fs::path empty = player.file(std::string("w-") + std::to_string(&c - cases));
        const std::string command = playerBinary() + " --headless --replay " + replay.string() + " --script " + script +
                                    " --writable " + empty.string() + " >" + player.file("out.txt").string() + " 2>&1";
        const int raw = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(raw));
        EXPECT_EQ(WEXITSTATUS(raw), 1);
        EXPECT_FALSE(player.outputLines(c.says).empty());
        EXPECT_FALSE(fs::exists(empty)) << "nothing was set up";
    }
}

// The file put there first stands for a player's saved data, which a replay must neither use nor
// overwrite.
TEST_F(BadInputTest, AReplayNeverStartsInAWritableDirectoryThatHoldsFiles) {
    std::ofstream(player.writable() / "gameMoney.txt") << "precious";
    // A valid, empty recording of this very version.
    const fs::path tape = player.file("empty.replay");
    const std::string script = player.file("s.script").string();
    std::ofstream(script) << "wait 1\n";
    // Records into a directory of its own. This run has to succeed: without a good tape the replay
    // would be refused for another reason and prove nothing.
    ASSERT_EQ(std::system((playerBinary() + " --headless --aquarium 1 --script " + script + " --writable " +
                           player.file("rec").string() + " --record " + tape.string() + " >/dev/null 2>&1")
                              .c_str()),
              0);
    const int raw = std::system((playerBinary() + " --headless --aquarium 1 --replay " + tape.string() + " --script " +
                                 script + " --writable " + player.writable().string() + " >" +
                                 player.file("out.txt").string() + " 2>&1")
                                    .c_str());
    EXPECT_EQ(WEXITSTATUS(raw), 1);
    // Exit status 1 covers other refusals too; the message shows that the directory's contents
    // were the reason.
    EXPECT_FALSE(player.outputLines("is not empty").empty());
    EXPECT_EQ(fileBytes(player.writable() / "gameMoney.txt"), "precious");
}

}  // namespace
}  // namespace e2e
