/*
 * Walks the celebration along its timeline up to its closing, and checks that another kind gives a
 * plain panel that can be used at once. Checks sit just before and just after each moment of
 * interest.
 */
#include "hall/vip_gongxi.h"

#include <gtest/gtest.h>

#include "hall/dialog_test_support.h"

namespace {

using test_support::DialogTest;

class VIPgongxiTest : public DialogTest {};

TEST_F(VIPgongxiTest, TheCelebrationPlaysThenItsOkButtonClosesIt) {
    listenOnScene();
    // `made` ends with this block, leaving the scene as owner as in real use; `watch` below then
    // keeps the layer readable after it removes itself.
    VIPgongxi* v = nullptr;
    {
        eng::RefPtr<VIPgongxi> made = VIPgongxi::create(3);
        v = made.get();
        scene->addChild(made, 3000);
    }
    eng::RefPtr<VIPgongxi> watch(v);
    EXPECT_EQ(sounds, std::vector<std::string>{"music/goumai_suc.mp3"});
    EXPECT_FLOAT_EQ(v->getPanel()->getScale(), 0.45f);
    seconds(0.2f);
    EXPECT_NEAR(v->getPanel()->getScale(), 1.0f, 0.001f);

    // Taken after the panel has reached full size, since the button's place on screen moves while
    // the panel grows.
    const eng::Vec2 ok = centreOf(v->getOkButton());
    EXPECT_EQ(ok, v->getPanel()->convertToWorldSpace({270, 55}));
    // Now at 1.0 s, just before the day picture is due.
    seconds(0.8f);
    EXPECT_FALSE(shows(v, "VIP_dayR.png"));
    seconds(0.1f);
    EXPECT_TRUE(shows(v, "VIP_dayR.png"));  // after 1.05 s
    // At 1.45 s the button is still hidden, and the layer keeps the tap from the scene below.
    seconds(0.35f);
    EXPECT_FALSE(v->getOkButton()->isVisible());
    tap(ok);  // not there yet: the touch goes nowhere
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(sceneTouches, 0);
    seconds(0.1f);
    EXPECT_TRUE(v->getOkButton()->isVisible());  // after 1.5 s
    EXPECT_TRUE(shows(v, "RankYuan1.png"));
    EXPECT_TRUE(shows(v, "vip_gongxi.png"));

    tap(ok);
    tap(ok);  // a second press while it closes does nothing more
    EXPECT_EQ(clicks, 1);
    // The removal is due 0.3 s after the first press, between these two checks.
    seconds(0.25f);
    EXPECT_TRUE(inScene(v));
    seconds(0.1f);
    EXPECT_FALSE(inScene(v));
}

TEST_F(VIPgongxiTest, AnotherKindShowsThePlainPanelWithItsOkButtonAtOnce) {
    eng::LogCapture log;
    eng::RefPtr<VIPgongxi> v = VIPgongxi::create(1);
    scene->addChild(v, 3000);
    EXPECT_TRUE(v->getOkButton()->isVisible());
    EXPECT_FALSE(shows(v.get(), "RankYuan1.png"));
    EXPECT_TRUE(log.anyContains("kind 1 is not a celebration kind"));
    // Lets the panel finish its 0.2 s growth before the button's centre is measured.
    seconds(0.3f);
    tap(centreOf(v->getOkButton()));
    EXPECT_EQ(clicks, 1);
}

}  // namespace
