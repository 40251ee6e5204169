/*
 * Checks which sprite sheets and animations LoadRes puts into the shared caches for a given room.
 * The cases write small plists into temporary resource and writable directories, set the room
 * statics, call one of the loaders and then inspect SpriteFrameCache or AnimationCache. Those
 * caches and statics belong to the whole process, so the fixture empties them around each test,
 * and loops that reuse them empty them again between cases.
 */
#include "app/load_res.h"

#include <gtest/gtest.h>

#include "data/static_data.h"
#include "engine/resource/animation_cache.h"
#include "engine/resource/missing_names.h"
#include "engine/resource/plist.h"
#include "engine/resource/sprite_frame_cache.h"
#include "engine/resource/resource_test_support.h"
#include "hall/game_hall_layer.h"
#include "state/game_statics.h"

namespace {

using eng::Value;

class LoadResTest : public ::testing::Test {
protected:
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }
    // Runs before and after each test, so leftovers of another suite cannot satisfy an expectation
    // here and nothing leaks onward. Both RoomType statics return to 0, which tests that set no
    // room rely on.
    static void clear() {
        resetGameStatics();
        eng::AnimationCache::instance().removeAll();
        eng::SpriteFrameCache::instance().removeAll();
        eng::MissingNames::clear();
        StaticData::purge();
        GameHallLayer::RoomType = 0;
        LoadRes::RoomType = 0;
    }
    // A sheet with one frame named after the file, so the test can tell which was added.
    void writeSheet(const eng::TempDir& dir, const std::string& name) {
        std::string path = dir.file(name);
        // A name may carry a folder, as "BSscene/BSscene4fishlist1.plist" does, and that folder
        // must exist before the plist is written.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        Value frame = Value::dict({{"x", 0}, {"y", 0}, {"w", 1}, {"h", 1}});
        ASSERT_TRUE(eng::writePlist(path, Value::dict({{"frames", Value::dict({{name, frame}})}})));
    }
    eng::ScopedFileDirs dirs;
};

TEST_F(LoadResTest, RoomSheetCounts) {
    // The index is the room: entry 6 is 2 and entry 12 is 3, matching the sheet lists expected of
    // addResource(6) and addResource(12) below.
    const int expected[] = {0, 1, 1, 1, 1, 1, 2, 2, 1, 1, 2, 2, 3, 1, 1, 1, 1, 0};
    for (int room = 0; room < 18; ++room) {
        SCOPED_TRACE(room);
        EXPECT_EQ(LoadRes::roomSheetCount(room), expected[room]);
    }
}

TEST_F(LoadResTest, AddResourcePicksTheSheetsOfTheRoom) {
    // Three sheets are written for each of these rooms, whatever it uses. Room 4 should load one
    // of them, so a loader that takes every file it finds fails on the frame count.
    for (int room = 4; room <= 12; ++room) {
        for (int k = 1; k <= 3; ++k) {
            writeSheet(dirs.writable, "scene" + std::to_string(room) + "fishlist" + std::to_string(k) + ".plist");
        }
    }
    for (int n = 1; n <= 4; ++n) writeSheet(dirs.resources, "BSscene/BSscene" + std::to_string(n) + "fishlist1.plist");

    // Rooms 4, 6 and 12 find their sheets in the writable directory, while 1, 3, 91, 93 and 94
    // take a BSscene sheet from the resources. For 13 and 90 no sheet has been written, and the
    // cache must stay empty.
    struct Case {
        int N;
        std::vector<std::string> frames;  // the sheets expected, by file name
    } cases[] = {
        {4, {"scene4fishlist1.plist"}},
        {6, {"scene6fishlist1.plist", "scene6fishlist2.plist"}},
        {12, {"scene12fishlist1.plist", "scene12fishlist2.plist", "scene12fishlist3.plist"}},
        {3, {"BSscene/BSscene4fishlist1.plist"}},   // room 2 never downloads
        {1, {"BSscene/BSscene2fishlist1.plist"}},
        {91, {"BSscene/BSscene2fishlist1.plist"}},
        {93, {"BSscene/BSscene4fishlist1.plist"}},
        {94, {"BSscene/BSscene4fishlist1.plist"}},
        {13, {}},
        {90, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.N);
        // Without this the frames of the previous case would be added to this one's count.
        eng::SpriteFrameCache::instance().removeAll();
        LoadRes::addResource(c.N);
        EXPECT_EQ(eng::SpriteFrameCache::instance().frameCount(), c.frames.size());
        for (const auto& f : c.frames) EXPECT_TRUE(eng::SpriteFrameCache::instance().hasFrame(f)) << f;
    }
}

