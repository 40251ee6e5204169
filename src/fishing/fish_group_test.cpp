#include "fishing/fish_group.h"

#include <gtest/gtest.h>

#include "fishing/aquarium_test_support.h"

namespace {

using test_support::AquariumTest;
using test_support::kFrame;
using test_support::pathFile;

class FishGroupTest : public AquariumTest {
protected:
    void SetUp() override {
        AquariumTest::SetUp();
        for (int kind = 0; kind < 24; ++kind) addFishArt(kind);
        layer = addFishLayer();
        countPosts("fishGroupFinish");
    }
    void quit(int times) {
        for (int i = 0; i < times; ++i) eng::NotificationCenter::instance().post("fishQuit");
    }
    void tick(FishGroup& g) {
        g.addFish(kFrame);
        frames(1);
    }
    FishLayer* layer = nullptr;
};

TEST_F(FishGroupTest, ClockStartsBetween240And419) {
    for (int i = 0; i < 300; ++i) {
        FishGroup g(layer, &paths);
        ASSERT_GE(g.getCreateTime(), 240);
        ASSERT_LE(g.getCreateTime(), 419);
    }
}

TEST_F(FishGroupTest, PlaysOnlyOnceEverySpawnerHasQuit) {
    // Five paths of two fish 0.5 s apart, many kinds to choose from.
    loadPaths({{"group/group0-0.txt", pathFile(5, 80, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 2, 2, 0.5f)}});
    FishGroup g(layer, &paths);
    quit(7);
    tick(g);
    EXPECT_TRUE(g.getWorkingPaths().empty());
    EXPECT_TRUE(g.getFishMap().empty());
    quit(1);
    ASSERT_EQ(g.getWorkingPaths().size(), 5u);
    EXPECT_EQ(g.getQuitCount(), 0);

    // Every path starts with its interval elapsed: one fish on each at once.
    tick(g);
    ASSERT_EQ(g.getFishMap().size(), 5u);
    std::vector<int> kinds;
    for (const auto& [id, info] : g.getFishMap()) kinds.push_back(info.fishKind);
    EXPECT_EQ(kinds[1], kinds[2]);
    EXPECT_EQ(kinds[3], kinds[4]);
    for (const auto& [id, info] : g.getFishMap()) EXPECT_EQ(info.fish->getLocalZOrder(), 2);
    GameScene::ShootFish[1] = g.getFishMap().begin()->second.fish.get();

    // The second fish of each path comes once 0.5 s have been counted, then nothing more.
    for (int i = 0; i < 29; ++i) tick(g);
    EXPECT_EQ(g.getFishMap().size(), 5u);
    for (int i = 0; i < 3; ++i) tick(g);
    EXPECT_EQ(g.getFishMap().size(), 10u);
    for (const auto& [id, p] : g.getWorkingPaths()) EXPECT_EQ(p.maxCount, 0);

    // When the last has gone: "fishGroupFinish", and the group waits for eight quits again.
    for (int i = 0; i < 60 * 3 && postsOf("fishGroupFinish") == 0; ++i) tick(g);
    EXPECT_EQ(postsOf("fishGroupFinish"), 1);
    EXPECT_TRUE(g.getFishMap().empty());
    EXPECT_EQ(g.getQuitCount(), FishGroup::kSpawnerCount);
    EXPECT_EQ(GameScene::ShootFish[1], nullptr);
    for (int i = 0; i < 60; ++i) tick(g);
    EXPECT_EQ(postsOf("fishGroupFinish"), 1);
}

TEST_F(FishGroupTest, PathsWithoutKindsOrSamplesAreSpent) {
    loadPaths({{"group/group0-0.txt", "(0,100)0](10,100)0]{3,3}0.1N{2,2}0.1N" + pathFile(1, 40, {3}, 1, 1, 0.1f)}});
    eng::LogCapture log;
    FishGroup g(layer, &paths);
    quit(8);
    ASSERT_EQ(g.getWorkingPaths().size(), 3u);
    tick(g);
    EXPECT_EQ(g.getFishMap().size(), 1u);
    for (const auto& [id, p] : g.getWorkingPaths()) EXPECT_EQ(p.maxCount, 0) << id;
    EXPECT_EQ(log.count("lists no fish kind"), 1u);
    EXPECT_EQ(log.count("no samples"), 1u);
    for (int i = 0; i < 120; ++i) tick(g);
    EXPECT_EQ(postsOf("fishGroupFinish"), 1);
}

TEST_F(FishGroupTest, AGroupThatSendsNoFishEndsAtOnce) {
    // No group file at all, and a group whose only path lists no kind.
    const std::vector<std::vector<test_support::Member>> archives = {
        {{"small/small0.txt", pathFile(1, 40, {1}, 1, 1, 0.1f)}},
        {{"group/group0-0.txt", "(0,100)0](10,100)0]{3,3}0.1N"}},
    };
    for (size_t i = 0; i < archives.size(); ++i) {
        SCOPED_TRACE(i);
        loadPaths(archives[i]);
        const int before = postsOf("fishGroupFinish");
        eng::LogCapture log;
        FishGroup g(layer, &paths);
        quit(8);
        EXPECT_EQ(postsOf("fishGroupFinish"), before + 1) << "the spawners go on at once";
        EXPECT_EQ(log.count("ends at once"), 1u);
        EXPECT_EQ(g.getQuitCount(), FishGroup::kSpawnerCount);
        tick(g);
        EXPECT_TRUE(g.getFishMap().empty());
        quit(8);  // the next tide is tried again, and ends the same way
        EXPECT_EQ(postsOf("fishGroupFinish"), before + 2);
    }
}

}  // namespace
