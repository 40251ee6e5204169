/*
 * Plays the hall server for HallLogin over a loopback connection and checks how each exchange
 * ends. The helper start connects the login to the peer, nextSent polls until a frame reaches the
 * peer and gives its type, peer.send delivers the answers, and pollUntilChange runs the login on
 * until it leaves Waiting. The login advances only when it is polled, so a test has to keep
 * polling while it waits for either side. Accounts and progress are set up and checked through the
 * same stores and files that the login uses.
 */
#include "app/hall_login.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "data/save_file.h"
#include "engine/base/log.h"
#include "engine/resource/resource_test_support.h"
#include "engine/store/credential_store.h"
#include "engine/store/key_value_store.h"
#include "net/connections.h"
#include "net/loopback_test_support.h"
#include "net/stored_account.h"
#include "state/game_statics.h"

namespace {

using net::testing::concat;
using net::testing::frameBytes;

// The name fills a field of 30 bytes padded with zeros, and the password takes the rest: guest5
// and pw-5 give 30 + 4 = 34 bytes. The name must fit the field, as the copy does not check its
// length.
std::vector<uint8_t> accountPayload(const std::string& name, const std::string& password) {
    std::vector<uint8_t> p(30, 0);
    std::copy(name.begin(), name.end(), p.begin());
    p.insert(p.end(), password.begin(), password.end());
    return p;
}

// A login reply of the full 56 bytes: name, avatar 3, level 7, coins `coins`.
std::vector<uint8_t> loginReply(int32_t coins) {
    std::vector<uint8_t> p(56, 0);
    const std::string name = "Diver";
    std::copy(name.begin(), name.end(), p.begin());
    p[30] = 3;
    p[31] = 7;
    // Writes the coins high byte first into bytes 36 to 39: 1234 is 0x04D2, so they become 00 00
    // 04 D2.
    for (int i = 0; i < 4; ++i) p[36 + i] = static_cast<uint8_t>(coins >> (24 - 8 * i));
    return p;
}

class HallLoginTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetGameStatics();
        eng::setLogToStderr(false);
        // Both stores are single instances for the whole process; closing them keeps a test from
        // working on what an earlier one had open.
        eng::KeyValueStore::instance().close();
        eng::CredentialStore::instance().close();
    }
    void TearDown() override {
        eng::KeyValueStore::instance().close();
        eng::CredentialStore::instance().close();
        eng::setLogToStderr(true);
    }

    // Starts the exchange against the peer and takes its connection.
    void start(HallLogin& login, HallLogin::Account which = HallLogin::Account::Stored) {
        // A failed ASSERT leaves this helper, not the calling test, which runs on but is marked as
        // failed.
        ASSERT_EQ(login.start("127.0.0.1", peer.port(), which), HallLogin::State::Waiting);
        ASSERT_TRUE(peer.accept());
    }
    // The type of the next frame the game sent (its payload skipped); 0 when none came.
    uint8_t nextSent(HallLogin& login) {
        std::vector<uint8_t> header;
        // Polling and short receives of 5 ms take turns: after start, the login sends from within
        // poll, so waiting on the peer alone would bring nothing.
        net::testing::eventually([&] {
            login.poll();
            if (header.empty()) header = peer.receive(net::kFrameHeaderSize, 5);
            return !header.empty();
        });
        if (header.size() < net::kFrameHeaderSize) return 0;
        // Bytes 4 to 7 of the header hold the payload's length, high byte first: 00 00 01 02 gives
        // 258.
        const uint32_t length = (uint32_t{header[4]} << 24) | (uint32_t{header[5]} << 16) |
                                (uint32_t{header[6]} << 8) | header[7];
        // Takes the payload off the stream, so that the next call begins at a header again.
        peer.receive(length);
        return header[0];
    }
    HallLogin::State pollUntilChange(HallLogin& login, int timeoutMs = 2000) {
        // If the time runs out the state is still Waiting, so the caller's comparison fails
        // instead of the test hanging.
        net::testing::eventually([&] { return login.poll() != HallLogin::State::Waiting; }, timeoutMs);
        return login.state();
    }

    eng::ScopedFileDirs dirs;
    net::TcpClientSocket socket{net::kConnectionCapacity, "hall"};
    net::testing::LoopbackPeer peer;
};

