/*
 * Runs the process-wide CredentialStore on a test's own writable directory and checks file modes,
 * log lines and behaviour when writes fail. Since the instance outlives the tests, the fixture
 * closes it before and after each one. Within a test, close() plays the part of a restart: it
 * drops the loaded map, so the next call has to go to the file.
 */
#include "engine/store/credential_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "engine/resource/resource_test_support.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

unsigned modeOf(const std::string& path) {
    struct stat st {};
    // 0xffff lies outside the 0777 mask, so a missing file can never match an expected mode.
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0xffff;
}

class CredentialStoreTest : public ::testing::Test {
protected:
    void SetUp() override { CredentialStore::instance().close(); }
    void TearDown() override { CredentialStore::instance().close(); }
    CredentialStore& cs() { return CredentialStore::instance(); }
    std::string folder() { return dirs.writable.file(CredentialStore::kFolder); }
    ScopedFileDirs dirs;
};

TEST_F(CredentialStoreTest, SecretsSurviveARestartInOwnerOnlyFiles) {
    EXPECT_EQ(cs().get("UserPassWard"), "");
    EXPECT_FALSE(cs().has("UserPassWard"));
    ASSERT_TRUE(cs().set("UserPassWard", "s3cr3t-\xe5\xaf\x86"));
    // get returns an empty string both for this key and for an absent one; only has tells them
    // apart.
    ASSERT_TRUE(cs().set("token", ""));
    cs().close();
    EXPECT_EQ(cs().get("UserPassWard"), "s3cr3t-\xe5\xaf\x86");
    EXPECT_TRUE(cs().has("token"));
    EXPECT_EQ(cs().path(), folder() + "/" + CredentialStore::kFileName);
    EXPECT_EQ(modeOf(folder()), 0700u);
    EXPECT_EQ(modeOf(cs().path()), 0600u);
    ASSERT_TRUE(cs().remove("UserPassWard"));
    cs().close();
    EXPECT_FALSE(cs().has("UserPassWard"));
    EXPECT_TRUE(cs().has("token"));
}

TEST_F(CredentialStoreTest, WidePermissionsAreNarrowed) {
    ASSERT_TRUE(cs().set("k", "v"));
    ::chmod(folder().c_str(), 0755);
    ::chmod(cs().path().c_str(), 0644);
    // Permissions are narrowed while loading, so the store must be made to load again.
    cs().close();
    EXPECT_EQ(cs().get("k"), "v");
    EXPECT_EQ(modeOf(folder()), 0700u);
    EXPECT_EQ(modeOf(cs().path()), 0600u);
}

TEST_F(CredentialStoreTest, SecretsNeverReachTheLog) {
    const std::string secret = "hunter2-do-not-log";
    LogCapture log;
    ASSERT_TRUE(cs().set("UserPassWard", secret));
    // A damaged file: read as empty, logged by path only.
    std::string damaged = "bplist00 garbage " + secret;
    dirs.writable.write(std::string(CredentialStore::kFolder) + "/" + CredentialStore::kFileName, damaged);
    cs().close();
    EXPECT_EQ(cs().get("UserPassWard"), "");
    // A write that fails: the folder replaced by a file.
    cs().close();
    fs::remove_all(folder());
    dirs.writable.write(CredentialStore::kFolder, "blocker");
    EXPECT_FALSE(cs().set("UserPassWard", secret));
    // One line for the damaged file and one for the failed write; without them the loop below
    // would pass on an empty log.
    EXPECT_GE(log.lines().size(), 2u);
    for (const auto& line : log.lines()) EXPECT_EQ(line.find("hunter2"), std::string::npos) << line;
}

TEST_F(CredentialStoreTest, FailedWriteKeepsTheOldValue) {
    ASSERT_TRUE(cs().set("k", "old"));
    // Block the rename target: a non-empty folder in place of the file.
    fs::remove(cs().path());
    // The store is still loaded, so the checks below see the map in memory, which must be
    // unchanged after both failed writes.
    fs::create_directories(cs().path() + "/x");
    EXPECT_FALSE(cs().set("k", "new"));
    EXPECT_EQ(cs().get("k"), "old");
    EXPECT_FALSE(cs().remove("k"));
    EXPECT_TRUE(cs().has("k"));
}

}  // namespace
}  // namespace eng
