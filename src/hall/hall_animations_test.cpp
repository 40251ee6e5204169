#include "hall/hall_animations.h"

#include <gtest/gtest.h>

#include "engine/resource/animation_cache.h"
#include "engine/resource/resource_test_support.h"
#include "hall/dialog_test_support.h"

namespace {

// The player may edit the configuration table: a card fish's frame count past what a sheet
// holds once built that many frame names at the hall's start. Refused by key; the other
// rooms' fish still swim.
class HallAnimationsTest : public test_support::DialogTest {};

TEST_F(HallAnimationsTest, AFrameCountPastTheSheetIsRefusedByKey) {
    writeTable(eng::Value::dict({{"hall_boss_2_num", "2147483647"}, {"hall_boss_4_num", "3"}}));
    eng::LogCapture log;
    hall_animations::build();
    eng::AnimationCache& cache = eng::AnimationCache::instance();
    EXPECT_FALSE(cache.has("hall_card_fish_23"));  // room 1's card fish
    ASSERT_TRUE(cache.has("hall_card_fish_25"));   // room 2's
    EXPECT_EQ(cache.get("hall_card_fish_25")->frameNames().size(), 3u);
    EXPECT_EQ(log.count("hall_boss_2_num"), 1u);
}

}  // namespace
