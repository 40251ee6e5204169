#pragma once
// For the aquarium tests (header-only): a fresh Conductor with a running scene, fresh
// directories, small room and game tables, stand-in fish pictures, a path store filled
// from a few path files, and frame stepping.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "data/game_data.h"
#include "data/static_data.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/event/notification_center.h"
#include "engine/resource/animation_cache.h"
#include "engine/resource/missing_names.h"
#include "engine/resource/plist.h"
#include "engine/resource/sprite_frame_cache.h"
#include "engine/resource/resource_test_support.h"
#include "engine/scene/conductor.h"
#include "engine/scene/scene.h"
#include "fishing/boss_fish.h"
#include "fishing/fish_layer.h"
#include "fishing/game_data_xu.h"
#include "fishing/game_scene.h"
#include "fishing/locus_test_support.h"
#include "state/game_hall_state.h"
#include "state/game_statics.h"

namespace test_support {

inline constexpr float kFrame = 1.0f / 60;
inline constexpr int kRoom = 4;  // room number of the tests (the hall's room 5)

// Samples written for the 960 x 640 field land on a 1024 x 768 screen scaled by these.
inline constexpr float kScaleX = 1024.0f / 960.0f;
inline constexpr float kScaleY = 768.0f / 640.0f;

// A straight path of `n` samples, 10 units apart along x at height y, heading 0.
inline std::vector<pointFlag> straightPath(int n, float x0 = 100, float y = 300) {
    std::vector<pointFlag> p;
    for (int i = 0; i < n; ++i) p.push_back({x0 + 10.0f * static_cast<float>(i), y, 0});
    return p;
}

// One path file: `paths` paths of `samples` samples with the kinds, counts and interval.
inline std::string pathFile(int paths, int samples, const std::vector<int>& kinds, int minCount, int maxCount,
                            float interval) {
    std::string out;
    for (int p = 0; p < paths; ++p)
        out += test_support::pathText(samples, 100.0f + static_cast<float>(p * 50 % 400), kinds, minCount,
                                       maxCount, interval, p + 1 == paths);
    return out;
}

// A picture and an animation (two frames) of `kind` in room `room`, with a death
// animation, so that fish of that kind have a body of `size`.
inline void addFishArt(int kind, eng::Size size = {40, 20}, bool death = true, int room = kRoom) {
    std::vector<std::string> names;
    for (int f = 0; f < 2; ++f) {
        std::string name = "fish_" + std::to_string(kind) + "_" + std::to_string(f) + ".png";
        eng::SpriteFrameCache::instance().addFrame(
            name, eng::SpriteFrame::create("fish.png", eng::Rect(0, 0, size.width, size.height)));
        names.push_back(name);
    }
    eng::AnimationCache& cache = eng::AnimationCache::instance();
    cache.add("fish_animation_" + std::to_string(room) + "_" + std::to_string(kind), eng::Animation::create(names, 0.1f));
    if (death) cache.add("dfish_animation_" + std::to_string(kind), eng::Animation::create(names, 0.015f));
}

// The boss picture of appearance `appearance` in boss-fish set 0.
inline void addBossArt(int appearance, eng::Size size = {150, 280}) {
    const std::string frame = "boss_" + std::to_string(appearance) + ".png";
    eng::SpriteFrameCache::instance().addFrame(frame, eng::SpriteFrame::create("boss.png", eng::Rect(0, 0, size.width, size.height)));
    eng::AnimationCache::instance().add(BossFish::animationName(appearance), eng::Animation::create({frame}, 0.1f));
}

class AquariumTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Conductor::instance().reset();
        resetGameStatics();
        eng::Random::instance().seed(1234);
        eng::resetLogOnce();
        eng::MissingNames::clear();
        eng::setLogToStderr(false);
        GameHallState::RoomType = kRoom;
        GameScene::SmallBossId = GameScene::BigBossId = 85;
        for (Fish*& f : GameScene::ShootFish) f = nullptr;
        BossFish::set = 0;
        FishLayer::bDingping = false;
        purgeTables();
        eng::SpriteFrameCache::instance().removeAll();
        eng::AnimationCache::instance().removeAll();

        eng::RefPtr<eng::Scene> s = eng::Scene::create();
        eng::Conductor::instance().replaceScene(s);
        frames(1);
        scene = eng::Conductor::instance().getRunningScene();
    }

    void TearDown() override {
        eng::Conductor::instance().reset();
        purgeTables();
        eng::SpriteFrameCache::instance().removeAll();
        eng::AnimationCache::instance().removeAll();
        FishLayer::bDingping = false;
        eng::setLogToStderr(true);
    }

    static void purgeTables() {
        StaticData::purge();
        GameData::purge();
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) eng::Conductor::instance().mainLoop(kFrame);
    }

    // The room's fish table ("scene5fishinfo.plist"), read by the next fish.
    void writeRoomTable(const eng::Value& table) {
        ASSERT_TRUE(eng::writePlist(dirs.writable.file("scene5fishinfo.plist"), table));
        StaticData::purge();
    }
    // The game table ("gameinfo.plist").
    void writeGameTable(const eng::Value& table) {
        ASSERT_TRUE(eng::writePlist(dirs.writable.file(GameData::kFileName), table));
        GameData::purge();
    }

    static void addFishArt(int kind, eng::Size size = {40, 20}, bool death = true, int room = kRoom) {
        test_support::addFishArt(kind, size, death, room);
    }

    static void addBossArt(int appearance, eng::Size size = {150, 280}) { test_support::addBossArt(appearance, size); }

    // Fills `paths` from an archive of the given members (every type and the groups).
    void loadPaths(const std::vector<test_support::Member>& members) {
        ASSERT_TRUE(test_support::writeArchive(dirs.writable.file(GameDataXu::kArchiveName), members));
        paths.loadAllMaps();
    }

    // A fish layer in the running scene.
    FishLayer* addFishLayer() {
        eng::RefPtr<FishLayer> layer = FishLayer::create();
        scene->addChild(layer);
        return layer.get();
    }

    int postsOf(const std::string& name) {
        auto it = m_posts.find(name);
        return it == m_posts.end() ? 0 : it->second;
    }
    // Counts the posts of `name` from now on.
    void countPosts(const std::string& name) {
        m_posts[name] = 0;
        eng::NotificationCenter::instance().addObserver(&m_listener, name, [this, name](eng::Ref*) { ++m_posts[name]; });
    }

    eng::ScopedFileDirs dirs;
    GameDataXu paths;
    eng::Scene* scene = nullptr;

private:
    class Listener : public eng::Ref {};
    Listener m_listener;
    std::map<std::string, int> m_posts;
};

}  // namespace test_support
