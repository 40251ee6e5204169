/*
 * Tests the curves on their own as plain functions of t, then eased actions running on a node. The
 * curve tests need no scene, since ease() reads only the settings of the Ease; the others step a
 * scene's clock and compare scale or position with the value worked out from the curve.
 */
#include "engine/action/ease_actions.h"

#include <gtest/gtest.h>

#include "engine/action/actions.h"
#include "engine/scene/core_test_support.h"

namespace eng {
namespace {

using test_support::CoreTest;

// One point on one curve; what names the case in a failure message.
struct CurveCase {
    const char* what;
    EaseCurve curve;
    EaseDirection direction;
    float rate;
    float t;
    float expected;
};

TEST(EaseCurveTest, CurvesHaveTheirShapeAndFixedEnds) {
    using C = EaseCurve;
    using D = EaseDirection;
    // Going in, t = 0.5 gives 2^-5 = 0.03125, and going out gives 1 - 0.03125; in-out at 0.25
    // gives half of the in curve at 0.5.
    const CurveCase cases[] = {
        {"exp in 0", C::Exponential, D::In, 1, 0, 0},
        {"exp in 0.5", C::Exponential, D::In, 1, 0.5f, 0.03125f},
        {"exp in 1", C::Exponential, D::In, 1, 1, 1},
        {"exp out 0", C::Exponential, D::Out, 1, 0, 0},
        {"exp out 0.5", C::Exponential, D::Out, 1, 0.5f, 0.96875f},
        {"exp out 1", C::Exponential, D::Out, 1, 1, 1},
        {"exp in-out 0.25", C::Exponential, D::InOut, 1, 0.25f, 0.015625f},
        {"exp in-out 0.5", C::Exponential, D::InOut, 1, 0.5f, 0.5f},
        {"exp in-out 1", C::Exponential, D::InOut, 1, 1, 1},
        {"exp ignores the rate", C::Exponential, D::In, 3, 0.5f, 0.03125f},
        {"in 2", C::Rate, D::In, 2, 0.5f, 0.25f},
        {"out 2", C::Rate, D::Out, 2, 0.25f, 0.5f},
        {"in-out 2 first half", C::Rate, D::InOut, 2, 0.25f, 0.125f},
        {"in-out 2 second half", C::Rate, D::InOut, 2, 0.75f, 0.875f},
        {"a rate not positive is no easing", C::Rate, D::In, -2, 0.3f, 0.3f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The Delay is only something finite to wrap; its length does not enter the curve.
        RefPtr<Ease> e = Ease::create(Delay::create(1), c.curve, c.direction, c.rate);
        ASSERT_TRUE(e);
        EXPECT_NEAR(e->ease(c.t), c.expected, 1e-6);
    }
}

TEST(EaseCurveTest, EndlessOrMissingActionsCannotBeEased) {
    // The endless action is recognised by its infinite duration.
    EXPECT_EQ(Ease::create(RepeatForever::create(Delay::create(1)), EaseCurve::Exponential, EaseDirection::Out),
              nullptr);
    EXPECT_EQ(Ease::create(nullptr, EaseCurve::Rate, EaseDirection::In, 2), nullptr);
}

using EaseTest = CoreTest;

TEST_F(EaseTest, AnEasedActionFollowsTheCurveAndEndsExactly) {
    Scene* scene = runScene();
    RefPtr<Node> n = Node::create();
    scene->addChild(n);
    n->setScale(0.7f);
    n->runAction(Ease::create(ScaleTo::create(0.5f, 1.0f), EaseCurve::Exponential, EaseDirection::Out));
    frames(1, 0.25f);
    EXPECT_NEAR(n->getScale(), 0.7f + 0.3f * 0.96875f, 1e-5);
    frames(1, 0.25f);
    EXPECT_FLOAT_EQ(n->getScale(), 1.0f);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0);
}

TEST_F(EaseTest, AnEasedSequenceRunsItsPartsOnTheBentClock) {
    Scene* scene = runScene();
    RefPtr<Node> n = Node::create();
    scene->addChild(n);
    bool done = false;
    // Eased in with rate 2, the first half of the clock covers a quarter of the sequence.
    n->runAction(Ease::create(Sequence::create({MoveBy::create(0.5f, {100, 0}), MoveBy::create(0.5f, {0, 100}),
                                                CallBack::create([&] { done = true; })}),
                              EaseCurve::Rate, EaseDirection::In, 2));
    // 0.5 squared is 0.25, so 0.25 s of the 1 s sequence has passed: half of the first move, and
    // none of the second.
    frames(1, 0.5f);
    EXPECT_NEAR(n->getPositionX(), 50, 1e-3);
    EXPECT_EQ(n->getPositionY(), 0);
    // The last update must also reach the call-back, which takes no time and comes after both
    // moves.
    frames(1, 0.5f);
    EXPECT_TRUE(done);
    EXPECT_NEAR(n->getPositionX(), 100, 1e-4);
    EXPECT_NEAR(n->getPositionY(), 100, 1e-4);
}

}  // namespace
}  // namespace eng
