// LoadRes: the room sprite sheets and the animations the loading screen puts into the caches.
#include "app/load_res.h"

#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "data/static_data.h"
#include "data/table_value.h"
#include "engine/base/log.h"
#include "engine/base/string_format.h"
#include "engine/resource/animation_cache.h"
#include "engine/resource/file_utils.h"
#include "engine/resource/sprite_frame_cache.h"


namespace {

constexpr int kFishKinds = 24;            // kinds with per-room swimming animations
constexpr float kFastFishDelay = 0.015f;  // the "dfish" animations

// Fish sprite-sheet pairs per room package, by room number.
constexpr int kSheetCounts[] = {0, 1, 1, 1, 1, 1, 2, 2, 1, 1, 2, 2, 3, 1, 1, 1, 1};

// One row of a fixed group. Both `first` and `last` are included, and `delay` is the seconds each
// frame shows, so "shuibo" with 32 frames at 0.1 lasts 3.2 s.
struct FixedAnimation {
    const char* name;
    const char* frameFormat;  // one %d: the frame number
    int first, last;
    float delay;
};

constexpr FixedAnimation kFirstGroup[] = {
    {"coinkq", "coin_%d.png", 1, 6, 0.05f},
    {"meirenyu", "bs_meirenyu%d.png", 1, 2, 0.5f},
    {"paoTexiao", "paoframe%d.png", 1, 7, 0.05f},
    {"shuibo", "wave_frame_%d.png", 1, 32, 0.1f},
    {"fish_animation_ship", "ship%d.png", 1, 8, 0.2f},
    {"jineng_g", "jineng_%d.png", 1, 10, 0.08f},
};

// The number is put in without padding, so the names must match the sheets as they come out: "Comp
// 1_000%d.png" from 5 to 28 gives "Comp 1_0005.png" up to "Comp 1_00028.png", 24 frames.
constexpr FixedAnimation kSecondGroup[] = {
    {"qiongshen", "qiongshen%d.png", 1, 2, 0.4f},
    {"fanweioneani", "fanweipaoframe%d.png", 1, 3, 0.07f},
    {"jiguanganione", "jiguangtwoframe%d.png", 1, 3, 0.02f},
    {"jiguanganitwo", "jiguangtwoframe1%d.png", 1, 3, 0.06f},
    {"jiguanganithree", "jiguangthreeframe%d.png", 1, 4, 0.05f},
    {"jb_", "jb_%d.png", 1, 9, 0.05f},
    {"yb_", "yb_%d.png", 1, 9, 0.05f},
    {"JiGuangFrameTwo", "JiGuangFrame%d.png", 1, 4, 0.05f},
    {"JiGuangFrameThree", "JiGuangFrame1%d.png", 1, 5, 0.07f},
    {"baozaframe", "quan%d.png", 0, 19, 0.035f},
    {"panziguang", "panziguang%d.png", 1, 10, 0.07f},
    {"bulletComb0", "Comp 1_000%d.png", 5, 28, 0.035f},
    {"bulletComb1", "Comp 2_000%d.png", 5, 28, 0.035f},
    {"bulletComb2", "Comp 3_000%d.png", 5, 28, 0.03f},
    {"bulletComb3", "Comp 4_000%d.png", 5, 27, 0.035f},
};


// Stores an animation under `name` unless the cache already has one of that name.
void buildOnce(const std::string& name, const std::vector<std::string>& frames, float delay) {
    eng::AnimationCache& cache = eng::AnimationCache::instance();
    if (cache.has(name)) return;
    cache.add(name, eng::Animation::create(frames, delay));
}

template <size_t N>
void buildGroup(const FixedAnimation (&group)[N]) {
    for (const FixedAnimation& a : group) {
        // Tested before the names are formatted, so that running the step again after a reconnect
        // does not build lists that buildOnce would throw away.
        if (eng::AnimationCache::instance().has(a.name)) continue;
        std::vector<std::string> frames;
        for (int i = a.first; i <= a.last; ++i) frames.push_back(eng::stringFormat(a.frameFormat, i));
        buildOnce(a.name, frames, a.delay);
    }
}

}  // namespace

