/*
 * Builds single cannons by kind, number and seat and checks their pictures, their layout, the
 * recoil with its flashes, and the skill sounds and animations. A cannon is created, placed at its
 * seat and added to the scene; aimAt then turns it and, if asked, fires it, and running frames
 * brings it back to rest. The last tests cover kinds and seats that do not exist and a picture
 * missing from the frame cache.
 */
#include "fishing/cannon.h"

#include <gtest/gtest.h>

#include "fishing/cannon_kind.h"
#include "fishing/station_test_support.h"

namespace {

using test_support::StationTest;

// Fixture that adds cannons to the scene of StationTest.
class CannonTest : public StationTest {
protected:
    Cannon* addCannon(int kind, int number, int seat) {
        // The number is cut to an unsigned char, so a kind of -1 would arrive as 255.
        eng::RefPtr<Cannon> c = Cannon::create(static_cast<unsigned char>(kind), number, static_cast<char>(seat));
        if (!c) return nullptr;
        c->setPosition(seats::seatX(seat), 0);
        scene->addChild(c);
        // The plain pointer stays valid after the local reference ends because the scene holds the
        // cannon, until removeFromParent takes it out.
        return c.get();
    }
    // Gives absent parts a name, so the table below can state that a kind has no base or plate.
    static std::string frameOf(eng::Sprite* s) { return s ? s->getSpriteFrameName() : "(none)"; }
};

// The ordinary rows sit at the edges of each picture family: 2 and 4 share one barrel, 5 and 8 the
// next, 9 and 13, then 14 and 19. Moving a family's limit by one breaks a row.
TEST_F(CannonTest, ArtOfEveryFamily) {
    struct Case {
        int kind;
        const char* barrel;
        const char* base;
        const char* plate;
        size_t flashes;
    } cases[] = {
        {0, "paoone.png", "paoonebg.png", "paoongfenshu.png", 1},
        {1, "paotwo.png", "paoonebg.png", "paoongfenshu.png", 2},
        {2, "paothree.png", "paoonebg.png", "paoongfenshu.png", 3},
        {4, "paothree.png", "paoonebg.png", "paoongfenshu.png", 3},
        {5, "paofour.png", "paofourbg.png", "paofourfenshu.png", 3},
        {8, "paofour.png", "paofourbg.png", "paofourfenshu.png", 3},
        {9, "paofive.png", "paofivebg.png", "paofivefenshu.png", 3},
        {13, "paofive.png", "paofivebg.png", "paofivefenshu.png", 3},
        {14, "paosix.png", "paosixbg.png", "paosixfenshu.png", 3},
        {19, "paosix.png", "paosixbg.png", "paosixfenshu.png", 3},
        {20, "fanweipaoone.png", "fanweipaoonebg.png", "(none)", 1},
        {22, "fanweipaotwo.png", "(none)", "(none)", 0},
        {24, "fanweipaothree.png", "(none)", "(none)", 0},
        {25, "jiguangone.png", "jiguangonebg.png", "(none)", 0},
        {28, "jiguangtwo.png", "jiguangtwobg.png", "(none)", 0},
        {29, "jiguangthree.png", "jiguangthreebg.png", "(none)", 0},
        {30, "vippao.png", "vippaobg.png", "vippaonum.png", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        Cannon* cannon = addCannon(c.kind, 40, 4);
        ASSERT_TRUE(cannon);
        EXPECT_EQ(frameOf(cannon->getBarrel()), c.barrel);
        EXPECT_EQ(frameOf(cannon->getBase()), c.base);
        EXPECT_EQ(frameOf(cannon->getPlate()), c.plate);
        EXPECT_EQ(cannon->getFireSprites().size(), c.flashes);
        // The flashes exist from the start but stay hidden until the cannon fires.
        for (const auto& f : cannon->getFireSprites()) EXPECT_FALSE(f->isVisible());
        EXPECT_EQ(cannon->getNumberLabel()->getString(), "40");
        cannon->removeFromParent();
    }
}

// Seats 2 and 3 hang from the top of a 768-high screen, so each height y becomes 768 - y: the
// barrel moves from 50 to 718. Its anchor goes from 0.2 to 0.8, which keeps the turning point at
// the same spot of the flipped picture.
TEST_F(CannonTest, TopSeatsMirrorTheBottomLayout) {
    // (seat, base y, barrel y, plate y, number y, barrel anchor y, flipped)
    struct Case {
        int seat;
        float base, barrel, plate, number, anchorY;
        bool flipped;
    } cases[] = {
        {4, 35, 50, 17, 15, 0.2f, false},
        {0, 35, 50, 17, 15, 0.2f, false},
        {2, 768 - 35, 768 - 50, 768 - 17, 768 - 15, 0.8f, true},
        {3, 768 - 35, 768 - 50, 768 - 17, 768 - 15, 0.8f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seat);
        Cannon* cannon = addCannon(3, 5, c.seat);
        ASSERT_TRUE(cannon);
        EXPECT_FLOAT_EQ(cannon->getBase()->getPositionY(), c.base);
        EXPECT_FLOAT_EQ(cannon->getBarrel()->getPositionY(), c.barrel);
        EXPECT_FLOAT_EQ(cannon->getPlate()->getPositionY(), c.plate);
        EXPECT_FLOAT_EQ(cannon->getNumberLabel()->getPositionY(), c.number);
        EXPECT_FLOAT_EQ(cannon->getBarrel()->getAnchorPoint().y, c.anchorY);
        EXPECT_EQ(cannon->getBarrel()->isFlippedY(), c.flipped);
        EXPECT_EQ(cannon->getBase()->isFlippedY(), c.flipped);
        EXPECT_EQ(cannon->getPlate()->isFlippedY(), c.flipped);
        EXPECT_FALSE(cannon->getNumberLabel()->isFlippedY());  // digits stay readable
        cannon->removeFromParent();
    }
}

// Firing moves the barrel back by the given offset and shows the flashes. Position, flashes and
// state return together on the fifth tick, while the angle stays at 30.
TEST_F(CannonTest, RecoilLastsFiveTicksAndPutsTheBarrelBack) {
    Cannon* cannon = addCannon(2, 5, 4);
    const eng::Vec2 rest = cannon->getBarrel()->getPosition();
    cannon->aimAt(30, {0, 15}, true);
    EXPECT_FLOAT_EQ(cannon->getBarrel()->getRotation(), 30);
    // The offset is subtracted, so (0, 15) puts the barrel 15 below its rest position.
    EXPECT_EQ(cannon->getBarrel()->getPosition(), rest - eng::Vec2(0, 15));
    EXPECT_EQ(cannon->getRecoilState(), 2);
    for (const auto& f : cannon->getFireSprites()) EXPECT_TRUE(f->isVisible());
    frames(4);
    // Still recoiling after four frames; the next one ends it.
    EXPECT_EQ(cannon->getRecoilState(), 2);
    frames(1);
    EXPECT_EQ(cannon->getRecoilState(), 0);
    EXPECT_EQ(cannon->getBarrel()->getPosition(), rest);
    EXPECT_FLOAT_EQ(cannon->getBarrel()->getRotation(), 30);
    for (const auto& f : cannon->getFireSprites()) EXPECT_FALSE(f->isVisible());
    EXPECT_TRUE(played().empty());  // ordinary cannons fire silently here
}

// The sound depends on the family, the animation on the kind: 20 and 23 share a sound, but of
// these two just 20 has an animation.
TEST_F(CannonTest, SkillCannonsPlayTheirSoundAndAnimation) {
    struct Case {
        int kind;
        const char* sound;
        bool animation;
    } cases[] = {
        {20, "music/shootok1.mp3", true}, {23, "music/shootok1.mp3", false}, {25, "music/shootok3.mp3", false},
        {29, "music/shootok3.mp3", true}, {30, "music/shootok3.mp3", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // Requests pile up in the shared audio object, so they are cleared to compare one cannon's
        // sound alone.
        audio->clearRequests();
        Cannon* cannon = addCannon(c.kind, 5, 4);
        cannon->aimAt(0, {0, 15}, true);
        EXPECT_EQ(played(), std::vector<std::string>{c.sound});
        EXPECT_EQ(cannon->isSkillAnimShown(), c.animation);
        if (c.animation) {
            EXPECT_TRUE(cannon->getSkillSprite()->isVisible());
            // The animation is still visible after 19 frames and is gone with the twentieth.
            frames(19);
            EXPECT_TRUE(cannon->getSkillSprite()->isVisible());
            frames(1);
            EXPECT_FALSE(cannon->getSkillSprite()->isVisible());
            EXPECT_FALSE(cannon->isSkillAnimShown());
        }
        audio->clearRequests();
        // With the last argument false the cannon turns without firing, so no sound may be
        // requested.
        cannon->aimAt(0, {0, 15}, false);
        EXPECT_TRUE(played().empty());
        cannon->removeFromParent();
    }
}

// Kind 31 is the first past the VIP cannon at 30. Seat 7 is tried with the valid kind 3, so the
// seat alone causes that refusal.
TEST_F(CannonTest, UnknownKindsAndSeatsMakeNothingAndLogOnce) {
    eng::LogCapture log;
    // The second round repeats the same failures, and the counts of 1 below show that repeats are
    // not logged again.
    for (int round = 0; round < 2; ++round) {
        EXPECT_FALSE(Cannon::create(31, 1, 4));
        EXPECT_FALSE(Cannon::create(255, 1, 4));
        EXPECT_FALSE(Cannon::create(3, 1, 7));
    }
    EXPECT_EQ(log.count("kind code 31"), 1u);
    EXPECT_EQ(log.count("kind code 255"), 1u);
    EXPECT_EQ(log.count("seat 7"), 1u);
}

// Kind 6 belongs to the family that uses paofour.png. Losing that picture must not stop the cannon
// from being built with its base and number.
TEST_F(CannonTest, AMissingPictureLeavesTheRestInPlace) {
    eng::SpriteFrameCache::instance().removeFrame("paofour.png");
    Cannon* cannon = addCannon(6, 30, 4);
    ASSERT_TRUE(cannon);
    // The missing name is recorded, so the gap can be noticed although creation succeeds.
    EXPECT_TRUE(eng::MissingNames::contains("frame", "paofour.png"));
    // The empty barrel and its flashes stay at the cannon's pivot, not at the origin.
    EXPECT_EQ(cannon->getBarrel()->convertToWorldSpace({0, 0}), eng::Vec2(512, 50));
    EXPECT_EQ(frameOf(cannon->getBase()), "paofourbg.png");
    EXPECT_EQ(cannon->getNumberLabel()->getString(), "30");
    // Recoil has to work on a barrel without a picture too; six frames are one more than it lasts.
    cannon->aimAt(45, {10, 10}, true);
    frames(6);
    EXPECT_EQ(cannon->getRecoilState(), 0);
}

}  // namespace
