/*
 * Checks that the save functions of GameBeginState return what was stored, supply defaults and
 * ignore unknown names, each test in its own temporary directories.
 */
#include <gtest/gtest.h>

#include "state/game_begin_state.h"
#include "data/save_file.h"
#include "engine/resource/resource_test_support.h"

namespace {

TEST(GameBeginSave, RoundTripsThroughEitherFormOfTheName) {
    eng::ScopedFileDirs dirs;
    // The lowest int is written as a subtraction because 2147483648 does not fit an int literal.
    const int values[] = {0, -5, 2147483647, -2147483647 - 1, 200};
    for (int v : values) {
        SCOPED_TRACE(v);
        GameBeginState::setFileData("gameMoney.txt", v);
        EXPECT_EQ(GameBeginState::getFileData("gameMoney.txt"), v);
        GameBeginState::setFileData("typeJiGuang", v);
        // Stored without ".txt" and read with it: both forms must reach the same value.
        EXPECT_EQ(GameBeginState::getFileData("typeJiGuang.txt"), v);
    }
    // Zero takes one stored character.
    GameBeginState::setFileData("gameExp.txt", 0);
    EXPECT_EQ(eng::FileUtils::instance().readText(dirs.writable.file("gameExp.txt")).value_or("").size(), 1u);
}

TEST(GameBeginSave, FreshInstallDefaults) {
    eng::ScopedFileDirs dirs;
    EXPECT_EQ(GameBeginState::getFileData("gameMoney.txt"), 200);
    EXPECT_EQ(GameBeginState::getFileData("gamePlayerlv.txt"), 1);
    EXPECT_EQ(GameBeginState::getFileData("gameZuanshi.txt"), 0);
    // Only reads came before this line, so reading an absent save is what creates its file.
    EXPECT_TRUE(std::filesystem::exists(dirs.writable.file("gameMoney.txt")));
    // A name that selects nothing is not written.
    GameBeginState::setFileData("nothing", 4);
    EXPECT_FALSE(std::filesystem::exists(dirs.writable.file("nothing")));
}

}  // namespace
