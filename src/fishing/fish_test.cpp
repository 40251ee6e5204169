/*
 * Puts fish into a test scene, advances them by a counted number of frames and compares position,
 * state, hit circles, ring, shadow and death with values worked out by hand. Six frames make 0.1 s
 * and an ordinary movement step lasts 0.025 s, so many expected numbers are fractions of a step.
 * Art, tables and the static room and boss numbers are shared state that a test sets before it
 * creates the fish. Tide, freeze and thaw reach the fish as posted notifications, not as calls on
 * it.
 */
#include "fishing/fish.h"

#include <gtest/gtest.h>

#include <cmath>

#include "fishing/aquarium_test_support.h"
#include "fishing/fish_shadow.h"

namespace {

using test_support::AquariumTest;
using test_support::straightPath;
using eng::Value;

class FishTest : public AquariumTest {
protected:
    void SetUp() override {
        AquariumTest::SetUp();
        // Kind 9 must stay out of this list, because one test needs a kind without animation. Kind
        // 11 gets its art, without a death animation, in its own test.
        for (int kind : {2, 3, 5, 6, 21, 23, 26, 30}) addFishArt(kind);
    }

    // The reference passed in ends with this call, so the raw pointer returned relies on the
    // scene's hold on its child. Do not use it once the fish has left the scene.
    Fish* add(eng::RefPtr<Fish> fish) {
        scene->addChild(fish);
        return fish.get();
    }
    // The 7 is the path id that getCurLocusMapID gives back. A welfareFigure of -1 makes an
    // ordinary fish.
    Fish* swim(int kind, std::vector<pointFlag> path, int welfareFigure = -1, float ox = 0, float oy = 0) {
        return add(Fish::create(kind, std::move(path), 7, ox, oy, welfareFigure));
    }
    static float bodyX(Fish* f) { return f->getBody()->getPositionX(); }
    static void post(const char* name) { eng::NotificationCenter::instance().post(name); }
};

TEST_F(FishTest, OneSamplePathPlacesTheFishAndEndsAtTheFirstUpdate) {
    Fish* f = swim(5, {{200, 300, 30}}, -1, 5, -5);
    ASSERT_TRUE(f->getBody());
    EXPECT_EQ(f->getCurFishState(), FishStateSwim);
    EXPECT_EQ(f->getBody()->getPosition(), eng::Vec2(205, 295));
    // Headings count counter-clockwise from +x and rotation counts clockwise, so the rotation is
    // 90 less the heading: 90 - 30 = 60.
    EXPECT_FLOAT_EQ(f->getBody()->getRotation(), 60);
    // Placing the fish uses up the one sample, so nothing is left to walk and the next update ends
    // it.
    EXPECT_EQ(f->remainingSamples(), 0u);
    EXPECT_EQ(f->getCurLocusMapID(), 7);
    frames(1);
    EXPECT_EQ(f->getCurFishState(), FishStateFinished);
}

TEST_F(FishTest, WithoutSamplesTheFishNeverMovesNorFinishes) {
    Fish* f = swim(5, {});
    frames(30);
    // Having no samples differs from running out of them: this fish rests in a state of its own
    // after half a second, while the one-sample fish finishes within a frame.
    EXPECT_EQ(f->getCurFishState(), FishStateNoPath);
    EXPECT_FALSE(f->getShadow());
}

TEST_F(FishTest, WalksOneSamplePerStepAndTurnsToTheHeading) {
    std::vector<pointFlag> path = straightPath(20);
    path[5].angle = 45;
    Fish* f = swim(5, path);
    frames(6);  // 0.1 s: four steps of 0.025 s, exactly
    // The samples lie 10 units apart from x = 100, so four steps reach 100 + 4 * 10 = 140.
    EXPECT_NEAR(bodyX(f), 140, 1e-3);
    EXPECT_FLOAT_EQ(f->getBody()->getRotation(), 45);  // the step to sample 5 has begun
    // The last step (to sample 19) begins at 0.45 s; with no sample left the fish is
    // finished in that frame and the step is cut short.
    frames(20);
    // 26 frames make 0.433 s, just short of the 0.45 s at which the fish ends.
    EXPECT_EQ(f->getCurFishState(), FishStateSwim);
    frames(1);
    EXPECT_EQ(f->getCurFishState(), FishStateFinished);
    frames(10);
    // Sample 18 lies at 100 + 18 * 10 = 280. Sample 19, at 290, is not reached, and ten further
    // frames must not move the body.
    EXPECT_NEAR(bodyX(f), 280, 1e-3);
}

TEST_F(FishTest, TideSpeedsUpOrdinaryFishOnly) {
    struct Case {
        const char* what;
        int welfareFigure;
        bool tide;
        float xAfterTenthOfASecond;
    } cases[] = {
        {"ordinary fish, no tide", -1, false, 140},
        // The step begun before the tide (to sample 1, 0.025 s), then two samples per
        // 0.016 s step: four steps (to sample 9) and 0.6875 of the next.
        {"ordinary fish in a tide", -1, true, 203.75f},
        {"welfare fish in a tide keeps its pace", 3, true, 140},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fish* f = swim(5, straightPath(40), c.welfareFigure);
        // Posted after the fish is created, so the case covers a fish whose first step has already
        // begun at the ordinary pace.
        if (c.tide) post("fishGroupComing");
        EXPECT_EQ(f->isFast(), c.tide && c.welfareFigure == -1);
        frames(6);
        // In the tide case sample 9 lies at 190, and 0.6875 of a step of 20 units adds 13.75,
        // which gives 203.75.
        EXPECT_NEAR(bodyX(f), c.xAfterTenthOfASecond, 1e-2);
        f->removeFromParent();
    }
}

TEST_F(FishTest, FreezeLetsTheStepFinishAndResumesFromTheNextSample) {
    Fish* f = swim(5, straightPath(20));
    frames(1);  // two thirds of the way to sample 1
    EXPECT_NEAR(bodyX(f), 106.667f, 1e-2);
    post("fishRunStop");
    frames(10);
    // A freeze keeps new steps from starting but does not cut the current one, so the fish rests
    // on sample 1 at 110 and not at 106.667.
    EXPECT_NEAR(bodyX(f), 110, 1e-3);
    EXPECT_FALSE(f->isWalkAllowed());
    EXPECT_EQ(f->getCurFishState(), FishStateSwim);
    post("fishRunBegin");
    frames(1);
    // The thaw starts a new step from sample 1, and one frame covers two thirds of it: 110 +
    // 6.667.
    EXPECT_NEAR(bodyX(f), 116.667f, 1e-2);
}

// The step under way at the freeze is still running at the thaw. If the thaw started a second walk
// beside it, samples would be used up too fast and the fish would not be at 140 after six frames.
TEST_F(FishTest, FreezeAndThawWithinOneStepKeepOneWalk) {
    Fish* f = swim(5, straightPath(20));
    frames(1);
    post("fishRunStop");
    post("fishRunBegin");
    frames(5);  // 0.1 s in all
    EXPECT_NEAR(bodyX(f), 140, 1e-3);
}

TEST_F(FishTest, SizeByKindAndRoom) {
    struct Case {
        int room;
        int kind;
        float scale;
    } cases[] = {
        {4, 2, 1.3f}, {4, 3, 1.3f}, {4, 5, 1.0f}, {4, 21, 1.0f},
        {93, 21, 0.9f}, {93, 23, 0.9f}, {93, 2, 1.3f}, {93, 5, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "room " << c.room << " kind " << c.kind);
        // The room has to be set before the fish is created, which is when it looks up its art.
        // The fixture's art serves room 4, so room 93 needs its own, or there would be no body to
        // measure.
        GameHallState::RoomType = c.room;
        if (c.room == 93) addFishArt(c.kind, {40, 20}, true, 93);
        Fish* f = swim(c.kind, straightPath(3));
        ASSERT_TRUE(f->getBody());
        EXPECT_FLOAT_EQ(f->getBody()->getScale(), c.scale);
        EXPECT_EQ(f->getRoom(), c.room);
    }
}

TEST_F(FishTest, RoomEightyNineIsReadAsNinety) {
    GameHallState::RoomType = 89;
    Fish* f = swim(5, straightPath(3));
    EXPECT_EQ(f->getRoom(), 90);
    EXPECT_FALSE(f->getBody());  // the art is for room 4
}

TEST_F(FishTest, KindWithoutAnimationHasNoBodyAndLeaves) {
    // The capture has to exist before the fish are created, or their message would be missed.
    eng::LogCapture log;
    Fish* a = swim(9, straightPath(10));
    Fish* b = swim(9, straightPath(10));
    EXPECT_FALSE(a->getBody());
    EXPECT_FALSE(a->getShadow());
    // Two fish of the same kind give one message, not two.
    EXPECT_EQ(log.count("swims without a body"), 1u);
    EXPECT_TRUE(eng::MissingNames::contains("animation", "fish_animation_4_9"));
    // The point is the start of the path and the radius is wide, so the miss comes from the lack
    // of a body.
    EXPECT_FALSE(a->CheckRadius({100, 300}, 50));
    frames(1);
    EXPECT_EQ(a->getCurFishState(), FishStateFinished);
    EXPECT_EQ(b->getCurFishState(), FishStateFinished);
}

TEST_F(FishTest, CirclesMissAtExactlyTheirReach) {
    // Body 40 x 20 at (100, 300), not turned (heading 90): the circle's centre, 10 units
    // right of the body's centre, lies at (110, 300).
    writeRoomTable(Value::dict({{"QuanNum5", "2"}, {"Dian5x1", "30"}, {"Dian5y1", "10"}, {"Radius5_1", "8"},
                                {"Dian5x2", "0"}, {"Dian5y2", "0"}, {"Radius5_2", "1"}}));
    Fish* f = swim(5, {{100, 300, 90}, {100, 300, 90}});
    ASSERT_EQ(f->circleRadii().size(), 2u);
    struct Case {
        eng::Vec2 p;
        float r;
        bool hit;
    } cases[] = {
        {{110, 310}, 2, false},   // distance 10 = 8 + 2
        {{110, 309.9f}, 2, true},
        {{110, 300}, 0, true},
        {{120, 300}, 1.99f, false},
        {{80, 290}, 0.5f, true},  // the second circle, at the body's lower-left corner
    };
    // A hit needs a distance strictly below the sum of the radii. At (120, 300) the distance is 10
    // against 8 + 1.99 = 9.99, a miss. At (80, 290) the first circle is out of reach and the
    // second, at distance 0, gives the hit.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y << " r " << c.r);
        EXPECT_EQ(f->CheckRadius(c.p, c.r), c.hit);
    }
}

