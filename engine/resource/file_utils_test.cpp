/*
 * Exercises FileUtils and ZipArchive against real files, mostly inside scratch directories. Most
 * tests start by making a ScopedFileDirs, then go through the one process-wide FileUtils instance,
 * so directories, environment variables and the current directory set by a test carry over unless
 * put back. The missing-name record is shared in the same way and decides whether a failure is
 * logged again. Cases kept in tables run in loops, with SCOPED_TRACE naming the failing row.
 */
#include "engine/resource/file_utils.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/resource/missing_names.h"
#include "engine/resource/resource_test_support.h"
#include "engine/resource/scratch_fs_test_support.h"
#include "engine/resource/zip_archive.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

// Writes a zip archive of (name, content) members with libzip.
void writeZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& members) {
    int err = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    // A failed ASSERT returns from this helper alone; the calling test goes on, and then fails on
    // the archive it can't read.
    ASSERT_NE(z, nullptr);
    for (const auto& [name, content] : members) {
        // libzip reads the buffer at close, while `members` is still alive.
        zip_source_t* src = zip_source_buffer(z, content.data(), content.size(), 0);
        ASSERT_NE(src, nullptr);
        // Once added, the source belongs to the archive, so it isn't freed here. ZIP_FL_OVERWRITE
        // lets a repeated name replace the earlier member instead of failing.
        ASSERT_GE(zip_file_add(z, name.c_str(), src, ZIP_FL_OVERWRITE), 0);
    }
    // Closing is what writes the file; until then the members are only queued.
    ASSERT_EQ(zip_close(z), 0);
}

TEST(FileUtils, DirectoriesEndWithSlashAndPathsAppendDirectly) {
    ScopedFileDirs dirs;
    FileUtils& fu = FileUtils::instance();
    // The last character, the slash, is cut off, so the next check proves that setResourcesDir
    // puts it back.
    fu.setResourcesDir(dirs.resources.path().substr(0, dirs.resources.path().size() - 1));
    EXPECT_EQ(fu.resourcesDir(), dirs.resources.path());
    EXPECT_EQ(fu.writablePath("gameMoney.txt"), dirs.writable.path() + "gameMoney.txt");
    EXPECT_EQ(fu.resourcePath("music/a.mp3"), dirs.resources.path() + "music/a.mp3");
}

TEST(FileUtils, SetWritableDirCreatesIt) {
    TempDir base;
    ScopedFileDirs dirs;
    // Three levels are asked for at once, so the parents have to be created as well as the last
    // folder.
    std::string nested = base.file("a/b/c");
    EXPECT_TRUE(FileUtils::instance().setWritableDir(nested));
    EXPECT_TRUE(fs::is_directory(nested));
    EXPECT_EQ(FileUtils::instance().writableDir(), nested + "/");
}

// Given relative to the current directory, both directories are kept absolute: a file of
// the writable directory is then found again by its full path, as the game reads its
// installed configuration table.
TEST(FileUtils, RelativeDirectoriesAreTakenFromTheCurrentDirectory) {
    TempDir base;
    ScopedFileDirs dirs;
    const fs::path before = fs::current_path();
    fs::current_path(base.path());
    FileUtils& fu = FileUtils::instance();
    // EXPECT, not ASSERT: a failure here must still reach the line that restores the process's
    // current directory.
    EXPECT_TRUE(fu.setWritableDir("w"));
    // The dot parts have to vanish from the stored text: "./res/../res" is expected as "res/"
    // under the base.
    fu.setResourcesDir("./res/../res");
    // Going back before the checks shows that the paths were fixed when set; resolved later, they
    // would point under the old directory.
    fs::current_path(before);
    EXPECT_EQ(fu.writableDir(), base.path() + "w/");
    EXPECT_EQ(fu.resourcesDir(), base.path() + "res/");
    ASSERT_TRUE(fu.writeFileAtomic(fu.writablePath("gameinfo.plist"), "<plist/>"));
    EXPECT_EQ(fu.fullPathForFilename(fu.writablePath("gameinfo.plist")), base.path() + "w/gameinfo.plist");
    EXPECT_TRUE(fu.isFileExist(fu.writablePath("gameinfo.plist")));
}

