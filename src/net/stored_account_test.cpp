/*
 * Exercises the stored account against real files in scoped folders: storing it, moving it from
 * the older places, surviving damage, and using it to log in. The tests write or damage files
 * directly, then read through storedAccount or accountTraces. The two stores are process-wide
 * singletons, so they are closed around each test and wherever a test changes their files or
 * imitates a restart. Closing makes the next read come from disk instead of from a store that is
 * still open.
 */
#include "net/stored_account.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <fstream>

#include "data/save_file.h"
#include "engine/resource/plist.h"
#include "engine/resource/resource_test_support.h"
#include "engine/store/credential_store.h"
#include "engine/store/key_value_store.h"
#include "net/account_copies.h"
#include "net/hex_test_support.h"
#include "net/loopback_test_support.h"

namespace net {
namespace {

// The folders in dirs exist before SetUp runs and outlive TearDown, so both closes happen while
// they are in place.
class StoredAccountTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::KeyValueStore::instance().close();
        eng::CredentialStore::instance().close();
    }
    void TearDown() override {
        eng::KeyValueStore::instance().close();
        eng::CredentialStore::instance().close();
    }
    eng::KeyValueStore& kv() { return eng::KeyValueStore::instance(); }
    eng::CredentialStore& secrets() { return eng::CredentialStore::instance(); }
    eng::ScopedFileDirs dirs;
};

// The permission bits alone, without the file type. A path that cannot be read gives 0, which
// fails the comparisons with 0700 and 0600.
unsigned modeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

TEST_F(StoredAccountTest, TheAccountIsKeptInTwoOwnerOnlyCopiesOutOfTheClearStore) {
    ASSERT_TRUE(storeAccount({"guest7", "pw-7"}));
    EXPECT_FALSE(kv().contains("UserName"));
    EXPECT_FALSE(kv().contains("UserPassWard"));
    EXPECT_FALSE(secrets().has("UserPassWard"));
    EXPECT_EQ(modeOf(dirs.writable.file("private")), 0700u);
    // 0600 lets the owner read and write and gives nobody else access; the folder's 0700 adds the
    // right to enter it.
    for (int copy = 0; copy < 2; ++copy) EXPECT_EQ(modeOf(accountCopyPath(copy)), 0600u) << copy;
    const Account a = storedAccount();
    EXPECT_EQ(a.name, "guest7");
    EXPECT_EQ(a.password, "pw-7");
}

