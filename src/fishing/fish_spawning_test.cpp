/*
 * Checks the tide schedule by stepping update by hand with clocks set to chosen values. The
 * fixture supplies art and path files, and run pairs an update with one engine frame, so that fish
 * move between updates. Notices are counted to see that a tide is announced once and can be
 * announced again after it ends.
 */
#include "fishing/fish_spawning.h"

#include <gtest/gtest.h>

#include "fishing/aquarium_test_support.h"

namespace {

using test_support::AquariumTest;
using test_support::kFrame;
using test_support::pathFile;
using test_support::Member;

class FishSpawningTest : public AquariumTest {
protected:
    void SetUp() override {
        AquariumTest::SetUp();
        for (int kind = 0; kind < 24; ++kind) addFishArt(kind);
        addBossArt(85);
        layer = addFishLayer();
    }
    void loadEveryFamily() {
        std::vector<Member> m;
        // Stores one path text under two names, for example small/small0.txt and
        // small/resmall0.txt.
        auto both = [&](const std::string& dir, const std::string& text) {
            m.push_back({dir + "/" + dir + "0.txt", text});
            m.push_back({dir + "/re" + dir + "0.txt", text});
        };
        both("small", pathFile(4, 120, {1, 2}, 1, 3, 0.4f));
        m.push_back({"small/small1.txt", pathFile(4, 120, {9, 10}, 1, 3, 0.4f)});
        m.push_back({"small/resmall1.txt", pathFile(4, 120, {16, 17}, 1, 3, 0.4f)});
        both("big", pathFile(2, 120, {20, 21}, 1, 2, 0.4f));
        both("boss", pathFile(2, 120, {24}, 1, 1, 0.4f));
        both("special", pathFile(2, 120, {6}, 3, 5, 0.4f));
        both("change", pathFile(2, 120, {3}, 4, 6, 0.3f));
        both("welfare", pathFile(2, 120, {5}, 1, 2, 0.4f));
        m.push_back({"group/group0-0.txt", pathFile(4, 120, {1, 2, 3}, 3, 3, 0.5f)});
        loadPaths(m);
    }
    void run(FishSpawning& s, int n) {
        for (int i = 0; i < n; ++i) {
            s.update(kFrame);
            frames(1);
        }
    }
    FishLayer* layer = nullptr;
};

TEST_F(FishSpawningTest, EightSpawnersInCollisionOrder) {
    auto s = FishSpawning::create(layer, &paths);
    std::vector<EnumFishType> types;
    for (const auto& m : s->getSpawners()) types.push_back(m->getType());
    EXPECT_EQ(types, (std::vector<EnumFishType>{FishTypeSmall, FishTypeMedium, FishTypeLarge, FishTypeBig, FishTypeBoss,
                                                FishTypeSpecial, FishTypeChange, FishTypeWelfare}));
    // No spawner runs this type, so the lookup gives null.
    EXPECT_FALSE(s->getSpawner(FishTypeDouble));
}

// Both bounds are inclusive, so 1.0 and 30 still push. A tide clock of 0 must stay 0, as a push
// there would hold up a tide already running.
TEST_F(FishSpawningTest, WelfareGroupNeverStartsInTheLast30SecondsBeforeATide) {
    struct Case {
        const char* what;
        float welfare, tide, after;
    } cases[] = {
        {"welfare due, tide near: pushed", 0.5f, 20, 35},
        {"both at their bounds: pushed", 1.0f, 30, 35},
        {"welfare not due yet", 1.5f, 20, 20},
        {"tide far enough", 0.5f, 31, 31},
        {"tide already under way: nothing to postpone", 0.5f, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = FishSpawning::create(layer, &paths);
        s->getSpawner(FishTypeWelfare)->setCreateTime(c.welfare);
        s->getGroup()->setCreateTime(c.tide);
        s->update(kFrame);
        // The same update counts the clock down after the push: 35 becomes 35 - 1/60. A clock at 0
        // is not counted.
        const float expected = c.after > 0 ? c.after - kFrame : c.after;
        EXPECT_NEAR(s->getGroup()->getCreateTime(), expected, 1e-4);
    }
}

TEST_F(FishSpawningTest, TideCycle) {
    loadEveryFamily();
    countPosts("fishGroupComing");
    countPosts("fishGroupFinish");
    auto s = FishSpawning::create(layer, &paths);
    // A far-off welfare group keeps the postponement from moving the 10 s clock.
    s->getSpawner(FishTypeWelfare)->setCreateTime(500);
    s->getGroup()->setCreateTime(10);
    run(*s, 60 * 10 - 1);
    EXPECT_EQ(postsOf("fishGroupComing"), 0);
    int busy = 0;
    for (const auto& m : s->getSpawners()) busy += m->pathsInUse() > 0;
    EXPECT_GE(busy, 4);

    // The 600th frame brings the clock to zero and returns; the 601st announces.
    run(*s, 2);
    EXPECT_EQ(postsOf("fishGroupComing"), 1);
    EXPECT_TRUE(s->isTideAnnounced());
    EXPECT_TRUE(layer->getChildByTag(FishLayer::kTideBannerTag));

    // The spawners drain, start nothing new, and the group plays.
    int frames = 0;
    // The local counter hides the fixture's frames(), which run still calls. It is not reset, so
    // the 60 s cap further down covers the draining as well.
    while (s->getGroup()->getWorkingPaths().empty() && frames < 60 * 30) {
        run(*s, 1);
        ++frames;
        for (const auto& m : s->getSpawners()) ASSERT_TRUE(m->isTideSet());
    }
    ASSERT_FALSE(s->getGroup()->getWorkingPaths().empty());
    for (const auto& m : s->getSpawners()) {
        EXPECT_TRUE(m->getFishMap().empty());
        EXPECT_EQ(m->pathsInUse(), 0);
    }
    run(*s, 2);
    EXPECT_EQ(s->getGroup()->getFishMap().size(), 4u);

    while (postsOf("fishGroupFinish") == 0 && frames < 60 * 60) {
        run(*s, 1);
        ++frames;
        for (const auto& m : s->getSpawners()) ASSERT_EQ(m->pathsInUse(), 0);
    }
    ASSERT_EQ(postsOf("fishGroupFinish"), 1);
    for (const auto& m : s->getSpawners()) EXPECT_FALSE(m->isTideSet());

    // 0.2 s later: a new clock and the announcement re-armed.
    run(*s, 11);
    EXPECT_TRUE(s->isTideAnnounced());
    run(*s, 1);
    EXPECT_FALSE(s->isTideAnnounced());
    // The update that draws the clock also takes one frame off it, so the value read is slightly
    // below the one drawn.
    EXPECT_GE(s->getGroup()->getCreateTime(), 239);
    EXPECT_LE(s->getGroup()->getCreateTime(), 419);

    // Less than one frame is left, so the first update passes zero and the second announces, which
    // needs the re-arm above.
    s->getGroup()->setCreateTime(0.01f);
    run(*s, 3);
    EXPECT_EQ(postsOf("fishGroupComing"), 2);
}

}  // namespace