TEST(FileUtils, DefaultWritableDirFollowsXdgThenHome) {
    // In order: a plain XDG value, one whose trailing slash must not be doubled, an unset one, and
    // a relative one, which counts as unset and falls back to HOME.
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    } cases[] = {
        {"/xdg/data", "/home/u", "/xdg/data/pearl/"},
        {"/xdg/data/", "/home/u", "/xdg/data/pearl/"},
        {nullptr, "/home/u", "/home/u/.local/share/pearl/"},
        {"relative/ignored", "/home/u", "/home/u/.local/share/pearl/"},
    };
    // The values are copied because setenv and unsetenv may invalidate the pointers getenv
    // returned. hadXdg keeps an unset variable apart from an empty one, so that it can be unset
    // again.
    std::string oldXdg = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    bool hadXdg = std::getenv("XDG_DATA_HOME") != nullptr;
    std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        if (c.xdg) ::setenv("XDG_DATA_HOME", c.xdg, 1); else ::unsetenv("XDG_DATA_HOME");
        ::setenv("HOME", c.home, 1);
        EXPECT_EQ(FileUtils::defaultWritableDir("pearl"), c.expected);
    }
    if (hadXdg) ::setenv("XDG_DATA_HOME", oldXdg.c_str(), 1); else ::unsetenv("XDG_DATA_HOME");
    ::setenv("HOME", oldHome.c_str(), 1);
}

TEST(FileUtils, FullPathLooksInResourcesThenWritable) {
    ScopedFileDirs dirs;
    // The two copies differ in content, "r" and "w", so the text read back later also tells which
    // directory won.
    std::string inBoth = dirs.resources.write("both.txt", "r");
    dirs.writable.write("both.txt", "w");
    std::string onlyWritable = dirs.writable.write("w.txt", "w");
    std::string sub = dirs.resources.write("sub/dir/x.txt", "x");
    FileUtils& fu = FileUtils::instance();
    // An absolute name comes back without a look at the disk, so a full path is no proof that the
    // file exists; isFileExist is the call for that.
    struct Case {
        std::string name, expected;
    } cases[] = {
        {"both.txt", inBoth},
        {"w.txt", onlyWritable},
        {"sub/dir/x.txt", sub},
        {"/absolute/even/if/missing", "/absolute/even/if/missing"},
        {"none.txt", ""},
        {"sub", ""},  // a directory is not a file
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fu.fullPathForFilename(c.name), c.expected);
    }
    EXPECT_EQ(fu.readText("both.txt").value_or("?"), "r");
    EXPECT_TRUE(fu.isFileExist("w.txt"));
    EXPECT_TRUE(fu.isFileExist(onlyWritable));
    EXPECT_FALSE(fu.isFileExist("none.txt"));
    // The directory does exist, yet the answer is false: only files count.
    EXPECT_FALSE(fu.isFileExist(dirs.resources.path()));
}

TEST(FileUtils, ReadsGiveNothingOnFailure) {
    ScopedFileDirs dirs;
    FileUtils& fu = FileUtils::instance();
    dirs.writable.write("empty.txt", "");
    EXPECT_FALSE(fu.readBytes("missing.bin").has_value());
    EXPECT_FALSE(fu.readBytes(dirs.writable.path()).has_value());  // a directory
    // An empty file is a successful read: the optional holds a vector of size 0, unlike the two
    // failures above, which hold nothing.
    ASSERT_TRUE(fu.readBytes("empty.txt").has_value());
    EXPECT_TRUE(fu.readBytes("empty.txt")->empty());
}

TEST(FileUtils, AtomicWriteReplacesWholeAndLeavesNoTemporary) {
    ScopedFileDirs dirs;
    FileUtils& fu = FileUtils::instance();
    std::string path = dirs.writable.file("save.txt");
    ASSERT_TRUE(fu.writeFileAtomic(path, std::string_view("first, longer content")));
    // The second text is shorter on purpose: 3 bytes written in place over 21 without truncating
    // would leave 18 old ones behind.
    ASSERT_TRUE(fu.writeFileAtomic(path, std::string_view("2nd")));
    EXPECT_EQ(fu.readText(path).value_or("?"), "2nd");
    int entries = 0;
    // The iterator also lists names starting with a dot, so a forgotten temporary would be counted
    // here.
    for (const auto& e : fs::directory_iterator(dirs.writable.path())) {
        ++entries;
        EXPECT_EQ(e.path().filename(), "save.txt");
    }
    EXPECT_EQ(entries, 1);
}

