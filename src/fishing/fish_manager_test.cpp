/*
 * Drives real spawners frame by frame against path files built in memory and checks the clocks,
 * choices, fish and path flags that result. Most tests load paths, create a spawner on the
 * fixture's own path store, shorten or hold its clock with setCreateTime, tick, and then read the
 * spawner's lists. The room, the freeze flag, the boss ids and the robots' targets are static
 * state shared with the spawner, and tide and welfare signals travel through the notification
 * center. Paths must be loaded before the ticks that need them, and a test that uses several
 * spawners in turn clears paths and fish between them.
 */
#include "fishing/fish_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "fishing/aquarium_test_support.h"
#include "fishing/fish_group.h"
#include "fishing/notice_text.h"
#include "fishing/rand_util.h"

namespace {

using test_support::AquariumTest;
using test_support::kFrame;
using test_support::pathFile;
using test_support::Member;

// Both series of a family, each one file of `paths` paths.
std::vector<Member> family(const std::string& dir, const std::string& name, const std::string& text) {
    // The "re" file is the second series. Giving both series the same text makes a result
    // independent of which one the spawner draws from.
    return {{dir + "/" + name + "0.txt", text}, {dir + "/re" + name + "0.txt", text}};
}

// Flattens the parts in order, so one loadPaths call can receive the files of several families.
std::vector<Member> join(std::vector<std::vector<Member>> parts) {
    std::vector<Member> all;
    for (auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

class FishManagerTest : public AquariumTest {
protected:
    // Kinds 0 to 23 get ordinary art. Kind 24 gets none, because a spawner's boss is drawn with
    // the art of boss 85.
    void SetUp() override {
        AquariumTest::SetUp();
        for (int kind = 0; kind < 24; ++kind) addFishArt(kind);
        addBossArt(85);
        layer = addFishLayer();
    }

    // The spawner gets the fixture's store, not the shared static one. The room is read in the
    // constructor, so a test must set RoomType before calling this.
    eng::RefPtr<FishManager> spawner(EnumFishType type) {
        return eng::RefPtr<FishManager>(new FishManager(layer, type, &paths));
    }
    // One frame of spawning, as the scene runs it, then the engine's frame.
    void tick(FishManager& s) {
        // update comes first so that a path started in this frame is already listed when addFish
        // runs. The engine's frame comes last and moves the fish.
        s.update(kFrame);
        s.addFish(kFrame);
        frames(1);
    }
    void runFor(FishManager& s, float seconds) {
        // Runs whole frames only: 5 s gives 300 ticks. The product is truncated, so a fractional
        // time can come out one frame short, and callers leave some slack.
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) tick(s);
    }
    // Reads the in-use flags of the path store itself, which the spawner sets and clears apart
    // from its own list. A path could leave that list and still be flagged, so the release tests
    // check both.
    bool anyPathInUse(EnumFishType type) const {
        for (const auto& [id, p] : paths.getLocusMap(type))
            if (p.isCreate) return true;
        return false;
    }

    FishLayer* layer = nullptr;
};

TEST_F(FishManagerTest, ClocksAndLimitsByType) {
    struct Case {
        EnumFishType type;
        // A zero start marks the boss and welfare types, whose clocks are drawn at random and are
        // checked against a range below.
        float start, after;  // 0: drawn
        int limit, limitIn93;
    } cases[] = {
        {FishTypeSmall, 2, 2, 2, 2},   {FishTypeMedium, 4, 2, 3, 3}, {FishTypeLarge, 2, 2, 3, 2},
        {FishTypeBig, 3, 3, 2, 2},     {FishTypeBoss, 0, 0, 1, 1},   {FishTypeSpecial, 2, 2, 3, 3},
        {FishTypeDouble, 15, 15, 2, 2}, {FishTypeChange, 2, 2, 3, 3}, {FishTypeWelfare, 0, 0, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(FishManager::pathLimit(c.type, 4), c.limit);
        EXPECT_EQ(FishManager::pathLimit(c.type, 93), c.limitIn93);
        if (c.start > 0) {
            EXPECT_EQ(FishManager::startClock(c.type), c.start);
            EXPECT_EQ(FishManager::restartClock(c.type), c.after);
            continue;
        }
        // Bosses draw from 60 to 239 s and the welfare group from 60 to 179 s, both ends included.
        const float top = c.type == FishTypeBoss ? 239 : 179;
        std::set<float> seen;
        // Each round draws twice, giving 6000 draws over at most 180 whole seconds, so missing
        // either end is practically impossible if the draw is even.
        for (int i = 0; i < 3000; ++i) {
            for (float t : {FishManager::startClock(c.type), FishManager::restartClock(c.type)}) {
                EXPECT_GE(t, 60);
                EXPECT_LE(t, top);
                // Equality with the floor shows that only whole seconds are drawn.
                EXPECT_EQ(t, std::floor(t));
                seen.insert(t);
            }
        }
        EXPECT_TRUE(seen.count(60) && seen.count(top));
    }
}

TEST_F(FishManagerTest, LargeFishInRoom93NeverTakeMoreThanTwoPaths) {
    addFishArt(16, {40, 20}, true, 93);
    addFishArt(17, {40, 20}, true, 93);
    // The large spawner takes its paths from the small family, here with the large kinds 16 and
    // 17. Six paths a file leave the limit, not the supply, as what stops it.
    loadPaths(family("small", "small", pathFile(6, 400, {16, 17}, 1, 2, 0.5f)));
    for (int room : {4, 93}) {
        SCOPED_TRACE(room);
        // Must come before the spawner is created, since the path limit is fixed in its
        // constructor.
        GameHallState::RoomType = room;
        auto s = spawner(FishTypeLarge);
        int most = 0;
        // At one new path every 2 s, 40 s is ample time to reach the limit. The maximum is checked
        // afterwards because a spawner that never started a path would also stay under it.
        for (int i = 0; i < 60 * 40; ++i) {
            tick(*s);
            most = std::max(most, s->pathsInUse());
            ASSERT_LE(s->pathsInUse(), room == 93 ? 2 : 3);
        }
        EXPECT_EQ(most, room == 93 ? 2 : 3);
        // The old spawner may go away with paths still in use, so the store is reset before the
        // next room.
        paths.resetAllMapData();
    }
}

TEST_F(FishManagerTest, FreezeStopsTheClockAndTheFish) {
    // Change paths go single file: three fish, one a second.
    loadPaths(family("change", "change", pathFile(2, 400, {4}, 3, 3, 1.0f)));
    auto s = spawner(FishTypeChange);
    FishLayer::bDingping = true;
    runFor(*s, 5);
    // Exact comparison is right here: a frozen clock is not counted down at all, so it still holds
    // its start value of 2.
    EXPECT_EQ(s->getCreateTime(), 2.0f);
    EXPECT_EQ(s->pathsInUse(), 0);

    FishLayer::bDingping = false;
    while (s->pathsInUse() == 0) tick(*s);
    ASSERT_EQ(s->getLocusList().size(), 1u);
    EXPECT_TRUE(s->getFishMap().empty());  // the first fish is a second away
    s->setCreateTime(1000);                // and no second path
    FishLayer::bDingping = true;
    const float clock = s->getCreateTime();
    runFor(*s, 5);
    EXPECT_TRUE(s->getFishMap().empty());
    EXPECT_EQ(s->getCreateTime(), clock);
    // addFish must freeze as well as update. If only the clock stopped, the three planned fish
    // would have come out during these 5 s.
    EXPECT_EQ(s->getLocusList().front().remaining, 3);

    FishLayer::bDingping = false;
    // The first fish is due after 1 s, and the extra 0.05 s absorbs frame rounding. The next 2.1 s
    // bring the fish due at 2 s and 3 s, while the first is still on its 400-point path.
    runFor(*s, 1.05f);
    EXPECT_EQ(s->getFishMap().size(), 1u);
    runFor(*s, 2.1f);
    EXPECT_EQ(s->getFishMap().size(), 3u);
}

TEST_F(FishManagerTest, KindChoiceOfOneKindAndOfNone) {
    auto s = spawner(FishTypeSmall);
    for (int i = 0; i < 200; ++i) ASSERT_EQ(s->getCreateFishID({17}), 17);
    eng::LogCapture log;
    EXPECT_EQ(s->getCreateFishID({}), -1);
    // The second call must fail silently: the log line is expected once for the two calls.
    EXPECT_EQ(s->getCreateFishID({}), -1);
    EXPECT_EQ(log.count("lists no fish kind"), 1u);
}

TEST_F(FishManagerTest, KindChoicePrefersKindsNoPathInUseCarries) {
    // Every path lists kinds 4 and 5: while one path carries a kind, the next takes the other.
    loadPaths(family("change", "change", pathFile(4, 400, {4, 5}, 3, 3, 0.5f)));
    // A choice that ignored the kinds in use would still differ half the time. Passing all six
    // seeds by luck would be a 1 in 64 chance.
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE(seed);
        eng::Random::instance().seed(seed);
        auto s = spawner(FishTypeChange);
        while (s->pathsInUse() < 2) tick(*s);
        const auto& used = s->getExistList();
        EXPECT_NE(used[0].kind, used[1].kind);
        paths.resetAllMapData();
    }
}

TEST_F(FishManagerTest, SpawnerBossAlwaysAppearsAs85) {
    loadPaths(family("boss", "boss", pathFile(2, 400, {24}, 1, 1, 0.5f)));
    std::vector<std::string> announced;
    struct Ear : eng::Ref {} ear;
    eng::NotificationCenter::instance().addObserver(&ear, "bossComing", [&](eng::Ref* o) {
        announced.push_back(dynamic_cast<NoticeText*>(o)->text);
    });
    auto s = spawner(FishTypeBoss);
    // Starts from two other ids, so the checks below prove that the spawner overwrites both.
    GameScene::SmallBossId = 64;
    GameScene::BigBossId = 70;
    // Shorter than one frame, so the very next tick starts the path. Other tests use the same
    // value to skip the wait.
    s->setCreateTime(0.01f);
    tick(*s);
    EXPECT_EQ(GameScene::SmallBossId, 85);
    EXPECT_EQ(GameScene::BigBossId, 85);
    // The notice carries the kind from the path file, 24, although the boss shown is 85.
    EXPECT_EQ(announced, std::vector<std::string>{"24"});
    // The clock is redrawn as soon as the path starts. The smallest draw is 60, and 59 leaves room
    // for a frame of countdown.
    EXPECT_GE(s->getCreateTime(), 59);
    runFor(*s, 0.6f);
    ASSERT_EQ(s->getFishMap().size(), 1u);
    EXPECT_EQ(s->getFishMap().begin()->second.fish->getBody()->getSpriteFrameName(), "boss_85.png");
}

TEST_F(FishManagerTest, TideBossAppearsAs64To85) {
    std::set<int> small, big;
    bool differ = false;
    for (int i = 0; i < 3000; ++i) {
        // The tide's choice returns the listed kind unchanged. The boss to show is passed on
        // through the two static ids, drawn anew on each call.
        ASSERT_EQ(FishGroup::getCreateFishID({25}), 25);
        small.insert(GameScene::SmallBossId);
        big.insert(GameScene::BigBossId);
        differ |= GameScene::SmallBossId != GameScene::BigBossId;
    }
    EXPECT_EQ(*small.begin(), 64);
    EXPECT_EQ(*small.rbegin(), 85);
    // 64 to 85 inclusive is 22 ids, so every one of them has to turn up.
    EXPECT_EQ(small.size(), 22u);
    EXPECT_EQ(*big.begin(), 64);
    EXPECT_EQ(*big.rbegin(), 85);
    // The two ids are separate draws. One draw copied into both would pass the range checks but
    // fail here.
    EXPECT_TRUE(differ);
}

TEST_F(FishManagerTest, ModeTable) {
    struct Case {
        int r;
        // Rows hold the first and last draw of each band, so a shifted border shows up. Kinds 14
        // and 15 sit on either side of the split: a draw of 12 gives single file for 14 but
        // formation 3 for 15.
        int small, big;  // kind up to 14, kind 15 and above
    } cases[] = {
        {1, 4, 4},   {11, 4, 4},  {12, 2, 3},  {15, 2, 3},  {16, 2, 2},  {22, 2, 2}, {23, 3, 3},
        {33, 3, 3},  {34, 2, 2},  {40, 2, 2},  {41, 2, 4},  {44, 2, 4},  {45, 3, 3}, {55, 3, 3},
        {56, 4, 4},  {65, 4, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.r);
        EXPECT_EQ(FishManager::modeForDraw(14, c.r), c.small);
        EXPECT_EQ(FishManager::modeForDraw(15, c.r), c.big);
    }
    struct Fixed {
        EnumFishType type;
        int mode;
    } fixed[] = {{FishTypeSpecial, 4}, {FishTypeDouble, 2}, {FishTypeChange, 2}};
    // These types have a fixed arrangement, so the kind passed in makes no difference.
    for (const auto& f : fixed) EXPECT_EQ(spawner(f.type)->randModeState(3), f.mode) << f.type;
    std::set<int> drawn;
    auto s = spawner(FishTypeSmall);
    // The table goes by kind, not by spawner type: even a small spawner given kind 16 uses the
    // column for large kinds.
    for (int i = 0; i < 500; ++i) drawn.insert(s->randModeState(16));
    EXPECT_EQ(drawn, (std::set<int>{2, 3, 4}));
}

TEST_F(FishManagerTest, CountDrawStaysInItsRange) {
    auto s = spawner(FishTypeSmall);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int c = s->getCreateFishCount(3, 6);
        ASSERT_GE(c, 3);
        ASSERT_LE(c, 6);
        seen.insert(c);
    }
    EXPECT_EQ(seen, (std::set<int>{3, 4, 5, 6}));
    EXPECT_EQ(s->getCreateFishCount(4, 4), 4);
    eng::LogCapture log;
    // A reversed range yields its lower argument and one log line.
    EXPECT_EQ(s->getCreateFishCount(5, 2), 5);  // no crash, no out-of-range count
    EXPECT_EQ(log.count("empty range"), 1u);
}

TEST_F(FishManagerTest, FormationLeaderAndFourSlots) {
    // Special paths come in formations of four (mode 4); five fish: the leader and four.
    loadPaths(family("special", "special", pathFile(2, 400, {9}, 5, 5, 0.5f)));
    addFishArt(9, {40, 20});
    for (uint32_t seed : {7u, 8u, 9u}) {
        SCOPED_TRACE(seed);
        eng::Random::instance().seed(seed);
        auto s = spawner(FishTypeSpecial);
        while (s->getFishMap().empty()) tick(*s);
        // A formation is sent as one burst, so the first tick that shows any fish must show all
        // five.
        ASSERT_EQ(s->getFishMap().size(), 5u);
        std::vector<eng::Vec2> bodies;
        // The map is ordered by id, and a fresh spawner numbers its fish as they are created. The
        // first body is therefore the leader.
        for (const auto& [id, info] : s->getFishMap()) bodies.push_back(info.fish->getBody()->getPosition());
        const eng::Vec2 leader = bodies.front();
        std::set<std::pair<int, int>> slots;
        for (size_t i = 1; i < bodies.size(); ++i) {
            // In fish sizes: each coordinate 0, or 1.5 moved towards 0 by at most a quarter.
            const float p = (bodies[i].x - leader.x) / 40, q = (bodies[i].y - leader.y) / 20;
            // Dividing by the art's size of 40 by 20 turns pixels into fish sizes. A fish 54
            // pixels to the right of the leader gives 1.35, inside the allowed 1.25 to 1.5.
            for (float v : {p, q}) {
                EXPECT_TRUE(v == 0 || (std::fabs(v) >= 1.25f && std::fabs(v) <= 1.5f)) << v;
            }
            EXPECT_FALSE(p == 0 && q == 0);
            slots.insert({static_cast<int>(std::lround(p)), static_cast<int>(std::lround(q))});
        }
        EXPECT_EQ(slots.size(), 4u);  // every slot used once
        paths.resetAllMapData();
        // The fish are children of the layer and would outlast the spawner, so they are taken out
        // before the next seed.
        for (const auto& [id, info] : s->getFishMap()) info.fish->removeFromParent();
    }
}

TEST_F(FishManagerTest, FormationPlannedAboveFiveStopsAtTheLastSlotAndFreesItsPath) {
    loadPaths(family("special", "special", pathFile(2, 60, {9}, 8, 8, 0.5f)));
    eng::LogCapture log;
    auto s = spawner(FishTypeSpecial);
    while (s->getFishMap().empty()) tick(*s);
    EXPECT_EQ(s->getFishMap().size(), 5u);
    EXPECT_EQ(log.count("more than 5 fit"), 1u);
    ASSERT_EQ(s->getExistList().size(), 1u);
    // The count drops from the 8 planned to the 5 created. Left at 8, the path would wait for
    // three fish that never come and would never be given back.
    EXPECT_EQ(s->getExistList().front().count, 5);
    // No new path: hold the clock, let the five swim out.
    s->setCreateTime(1000);
    runFor(*s, 3);
    EXPECT_TRUE(s->getFishMap().empty());
    EXPECT_EQ(s->pathsInUse(), 0);
    EXPECT_FALSE(anyPathInUse(FishTypeSpecial));
}

TEST_F(FishManagerTest, WelfareGroupAndItsClear) {
    for (const char* name : {"smallthree.png", "bigfour.png", "allcatch.png"})
        eng::SpriteFrameCache::instance().addFrame(name, eng::SpriteFrame::create("rings.png", eng::Rect(0, 0, 50, 50)));
    // The welfare path plans one or two fish, yet the group's size comes from the welfare figure
    // of 3 to 5.
    loadPaths(join({family("welfare", "welfare", pathFile(2, 2000, {6}, 1, 2, 0.5f)),
                    family("change", "change", pathFile(2, 2000, {4}, 1, 1, 0.1f))}));
    auto welfare = spawner(FishTypeWelfare);
    auto other = spawner(FishTypeChange);
    welfare->setCreateTime(0.01f);
    tick(*welfare);
    const int figure = welfare->getWelfareFigure();
    ASSERT_TRUE(figure >= 3 && figure <= 5);
    EXPECT_EQ(welfare->getLocusList().front().mode, FishManager::kModeWelfare);
    tick(*welfare);
    ASSERT_EQ(static_cast<int>(welfare->getFishMap().size()), figure);
    // Members take the offsets in this order, so a group of three uses the first three and only a
    // group of five has a fish in the centre.
    const eng::Vec2 offsets[] = {{150, 150}, {150, -150}, {-150, 150}, {-150, -150}, {0, 0}};
    std::vector<Fish*> fish;
    for (const auto& [id, info] : welfare->getFishMap()) fish.push_back(info.fish.get());
    // The first sample of the path is where the (0, 0) member would be.
    const pointFlag start = paths.getLocusMap(FishTypeWelfare).at(welfare->getExistList().front().pathId).points.front();
    for (int i = 0; i < figure; ++i) {
        // The mark encodes the group's size: 30, 31 or 32 for three, four or five fish.
        EXPECT_EQ(fish[i]->getWelfareMark(), 27 + figure);
        // The tolerance of 20 covers the distance swum since the fish were created.
        EXPECT_NEAR(fish[i]->getBody()->getPositionX(), start.x + offsets[i].x, 20);
        EXPECT_NEAR(fish[i]->getBody()->getPositionY(), start.y + offsets[i].y, 20);
    }

    other->setCreateTime(0.01f);
    runFor(*other, 0.5f);
    ASSERT_FALSE(other->getFishMap().empty());
    // Every spawner could hear this post. The change spawner's fish must swim on, which shows that
    // only the welfare type reacts.
    eng::NotificationCenter::instance().post("welfareClear");
    for (Fish* f : fish) EXPECT_EQ(f->getCurFishState(), FishStateDying);
    for (const auto& [id, info] : other->getFishMap()) EXPECT_EQ(info.fish->getCurFishState(), FishStateSwim);
    // update alone removes the dead fish and frees the path, so addFish is not needed. These 250
    // frames are about 4 s, too short for a 2000-point path to end by itself.
    for (int i = 0; i < 250; ++i) {
        welfare->update(kFrame);
        frames(1);
    }
    EXPECT_TRUE(welfare->getFishMap().empty());
    EXPECT_FALSE(anyPathInUse(FishTypeWelfare));
}

TEST_F(FishManagerTest, ZOrderByKind) {
    struct Case {
        EnumFishType type;
        const char* dir;
        int kind;
        int z;
    } cases[] = {
        {FishTypeChange, "change", 19, 2},
        {FishTypeBig, "big", 20, 3},
        {FishTypeBig, "big", 23, 3},
        {FishTypeBoss, "boss", 24, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        GameDataXu fresh;
        // Swapping the contents keeps the address of the fixture's store, which spawners point to,
        // and leaves each case with only its own paths.
        std::swap(paths, fresh);
        loadPaths(family(c.dir, c.dir, pathFile(2, 400, {c.kind}, 1, 1, 0.1f)));
        auto s = spawner(c.type);
        s->setCreateTime(0.01f);
        while (s->getFishMap().empty()) tick(*s);
        EXPECT_EQ(s->getFishMap().begin()->second.fish->getLocalZOrder(), c.z);
        for (const auto& [id, info] : s->getFishMap()) info.fish->removeFromParent();
    }
}

TEST_F(FishManagerTest, FreedIdsAreReusedOldestFirst) {
    // Three fish a path, about 0.2 s apart, each 1.2 s on its path.
    loadPaths(family("change", "change", pathFile(2, 50, {4}, 3, 3, 0.2f)));
    auto s = spawner(FishTypeChange);
    s->setCreateTime(0.01f);
    tick(*s);
    runFor(*s, 0.7f);
    // The restarted clock of 2 s would otherwise start another path during the next 120 frames and
    // bring in more ids.
    s->setCreateTime(1000);  // no second path for now
    std::set<int> ids;
    for (int i = 0; i < 120; ++i) {
        tick(*s);
        for (const auto& [id, info] : s->getFishMap()) ids.insert(id);
    }
    EXPECT_EQ(ids, (std::set<int>{0, 1, 2}));
    ASSERT_TRUE(s->getFishMap().empty());
    // Ids 0, 1 and 2 were freed in that order; the next path's fish take them again.
    s->setCreateTime(0.01f);
    std::vector<int> order;
    // One second covers the three fish due at about 0.2, 0.4 and 0.6 s, and ends before the 2 s
    // clock can start another path.
    for (int i = 0; i < 60; ++i) {
        tick(*s);
        for (const auto& [id, info] : s->getFishMap())
            if (std::find(order.begin(), order.end(), id) == order.end()) order.push_back(id);
    }
    // Reusing the latest freed id first would give 2, 1, 0, and never reusing any would give 3, 4,
    // 5.
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

TEST_F(FishManagerTest, RobotsForgetFishThatAreRemoved) {
    loadPaths(family("change", "change", pathFile(2, 30, {4}, 2, 2, 0.1f)));
    auto s = spawner(FishTypeChange);
    s->setCreateTime(0.01f);
    while (s->getFishMap().size() < 2) tick(*s);
    Fish* first = s->getFishMap().begin()->second.fish.get();
    Fish* second = s->getFishMap().rbegin()->second.fish.get();
    GameScene::ShootFish[0] = first;
    // Two robots share one target, so removal has to clear every slot that holds the fish, not
    // just the first match, and must leave the slot with the other fish alone.
    GameScene::ShootFish[2] = first;
    GameScene::ShootFish[3] = second;
    s->setCreateTime(1000);
    while (s->getFishMap().size() == 2) tick(*s);
    EXPECT_EQ(GameScene::ShootFish[0], nullptr);
    EXPECT_EQ(GameScene::ShootFish[2], nullptr);
    EXPECT_EQ(GameScene::ShootFish[3], second);
}

TEST_F(FishManagerTest, EmptyMapAndPathsWithoutKindsOrFishStartNothing) {
    const std::string noKinds = "(0,100)0](10,100)0](20,100)0]{1,2}0.5N(0,200)0](10,200)0]{1,2}0.5E";
    loadPaths(join({family("change", "change", noKinds), family("special", "special", pathFile(2, 40, {6}, 0, 0, 0.5f))}));
    eng::LogCapture log;
    // The big type has no file loaded, the change paths list no kinds, and the special paths plan
    // zero fish.
    struct Case {
        EnumFishType type;
        const char* reason;
    } cases[] = {{FishTypeBig, "none can start"}, {FishTypeChange, "no fish kind"}, {FishTypeSpecial, "plans no fish"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        auto s = spawner(c.type);
        // Ten seconds outlast the start clocks of 2 and 3 s, so each spawner really tries to start
        // a path.
        runFor(*s, 10);
        EXPECT_EQ(s->pathsInUse(), 0);
        EXPECT_TRUE(s->getFishMap().empty());
        // A start that is given up must not leave its path flagged, or the path would be lost to
        // later tries.
        EXPECT_FALSE(anyPathInUse(c.type));
        EXPECT_GE(log.count(c.reason), 1u);
    }
}

TEST_F(FishManagerTest, TideDrainsTheSpawnerAndItQuits) {
    countPosts("fishQuit");
    loadPaths(family("change", "change", pathFile(2, 60, {4}, 2, 2, 0.3f)));
    auto idle = spawner(FishTypeBig);
    auto busy = spawner(FishTypeChange);
    busy->setCreateTime(0.01f);
    runFor(*busy, 0.5f);
    ASSERT_EQ(busy->pathsInUse(), 1);

    eng::NotificationCenter::instance().post("fishGroupComing");
    // Observers run inside post, so a spawner without fish has answered by the time it returns.
    EXPECT_EQ(postsOf("fishQuit"), 1);  // the idle spawner, at once
    EXPECT_TRUE(busy->isTideSet());
    const float clock = busy->getCreateTime();
    runFor(*busy, 4);
    EXPECT_EQ(busy->getCreateTime(), clock);
    EXPECT_EQ(busy->pathsInUse(), 0);
    // Exactly two, although the busy spawner kept ticking after it was empty: it posts once, not
    // every frame.
    EXPECT_EQ(postsOf("fishQuit"), 2);  // the busy one, once its last fish had gone

    eng::NotificationCenter::instance().post("fishGroupFinish");
    EXPECT_FALSE(busy->isTideSet());
    // The clock stood at about 1.5 s when the tide froze it, so one path starts within 2.1 s. A
    // second would need another 2 s.
    runFor(*busy, 2.1f);
    EXPECT_EQ(busy->pathsInUse(), 1);
}

TEST_F(FishManagerTest, EveryPathIsReleasedWhenItsLastFishLeaves) {
    // The four small files differ in their kinds because the small, medium and large spawners all
    // draw their paths from them.
    const auto art = join({
        {{"small/small0.txt", pathFile(4, 100, {1, 2, 3}, 1, 3, 0.3f) }},
        {{"small/resmall0.txt", pathFile(4, 90, {9, 10}, 1, 3, 0.3f)}},
        {{"small/small1.txt", pathFile(4, 80, {15, 16}, 1, 3, 0.3f)}},
        {{"small/resmall1.txt", pathFile(4, 100, {15, 16}, 1, 3, 0.3f)}},
        family("big", "big", pathFile(3, 90, {20, 21}, 1, 2, 0.3f)),
        family("boss", "boss", pathFile(2, 90, {24}, 1, 1, 0.3f)),
        family("special", "special", pathFile(3, 90, {6, 7}, 3, 5, 0.3f)),
        family("change", "change", pathFile(3, 90, {0, 1}, 6, 10, 0.2f)),
        family("welfare", "welfare", pathFile(2, 90, {5}, 1, 2, 0.3f)),
    });
    loadPaths(art);
    std::vector<eng::RefPtr<FishManager>> all;
    for (EnumFishType t : {FishTypeSmall, FishTypeMedium, FishTypeLarge, FishTypeBig, FishTypeBoss, FishTypeSpecial,
                           FishTypeChange, FishTypeWelfare}) {
        all.push_back(spawner(t));
        all.back()->setCreateTime(0.5f);
    }
    // Indices follow the type list above: 4 is the boss and 7 the welfare group. Left to their own
    // draws of 60 s or more, neither would be sure to appear in this one-minute run.
    all[4]->setCreateTime(5);
    all[7]->setCreateTime(7);
    std::set<int> seenBusy;
    for (int i = 0; i < 60 * 60; ++i) {
        // All updates run before any addFish, the order in which the scene calls its spawners.
        for (auto& s : all) s->update(kFrame);
        for (auto& s : all) s->addFish(kFrame);
        frames(1);
        for (size_t k = 0; k < all.size(); ++k)
            if (all[k]->pathsInUse() > 0) seenBusy.insert(static_cast<int>(k));
    }
    // Guards against an empty pass: a spawner that never started a path would meet all the release
    // checks below.
    EXPECT_EQ(seenBusy.size(), all.size());
    eng::NotificationCenter::instance().post("fishGroupComing");  // no new paths from now on
    // Ten seconds let the slowest path drain: up to ten fish at 0.2 s take 2 s to come out, and
    // then the last one has to swim its path.
    for (int i = 0; i < 60 * 10; ++i) {
        for (auto& s : all) s->update(kFrame);
        for (auto& s : all) s->addFish(kFrame);
        frames(1);
    }
    for (auto& s : all) {
        SCOPED_TRACE(s->getType());
        EXPECT_TRUE(s->getFishMap().empty());
        EXPECT_EQ(s->pathsInUse(), 0);
        EXPECT_FALSE(anyPathInUse(s->getType()));
    }
}

}  // namespace