TEST_F(StoredAccountTest, AnEarlierInstallationsAccountIsMovedIntoTheCopies) {
    const struct {
        const char* what;
        bool passwordInTheClear;
    } cases[] = {{"password in the credential store", false}, {"password in the clear", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the copies the previous case wrote; otherwise storedAccount would find them and
        // never look at the older places. The credential file is in this folder too, so that store
        // is closed next.
        std::filesystem::remove_all(dirs.writable.file("private"));
        secrets().close();
        kv().setString("UserName", "old");
        if (c.passwordInTheClear) kv().setString("UserPassWard", "old-pw");
        else ASSERT_TRUE(secrets().set("UserPassWard", "old-pw"));
        // This one read also performs the move, which the checks below rely on.
        EXPECT_EQ(storedAccount().password, "old-pw");
        EXPECT_FALSE(kv().contains("UserName"));
        EXPECT_FALSE(kv().contains("UserPassWard"));
        EXPECT_FALSE(secrets().has("UserPassWard"));
        kv().close();
        secrets().close();
        const Account again = storedAccount();  // survives a restart
        EXPECT_EQ(again.name, "old");
        EXPECT_EQ(again.password, "old-pw");
    }
}

TEST_F(StoredAccountTest, AnUnwritablePrivateFolderRefusesTheAccount) {
    // A plain file takes the folder's name, so the folder cannot be created and no copy can be
    // written inside it.
    std::ofstream(dirs.writable.file("private")) << "in the way";
    EXPECT_FALSE(accountCopiesWritable());
    EXPECT_FALSE(storeAccount({"guest2", "pw-2"}));
    EXPECT_EQ(storedAccount().name, "");
}

// Each damage either keeps the account (rebuilt from what is sound, with a log line) or,
// when nothing whole is left, leaves traces the start-up asks about: never a silent first start.
TEST_F(StoredAccountTest, ADamagedStoreKeepsTheAccountOrAsks) {
    // Kept means the account still reads back whole; Asks means it reads as empty while
    // accountTraces reports something.
    enum Outcome { Kept, Asks };
    const std::string sqlite = "keyvalue.sqlite3";
    const std::string garbage = "\x01\xfe garbage \n\x7f";
    const struct {
        const char* what;
        std::function<void(const eng::TempDir&)> damage;
        Outcome outcome;
    } cases[] = {
        {"first copy garbage", [&](const eng::TempDir&) { std::ofstream(accountCopyPath(0), std::ios::trunc) << garbage; }, Kept},
        {"second copy empty", [&](const eng::TempDir&) { std::ofstream(accountCopyPath(1), std::ios::trunc); }, Kept},
        {"first copy cut short", [&](const eng::TempDir&) { std::filesystem::resize_file(accountCopyPath(0), 20); }, Kept},
        {"second copy of wrong types", [&](const eng::TempDir&) {
             // The file is a well-formed property list, but a number and a boolean stand where
             // texts belong, so this tests the check of the values and not of the file format.
             eng::writePlist(accountCopyPath(1), eng::Value::dict({{"UserName", 5}, {"UserPassWard", true}}));
         }, Kept},
        {"first copy a folder", [&](const eng::TempDir&) {
             std::filesystem::remove(accountCopyPath(0));
             // The inner folder keeps the path from being an empty directory, so a plain remove of
             // it fails and the copy may be impossible to rebuild.
             std::filesystem::create_directories(accountCopyPath(0) + "/x");
         }, Kept},
        {"second copy removed", [&](const eng::TempDir&) { std::filesystem::remove(accountCopyPath(1)); }, Kept},
        {"key-value store garbage", [&](const eng::TempDir& w) { std::ofstream(w.file(sqlite), std::ios::trunc) << garbage; }, Kept},
        {"key-value store empty", [&](const eng::TempDir& w) { std::ofstream(w.file(sqlite), std::ios::trunc); }, Kept},
        {"credential file garbage", [&](const eng::TempDir& w) { std::ofstream(w.file("private/credentials.plist"), std::ios::trunc) << garbage; }, Kept},
        {"both copies damaged", [&](const eng::TempDir&) {
             std::ofstream(accountCopyPath(0), std::ios::trunc) << garbage;
             std::ofstream(accountCopyPath(1), std::ios::trunc);
         }, Asks},
        {"both copies gone, progress in the save files", [&](const eng::TempDir&) {
             std::filesystem::remove(accountCopyPath(0));
             std::filesystem::remove(accountCopyPath(1));
             // The value 12 is above the limit of 1 in accountTraces, so it is a trace although
             // neither the copies nor the older places name an account.
             data::writeSaveFile(data::kGamePlayerlv, 12);
         }, Asks},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both stores are closed before their files are deleted, so that no open store carries the
        // previous case's content into this one.
        kv().close();
        secrets().close();
        std::filesystem::remove_all(dirs.writable.file("private"));
        // A save file left by another case would count as progress and make accountTraces true for
        // the wrong reason.
        std::filesystem::remove(dirs.writable.file(data::kGamePlayerlv));
        std::filesystem::remove(dirs.writable.file(sqlite));
        ASSERT_TRUE(storeAccount({"diver", "pw-d"}));
        // Puts an unrelated entry into the key-value store, so that the cases which damage its
        // file start from a store in use.
        kv().setString("other", "kept");
        kv().flush();
        // Closed before the damage is done, so the read that follows has to open the damaged
        // files.
        kv().close();
        secrets().close();
        c.damage(dirs.writable);
        // Capturing starts after the setup, so the messages found below come from the read that
        // meets the damage.
        eng::LogCapture log;
        const Account a = storedAccount();
        if (c.outcome == Kept) {
            EXPECT_EQ(a.name, "diver");
            EXPECT_EQ(a.password, "pw-d");
            const AccountCopies after = readAccountCopies();
            // The case's wording selects the checks: "first copy" and "second copy" match, while
            // "key-value store" and "credential file" do not. Renaming a case can therefore switch
            // these checks on or off.
            const bool copyDamaged = std::string(c.what).find("copy") != std::string::npos;
            if (copyDamaged) {
                EXPECT_TRUE(log.anyContains("rebuilt") || log.anyContains("could not be rebuilt"));
                // The folder case is left out because its copy may not be replaceable; there it is
                // enough that the account was read from the other copy and the log mentions the
                // rebuilding.
                if (std::string(c.what).find("folder") == std::string::npos) {
                    EXPECT_EQ(after.first, CopyState::Sound);
                    EXPECT_EQ(after.second, CopyState::Sound);
                }
            }
        } else {
            EXPECT_EQ(a.name, "");
            // Called after storedAccount, so it also shows that a failed read does not clear away
            // the traces.
            EXPECT_TRUE(accountTraces());
        }
    }
}

TEST_F(StoredAccountTest, AFirstStartHasNoTraces) {
    EXPECT_FALSE(accountTraces());
    // The limit is above 1, so a stored 1 must leave the answer unchanged.
    data::writeSaveFile(data::kGamePlayerlv, 1);  // a fresh profile is no progress
    EXPECT_FALSE(accountTraces());
}

TEST_F(StoredAccountTest, NoAccountReadsAsEmptyTexts) {
    const Account a = storedAccount();
    EXPECT_EQ(a.name, "");
    EXPECT_EQ(a.password, "");
}

TEST_F(StoredAccountTest, ForegroundRepairLogsInWithTheStoredAccountAndNeverLogsThePassword) {
    // Capturing begins before the account is stored, so the last log check covers the storing as
    // well as the login.
    eng::LogCapture log;
    ASSERT_TRUE(storeAccount({"guest9", "very-secret"}));
    testing::LoopbackPeer peer;
    TcpClientSocket socket(4096);
    ASSERT_TRUE(restoreHallLink(socket, "127.0.0.1", peer.port()));
    ASSERT_TRUE(peer.accept());
    const std::vector<uint8_t> frame = peer.receive(98);
    ASSERT_EQ(frame.size(), 98u);
    // The password field starts 38 bytes into the frame, 30 after the first 8, and the 11 bytes
    // compared are the length of "very-secret". This shows that the stored password was sent, so
    // its absence from the log means something.
    EXPECT_EQ(std::vector<uint8_t>(frame.begin() + 8 + 30, frame.begin() + 8 + 41),
              testing::field("very-secret", 11));
    EXPECT_FALSE(log.anyContains("very-secret"));
    // The socket is still connected from the hall repair, so the game repair returns false before
    // it reads the account or connects.
    EXPECT_FALSE(restoreGameLink(socket, "127.0.0.1", peer.port(), 1));  // still connected
}

}  // namespace
}  // namespace net
