#pragma once
// A recording peer and a session fixture for protocol tests that need no sockets: frames
// go in through the session, replies are collected here. Storage commits after every
// change and passwords are hashed inline with the smallest cost.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "server/cluster.h"
#include "server/counters.h"
#include "server/game_registry.h"
#include "server/log.h"
#include "server/passwords.h"
#include "server/peer.h"
#include "server/services.h"
#include "server/settings.h"
#include "server/store.h"
#include "server/wire.h"

namespace server::testing_support {

struct Sent {
    uint8_t type;
    std::vector<uint8_t> payload;
};

class FakePeer : public Peer {
public:
    void send(uint8_t type, std::span<const uint8_t> payload) override {
        sent.push_back({type, std::vector<uint8_t>(payload.begin(), payload.end())});
    }
    void close(const std::string& reason) override {
        closed = true;
        closeReason = reason;
    }
    void pause() override { paused = true; }
    void resume() override { paused = false; }
    const std::string& label() const override { return m_label; }

    // The only reply since the last call, which must be of `type`.
    std::vector<uint8_t> take(uint8_t type) {
        EXPECT_EQ(sent.size(), 1u);
        if (sent.empty()) return {};
        Sent s = sent.front();
        sent.clear();
        EXPECT_EQ(s.type, type);
        return s.payload;
    }

    std::vector<Sent> sent;
    bool closed = false;
    bool paused = false;
    std::string closeReason;

private:
    std::string m_label = "test peer";
};

class SessionFixture : public ::testing::Test {
protected:
    SessionFixture() {
        dir = std::filesystem::temp_directory_path() / ("session_test_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        std::string error;
        store = Store::open((dir / "s.db").string(), false, error);
        settings.passwordOps = 1;
        settings.passwordMemory = 8192;
        settings.matchMinSeconds = 0;
        // The fixture deals one threshold everywhere, which no honest table does: the fair-play
        // checks are switched on by the cases about them.
        settings.holdOdds = 0;
        settings.bossMinSeconds = 0;
        settings.matchRankCheck = false;
        passwords = std::make_unique<Passwords>(1, 8192, 0, [](std::function<void()> f) { f(); });
        services = std::make_unique<Services>(Services{settings, *store, *passwords, log, games, cluster, counters, [this] { return now; },
                                                       [this](uint32_t n) { return n ? nextRandom % n : 0; }});
    }
    ~SessionFixture() override {
        services.reset();
        store.reset();
        std::filesystem::remove_all(dir);
    }

    // A stored account with a known password and profile.
    Account makeAccount(const std::string& name, const std::string& password, int64_t coins, bool vip = false) {
        std::string hash;
        passwords->hash(password, [&](std::string h) { hash = std::move(h); });
        int64_t id = 0;
        EXPECT_TRUE(store->createAccount(name, hash, now, id));
        auto a = *store->find(id);
        a.profileSet = true;
        a.coins = coins;
        a.diamonds = 100;
        a.vip = vip;
        // Every multiplier and room unlocked: the cases of the unlock rules lower them.
        a.maxMultiplier = 20;
        a.rooms = (1 << 12) - 1;
        EXPECT_TRUE(store->save(a));
        return a;
    }

    Account reload(const Account& a) { return *store->find(a.id); }

    static Frame frame(uint8_t type, const std::vector<uint8_t>& payload) { return Frame{type, payload}; }

    std::filesystem::path dir;
    // Matches open to anyone unless a case sets the sign-up rules.
    Settings settings = [] {
        Settings s = Settings::defaults();
        s.matchSignUp = {};
        s.reliefSignUp = {};
        return s;
    }();
    std::unique_ptr<Store> store;
    std::unique_ptr<Passwords> passwords;
    Log log{stderr};
    GameRegistry games{[this] { return nextThreshold; }};
    SoloCluster cluster{{"127.0.0.1", 7001, 7002}, {}};
    Counters counters;
    std::unique_ptr<Services> services;
    int64_t now = 1'800'000'000;
    uint32_t nextRandom = 0;
    int nextThreshold = 0;
};

}  // namespace server::testing_support