TEST_F(HallLoginTest, AFirstStartMakesAnAccountAndHandlesAnswersThatArriveTogether) {
    HallLogin login(socket, 5);
    start(login);
    EXPECT_EQ(nextSent(login), net::hall::kNewAccount);
    // 81 and 94 in one read: both are answered, nothing waits for a frame already there.
    peer.send(concat({frameBytes(net::hall::kAccount, accountPayload("guest5", "pw-5")),
                      frameBytes(net::hall::kProfileStored, std::vector<uint8_t>(8, 0))}));
    EXPECT_EQ(nextSent(login), net::hall::kProfileUpload);
    EXPECT_EQ(nextSent(login), net::hall::kLogin);
    EXPECT_EQ(net::storedAccount().name, "guest5");
    peer.send(frameBytes(net::hall::kLoginReply, loginReply(1234)));
    EXPECT_EQ(pollUntilChange(login), HallLogin::State::Done);
    EXPECT_TRUE(login.createdAccount());
    EXPECT_EQ(data::readSaveFile(data::kGameMoney), 1234);
    EXPECT_EQ(data::readSaveFile(data::kGamePlayerlv), 7);
}

TEST_F(HallLoginTest, AStoredAccountLogsInAndAShortReplyIsNotTakenForOne) {
    ASSERT_TRUE(net::storeAccount({"guest9", "pw-9"}));
    data::writeSaveFile(data::kGameMoney, 99999);  // edited by hand: the server's value wins
    HallLogin login(socket, 5);
    start(login);
    EXPECT_EQ(nextSent(login), net::hall::kLogin);
    // Capturing has to begin before the replies are polled, or the line about the short one would
    // be missed.
    eng::LogCapture log;
    std::vector<uint8_t> shortReply = loginReply(500);
    // Cut to 40 bytes, the reply still holds its coins in bytes 36 to 39, so the length alone must
    // rule it out. Both replies carry 500, so the balance cannot tell which one was taken; the log
    // line can.
    shortReply.resize(40);
    peer.send(concat({frameBytes(net::hall::kLoginReply, shortReply), frameBytes(net::hall::kLoginReply, loginReply(500))}));
    EXPECT_EQ(pollUntilChange(login), HallLogin::State::Done);
    EXPECT_TRUE(log.anyContains("shorter than a login reply"));
    EXPECT_FALSE(login.createdAccount());
    EXPECT_EQ(data::readSaveFile(data::kGameMoney), 500);
}

TEST_F(HallLoginTest, ASilentServerNeverLeadsToANewAccountByItself) {
    ASSERT_TRUE(net::storeAccount({"guest9", "pw-9"}));
    // 0.2 s keeps the test short and lies well within the 2 s that pollUntilChange allows.
    HallLogin login(socket, 0.2);
    start(login);
    EXPECT_EQ(nextSent(login), net::hall::kLogin);
    EXPECT_EQ(pollUntilChange(login), HallLogin::State::NoAnswer);
    EXPECT_TRUE(peer.receive(1, 50).empty()) << "nothing after the login";
    EXPECT_EQ(net::storedAccount().name, "guest9");

    // Only the player's choice makes one.
    HallLogin again(socket, 5);
    ASSERT_EQ(again.start("127.0.0.1", peer.port(), HallLogin::Account::New), HallLogin::State::Waiting);
    ASSERT_TRUE(peer.accept());
    EXPECT_EQ(nextSent(again), net::hall::kNewAccount);
}

