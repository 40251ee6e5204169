#pragma once
// For the tests that run the reefshot program as a player against the reference server
// (header-only): the player's process aimed at the server, its output shown when a case
// fails, the server's admin line and the fields of its record of an account.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iostream>
#include <regex>
#include <string>

#include "data/stored_keys.h"
#include "engine/resource/file_utils.h"
#include "engine/store/key_value_store.h"
#include "support/admin_line.h"
#include "support/game_client.h"
#include "support/player_process.h"

namespace e2e {

// From the hall of a first start into room 1: the day's login window closed unclaimed, the
// room's card (locked), its unlock (free) confirmed, the card again, and the room.
inline constexpr const char* kRoomOneFromTheHall =
    "tap 934 615\nwait 10\n"  // the login window's close button
    "tap 512 422\nwait 30\n"  // the centred card: room 1 is locked
    "tap 512 288\nwait 30\n"  // OK of the unlock confirmation (free)
    "tap 512 422\n"           // enter
    "await-room\n";

class PlayerSessionTest : public EndToEndTest {
protected:
    void SetUp() override {
        EndToEndTest::SetUp();
        if (HasFatalFailure()) return;
        player.aimAt(server.ports().http);
    }
    void TearDown() override {
        if (HasFailure()) std::cout << "reefshot said:\n" << player.output();
        EndToEndTest::TearDown();
    }

    std::string admin(const std::string& command) {
        AdminLine line(server.ports().admin, server.adminToken());
        return line.command(command);
    }
    // A field of the server's record of `account` ("coins", "wagered", ...); -1 (and a
    // failure) when the record has none.
    int64_t serverField(const std::string& account, const std::string& field) {
        const std::string shown = admin("show " + account);
        std::smatch m;
        if (!std::regex_search(shown, m, std::regex(" " + field + "=(-?[0-9]+)"))) {
            ADD_FAILURE() << "no " << field << " in: " << shown;
            return -1;
        }
        return std::stoll(m[1]);
    }
    // A file of the player's folder, whole (a dump the script wrote).
    std::string text(const std::string& name) const {
        std::ifstream in(player.file(name));
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }

    // A key of the player's own store, set or read between two runs.
    void storeInt(const char* key, int value) {
        onPlayersStore([&](eng::KeyValueStore& kv) { kv.setInt(key, value); });
    }
    int storedInt(const char* key) {
        int value = 0;
        onPlayersStore([&](eng::KeyValueStore& kv) { value = kv.getInt(key, 0); });
        return value;
    }

    eng::TempDir playerDir;
    PlayerProcess player{playerDir.path()};

private:
    template <class Use>
    void onPlayersStore(Use use) {
        eng::FileUtils& fu = eng::FileUtils::instance();
        const std::string before = fu.writableDirSetting();
        fu.setWritableDir(player.writable().string());
        use(eng::KeyValueStore::instance());
        eng::KeyValueStore::instance().close();
        fu.setWritableDir(before);
    }
};

}  // namespace e2e
