/*
 * Checks that an integer saved through GameBeginServices reads back unchanged, and what a read
 * returns when nothing was saved before. Each test holds its own ScopedFileDirs and looks for the
 * stored files in its writable directory.
 */
#include <gtest/gtest.h>

#include "data/game_begin_services.h"
#include "data/save_file.h"
#include "engine/resource/resource_test_support.h"

namespace {

TEST(GameBeginSave, RoundTripsThroughEitherFormOfTheName) {
    eng::ScopedFileDirs dirs;
    // The lowest int is written as a subtraction because the literal 2147483648 does not fit an
    // int.
    const int values[] = {0, -5, 2147483647, -2147483647 - 1, 200};
    for (int v : values) {
        SCOPED_TRACE(v);
        GameBeginServices::setFileData("gameMoney.txt", v);
        EXPECT_EQ(GameBeginServices::getFileData("gameMoney.txt"), v);
        // Written without ".txt" and read with it: both forms must reach one file.
        GameBeginServices::setFileData("typeJiGuang", v);
        EXPECT_EQ(GameBeginServices::getFileData("typeJiGuang.txt"), v);
    }
    // Zero takes one stored character.
    GameBeginServices::setFileData("gameExp.txt", 0);
    EXPECT_EQ(eng::FileUtils::instance().readText(dirs.writable.file("gameExp.txt")).value_or("").size(), 1u);
}

TEST(GameBeginSave, FreshInstallDefaults) {
    eng::ScopedFileDirs dirs;
    EXPECT_EQ(GameBeginServices::getFileData("gameMoney.txt"), 200);
    EXPECT_EQ(GameBeginServices::getFileData("gamePlayerlv.txt"), 1);
    EXPECT_EQ(GameBeginServices::getFileData("gameZuanshi.txt"), 0);
    // The read alone has created the file.
    EXPECT_TRUE(std::filesystem::exists(dirs.writable.file("gameMoney.txt")));
    // A name that selects nothing is not written.
    GameBeginServices::setFileData("nothing", 4);
    EXPECT_FALSE(std::filesystem::exists(dirs.writable.file("nothing")));
}

}  // namespace
