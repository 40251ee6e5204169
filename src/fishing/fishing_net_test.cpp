/*
 * Checks nets made through FishingNet::create: the pictures and radius for each listed kind, the
 * random layouts, the pulse and the refusals. The layout tests build many nets in a loop, because
 * one net shows only one outcome of the random draw. The pulse test adds its net to the fixture's
 * scene and steps time with frames, so its expected scales follow from the frame count.
 */
#include "fishing/fishing_net.h"

#include <gtest/gtest.h>

#include <set>

#include "fishing/station_test_support.h"

namespace {

using test_support::StationTest;

class FishingNetTest : public StationTest {};

TEST_F(FishingNetTest, EveryNetHasItsCirclesAndRadius) {
    struct Case {
        int kind;
        const char* circle;  // null: no pictures
        size_t circles;
        float radius;
        bool ended;
    } cases[] = {
        {0, "net_1.png", 1, 40, false},     {1, "net_1.png", 2, 70, false},   {2, "net_1.png", 3, 100, false},
        {4, "net_1.png", 3, 100, false},    {5, "net2kq.png", 3, 110, false}, {8, "net2kq.png", 3, 110, false},
        {9, "net_2.png", 3, 100, false},    {13, "net_2.png", 3, 100, false}, {14, "net_3.png", 3, 120, false},
        {19, "net_3.png", 3, 120, false},   {20, nullptr, 0, 100, true},      {21, nullptr, 0, 100, true},
        {22, nullptr, 0, 142, true},        {23, nullptr, 0, 142, true},      {24, nullptr, 0, 188, true},
        {25, nullptr, 0, 0, true},          {29, nullptr, 0, 0, true},        {30, "net_vip.png", 3, 110, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        eng::RefPtr<FishingNet> net = FishingNet::create(static_cast<unsigned char>(c.kind), 2);
        ASSERT_TRUE(net);
        EXPECT_EQ(net->getType(), c.kind);
        EXPECT_EQ(net->getNetSeat(), 2);
        EXPECT_FLOAT_EQ(net->getRadius(), c.radius);
        EXPECT_EQ(net->isEnded(), c.ended);
        ASSERT_EQ(net->getCircles().size(), c.circles);
        // Rows with a null circle name expect no circles, and the size assertion above stops the
        // test otherwise, so the null pointer is never compared with a frame name.
        for (const auto& s : net->getCircles()) EXPECT_EQ(s->getSpriteFrameName(), c.circle);
    }
}

TEST_F(FishingNetTest, ThreeCirclesTurnedAndScaledByFamily) {
    // Position -> scale: the smaller set for family D, the larger one for the others.
    struct Case {
        int kind;
        float left, far, right;
    } cases[] = {{3, 0.9f, 1.0f, 1.1f}, {6, 0.8f, 0.9f, 1.0f}, {11, 0.9f, 1.0f, 1.1f}, {30, 0.9f, 1.0f, 1.1f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        std::set<std::vector<float>> orders;  // the stacking orders seen (x of each circle)
        // The rarest order comes up for a fifth of the rolls. With even, independent draws, 40
        // rounds miss it with a chance of 0.8 to the 40th power, about 1 in 7500.
        for (int round = 0; round < 40; ++round) {
            eng::RefPtr<FishingNet> net = FishingNet::create(static_cast<unsigned char>(c.kind), 4);
            EXPECT_FLOAT_EQ(net->getRotation(), -30);
            std::vector<float> order;
            for (const auto& s : net->getCircles()) {
                const eng::Vec2 p = s->getPosition();
                // The x values -45, 0 and 45 tell the circles apart, so {-45, 45, 0} stands for
                // left, right, far.
                order.push_back(p.y == 90 ? 0 : p.x);
                if (p == eng::Vec2(-45, 20)) EXPECT_FLOAT_EQ(s->getScale(), c.left);
                else if (p == eng::Vec2(0, 90)) EXPECT_FLOAT_EQ(s->getScale(), c.far);
                else if (p == eng::Vec2(45, 20)) EXPECT_FLOAT_EQ(s->getScale(), c.right);
                else ADD_FAILURE() << "circle at " << p.x << "," << p.y;
            }
            orders.insert(order);
        }
        EXPECT_EQ(orders.size(), 3u);  // all three stacking orders occur
    }
}

TEST_F(FishingNetTest, TwoCirclesTurnByAWholeNumberOfDegreesWithinTwenty) {
    for (int round = 0; round < 30; ++round) {
        eng::RefPtr<FishingNet> net = FishingNet::create(1, 4);
        const float r = net->getRotation();
        EXPECT_EQ(r, static_cast<float>(static_cast<int>(r)));
        EXPECT_GE(r, -20);
        // The bound is strict because only a fraction of exactly 1 would give 20.
        EXPECT_LT(r, 20);
        // Indexing is possible here because the two-circle layout adds its left circle first each
        // time, unlike the shuffled three.
        EXPECT_EQ(net->getCircles()[0]->getPosition(), eng::Vec2(-45, 10));
        EXPECT_FLOAT_EQ(net->getCircles()[0]->getScale(), 1.1f);
        EXPECT_EQ(net->getCircles()[1]->getPosition(), eng::Vec2(45, 10));
    }
}

TEST_F(FishingNetTest, ShowAtPulsesThenHides) {
    eng::RefPtr<FishingNet> net = FishingNet::create(9, 4);
    scene->addChild(net, 50);
    net->setVisible(false);
    net->showAt({300, 400});
    EXPECT_EQ(net->getPosition(), eng::Vec2(300, 400));
    EXPECT_FLOAT_EQ(net->getScale(), 0.8f);
    EXPECT_TRUE(net->isVisible());
    frames(4);  // 0.067 s: nearly open
    // Four frames cover 0.0667 s of the 0.07 s opening, so the scale should be about 0.99.
    EXPECT_NEAR(net->getScale(), 0.8f + 0.2f * (4.0f / 60) / 0.07f, 1e-3);
    frames(4);  // 0.133 s: closing
    // The closing half has run for 0.063 s of its 0.07 s by now, so the scale is near 0.82 and the
    // hiding step has not been reached.
    EXPECT_LT(net->getScale(), 1.0f);
    EXPECT_TRUE(net->isVisible());
    frames(1);  // 0.15 s: done
    EXPECT_FALSE(net->isVisible());
    EXPECT_FLOAT_EQ(net->getScale(), 0.8f);
    EXPECT_FALSE(net->isEnded());  // the scene marks it when it has tested it
    net->NetEnd();
    EXPECT_TRUE(net->isEnded());
    EXPECT_EQ(net->getCollisionPoint(), eng::Vec2(300, 400));
}

TEST_F(FishingNetTest, UnknownKindsAndSeatsMakeNoNet) {
    eng::LogCapture log;
    // The second round repeats the same causes, so the counts of 1 below show that each cause is
    // logged once and not once per call. Kind 3 is a known kind, which lets the last call get as
    // far as the seat check.
    for (int round = 0; round < 2; ++round) {
        EXPECT_FALSE(FishingNet::create(31, 4));
        EXPECT_FALSE(FishingNet::create(255, 4));
        EXPECT_FALSE(FishingNet::create(3, 7));
    }
    EXPECT_EQ(log.count("net: kind code 31"), 1u);
    EXPECT_EQ(log.count("net: kind code 255"), 1u);
    EXPECT_EQ(log.count("net: seat 7"), 1u);
}

}  // namespace