TEST_F(FishTest, CirclesTurnAndScaleWithTheBody) {
    // Kind 2 is drawn at 1.3; heading 0 turns the body 90 degrees clockwise, so the circle
    // 10 units right of the centre ends up 13 units below it.
    writeRoomTable(Value::dict({{"QuanNum2", "1"}, {"Dian2x1", "30"}, {"Dian2y1", "10"}, {"Radius2_1", "3"}}));
    Fish* f = swim(2, {{100, 300, 0}, {100, 300, 0}});
    // The offset grows to 10 * 1.3 = 13, which puts the centre at (100, 287). The two misses that
    // follow would become hits if the circle did not turn, or turned counter-clockwise.
    EXPECT_TRUE(f->CheckRadius({100, 287}, 1));
    EXPECT_FALSE(f->CheckRadius({110, 300}, 1));
    EXPECT_FALSE(f->CheckRadius({100, 313}, 1));
}

// Without circles the hit area is one circle around the body's box, with half the diagonal as
// radius: 30 x 40 gives 25, 60 x 80 gives 50 and 50 x 120 gives 65. The fixed box gives 69 *
// 1.4142, about 97.58.
TEST_F(FishTest, BoundingCircleWithoutCircles) {
    // The circle entry for kind 26 has to be ignored: its circle list must come back empty and its
    // box must be used.
    writeRoomTable(Value::dict({{"QuanNum26", "1"}, {"Dian26x1", "1"}, {"Dian26y1", "1"}, {"Radius26_1", "99"},
                                {"weight6", "30"}, {"height6", "40"}, {"weight26", "60"}, {"height26", "80"}}));
    // Boss rows are keyed by appearance, here 70 and 72, and not by kind 24. Appearance 73 gets
    // art but no row, which leads to the fixed box.
    writeGameTable(Value::dict({{"QuanNum70", "1"}, {"Dian70x1", "75"}, {"Dian70y1", "140"}, {"Radius70_1", "60"},
                                {"weight72", "50"}, {"height72", "120"}}));
    addBossArt(70);
    addBossArt(72);
    addBossArt(73);
    struct Case {
        const char* what;
        int kind;
        int smallBoss;
        size_t circles;
        float radius;
    } cases[] = {
        {"no circles in the room table: its box", 6, 85, 0, 25},
        {"kinds from 26 have no circles", 26, 85, 0, 50},
        {"kinds above 29 take the fixed box", 30, 85, 0, 69 * std::sqrt(2.0f)},
        {"a boss reads the game table by appearance", 24, 70, 1, 0},
        {"a boss box by appearance", 24, 72, 0, 65},
        {"a boss without a table entry takes the fixed box", 24, 73, 0, 69 * std::sqrt(2.0f)},
    };
    eng::LogCapture log;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // For kind 24 this number picks the table row, so it has to be in place before the fish is
        // created.
        GameScene::SmallBossId = c.smallBoss;
        Fish* f = swim(c.kind, {{100, 300, 90}, {100, 300, 90}});
        EXPECT_EQ(f->circleRadii().size(), c.circles);
        if (c.circles == 0) {
            EXPECT_NEAR(f->getBoundRadius(), c.radius, 1e-3);
            EXPECT_FALSE(f->CheckRadius({100 + c.radius + 0.01f, 300}, 0));
            EXPECT_TRUE(f->CheckRadius({100 + c.radius - 0.1f, 300}, 0));
            // A point exactly on the edge must miss. That can be tested for whole radii such as
            // 25, while 69 * sqrt(2) is rounded in float and could fall on either side.
            if (c.radius == std::floor(c.radius)) {
                EXPECT_FALSE(f->CheckRadius({100, 300 + c.radius}, 0));
            }
        } else {
            EXPECT_EQ(f->circleRadii().front(), 60);
        }
        f->removeFromParent();
    }
    EXPECT_EQ(log.count("boss appearance 73"), 1u);
}

