/*
 * Tests the aquarium from its public entry, createAquariumScene, first with numbers that are no
 * hall room and then with a small room package written for the test. The second test follows that
 * package from unpacked files to cached animation to a running scene. Caches, static data and room
 * numbers are process-wide, so the fixture clears them around each test.
 */
#include "app/aquarium_scene.h"

#include <gtest/gtest.h>

#include "app/load_res.h"
#include "data/game_data.h"
#include "data/static_data.h"
#include "engine/base/log.h"
#include "engine/resource/animation_cache.h"
#include "engine/resource/plist.h"
#include "engine/resource/sprite_frame_cache.h"
#include "engine/resource/resource_test_support.h"
#include "engine/scene/conductor.h"
#include "fishing/game_data_xu.h"
#include "fishing/locus_test_support.h"
#include "hall/game_hall_layer.h"
#include "state/game_statics.h"

namespace {

class AquariumSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Conductor::instance().reset();
        resetGameStatics();
        eng::resetLogOnce();
        // The tests load rooms with data left out, so log lines are kept off stderr here and
        // turned back on in TearDown.
        eng::setLogToStderr(false);
        StaticData::purge();
        GameData::purge();
    }
    void TearDown() override {
        eng::Conductor::instance().reset();
        eng::AnimationCache::instance().removeAll();
        eng::SpriteFrameCache::instance().removeAll();
        StaticData::purge();
        GameData::purge();
        // Loading a room changes these statics, and a later test would otherwise start in the room
        // of this one.
        GameHallLayer::RoomType = 0;
        LoadRes::RoomType = 0;
        eng::setLogToStderr(true);
    }
    // Constructed with the fixture, so the directories exist before SetUp and last until after
    // TearDown.
    eng::ScopedFileDirs dirs;
};

TEST_F(AquariumSceneTest, OnlyHallRooms) {
    eng::LogCapture log;
    // Each of the three numbers is refused once, which gives the three log lines counted below.
    for (int room : {0, 13, -1}) EXPECT_FALSE(createAquariumScene(room)) << room;
    EXPECT_EQ(log.count("is not a hall room"), 3u);
}

TEST_F(AquariumSceneTest, RoomPackageIsUnpackedAndTheSpawnersRun) {
    // A package beside the resources, as the build lays them out: a table, a background
    // and the room's one sheet pair.
    std::filesystem::create_directories(dirs.resources.file("res"));
    eng::FileUtils::instance().setResourcesDir(dirs.resources.file("res/"));
    const std::vector<uint8_t> bytes = eng::plistBytes(eng::Value::dict({{"fish_0_num", "2"}, {"fish_frame_delay", "0.1"}}));
    // The same plist bytes serve as the room's fish table and as its sheet list.
    const std::string table(bytes.begin(), bytes.end());
    std::filesystem::create_directories(dirs.resources.file("packages"));
    ASSERT_TRUE(test_support::writeArchive(dirs.resources.file("packages/scene5.zip"),
                                            {{"scene5fishinfo.plist", table},
                                             {"scene5BG.jpg", eng::encodePicture(8, 8)},
                                             {"scene5fishlist1.plist", table},
                                             {"scene5fishlist1.png", eng::encodePicture(8, 8)}}));
    eng::RefPtr<eng::Scene> scene = createAquariumScene(5);
    ASSERT_TRUE(scene);
    // Hall rooms count from 1 and RoomType from 0, so room 5 is stored as 4; the animation name
    // below uses the same 4.
    EXPECT_EQ(GameHallLayer::RoomType, 4);
    EXPECT_TRUE(eng::FileUtils::instance().isFileExist(dirs.writable.file("scene5fishinfo.plist")));
    EXPECT_TRUE(eng::FileUtils::instance().isFileExist(dirs.writable.file("scene5BG.jpg")));
    EXPECT_TRUE(eng::AnimationCache::instance().has("fish_animation_4_0"));

    eng::Conductor::instance().replaceScene(scene);
    // 120 steps of 1/60 second make two seconds of scene time.
    for (int i = 0; i < 120; ++i) eng::Conductor::instance().mainLoop(1.0f / 60);
    // The aquarium layer is the only child createAquariumScene adds, so it is the front one.
    auto* layer = dynamic_cast<AquariumLayer*>(eng::Conductor::instance().getRunningScene()->getChildren().front().get());
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->getSpawning()->getSpawners().size(), 8u);
    EXPECT_EQ(layer->getFishLayer()->getParent(), layer);
    // No path archive in these resources: the spawners run and send nothing.
    EXPECT_LT(layer->getSpawning()->getSpawner(FishTypeSmall)->getCreateTime(), 2.0f);
    EXPECT_TRUE(layer->getSpawning()->getSpawner(FishTypeSmall)->getFishMap().empty());
}

}  // namespace
