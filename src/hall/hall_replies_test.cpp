/*
 * Tests the login reply handling in three steps: clamping alone, storing from the hall without
 * balances, and the start-up store with a negative balance. Each test starts from reply(), whose
 * values are all in range, and spoils one field at a time. The storing tests work in scoped
 * directories and reset the game statics first, because the save files and the hall state are
 * shared by the whole process.
 */
#include "hall/hall_replies.h"

#include <gtest/gtest.h>

#include <climits>

#include "data/save_file.h"
#include "data/stored_keys.h"
#include "engine/base/log.h"
#include "engine/resource/resource_test_support.h"
#include "engine/store/key_value_store.h"
#include "state/game_hall_state.h"
#include "state/game_statics.h"

namespace {

// A reply that clamping leaves unchanged. The two grades differ (3 and 1), so a swap of scope and
// laser would show in the stored files.
net::hall::LoginReply reply() {
    net::hall::LoginReply r;
    r.playerName = "Nemo";
    r.avatar = 3;
    r.level = 7;
    r.experience = 120;
    r.coins = 5000;
    r.diamonds = 60;
    r.loginDay = 2;
    r.scopeGrade = 3;
    r.laserGrade = 1;
    r.maxMultiplierIndex = 9;
    r.lastRedPacketTime = 1000;
    return r;
}

TEST(HallReplies, OutOfRangeValuesAreClampedIntoTheTables) {
    eng::setLogToStderr(false);
    // One row spoils a single field and checks what becomes of it. The lambdas capture nothing,
    // which lets them convert to these plain function pointers.
    struct Case {
        const char* what;
        void (*damage)(net::hall::LoginReply&);
        void (*check)(const net::hall::LoginReply&);
    } cases[] = {
        {"level 0", [](auto& r) { r.level = 0; }, [](const auto& r) { EXPECT_EQ(r.level, 1); }},
        {"level 120", [](auto& r) { r.level = 120; }, [](const auto& r) { EXPECT_EQ(r.level, 49); }},
        {"scope grade -3", [](auto& r) { r.scopeGrade = -3; }, [](const auto& r) { EXPECT_EQ(r.scopeGrade, 0); }},
        {"laser grade 9", [](auto& r) { r.laserGrade = 9; }, [](const auto& r) { EXPECT_EQ(r.laserGrade, 5); }},
        {"multiplier 127", [](auto& r) { r.maxMultiplierIndex = 127; },
         [](const auto& r) { EXPECT_EQ(r.maxMultiplierIndex, 20); }},
        {"multiplier -1", [](auto& r) { r.maxMultiplierIndex = -1; },
         [](const auto& r) { EXPECT_EQ(r.maxMultiplierIndex, 0); }},
        {"avatar 0", [](auto& r) { r.avatar = 0; }, [](const auto& r) { EXPECT_EQ(r.avatar, 1); }},
        {"a name of 30 bytes", [](auto& r) { r.playerName = std::string(30, 'x'); },
         [](const auto& r) { EXPECT_EQ(r.playerName, std::string(29, 'x')); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        net::hall::LoginReply r = reply();
        c.damage(r);
        const net::hall::LoginReply out = hall_replies::clamped(r);
        c.check(out);
        // No row touches the experience, so it must come through every clamp as 120.
        EXPECT_EQ(out.experience, 120) << "the other values are kept";
    }
    // The opposite case: a reply already in range must pass through unchanged.
    const net::hall::LoginReply sound = hall_replies::clamped(reply());
    EXPECT_EQ(sound.level, 7);
    EXPECT_EQ(sound.playerName, "Nemo");
    eng::setLogToStderr(true);
}

TEST(HallReplies, TheHallStoresTheProfileButNotTheBalances) {
    eng::ScopedFileDirs dirs;
    resetGameStatics();
    // 777 and 11 differ from the reply's 5000 and 60, so a balance written by mistake would be
    // noticed.
    data::writeSaveFile(data::kGameMoney, 777);
    data::writeSaveFile(data::kGameZuanshi, 11);
    net::hall::LoginReply r = reply();
    // Past the last level, to show that the hall's path clamps before it stores: the file must
    // hold 49.
    r.level = 99;
    // The reply's last packet was at 1000, so 600 s of the 7200 s wait have passed.
    hall_replies::applyInHall(r, 1000 + 600);
    EXPECT_EQ(data::readSaveFile(data::kGameMoney), 777);
    EXPECT_EQ(data::readSaveFile(data::kGameZuanshi), 11);
    EXPECT_EQ(data::readSaveFile(data::kGamePlayerlv), 49);
    EXPECT_EQ(data::readSaveFile(data::kTypeJiGuang), 3) << "byte 49 is the scope grade";
    EXPECT_EQ(data::readSaveFile(data::kTypeFanWei), 1) << "byte 50 is the laser grade";
    EXPECT_EQ(data::readSaveFile(data::kGameMaxPao), 9);
    EXPECT_EQ(eng::KeyValueStore::instance().getString(data::kPlayerName), "Nemo");
    EXPECT_EQ(eng::KeyValueStore::instance().getInt(data::kLoginDays), 2);
    EXPECT_EQ(GameHallState::hall_hb_times, 7200 - 600);
    EXPECT_EQ(GameHallState::hall_hb_kaiguan, 1);
}

// The start-up's login reply with a balance below zero: that field keeps its file, the
// other is applied, and a second such reply logs nothing new.
TEST(HallReplies, ANegativeBalanceIsRefusedNotClamped) {
    eng::ScopedFileDirs dirs;
    resetGameStatics();
    // The refusal is logged once only, so the memory of earlier messages is cleared; otherwise an
    // earlier test could have used up the line counted below.
    eng::resetLogOnce();
    eng::setLogToStderr(false);
    eng::LogCapture log;
    data::writeSaveFile(data::kGameMoney, 777);
    data::writeSaveFile(data::kGameZuanshi, 11);
    net::hall::LoginReply r = reply();
    r.coins = INT32_MIN;
    hall_replies::store(r, true);
    // The second store repeats the refusal, and the log count below must still be 1.
    hall_replies::store(r, true);
    EXPECT_EQ(data::readSaveFile(data::kGameMoney), 777);
    // The diamonds of the same reply were valid, so they replace the 11 although the coins were
    // refused.
    EXPECT_EQ(data::readSaveFile(data::kGameZuanshi), 60);
    EXPECT_EQ(log.count("coins -2147483648 is no balance"), 1u);
    eng::setLogToStderr(true);
}

}  // namespace
