/*
 * Checks the fish encyclopedia against a layout worked out by hand, its choice of room and its
 * closing. The fixture puts small animations in the animation cache, the tests open the layer on
 * the scene, and entries() reads the sprites and labels back from the panel. The animations must
 * be stored before createScene(), because the layer looks them up while it is built. The last test
 * stores none and follows the layer until it has removed itself.
 */
#include "hall/fish_bai_ke.h"

#include <gtest/gtest.h>

#include "engine/base/string_format.h"
#include "engine/ui/label.h"
#include "hall/dialog_test_support.h"

namespace {

using test_support::DialogTest;

class FishBaiKeTest : public DialogTest {
protected:
    // Two frames of `size` for kind `kind`, as the animation of room `room`.
    static void addFish(int room, int kind, eng::Size size) {
        std::vector<std::string> names;
        for (int f = 0; f < 2; ++f) {
            names.push_back(eng::stringFormat("fish_%d_%d.png", kind, f));
            addFrame(names.back(), size);
        }
        // The frames are registered above, before the animation that names them. The key holds the
        // room first and then the kind, while the frame names hold only the kind.
        eng::AnimationCache::instance().add(eng::stringFormat("fish_animation_%d_%d", room, kind),
                                            eng::Animation::create(names, 0.1f));
    }
    // The fish sprites and the name labels on the panel, in order of kind.
    static void entries(const FishBaiKe* book, std::vector<eng::Sprite*>& fish, std::vector<eng::Label*>& names) {
        for (const auto& c : book->getPanel()->getChildren()) {
            // The rotation of 90 tells a fish from the panel's other sprites, so a fish drawn at
            // another angle would drop out of the count.
            if (auto* s = dynamic_cast<eng::Sprite*>(c.get()); s && s->getRotation() == 90) fish.push_back(s);
            if (auto* l = dynamic_cast<eng::Label*>(c.get())) names.push_back(l);
        }
    }
};

TEST_F(FishBaiKeTest, TwentyFourFishNineToARowEachScaledToItsCell) {
    const struct {
        eng::Size frame;
        float scale;
    } sizes[] = {
        {{40, 20}, 1.0f},    // fits as it is
        {{200, 50}, 0.35f},  // too wide: 70 / 200
        {{60, 190}, 0.5f},   // too tall: 95 / 190
        {{100, 100}, 0.7f},  // both: the smaller of 0.95 and 0.7
    };
    for (int i = 0; i < FishBaiKe::kFishKinds; ++i) addFish(0, i, sizes[i % 4].frame);
    // Only the first and the last kind get a name; the other 22 labels must exist all the same.
    writeTable(eng::Value::dict({{"fish_baike_0_name", "Minnow"}, {"fish_baike_23_name", "Whale"}}));

    eng::RefPtr<FishBaiKe> book = FishBaiKe::createScene();
    scene->addChild(book, 11000);
    frames(1);
    std::vector<eng::Sprite*> fish;
    std::vector<eng::Label*> names;
    entries(book.get(), fish, names);
    ASSERT_EQ(fish.size(), 24u);
    ASSERT_EQ(names.size(), 24u);
    for (int i = 0; i < 24; ++i) {
        SCOPED_TRACE(i);
        const float c = static_cast<float>(i % 9), k = static_cast<float>(i / 9);
        const eng::Sprite* f = fish[static_cast<size_t>(i)];
        // Kind 23 is in column 5 of row 2, so its fish is at (570, 100) and its name at (575, 50).
        EXPECT_EQ(f->getPosition(), eng::Vec2(100 * c + 70, 300 - 100 * k));
        EXPECT_NEAR(f->getScale(), sizes[i % 4].scale, 0.0001f);
        EXPECT_EQ(f->getSpriteFrameName(), eng::stringFormat("fish_%d_0.png", i));  // swimming
        EXPECT_EQ(names[static_cast<size_t>(i)]->getPosition(), eng::Vec2(100 * c + 75, 250 - 100 * k));
    }
    EXPECT_EQ(names.front()->getString(), "Minnow");
    EXPECT_EQ(names.back()->getString(), "Whale");
    EXPECT_EQ(book->getPanel()->getContentSize(), eng::Size(950, 390));
}

TEST_F(FishBaiKeTest, TheReliefMatchRoomShowsTheFishStoredUnderNinety) {
    for (int i = 0; i < FishBaiKe::kFishKinds; ++i) addFish(90, i, {40, 20});
    // The animations exist only under 90, so a lookup with the raw 89 would leave the fish without
    // an action and record the missing name checked below.
    GameHallLayer::RoomType = 89;
    eng::RefPtr<FishBaiKe> book = FishBaiKe::createScene();
    scene->addChild(book);
    frames(1);
    std::vector<eng::Sprite*> fish;
    std::vector<eng::Label*> names;
    entries(book.get(), fish, names);
    ASSERT_EQ(fish.size(), 24u);
    for (const eng::Sprite* f : fish) EXPECT_EQ(f->getNumberOfRunningActions(), 1);
    EXPECT_FALSE(eng::MissingNames::contains("animation", "fish_animation_89_0"));
}

TEST_F(FishBaiKeTest, WithoutItsAnimationsItStillOpensAndItsCloseButtonClosesIt) {
    listenOnScene();
    FishBaiKe* book = nullptr;
    {
        eng::RefPtr<FishBaiKe> made = FishBaiKe::createScene();
        book = made.get();
        scene->addChild(made, 11000);
    }
    // Keeps the layer alive after it leaves the scene, so that the raw pointer can still be used
    // in the last check.
    eng::RefPtr<FishBaiKe> watch(book);
    EXPECT_TRUE(eng::MissingNames::contains("animation", "fish_animation_0_0"));
    seconds(0.3f);
    tap({20, 20});
    EXPECT_EQ(sceneTouches, 0);
    tap(centreOf(firstButton(book->getPanel())));
    EXPECT_EQ(clicks, 1);
    // The pop-out takes 0.3 s: the layer is still there at 0.25 s and gone at 0.35 s.
    seconds(0.25f);
    EXPECT_TRUE(inScene(book));
    seconds(0.1f);
    EXPECT_FALSE(inScene(book));
}

}  // namespace
