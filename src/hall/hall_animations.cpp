/*
 * Fills the shared animation cache in two passes: first the fixed table of frame sequences, then
 * one swimming animation for each room's card fish, whose frame count is read from the game data
 * table. Both passes leave a name alone once the cache has it, so a second build() replaces
 * nothing.
 */
#include "hall/hall_animations.h"

#include <string>
#include <vector>

#include "data/game_data.h"
#include "data/table_value.h"
#include "engine/base/string_format.h"
#include "engine/resource/animation_cache.h"
#include "hall/room_rules.h"

namespace hall_animations {
namespace {

// One frame sequence. Both first and last are included, so 1 to 3 gives three file names, and
// delay is the seconds each frame stays.
struct Frames {
    const char* name;
    const char* frameFormat;  // %d: the frame number
    int first, last;
    float delay;
};

constexpr Frames kAnimations[] = {
    {"hall_set", "hall_menu_shezhi_%d.png", 1, 3, 0.03f},
    {"hall_shuichao", "hall_shuicao_%d.png", 1, 12, 0.1f},
    {"hall_ssxx", "hall_ssxx_%d.png", 1, 5, 0.25f},
    {"hall_room_suo", "lock_dh_%d.png", 1, 8, 0.1f},
    {"hall_jineng", "hall_jineng%d.png", 1, 6, 0.1f},
    {"hall_jiesuo", "hall_jiesuo%d.png", 1, 6, 0.1f},
    {"hall_tiaozhan", "hall_tiaozhan%d.png", 1, 6, 0.1f},
    {"hall_bsjiantou", "bs_jt_%d.png", 1, 4, 0.14f},
    {"hall_fish_ce_animate_1", "hall_fish_ce_1_%d.png", 1, 10, 0.1f},
    {"hall_fish_shang_animate_1", "hall_fish_shang_1 (%d).png", 1, 61, 0.02f},
};

constexpr float kBossFrameSeconds = 0.1f;

}  // namespace

void build() {
    eng::AnimationCache& cache = eng::AnimationCache::instance();
    for (const Frames& a : kAnimations) {
        if (cache.has(a.name)) continue;
        std::vector<std::string> frames;
        for (int i = a.first; i <= a.last; ++i) frames.push_back(eng::stringFormat(a.frameFormat, i));
        cache.add(a.name, eng::Animation::create(std::move(frames), a.delay));
    }
    // The card fish swim like the boss fish they copy, with as many frames.
    GameData* table = GameData::sharedGameData();
    for (int room = 1; room <= room_rules::kRooms; ++room) {
        const int kind = room_rules::cardFishKind(room);
        const std::string name = eng::stringFormat("hall_card_fish_%d", kind);
        // The count is filed under the boss number but the images under the fish kind. Room 1 has
        // kind 23, so it reads hall_boss_2_num and loads hall_card_fish_23_1.png onwards.
        const std::string key = eng::stringFormat("hall_boss_%d_num", kind - 21);
        if (cache.has(name)) continue;
        // The player may edit this table: a count past what a sheet holds is refused.
        const int n = data::boundedCount(table->intFromKey(key), data::kMaxAnimationFrames, key,
                                         table->getGameDataPath());
        // A refused count arrives here as 0. The fish then gets no cache entry at all, and the
        // loop goes on to the next room.
        if (n == 0) continue;
        std::vector<std::string> frames;
        for (int i = 1; i <= n; ++i) frames.push_back(eng::stringFormat("hall_card_fish_%d_%d.png", kind, i));
        cache.add(name, eng::Animation::create(std::move(frames), kBossFrameSeconds));
    }
}

}  // namespace hall_animations
