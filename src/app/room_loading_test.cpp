/*
 * Runs the package unpacking and the path-archive copy on real files in temporary directories. The
 * fixture points the process-wide writable directory at a folder "w" inside a box; each unpacking
 * test writes an archive beside "w", unpacks it, and then judges by the returned error and by what
 * lies in the box. Because the archive and the target share the box, a stray file one level too
 * high shows up in the same listing. Log output to stderr is switched off for the length of each
 * test and switched on again after it.
 */
#include "app/room_loading.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/base/log.h"
#include "engine/resource/file_utils.h"
#include "engine/resource/resource_test_support.h"
#include "fishing/game_data_xu.h"
#include "fishing/locus_test_support.h"
#include "state/game_statics.h"

namespace {

namespace fs = std::filesystem;
using test_support::Member;

// The four members of room 5's package (one sheet pair).
std::vector<Member> room5(const std::string& tag = "new") {
    return {{"scene5BG.jpg", "bg-" + tag},
            {"scene5fishinfo.plist", "info-" + tag},
            {"scene5fishlist1.plist", "sheet-" + tag},
            {"scene5fishlist1.png", "png-" + tag}};
}

// A file that cannot be opened reads as an empty string, so a missing member fails the comparison
// instead of throwing. Binary mode matters because zip archives are read through here too.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Members are destroyed in reverse order, so `dirs` puts the old directories back before `box`
// goes away. `dirs` is also constructed before SetUp runs, so it is in place before the writable
// directory is changed.
class RoomPackageUnpackTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetGameStatics();
        eng::setLogToStderr(false);
        // The writable directory sits one level down, so that "../x" would land in `box`.
        fs::create_directories(writable());
        eng::FileUtils::instance().setWritableDir(writable().string());
    }
    void TearDown() override { eng::setLogToStderr(true); }

    fs::path writable() const { return fs::path(box.path()) / "w"; }
    std::string zipPath() const { return (fs::path(box.path()) / "scene5.zip").string(); }
    // Everything under the box but the package itself, relative to the box.
    std::vector<std::string> written() const {
        // Lists directories as well as files, and leaves out the package, "w" itself and whatever
        // starts with "w/private". Sorted, since directory iteration has no fixed order and the
        // tests compare whole lists.
        std::vector<std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(box.path())) {
            const std::string rel = fs::relative(e.path(), box.path()).string();
            if (rel != "scene5.zip" && rel != "w" && rel.rfind("w/private", 0) != 0) out.push_back(rel);
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    eng::TempDir box;
    eng::ScopedFileDirs dirs;  // puts the directories back afterwards
};

TEST_F(RoomPackageUnpackTest, ACompletePackageWritesItsMembersAndNothingElse) {
    std::vector<Member> members = room5();
    // Names that would climb out of the writable directory are never written.
    members.push_back({"../../x", "climb"});
    members.push_back({"/etc/x", "absolute"});
    // Seen from "w" this name resolves to scene5BG.jpg directly in the box, where written() would
    // list it.
    members.push_back({"../scene5BG.jpg", "climb"});
    ASSERT_TRUE(test_support::writeArchive(zipPath(), members));
    std::string error;
    ASSERT_TRUE(unpackRoomPackage(5, zipPath(), error)) << error;
    EXPECT_EQ(written(), (std::vector<std::string>{"w/scene5BG.jpg", "w/scene5fishinfo.plist",
                                                   "w/scene5fishlist1.plist", "w/scene5fishlist1.png"}));
    EXPECT_EQ(readFile(writable() / "scene5BG.jpg"), "bg-new");
    // A machine may have an /etc/x of its own, so only one holding this test's content counts as a
    // failure.
    EXPECT_FALSE(fs::exists("/etc/x") && readFile("/etc/x") == "absolute");
}