TEST_F(FishTest, BossBodyFollowsItsAppearanceNumber) {
    addBossArt(66);
    BossFish::set = 0;
    GameScene::BigBossId = 66;
    // Kind 25 takes its appearance from BigBossId. The frame name keeps the full number 66, while
    // the animation name made from it, with set 0, ends in 26.
    Fish* f = swim(25, straightPath(3));
    ASSERT_TRUE(f->getBody());
    EXPECT_EQ(f->getBody()->getSpriteFrameName(), "boss_66.png");
    EXPECT_EQ(BossFish::animationName(66), "fish_animationkq_0_26");
}

TEST_F(FishTest, WelfareRings) {
    for (const char* name : {"smallthree.png", "bigfour.png", "allcatch.png"})
        eng::SpriteFrameCache::instance().addFrame(name, eng::SpriteFrame::create("rings.png", eng::Rect(0, 0, 50, 50)));
    struct Case {
        int figure;
        int mark;
        const char* frame;
        float scale;
        int z;
    } cases[] = {
        {-1, -1, nullptr, 0, 0},
        {3, 30, "smallthree.png", 0.7f, 99},
        {4, 31, "bigfour.png", 0.4f, 99},
        {5, 32, "allcatch.png", 0.6f, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.figure);
        // A path of 100 samples lasts about 2.45 s, longer than the 1.5 s waited below, so the
        // fish is still swimming when ring and body are compared.
        Fish* f = swim(5, straightPath(100), c.figure);
        EXPECT_EQ(f->getWelfareMark(), c.mark);
        if (!c.frame) {
            EXPECT_FALSE(f->getRing());
            continue;
        }
        eng::Sprite* ring = f->getRing();
        ASSERT_TRUE(ring);
        EXPECT_EQ(ring, f->getChildByTag(Fish::kRingTag));
        EXPECT_EQ(ring->getSpriteFrameName(), c.frame);
        EXPECT_FLOAT_EQ(ring->getScale(), c.scale);
        EXPECT_EQ(ring->getLocalZOrder(), c.z);
        EXPECT_EQ(ring->getPosition(), f->getBody()->getPosition());
        frames(90);  // 1.5 s: a quarter of the 720-degree turn
        EXPECT_NEAR(std::fmod(ring->getRotation(), 360.0f), 180, 1e-2);
        EXPECT_EQ(ring->getPosition(), f->getBody()->getPosition());
    }
}

