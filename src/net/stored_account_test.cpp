#include "net/stored_account.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/resource/resource_test_support.h"
#include "engine/store/credential_store.h"
#include "engine/store/key_value_store.h"
#include "net/hex_test_support.h"
#include "net/loopback_test_support.h"

namespace net {
namespace {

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

TEST_F(StoredAccountTest, ThePasswordIsKeptOutOfTheClearStore) {
    ASSERT_TRUE(storeAccount({"guest7", "pw-7"}));
    EXPECT_EQ(kv().getString("UserName"), "guest7");
    EXPECT_FALSE(kv().contains("UserPassWard"));
    EXPECT_EQ(secrets().get("UserPassWard"), "pw-7");
    const Account a = storedAccount();
    EXPECT_EQ(a.name, "guest7");
    EXPECT_EQ(a.password, "pw-7");
}

TEST_F(StoredAccountTest, APasswordLeftInTheClearIsMovedOnFirstRead) {
    kv().setString("UserName", "old");
    kv().setString("UserPassWard", "clear-pw");
    EXPECT_EQ(storedAccount().password, "clear-pw");
    EXPECT_FALSE(kv().contains("UserPassWard"));
    EXPECT_EQ(secrets().get("UserPassWard"), "clear-pw");
    kv().close();
    secrets().close();
    EXPECT_EQ(storedAccount().password, "clear-pw");  // survives a restart
}

TEST_F(StoredAccountTest, ARefusedPasswordLeavesTheEarlierAccountWhole) {
    ASSERT_TRUE(storeAccount({"guest1", "pw-1"}));
    // A file where the credential folder should be: every write of a secret fails.
    secrets().close();
    std::filesystem::remove_all(dirs.writable.file(eng::CredentialStore::kFolder));
    std::ofstream(dirs.writable.file(eng::CredentialStore::kFolder)) << "in the way";
    EXPECT_FALSE(storeAccount({"guest2", "pw-2"}));
    EXPECT_EQ(kv().getString("UserName"), "guest1");
}

TEST_F(StoredAccountTest, NoAccountReadsAsEmptyTexts) {
    const Account a = storedAccount();
    EXPECT_EQ(a.name, "");
    EXPECT_EQ(a.password, "");
}

TEST_F(StoredAccountTest, ForegroundRepairLogsInWithTheStoredAccountAndNeverLogsThePassword) {
    eng::LogCapture log;
    ASSERT_TRUE(storeAccount({"guest9", "very-secret"}));
    testing::LoopbackPeer peer;
    TcpClientSocket socket(4096);
    ASSERT_TRUE(restoreHallLink(socket, "127.0.0.1", peer.port()));
    ASSERT_TRUE(peer.accept());
    const std::vector<uint8_t> frame = peer.receive(98);
    ASSERT_EQ(frame.size(), 98u);
    EXPECT_EQ(std::vector<uint8_t>(frame.begin() + 8 + 30, frame.begin() + 8 + 41),
              testing::field("very-secret", 11));
    EXPECT_FALSE(log.anyContains("very-secret"));
    EXPECT_FALSE(restoreGameLink(socket, "127.0.0.1", peer.port(), 1));  // still connected
}

}  // namespace
}  // namespace net
