// The installed game: `cmake --install` into a staging folder (DESTDIR), then the installed
// program run from another folder, finding its resources at run time and keeping its data
// in the user's data directory.
#include <string>

#include "binary/reefshot_run.h"

namespace {

namespace fs = std::filesystem;

class InstallTest : public reefshot_run::ReefshotTest {
protected:
    // Runs `command` in `cwd` with HOME pointed at the test's own home; returns the status.
    int shell(const std::string& command, const fs::path& cwd, std::string& output) {
        const fs::path out = dir / "shell.txt";
        const std::string line = "cd '" + cwd.string() + "' && env -u XDG_DATA_HOME HOME='" + (dir / "home").string() +
                                 "' " + command + " </dev/null >'" + out.string() + "' 2>&1";
        const int raw = std::system(line.c_str());
        std::ifstream in(out);
        output.assign(std::istreambuf_iterator<char>(in), {});
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
};

TEST_F(InstallTest, TheInstalledGameRunsFromAnyFolderWithItsDataInTheUsersDataDirectory) {
    const fs::path stage = dir / "stage";
    const fs::path prefix = "/opt/reefshot-test";
    fs::create_directories(dir / "home");
    fs::create_directories(dir / "elsewhere");
    std::string out;
    ASSERT_EQ(shell("DESTDIR='" + stage.string() + "' '" REEFSHOT_CMAKE "' --install '" REEFSHOT_BUILD_DIR
                    "' --prefix " + prefix.string(),
                    dir, out),
              0)
        << out;

    const fs::path root = stage / prefix.relative_path();
    for (const char* file : {"bin/reefshot", "share/reefshot/resources/gameinfo.plist",
                             "share/applications/reefshot.desktop", "share/icons/hicolor/scalable/apps/reefshot.svg"}) {
        EXPECT_TRUE(fs::is_regular_file(root / file)) << file;
    }
    std::ifstream desktop(root / "share/applications/reefshot.desktop");
    const std::string entry{std::istreambuf_iterator<char>(desktop), {}};
    EXPECT_NE(entry.find("Exec=reefshot"), std::string::npos);
    EXPECT_NE(entry.find("Icon=reefshot"), std::string::npos);

    const std::string game = "'" + (root / "bin/reefshot").string() + "'";
    ASSERT_EQ(shell(game + " --version", dir / "elsewhere", out), 0) << out;
    EXPECT_EQ(out, "reefshot " REEFSHOT_VERSION "\n");

    // A headless run from an unrelated folder: the start-up screen is drawn from the
    // installed resources, and nothing is written beside the program or in the folder.
    const fs::path shot = dir / "startup.png";
    const std::string script = write("installed.script", "wait 30\nscreenshot " + shot.string() + "\nquit\n");
    EXPECT_EQ(shell(game + " --headless --script '" + script + "'", dir / "elsewhere", out), 0) << out;
    EXPECT_TRUE(fs::is_regular_file(shot)) << out;
    EXPECT_GT(fs::file_size(shot), 1000u);
    EXPECT_TRUE(fs::is_directory(dir / "home/.local/share/reefshot")) << out;
    EXPECT_TRUE(fs::is_empty(dir / "elsewhere"));
    EXPECT_EQ(out.find("missing"), std::string::npos) << out;
}

TEST_F(InstallTest, WithoutResourcesTheGameSaysWhereItLookedAndStops) {
    const fs::path bin = dir / "bare/bin";
    fs::create_directories(bin);
    fs::copy_file(REEFSHOT_BINARY, bin / "reefshot");
    fs::permissions(bin / "reefshot", fs::perms::owner_all);
    std::string out;
    const int status = shell("'" + (bin / "reefshot").string() + "' --headless --script none.script", dir, out);
    EXPECT_EQ(status, 1) << out;
    EXPECT_NE(out.find("no game resources found"), std::string::npos) << out;
    EXPECT_NE(out.find((dir / "bare/share/reefshot/resources").string()), std::string::npos) << out;
    EXPECT_NE(out.find("--resources"), std::string::npos) << out;
}

}  // namespace