TEST_F(LoadResTest, FishAnimationsFromTheRoomTable) {
    Value table = Value::dict({{"fish_frame_delay", "0.12"}});
    // Counts cycle through 2, 3 and 4 and are stored as text. Kind 5 gets 2 + 5 % 3 = 4 frames,
    // hence fish_5_0 to fish_5_3 below.
    for (int i = 0; i < 24; ++i) table.set("fish_" + std::to_string(i) + "_num", std::to_string(2 + i % 3));
    ASSERT_TRUE(eng::writePlist(dirs.writable.file("scene5fishinfo.plist"), table));
    // The table's number is one above the room: room 4 reads scene5fishinfo.plist.
    GameHallLayer::RoomType = 4;
    LoadRes::RoomType = 4;
    LoadRes::loadAnimate();

    eng::AnimationCache& cache = eng::AnimationCache::instance();
    // 24 kinds, each under two names: fish_animation_4_<kind> and dfish_animation_<kind>.
    EXPECT_EQ(cache.size(), 48u);
    eng::Animation* a = cache.get("fish_animation_4_5");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->frameNames(), (std::vector<std::string>{"fish_5_0.png", "fish_5_1.png", "fish_5_2.png", "fish_5_3.png"}));
    EXPECT_FLOAT_EQ(a->delayPerUnit(), 0.12f);
    eng::Animation* fast = cache.get("dfish_animation_5");
    ASSERT_TRUE(fast);
    EXPECT_EQ(fast->frameNames(), a->frameNames());
    // The second animation shares the frames but runs eight times as fast: 0.12 / 8 = 0.015.
    EXPECT_FLOAT_EQ(fast->delayPerUnit(), 0.015f);
    // Kinds run from 0 to 23, so 24 is the first that must not exist.
    EXPECT_FALSE(cache.has("fish_animation_4_24"));
}

