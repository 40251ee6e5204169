/*
 * Checks that the layer leaves touches to the scene under it, and that its text bounces on
 * schedule and comes to rest.
 */
#include "hall/qiong_shen_layer.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "hall/dialog_test_support.h"

namespace {

using test_support::DialogTest;

class QiongShenLayerTest : public DialogTest {};

TEST_F(QiongShenLayerTest, TouchesGoThroughToTheSceneBelow) {
    listenOnScene();
    eng::RefPtr<QiongShenLayer> broke = QiongShenLayer::createScene();
    scene->addChild(broke, 1010, 8787);
    tap({512, 384});
    // The second tap lands on the text itself, which must not hold the touch back either.
    tap({512, 0.28f * 768});
    EXPECT_EQ(sceneTouches, 2);
}

TEST_F(QiongShenLayerTest, ItsYellowLineBouncesThreeTimesWithASoundEach) {
    eng::RefPtr<QiongShenLayer> broke = QiongShenLayer::createScene();
    scene->addChild(broke, 1010, 8787);
    const eng::Label* label = broke->getLabel();
    EXPECT_EQ(label->getString(), "Out of coins");
    EXPECT_EQ(label->getColor(), (eng::Rgb{255, 255, 0}));
    EXPECT_EQ(label->getPosition(), eng::Vec2(512, 0.28f * 768));
    auto bounces = [&] { return std::count(sounds.begin(), sounds.end(), "music/bs_room_xiangq.mp3"); };
    // The first sound is due at 1.0 + 0.5 = 1.5 s, so the checks at 1.45 s and 1.55 s bracket it.
    seconds(1.45f);
    EXPECT_EQ(bounces(), 0);
    seconds(0.1f);  // one second of waiting and the first jump
    EXPECT_EQ(bounces(), 1);
    EXPECT_GT(label->getPositionY(), 0.28f * 768);  // in the air
    // Now at 6.55 s, past the last sound at 5.5 s and the end of the third round at 6 s; the next
    // 5 s would reveal a fourth.
    seconds(5);
    EXPECT_EQ(bounces(), 3);
    seconds(5);
    EXPECT_EQ(bounces(), 3);
    EXPECT_NEAR(label->getPositionY(), 0.28f * 768, 0.001f);  // back where it started
}

}  // namespace