TEST(FileUtils, AtomicWriteAppliesModeLessUmask) {
    ScopedFileDirs dirs;
    std::string path = dirs.writable.file("secret");
    // 0600 has no group or other bits, so a common umask such as 022 takes nothing away and the
    // exact mode can be expected.
    ASSERT_TRUE(FileUtils::instance().writeFileAtomic(path, std::string_view("s"), 0600));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask drops the file-type bits that st_mode carries beside the permissions.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(FileUtils, FailedAtomicWriteKeepsTheOldFile) {
    ScopedFileDirs dirs;
    FileUtils& fu = FileUtils::instance();
    std::string blocker = dirs.writable.write("notadir", "x");  // a file where a folder should be
    // The parent of this path is a plain file, so no temporary can be created beside the target.
    EXPECT_FALSE(fu.writeFileAtomic(blocker + "/f.txt", std::string_view("data")));
    std::string dirTarget = dirs.writable.file("adir");
    fs::create_directory(dirTarget);
    fs::path inner = fs::path(dirTarget) / "keep";
    dirs.writable.write("adir/keep", "k");
    // Here a temporary can be created, since the parent is a normal folder; the failure comes at
    // the rename, because a file can't be renamed over a directory.
    EXPECT_FALSE(fu.writeFileAtomic(dirTarget, std::string_view("data")));  // cannot replace a folder
    EXPECT_EQ(fu.readText(inner.string()).value_or("?"), "k");
    EXPECT_FALSE(fu.writeFileAtomic("", std::string_view("data")));
    // Temporaries go into the target's own directory, so one left by the "adir" attempt would show
    // at this level, not inside the folder.
    for (const auto& e : fs::directory_iterator(dirs.writable.path())) {
        EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
    }
}

// The names in `dir` other than the filler of a full ScratchFs.
std::vector<std::string> namesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) {
        if (e.path().filename() != ".filler") names.push_back(e.path().filename().string());
    }
    // Directory order is unspecified; sorting makes the result comparable with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

// A real full and a real read-only filesystem: both writers fail with the reason in errno,
// the old file stays whole, no temporary is left to fill the disk further, and the first
// write after the space comes back succeeds.
TEST(FileUtils, WritesOnAFullOrReadOnlyFilesystemKeepTheOldFileAndLeaveNoTemporary) {
    TempDir base;
    const std::string mountDir = base.file("small");
    fs::create_directory(mountDir);
    ScratchFs scratch(mountDir, 64 * 1024);
    // Where the small filesystem can't be set up, the test is skipped with the reason rather than
    // failed.
    if (!scratch.skipReason().empty()) GTEST_SKIP() << scratch.skipReason();
    FileUtils& fu = FileUtils::instance();
    const std::string path = mountDir + "/gameMoney.txt";
    const std::string old = "old value, whole";
    ASSERT_TRUE(fu.writeFileAtomic(path, std::string_view(old)));
    EXPECT_EQ(FileUtils::dirState(mountDir, 4096), FileUtils::DirState::Writable);

    // Full means fewer than 4096 bytes free, so 8192 can't fit. The old file gives no room either,
    // as it has to stay until the rename.
    const std::string larger(8192, 'n');
    // Each writer meets each fault, so the flushing and the non-flushing path must both report the
    // cause and clean up.
    const struct {
        const char* name;
        bool sync;
        int error;
    } cases[] = {
        {"whole, full", false, ENOSPC},
        {"atomic, full", true, ENOSPC},
        {"whole, read-only", false, EROFS},
        {"atomic, read-only", true, EROFS},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.error == ENOSPC) {
            ASSERT_TRUE(scratch.fill());
            EXPECT_EQ(FileUtils::dirState(mountDir, 4096), FileUtils::DirState::Full);
        } else {
            ASSERT_TRUE(scratch.setReadOnly(true));
            EXPECT_EQ(FileUtils::dirState(mountDir, 4096), FileUtils::DirState::ReadOnly);
        }
        // Cleared first, so that an error number left by an earlier call can't pass for the one
        // expected.
        errno = 0;
        const bool written = c.sync ? fu.writeFileAtomic(path, std::string_view(larger))
                                    : fu.writeFileWhole(path, larger);
        EXPECT_FALSE(written);
        EXPECT_EQ(errno, c.error) << std::strerror(errno);
        EXPECT_EQ(fu.readText(path).value_or("<gone>"), old);
        // A list with this single name rules out a leftover temporary as well as a lost target.
        EXPECT_EQ(namesIn(mountDir), std::vector<std::string>{"gameMoney.txt"});

        if (c.error == ENOSPC) {
            ASSERT_TRUE(scratch.unfill());
        } else {
            ASSERT_TRUE(scratch.setReadOnly(false));
        }
        // The state is looked up afresh: the same directory that was Full or ReadOnly a moment ago
        // is Writable again.
        EXPECT_EQ(FileUtils::dirState(mountDir, 4096), FileUtils::DirState::Writable);
        // The same writer is tried again, to show that its failure left nothing behind that blocks
        // the next write.
        ASSERT_TRUE(c.sync ? fu.writeFileAtomic(path, std::string_view("next")) : fu.writeFileWhole(path, "next"));
        EXPECT_EQ(fu.readText(path).value_or("<gone>"), "next");
        // Puts the old text back, because the next row compares against it after its own failed
        // write.
        ASSERT_TRUE(fu.writeFileAtomic(path, std::string_view(old)));
    }
}