// A damaged package names any frame count; past what a sheet holds the kind is refused (a
// count of 2^31 once built that many frame names and ran out of memory) and the others load.
TEST_F(LoadResTest, FrameCountOutsideTheSheetIsRefusedByKey) {
    // 256 is the highest count accepted and 257 the first refused; a negative count is refused as
    // well.
    const struct {
        const char* count;
        size_t frames;  // of kind 0's animation; 0 for none
    } cases[] = {{"2147483647", 0}, {"257", 0}, {"-5", 0}, {"256", 256}, {"1", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        // An animation already in the cache is kept, so kind 0 from an earlier case would
        // otherwise pass for this one's result.
        clear();
        // Each refused count must be logged within its own case, so the once-only record is
        // cleared before the capture starts.
        eng::resetLogOnce();
        eng::LogCapture logs;
        Value table = Value::dict({{"fish_frame_delay", "0.1"}, {"fish_0_num", c.count}, {"fish_1_num", "3"}});
        ASSERT_TRUE(eng::writePlist(dirs.writable.file("scene5fishinfo.plist"), table));
        GameHallLayer::RoomType = 4;
        LoadRes::RoomType = 4;
        LoadRes::loadAnimate();
        eng::AnimationCache& cache = eng::AnimationCache::instance();
        // Kind 1 has a valid count in every case and proves that refusing kind 0 does not stop the
        // loop over the kinds.
        ASSERT_TRUE(cache.has("fish_animation_4_1"));
        if (c.frames == 0) {
            EXPECT_FALSE(cache.has("fish_animation_4_0"));
            EXPECT_EQ(logs.count("fish_0_num"), 1u);
        } else {
            ASSERT_TRUE(cache.has("fish_animation_4_0"));
            EXPECT_EQ(cache.get("fish_animation_4_0")->frameNames().size(), c.frames);
            EXPECT_EQ(logs.count("fish_0_num"), 0u);
        }
    }
}

TEST_F(LoadResTest, AnimationAlreadyCachedIsLeftUntouched) {
    auto mine = eng::Animation::create({"x.png"}, 1.0f);
    eng::AnimationCache::instance().add("shuibo", mine);
    auto fish = eng::Animation::create({"y.png"}, 2.0f);
    eng::AnimationCache::instance().add("fish_animation_0_1", fish);
    std::filesystem::create_directories(dirs.resources.file("BSscene"));
    // Room 0, left by clear(), reads its table from the BSscene folder of the resources.
    ASSERT_TRUE(eng::writePlist(dirs.resources.file("BSscene/BSscene2fishinfo.plist"),
                                Value::dict({{"fish_1_num", "3"}})));
    LoadRes::loadFirstAnimations();
    LoadRes::loadAnimate();
    // Comparing pointers shows that the cached object itself survived, not an equal copy.
    EXPECT_EQ(eng::AnimationCache::instance().get("shuibo"), mine.get());
    EXPECT_EQ(mine->frameNames(), std::vector<std::string>{"x.png"});
    EXPECT_EQ(eng::AnimationCache::instance().get("fish_animation_0_1"), fish.get());
    // Skipping works by name, not by kind: fish_animation_0_1 was there already, yet its fast
    // counterpart is still added.
    EXPECT_TRUE(eng::AnimationCache::instance().has("dfish_animation_1"));
}

TEST_F(LoadResTest, KindWithoutFrameCountGetsNoEmptyAnimation) {
    GameHallLayer::RoomType = 50;  // a room without a table
    LoadRes::RoomType = 50;
    LoadRes::loadAnimate();
    EXPECT_EQ(eng::AnimationCache::instance().size(), 0u);
}

TEST_F(LoadResTest, FixedGroups) {
    LoadRes::loadFirstAnimations();
    eng::AnimationCache& cache = eng::AnimationCache::instance();
    EXPECT_EQ(cache.size(), 6u);
    ASSERT_TRUE(cache.has("shuibo"));
    EXPECT_EQ(cache.get("shuibo")->frameNames().size(), 32u);
    EXPECT_EQ(cache.get("shuibo")->frameNames().back(), "wave_frame_32.png");
    EXPECT_FLOAT_EQ(cache.get("shuibo")->delayPerUnit(), 0.1f);

    LoadRes::loadSecondAnimations();
    // The second group adds 15 animations to the 6 of the first.
    EXPECT_EQ(cache.size(), 21u);
    // Size, first and last name together pin down the numbering. bulletComb0 runs from 5 to 28,
    // which is 24 frames; the "000" before the number is fixed text, so "0005" is followed later
    // by "00028" rather than "0028".
    struct Case {
        const char* name;
        size_t frames;
        const char* first;
        const char* last;
        float delay;
    } cases[] = {
        {"baozaframe", 20, "quan0.png", "quan19.png", 0.035f},
        {"bulletComb0", 24, "Comp 1_0005.png", "Comp 1_00028.png", 0.035f},
        {"bulletComb3", 23, "Comp 4_0005.png", "Comp 4_00027.png", 0.035f},
        {"jiguanganitwo", 3, "jiguangtwoframe11.png", "jiguangtwoframe13.png", 0.06f},
        {"JiGuangFrameThree", 5, "JiGuangFrame11.png", "JiGuangFrame15.png", 0.07f},
        {"coinkq", 6, "coin_1.png", "coin_6.png", 0.05f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        eng::Animation* a = cache.get(c.name);
        ASSERT_TRUE(a);
        EXPECT_EQ(a->frameNames().size(), c.frames);
        EXPECT_EQ(a->frameNames().front(), c.first);
        EXPECT_EQ(a->frameNames().back(), c.last);
        EXPECT_FLOAT_EQ(a->delayPerUnit(), c.delay);
    }
}

}  // namespace
