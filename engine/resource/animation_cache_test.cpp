/*
 * Checks AnimationCache together with MissingNames, since a failed lookup in the first writes to
 * the second. Both hold process-wide state, so each test clears what it relies on before it
 * starts.
 */
#include "engine/resource/animation_cache.h"

#include <gtest/gtest.h>

#include "engine/resource/missing_names.h"
#include "engine/resource/resource_test_support.h"

namespace eng {
namespace {

TEST(AnimationCache, StoresByNameAndRecordsMissingNames) {
    AnimationCache& cache = AnimationCache::instance();
    cache.removeAll();
    MissingNames::clear();
    auto coin = Animation::create({"coin_1.png", "coin_2.png", "coin_3.png"}, 0.05f);
    cache.add("coinkq", coin);
    ASSERT_EQ(cache.get("coinkq"), coin.get());
    EXPECT_EQ(coin->frameNames().size(), 3u);
    // Three frames of 0.05 seconds make 0.15; the two checks after this cover the defaults left
    // out of create.
    EXPECT_FLOAT_EQ(coin->duration(), 0.15f);
    EXPECT_EQ(coin->loops(), 1);
    EXPECT_FALSE(coin->restoreOriginalFrame());

    auto other = Animation::create({"x.png"}, 0.1f, 0, true);
    cache.add("coinkq", other);  // replaces
    EXPECT_EQ(cache.get("coinkq"), other.get());

    LogCapture log;
    EXPECT_FALSE(cache.has("shuibo"));
    EXPECT_EQ(cache.get("shuibo"), nullptr);
    // The repeated miss must add neither a second list entry nor a second log line.
    EXPECT_EQ(cache.get("shuibo"), nullptr);
    EXPECT_EQ(MissingNames::list(), (std::vector<MissingName>{{"animation", "shuibo"}}));
    EXPECT_EQ(log.count("shuibo"), 1u);

    cache.remove("coinkq");
    EXPECT_FALSE(cache.has("coinkq"));
    EXPECT_EQ(cache.size(), 0u);
}

TEST(MissingNames, RecordsInOrderLogsOnceAndClears) {
    MissingNames::clear();
    LogCapture log;
    MissingNames::report("texture", "a.png");
    MissingNames::report("frame", "a.png");  // same name, other kind: its own entry
    MissingNames::report("texture", "a.png");
    EXPECT_EQ(MissingNames::list(),
              (std::vector<MissingName>{{"texture", "a.png"}, {"frame", "a.png"}}));
    // Three reports but two distinct pairs of kind and name, hence two lines.
    EXPECT_EQ(log.lines().size(), 2u);
    MissingNames::clear();
    EXPECT_TRUE(MissingNames::list().empty());
    MissingNames::report("texture", "a.png");
    // Clearing also forgets what was already logged, so the same texture logs again: 2 + 1 = 3.
    EXPECT_EQ(log.lines().size(), 3u);
}

}  // namespace
}  // namespace eng