// Entry 0 of the table is a filler that lets the room number index it directly. Room 12 gives 3,
// while 17 and the match rooms 91 to 94 fall outside and give 0.
int LoadRes::roomSheetCount(int room) {
    if (room < 1 || room >= static_cast<int>(std::size(kSheetCounts))) return 0;
    return kSheetCounts[room];
}

// Room 12 gives "scene12fishlist1.plist" to "scene12fishlist3.plist". Match rooms 91, 92 and 93
// use BSscene 2, 3 and 4, and 94 shares 4 with 93; rooms 1 to 3 also map to 2 to 4. Numbers 13 to
// 90 and those above 94 give an empty list, so adding or removing them does nothing.
std::vector<std::string> LoadRes::roomSheets(int N) {
    eng::FileUtils& fu = eng::FileUtils::instance();
    std::vector<std::string> sheets;
    if (N >= 4 && N <= 12) {
        for (int k = 1; k <= roomSheetCount(N); ++k)
            sheets.push_back(fu.writablePath(eng::stringFormat("scene%dfishlist%d.plist", N, k)));
    } else if (N >= 91 && N <= 94) {
        sheets.push_back(fu.resourcePath(eng::stringFormat("BSscene/BSscene%dfishlist1.plist", N == 94 ? 4 : N - 89)));
    } else if (N <= 3) {
        sheets.push_back(fu.resourcePath(eng::stringFormat("BSscene/BSscene%dfishlist1.plist", N + 1)));
    }
    return sheets;
}

void LoadRes::addResource(int N) {
    for (const std::string& sheet : roomSheets(N)) eng::SpriteFrameCache::instance().addSheet(sheet);
}

// The shared StaticData must already hold this room's table, as both the delay and the frame
// counts come from it. Frames count from 0: a fish_3_num of 12 gives "fish_3_0.png" to
// "fish_3_11.png".
void LoadRes::loadAnimate() {
    StaticData* table = StaticData::sharedStaticData();
    const float delay = table->floatFromKey("fish_frame_delay");
    for (int i = 0; i < kFishKinds; ++i) {
        // A damaged package can name any count; an empty animation in the cache would also
        // stop a later, correct build of the name.
        const std::string key = eng::stringFormat("fish_%d_num", i);
        const int n = data::boundedCount(table->intFromKey(key), data::kMaxAnimationFrames, key,
                                         table->getStaticDataPath());
        if (n == 0) continue;
        std::vector<std::string> names;
        for (int j = 0; j < n; ++j) names.push_back(eng::stringFormat("fish_%d_%d.png", i, j));
        buildOnce(eng::stringFormat("fish_animation_%d_%d", RoomType, i), names, delay);
        // This name carries no room number, so a set left by another room would be kept by
        // buildOnce. removeAnimations has to clear it before the next room is built.
        buildOnce(eng::stringFormat("dfish_animation_%d", i), names, kFastFishDelay);
    }
}

void LoadRes::loadFirstAnimations() { buildGroup(kFirstGroup); }

// Builds the fish names from the current RoomType, so call it before RoomType changes; afterwards
// the old room's "fish_animation" entries would no longer be matched.
void LoadRes::removeAnimations() {
    eng::AnimationCache& cache = eng::AnimationCache::instance();
    for (const FixedAnimation& a : kFirstGroup) cache.remove(a.name);
    for (const FixedAnimation& a : kSecondGroup) cache.remove(a.name);
    for (int i = 0; i < kFishKinds; ++i) {
        cache.remove(eng::stringFormat("fish_animation_%d_%d", RoomType, i));
        cache.remove(eng::stringFormat("dfish_animation_%d", i));
    }
}

// Works out the same list as addResource, so it needs the same N that was used to add the sheets.
void LoadRes::removeResource(int N) {
    for (const std::string& sheet : roomSheets(N)) eng::SpriteFrameCache::instance().removeSheet(sheet);
}

void LoadRes::loadSecondAnimations() { buildGroup(kSecondGroup); }