// The "old" package is installed once, and the nine broken ones are then tried over it in turn.
// The old files must outlast them all, so a case that wrote even one member would be noticed.
TEST_F(RoomPackageUnpackTest, ADamagedPackageFailsAndKeepsTheEarlierInstallation) {
    ASSERT_TRUE(test_support::writeArchive(zipPath(), room5("old")));
    std::string error;
    ASSERT_TRUE(unpackRoomPackage(5, zipPath(), error));
    ASSERT_TRUE(test_support::writeArchive(zipPath(), room5("new")));
    const std::string whole = readFile(zipPath());

    struct Case {
        const char* name;
        std::string bytes;  // the package as it lies on disk
        const char* reason;
    };
    // The scratch archive lies in the box, so it has to be removed again or written() would count
    // it as a fifth file.
    auto withMembers = [&](std::vector<Member> m) {
        const std::string path = zipPath() + ".case";
        EXPECT_TRUE(test_support::writeArchive(path, m));
        std::string bytes = readFile(path);
        fs::remove(path);
        return bytes;
    };
    std::vector<Member> noPng = room5(), emptyInfo = room5(), huge = room5(), crc = room5();
    // The edits below go by position in room5(): 1 is the fishinfo list, 3 the png. Reordering
    // room5() would change which member each case breaks and so the expected reasons.
    noPng.pop_back();
    emptyInfo[1].second.clear();
    // A few hundred kilobytes that unpack past the member limit (once read whole, 3000 MiB).
    huge[3].second.assign((64u << 20) + 1, '\0');
    // A member whose bytes no longer match its checksum.
    crc[3].second = "png-checksum";
    std::string badCrc = withMembers(crc);
    // Takes the second occurrence of the text if there is one, else the first. If there is none,
    // npos + 1 wraps to 0, the search runs from the start again, and the assertion below stops the
    // test.
    const size_t at = badCrc.find("png-checksum", badCrc.find("png-checksum") + 1);
    const size_t stored = at != std::string::npos ? at : badCrc.find("png-checksum");
    ASSERT_NE(stored, std::string::npos);  // a member this short is stored as it is
    // One changed letter keeps every length and offset in the archive intact, so only the checksum
    // can tell.
    badCrc[stored] = 'P';
    const Case cases[] = {
        {"not a zip", "<html>504 Gateway Time-out</html>", "not a readable zip"},
        {"empty file", "", "not a readable zip"},
        {"truncated", whole.substr(0, whole.size() / 2), "not a readable zip"},
        {"a member missing", withMembers(noPng), "lacks scene5fishlist1.png"},
        {"a member empty", withMembers(emptyInfo), "lacks scene5fishinfo.plist"},
        {"only climbing names", withMembers({{"../../x", "a"}, {"/etc/x", "b"}}), "lacks scene5BG.jpg"},
        {"a package with no members", withMembers({}), "not a readable zip"},
        {"a member past the size limit", withMembers(huge), "lacks scene5fishlist1.png"},
        {"a member failing its checksum", badCrc, "lacks scene5fishlist1.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The temporary stream closes at the end of the statement, so the bytes are on disk before
        // the unpacking opens the file.
        std::ofstream(zipPath(), std::ios::binary | std::ios::trunc) << c.bytes;
        eng::LogCapture log;
        error.clear();
        EXPECT_FALSE(unpackRoomPackage(5, zipPath(), error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_TRUE(log.anyContains(c.reason));
        EXPECT_EQ(readFile(writable() / "scene5BG.jpg"), "bg-old");
        EXPECT_EQ(readFile(writable() / "scene5fishlist1.png"), "png-old");
        // Four entries are the old members alone: no temporary file may remain after a refusal.
        EXPECT_EQ(written().size(), 4u);
    }
}

TEST_F(RoomPackageUnpackTest, AMemberThatCannotBeWrittenFailsTheUnpacking) {
    ASSERT_TRUE(test_support::writeArchive(zipPath(), room5()));
    // A directory with something in it holds the png's name, so a file cannot be renamed over it.
    fs::create_directories(writable() / "scene5fishlist1.png" / "in-the-way");
    std::string error;
    EXPECT_FALSE(unpackRoomPackage(5, zipPath(), error));
    EXPECT_NE(error.find("scene5fishlist1.png"), std::string::npos) << error;
}

// Rooms 3 and 13 lie just outside the range, 4 and 12 are its ends. The expectations for 4 and 12
// hold only while neither room is marked installed in the key-value store.
TEST_F(RoomPackageUnpackTest, OnlyRoomsFourToTwelveHaveAPackageToInstall) {
    std::string error;
    for (int room : {1, 2, 3, 13}) {
        EXPECT_FALSE(roomPackageMissing(room)) << room;
        EXPECT_EQ(installRoomPackage(room, RoomPackageSource::Download, error), PackageInstall::Ready) << room;
    }
    EXPECT_TRUE(roomPackageMissing(4));
    EXPECT_TRUE(roomPackageMissing(12));
}

TEST(PathArchiveTest, CopiedOnceFromTheResources) {
    eng::setLogToStderr(false);
    eng::ScopedFileDirs dirs;
    eng::LogCapture log;
    EXPECT_FALSE(installPathArchive()) << "the resources hold none";
    EXPECT_TRUE(log.anyContains("no fish will swim"));
    EXPECT_FALSE(fs::exists(dirs.writable.file(GameDataXu::kArchiveName)));

    std::ofstream(dirs.resources.file(GameDataXu::kArchiveName), std::ios::binary) << "first";
    EXPECT_TRUE(installPathArchive());
    EXPECT_EQ(readFile(dirs.writable.file(GameDataXu::kArchiveName)), "first");
    // A later launch finds it in place and leaves it as it is.
    std::ofstream(dirs.resources.file(GameDataXu::kArchiveName), std::ios::binary) << "second";
    // True here means the archive is in place, not that it was copied; the content "first" shows
    // that the changed resource was not taken.
    EXPECT_TRUE(installPathArchive());
    EXPECT_EQ(readFile(dirs.writable.file(GameDataXu::kArchiveName)), "first");
    // Nothing but the archive itself is left in the writable directory (no temporary copy).
    for (const auto& e : fs::directory_iterator(dirs.writable.path()))
        EXPECT_TRUE(e.path().filename() == GameDataXu::kArchiveName || e.is_directory()) << e.path();
    eng::setLogToStderr(true);
}

}  // namespace