TEST(FileUtils, ReadZipMember) {
    ScopedFileDirs dirs;
    FileUtils& fu = FileUtils::instance();
    std::string zipPath = dirs.writable.file("alllocus.zip");
    writeZip(zipPath, {{"small/small0.txt", "(1,2)3]E"}, {"empty.txt", ""}});
    // The text opens with the signature of a zip local header, so a reader that looked only at the
    // first bytes would take it for an archive.
    dirs.writable.write("garbage.zip", "PK\x03\x04 this is not really a zip archive");
    // A pair is logged only on its first report, so one recorded by an earlier test would make the
    // log counts below 0 instead of 1.
    MissingNames::clear();

    // Found by bare name through the directory lookup; the next calls use the absolute path.
    EXPECT_EQ(fu.readZipMember("alllocus.zip", "small/small0.txt"),
              std::vector<uint8_t>({'(', '1', ',', '2', ')', '3', ']', 'E'}));
    // A member of zero length is a result, not a failure.
    ASSERT_TRUE(fu.readZipMember(zipPath, "empty.txt").has_value());
    EXPECT_TRUE(fu.readZipMember(zipPath, "empty.txt")->empty());

    // One row each for a missing member, a damaged archive and a missing archive; the last column
    // is text the log must contain.
    struct Case {
        const char* zip;
        const char* member;
        const char* logged;
    } failures[] = {
        {"alllocus.zip", "small/small1.txt", "small/small1.txt"},
        {"garbage.zip", "a.txt", "garbage.zip"},
        {"nothere.zip", "a.txt", "nothere.zip"},
    };
    for (const auto& c : failures) {
        SCOPED_TRACE(c.zip);
        LogCapture log;
        EXPECT_FALSE(fu.readZipMember(c.zip, c.member).has_value());
        // The repeated call fails just the same but adds no log line, so the count stays 1 after
        // two failures.
        EXPECT_FALSE(fu.readZipMember(c.zip, c.member).has_value());
        EXPECT_EQ(log.count(c.logged), 1u);
    }
    EXPECT_TRUE(MissingNames::contains("file", "nothere.zip"));
}