TEST_F(FishTest, ShadowSitsDownLeftAndFollowsTheBody) {
    Fish* f = swim(2, straightPath(100));
    FishShadow* shadow = f->getShadow();
    ASSERT_TRUE(shadow);
    EXPECT_EQ(shadow->getLocalZOrder(), Fish::kShadowZ);
    eng::Sprite* picture = shadow->getPicture();
    EXPECT_EQ(picture->getPosition(), eng::Vec2(90, 295));  // already placed: never at the origin
    // This is a starting scale: nine frames later the picture has taken over the body's 1.3.
    EXPECT_FLOAT_EQ(picture->getScale(), 0.75f);
    EXPECT_EQ(picture->getOpacity(), 125);
    EXPECT_EQ(picture->getColor(), (eng::Rgb{0, 0, 0}));
    frames(9);
    eng::Sprite* body = f->getBody();
    EXPECT_EQ(picture->getPosition(), body->getPosition() - eng::Vec2(10, 5));
    EXPECT_FLOAT_EQ(picture->getScale(), 1.3f);
    EXPECT_FLOAT_EQ(picture->getRotation(), body->getRotation());
    EXPECT_EQ(picture->getSpriteFrame(), body->getSpriteFrame());
    EXPECT_EQ(body->getSpriteFrameName(), "fish_2_1.png");  // the frame has moved on
}

