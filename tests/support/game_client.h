#pragma once
// The game's side of a session with the reference server, built from the game's own network
// code: the launch exchange with the hall, a game login, shots and catch attempts. Each step
// records a test failure and returns false when the server's answer is not what the game
// expects, so that a test can stop at the first broken step.

#include <gtest/gtest.h>

#include <cstdint>
#include <iostream>
#include <optional>
#include <string>

#include "engine/resource/resource_test_support.h"
#include "engine/store/credential_store.h"
#include "engine/store/key_value_store.h"
#include "net/connections.h"
#include "net/frame_taker.h"
#include "net/game_messages.h"
#include "net/hall_messages.h"
#include "net/net_settings.h"
#include "net/server_addresses.h"
#include "net/stored_account.h"
#include "net/tcp_client_socket.h"
#include "support/admin_line.h"
#include "support/player_catch.h"
#include "support/polling.h"
#include "support/server_process.h"

namespace e2e {

using support::kFastSettings;
using support::kStartCoins;
using support::kStartMultipliers;
using support::kStartDiamonds;
using support::ServerPorts;
using support::ServerProcess;

// The game's network settings aimed at the server's HTTP endpoints.
inline net::NetSettings netSettingsFor(const ServerProcess& server) {
    net::NetSettings s;
    s.serverHost = "127.0.0.1:" + std::to_string(server.ports().http);
    s.connectivityCheckUrl = "http://" + s.serverHost + "/";
    s.tcpConnectTimeoutMs = 2000;
    s.httpConnectTimeoutS = 2;
    s.httpRequestTimeoutS = 5;
    return s;
}

// Every message the game server may send: a taker of all of them never drops one unseen.
inline constexpr std::initializer_list<uint8_t> kAllGameReplies = {
    net::game::kLoginReply, net::game::kCredit,      net::game::kPlayerState, net::game::kMaxMultiplier,
    net::game::kBalances,   net::game::kTable,       net::game::kReward,      net::game::kCoinsReward,
    net::game::kSecondWater, net::game::kAdjust,     net::game::kSetCoins,    net::game::kVipGiftReply};

// Every message the hall server may send.
inline constexpr std::initializer_list<uint8_t> kAllHallReplies = {
    net::hall::kAccount,          net::hall::kProfileStored,  net::hall::kLoginReply,  net::hall::kMissionCoins,
    net::hall::kRedPacketReply,   net::hall::kLoginRewardReply, net::hall::kVipGiftReply};

inline std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

// A local profile as a player who has played a while would upload it.
inline net::hall::ProfileUpload sampleProfile() {
    net::hall::ProfileUpload p;
    p.playerName = "Marlin";
    p.avatar = 3;
    p.level = 7;
    p.experience = 1234;
    p.coins = 500000;
    p.diamonds = 480;
    p.scopeGrade = 2;
    p.laserGrade = 1;
    p.maxMultiplierIndex = 9;
    return p;
}

struct Launch {
    net::ServerAddresses addresses;
    net::Account account;              // as stored by the game
    net::hall::LoginReply profile;     // the hall's login reply
};

// The start-up screen's exchange: the address request, then on the hall connection
// 80 -> 81 (the account stored), 93 -> 94, 82 -> 83.
inline bool launch(const net::NetSettings& settings, net::TcpClientSocket& hall,
                   net::hall::ProfileUpload local, Launch& out) {
    if (!net::requestServerAddresses(settings, out.addresses)) {
        ADD_FAILURE() << "the address request failed";
        return false;
    }
    if (hall.ConnectServer(out.addresses.hallIp.c_str(), out.addresses.hallPort) != 1) {
        ADD_FAILURE() << "cannot connect to the hall at " << out.addresses.hallIp << ":" << out.addresses.hallPort;
        return false;
    }
    net::FrameTaker startup(hall, {net::hall::kAccount, net::hall::kProfileStored, net::hall::kLoginReply});

    net::sendMessage(hall, net::hall::kNewAccount, net::hall::buildNewAccount());
    std::optional<Message> m = awaitMessage(startup);
    if (!m || m->type != net::hall::kAccount || !net::hall::readAccount(m->data(), m->size(), out.account)) {
        ADD_FAILURE() << "no account (message 81) for message 80";
        return false;
    }
    if (!net::storeAccount(out.account)) {
        ADD_FAILURE() << "the account could not be stored";
        return false;
    }

    local.account = out.account.name;
    net::sendMessage(hall, net::hall::kProfileUpload, net::hall::buildProfileUpload(local));
    m = awaitMessage(startup);
    if (!m || m->type != net::hall::kProfileStored || !net::hall::readProfileStored(m->data(), m->size())) {
        ADD_FAILURE() << "no message 94 for the profile upload";
        return false;
    }

    net::hall::sendLogin(hall, net::storedAccount());
    m = awaitMessage(startup);
    if (!m || m->type != net::hall::kLoginReply || !net::hall::readLoginReply(m->data(), m->size(), out.profile)) {
        ADD_FAILURE() << "no login reply (message 83) for message 82";
        return false;
    }
    return true;
}

// A game login (1) and its reply (2), loaded into the player's catch table as the scene does.
inline bool gameLogin(net::TcpClientSocket& game, net::FrameTaker& taker, uint8_t roomCode,
                      const net::Account& account, net::game::LoginReply& reply, PlayerCatchTable* table = nullptr) {
    if (net::game::sendLogin(game, roomCode, account) != 1) {
        ADD_FAILURE() << "the game login could not be sent";
        return false;
    }
    // The refund of an earlier login's unreported bets (message 22, sent right after its
    // reply) may still be waiting in front of this reply: it is passed over.
    std::optional<Message> m = awaitMessage(taker);
    for (int skipped = 0; m && m->type == net::game::kAdjust && skipped < 4; ++skipped) m = awaitMessage(taker);
    if (!m || m->type != net::game::kLoginReply || !net::game::readLoginReply(m->data(), m->size(), reply)) {
        ADD_FAILURE() << "no login reply (message 2) for room code " << int(roomCode);
        return false;
    }
    if (table) table->load(reply.table, reply.water);
    // The server follows every login reply with the unlocked multiplier count (message 9),
    // after a refund of earlier bets (message 22) when there is one.
    for (int i = 0; i < 2; ++i) {
        const std::optional<Message> after = awaitMessage(taker);
        if (after && after->type == net::game::kMaxMultiplier) return true;
    }
    ADD_FAILURE() << "no multiplier count (message 9) behind the login reply for room code " << int(roomCode);
    return false;
}

// The fixture of every end-to-end case: a reference server on a fresh data directory, the
// game's stores in a fresh writable directory.
class EndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        closeStores();
        std::filesystem::create_directories(server.dataDir());
        prepareServerData();
        ASSERT_TRUE(server.start({}, serverSettings())) << server.error();
        settings = netSettingsFor(server);
    }
    // Files a case wants in the server's data directory before it starts.
    virtual void prepareServerData() {}
    // The settings file the server starts with.
    virtual std::string serverSettings() const { return kFastSettings; }
    void TearDown() override {
        closeStores();
        if (HasFailure()) {
            // The server's side of the story, for the failure report.
            const std::vector<std::string> all = server.lines();
            const size_t from = all.size() > 40 ? all.size() - 40 : 0;
            std::string tail;
            for (size_t i = from; i < all.size(); ++i) tail += all[i] + "\n";
            std::cout << "server log (last lines):\n" << tail;
        }
    }

    static void closeStores() {
        eng::KeyValueStore::instance().close();
        eng::CredentialStore::instance().close();
    }

    // Lines in which the server refused something the game sent.
    std::vector<std::string> refusals() const { return server.linesWith(" refused: "); }

    // A number of the server's record of `account` ("coins", "wagered", "last_rank", ...).
    int64_t serverField(const std::string& account, const std::string& field) {
        AdminLine admin(server.ports().admin, server.adminToken());
        const std::optional<int64_t> value = admin.accountField(account, field);
        if (!value) ADD_FAILURE() << "no " << field << " for " << account;
        return value.value_or(-1);
    }

    eng::ScopedFileDirs dirs;  // the game's writable directory (stores, downloads)
    eng::TempDir serverDir;
    ServerProcess server{std::filesystem::path(serverDir.path()) / "data"};
    net::NetSettings settings;
    net::TcpClientSocket hall{net::kConnectionCapacity, "hall"};
    net::TcpClientSocket game{net::kConnectionCapacity, "game"};
};

}  // namespace e2e