TEST(FileUtils, ZipMemberWithBadChecksumGivesNothing) {
    ScopedFileDirs dirs;
    std::string zipPath = dirs.writable.file("crc.zip");
    std::string content(200, 'a');
    {
        int err = 0;
        zip_t* z = zip_open(zipPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        ASSERT_NE(z, nullptr);
        zip_source_t* src = zip_source_buffer(z, content.data(), content.size(), 0);
        zip_int64_t idx = zip_file_add(z, "m.txt", src, 0);
        ASSERT_GE(idx, 0);
        // Stored, not deflated: a flipped byte then leaves the layout readable and can be noticed
        // only through the checksum.
        zip_set_file_compression(z, static_cast<zip_uint64_t>(idx), ZIP_CM_STORE, 0);
        ASSERT_EQ(zip_close(z), 0);
    }
    // Flip one byte of the stored data, which follows the 30-byte local header, the name
    // and the extra field (their lengths are at offsets 26 and 28).
    auto bytes = FileUtils::instance().readBytes(zipPath);
    ASSERT_TRUE(bytes);
    auto& b = *bytes;
    // Both lengths are little-endian 16-bit numbers. With the 5-byte name "m.txt" and no extra
    // field, the data would start at 30 + 5 + 0 = 35.
    size_t dataStart = 30 + (b[26] | b[27] << 8) + (b[28] | b[29] << 8);
    // Turns one 'a' (0x61) into 'A' (0x41); the length stays the same, so only the CRC disagrees.
    b[dataStart + 10] ^= 0x20;
    ASSERT_TRUE(FileUtils::instance().writeFileAtomic(zipPath, *bytes));

    LogCapture log;
    EXPECT_FALSE(FileUtils::instance().readZipMember(zipPath, "m.txt").has_value());
    EXPECT_EQ(log.count("m.txt"), 1u);
}

TEST(ZipArchive, OpensFromMemoryAndListsNames) {
    ScopedFileDirs dirs;
    std::string zipPath = dirs.writable.file("pkg.zip");
    writeZip(zipPath, {{"a.txt", "A"}, {"dir/b.txt", "BB"}});
    auto bytes = FileUtils::instance().readBytes(zipPath);
    ASSERT_TRUE(bytes);
    // The bytes are moved into the call, so the local vector must not be used after this.
    auto zip = ZipArchive::openFromMemory(std::move(*bytes), "pkg.zip");
    ASSERT_TRUE(zip);
    // Names are expected in the order in which the members were added.
    EXPECT_EQ(zip->names(), (std::vector<std::string>{"a.txt", "dir/b.txt"}));
    EXPECT_TRUE(zip->has("dir/b.txt"));
    EXPECT_FALSE(zip->has("c.txt"));
    EXPECT_EQ(zip->read("dir/b.txt"), std::vector<uint8_t>({'B', 'B'}));
    EXPECT_FALSE(ZipArchive::openFromMemory({1, 2, 3}, "junk"));
}

// Kills during writes left ".gameMoney.txt.tmp-*" files piling up; start-up removes those
// of dead writers and leaves a live writer's and everything else alone.
TEST(FileUtils, StaleTemporariesOfDeadWritersAreRemoved) {
    TempDir dir;
    const pid_t dead = ::fork();
    // _exit ends the child without running the exit handlers and test teardown it inherited from
    // the parent.
    if (dead == 0) ::_exit(0);
    ASSERT_GT(dead, 0);
    ::waitpid(dead, nullptr, 0);
    // The child has been waited for by now; an unreaped one would still hold its process id and
    // could look alive.
    const std::string deadTmp = ".gameMoney.txt.tmp-" + std::to_string(dead) + "-3";
    // The parent of the test process stands in for another writer that is still running.
    const std::string liveTmp = ".gameMoney.txt.tmp-" + std::to_string(::getppid()) + "-1";
    const std::string ownTmp = ".gameExp.txt.tmp-" + std::to_string(::getpid()) + "-9";
    // Besides the two live writers and a normal file, these are near misses of the pattern: no
    // name or second number, no leading dot and a pid in letters, and an empty last number.
    const std::vector<std::string> kept = {liveTmp, ownTmp, "gameMoney.txt", ".tmp-12", "x.tmp-abc-1", ".y.tmp-1-"};
    for (const auto& n : kept) std::ofstream(dir.file(n)) << "x";
    std::ofstream(dir.file(deadTmp)) << "x";
    EXPECT_EQ(FileUtils::removeStaleTemporaries(dir.path()), 1);
    EXPECT_FALSE(fs::exists(dir.file(deadTmp)));
    for (const auto& n : kept) EXPECT_TRUE(fs::exists(dir.file(n))) << n;
    // A directory that doesn't exist counts as nothing to remove, not as an error.
    EXPECT_EQ(FileUtils::removeStaleTemporaries(dir.file("missing")), 0);
}

}  // namespace
}  // namespace eng