TEST_F(HallLoginTest, AnAccountTheDeviceRefusesStopsTheExchange) {
    HallLogin login(socket, 5);
    start(login);
    EXPECT_EQ(nextSent(login), net::hall::kNewAccount);
    // The private folder becomes unwritable while the server makes the account.
    std::filesystem::remove_all(dirs.writable.file(eng::CredentialStore::kFolder));
    // A plain file under the folder's name keeps anything from being created inside it. This has
    // to come after start, which would otherwise end with StoreUnwritable before asking for an
    // account.
    std::ofstream(dirs.writable.file(eng::CredentialStore::kFolder)) << "in the way";
    peer.send(concat({frameBytes(net::hall::kAccount, accountPayload("guest5", "pw-5")),
                      frameBytes(net::hall::kProfileStored, std::vector<uint8_t>(8, 0))}));
    EXPECT_EQ(pollUntilChange(login), HallLogin::State::AccountRefused);
    // The 94 was sent together with the 81; further polls show that it does not set the exchange
    // going again.
    for (int i = 0; i < 5; ++i) login.poll();
    EXPECT_EQ(login.state(), HallLogin::State::AccountRefused);
    EXPECT_FALSE(socket.IsConnect());
    EXPECT_EQ(net::storedAccount().name, "");
}

// Both are decided before the server is asked for anything: no account is made that the
// device cannot keep, or that would leave an old one behind unasked.
TEST_F(HallLoginTest, NoNewAccountWithoutAPlaceToKeepItOrOverAnOldOnesTraces) {
    // Each row prepares the files, then names the account choice and the state that start must
    // return.
    const struct {
        const char* what;
        std::function<void()> setUp;
        HallLogin::Account which;
        HallLogin::State state;
    } cases[] = {
        {"unwritable private folder", [&] { std::ofstream(dirs.writable.file("private")) << "in the way"; },
         HallLogin::Account::Stored, HallLogin::State::StoreUnwritable},
        {"unwritable, the player asked for a new one", [&] { std::ofstream(dirs.writable.file("private")) << "x"; },
         HallLogin::Account::New, HallLogin::State::StoreUnwritable},
        {"a damaged copy", [&] {
             std::filesystem::create_directories(dirs.writable.file("private"));
             // A copy that is there but cannot be read as an account counts as a trace of an old
             // one.
             std::ofstream(dirs.writable.file("private/account1.plist")) << "garbage";
         }, HallLogin::Account::Stored, HallLogin::State::OldAccountLost},
        {"progress without an account", [&] { data::writeSaveFile(data::kGameExp, 40); },
         HallLogin::Account::Stored, HallLogin::State::OldAccountLost},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the row before left; its blocking file or damaged copy would otherwise
        // decide this one too.
        std::filesystem::remove_all(dirs.writable.file("private"));
        std::filesystem::remove(dirs.writable.file(data::kGameExp));
        c.setUp();
        HallLogin login(socket, 5);
        EXPECT_EQ(login.start("127.0.0.1", peer.port(), c.which), c.state);
        EXPECT_EQ(login.poll(), c.state);
        // Waits 100 ms for a connection that must not come.
        EXPECT_FALSE(peer.accept(100));
    }
    // Asked, the player may still make a new account over the traces.
    std::filesystem::remove_all(dirs.writable.file("private"));
    // The last row's experience file is still in place, so there are traces here for Account::New
    // to pass over.
    HallLogin login(socket, 5);
    start(login, HallLogin::Account::New);
    EXPECT_EQ(nextSent(login), net::hall::kNewAccount);
}

TEST_F(HallLoginTest, NoConnectionIsLost) {
    uint16_t port = 0;
    {
        // Serves only to obtain a port number; after the block nothing listens there, so
        // connecting fails.
        net::testing::LoopbackPeer gone;
        port = gone.port();
    }
    HallLogin login(socket, 5);
    EXPECT_EQ(login.start("127.0.0.1", port), HallLogin::State::Lost);
}

}  // namespace