TEST_F(FishTest, ShadowOpacity) {
    // The cases fit the body's opacity less 130, with a floor of 20: 255 gives 125, 200 gives 70
    // and 150 lands on the floor. Below 130 an unsigned result would wrap without that floor.
    struct Case {
        uint8_t body, shadow;
    } cases[] = {{255, 125}, {200, 70}, {150, 20}, {130, 20}, {0, 20}};
    for (const auto& c : cases) EXPECT_EQ(FishShadow::shadowOpacity(c.body), c.shadow) << int(c.body);
}

TEST_F(FishTest, SilentDeathFadesForFourSecondsThenFinishes) {
    // 1000 samples last about 25 s, so the finish seen below comes from the death and not from the
    // end of the path.
    Fish* f = swim(5, straightPath(1000));
    frames(3);
    const float x = bodyX(f);
    f->fishDead();
    EXPECT_EQ(f->getCurFishState(), FishStateDying);
    EXPECT_EQ(f->getLocalZOrder(), 5);
    frames(6);
    // The body swells to 1.5 within 0.1 s and then shrinks to 0.1, which it reaches 4.1 s after
    // the death began, shortly after the state has turned to finished.
    EXPECT_NEAR(f->getBody()->getScale(), 1.5f, 1e-3);
    EXPECT_EQ(bodyX(f), x);  // stopped where it was
    frames(233);  // 4 s less a frame in all
    // 6 + 233 = 239 frames have passed, and the 240th completes the 4 s.
    EXPECT_EQ(f->getCurFishState(), FishStateDying);
    EXPECT_GE(f->getShadow()->getPicture()->getOpacity(), 20);
    frames(1);
    EXPECT_EQ(f->getCurFishState(), FishStateFinished);
    EXPECT_EQ(f->getBody()->getOpacity(), 0);
    frames(6);  // the shrinking started 0.1 s after the fading
    EXPECT_NEAR(f->getBody()->getScale(), 0.1f, 1e-3);
}

TEST_F(FishTest, SilentDeathWithoutItsAnimationStillEnds) {
    addFishArt(11, {40, 20}, /*death=*/false);
    eng::LogCapture log;
    Fish* f = swim(11, straightPath(1000));
    f->fishDead();
    EXPECT_EQ(log.count("has no death animation"), 1u);
    // The missing animation costs a log message but not the fade, which still ends the fish: 4 s
    // are 240 frames, and one more is allowed.
    frames(241);
    EXPECT_EQ(f->getCurFishState(), FishStateFinished);
}

TEST_F(FishTest, ThawDoesNotWakeADyingFish) {
    Fish* f = swim(5, straightPath(1000));
    post("fishRunStop");
    f->fishDead();
    // The death came during a freeze, so this thaw meets a fish that is already dying. If it
    // restarted the walk, the 30 frames below would carry the body some 20 steps on.
    post("fishRunBegin");
    const float x = bodyX(f);
    frames(30);
    EXPECT_EQ(bodyX(f), x);
}

}  // namespace
