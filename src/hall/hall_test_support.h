/*
 * Fixture for the hall's screen tests. SetUp() builds on the base fixture: it clears the game's
 * static state, writes one text table holding both messages and room figures, registers picture
 * frames, stores a default player and replaces the way into a room with a recorder. Tests then
 * change the player or the unlock bits through the static helpers and read results back from the
 * same stores the helpers write. TearDown() undoes this in the opposite order.
 */
#pragma once
// For the hall's screen tests (header-only): the dialog fixture with the rooms' table, the
// texts the hall shows, save files of a level-12 player and a counting way into a room.

#include <string>
#include <vector>

#include "data/save_file.h"
#include "data/stored_keys.h"
#include "engine/store/key_value_store.h"
#include "hall/dialog_test_support.h"
#include "state/game_statics.h"

namespace test_support {

class HallTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        resetGameStatics();
        eng::Value::Dict t = {{"gamehall_exit", "Leave?"},
                              {"qiantaiduo", "Too rich"},
                              {"paotaidi", "Cannon too weak"},
                              {"gamehall_level_low", "Level %d needed"},
                              {"gamehall_zuanshi_low", "Not enough diamonds"},
                              {"gamehall_zuanshi_xiaohao", "Open for %d?"},
                              {"jingqingqidai", "Coming soon!"},
                              {"zanwugonggao", "No notices"},
                              {"init_feifa", "No \"%s\" in names"},
                              {"minganku1", "admin"},
                              {"minganku2", ""},
                              {"minganku3", "shark"},
                              {"robotNName1", "Bubbles"}};
        // These four arrays are read at index n - 1 for room n. Room 5, for example, gets low 5,
        // high 11, level 10 and price 120. The default player's level 12 reaches the level figure
        // of rooms 1 to 6, and the 520 diamonds cover each price except room 12's 600.
        const int low[] = {1, 1, 3, 4, 5, 6, 7, 8, 9, 10, 12, 14}, high[] = {4, 6, 8, 10, 11, 12, 13, 14, 15, 16, 18, 20};
        const int level[] = {1, 3, 5, 8, 10, 12, 14, 16, 18, 21, 24, 28};
        const int price[] = {0, 20, 50, 80, 120, 160, 200, 260, 320, 400, 500, 600};
        for (int n = 1; n <= 12; ++n) {
            const size_t i = static_cast<size_t>(n - 1);
            t["boss_low_odd_" + std::to_string(n)] = std::to_string(low[i]);
            t["boss_high_" + std::to_string(n)] = std::to_string(high[i]);
            t["boss_low_level_" + std::to_string(n)] = std::to_string(level[i]);
            t["boss_diamond_num_" + std::to_string(n)] = std::to_string(price[i]);
        }
        // The match tiers: level, least and most coins, multipliers, and tier 2's rewards.
        const int tierLevel[] = {6, 12, 18, 24}, tierCoins[] = {1000, 20000, 100000, 300000};
        // Tier 2, for example, gets level 12, 20000 coins and the multipliers 4 and 10.
        for (int k = 1; k <= 4; ++k) {
            const std::string n = std::to_string(k);
            t["bs_room_" + n + "_dengji"] = std::to_string(tierLevel[k - 1]);
            t["bs_room_" + n + "_jinbi"] = std::to_string(tierCoins[k - 1]);
            t["bs_room_" + n + "_zdbeilv"] = std::to_string(2 * k);
            t["bs_room_" + n + "_zgbeilv"] = std::to_string(2 * k + 6);
        }
        t["bs_room_1_jinbi1"] = "50000";
        t["bs_room_2_jinbi1"] = "500000";
        // i = 4 gives 4000 and 40, i = 7 gives 7000 and 70, so a test can tell from the number
        // which entry was shown.
        for (int i = 4; i <= 7; ++i) {
            t["bs_room_2_jiangli_jb_" + std::to_string(i)] = std::to_string(1000 * i);
            t["bs_room_2_jiangli_zs_" + std::to_string(i)] = std::to_string(10 * i);
        }
        t["gamehall_yubi_low"] = "Need %d coins";
        t["bushi_vip"] = "VIP only";
        t["baoming_ing"] = "Signing up";
        t["check_order_13"] = "No network";
        // The dictionary is moved out here, so every entry has to be added above this line.
        writeTable(eng::Value(std::move(t)));
        for (const char* name : {"hall_room_BG.png", "hall_jitou.png"}) addFrame(name, {318, 454});
        addFrame("hall_jitou.png", {70, 90});
        for (int i = 1; i <= 8; ++i) addFrame("tou" + std::to_string(i) + ".png", {240, 240});
        setPlayer(12, 88888, 520, 9);
        // Only the room number is noted and no room opens. The lambda holds the fixture's address,
        // so it must not be called once the fixture is gone.
        hallLinks().enterRoom = [this](int room) { entered.push_back(room); };
    }
    void TearDown() override {
        resetGameStatics();
        DialogTest::TearDown();
    }

    // All four parameters are plain ints, so the compiler does not notice swapped arguments.
    static void setPlayer(int level, int coins, int diamonds, int maxIndex) {
        data::writeSaveFile(data::kGamePlayerlv, level);
        data::writeSaveFile(data::kGameMoney, coins);
        data::writeSaveFile(data::kGameZuanshi, diamonds);
        data::writeSaveFile(data::kGameMaxPao, maxIndex);
    }
    // Replaces the whole bit set; rooms unlocked before are not kept unless their bits are passed
    // again.
    static void setUnlocked(int bits) {
        eng::KeyValueStore::instance().setInt(data::kUnlockRoomNum, bits);
        eng::KeyValueStore::instance().flush();
    }
    static int unlockedBits() { return eng::KeyValueStore::instance().getInt(data::kUnlockRoomNum); }
    static int diamonds() { return data::readSaveFile(data::kGameZuanshi); }

    // Room numbers in the order they were entered, with repeats kept.
    std::vector<int> entered;
};

}  // namespace test_support
