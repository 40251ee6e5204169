/*
 * Fires bullets from a weapon hung under a bare holder node and checks where they start, how they
 * move, bounce and arrive, and what remains after removal. Bullets enter through shootTo or
 * RobotshootTo, updateWeapon is called by hand to step them one frame at a time, and end takes
 * them out. Static members of GameScene and CannonLayer choose the seat layout, the occupied robot
 * seats and the selected multiplier, so a test sets them before the call that depends on them. The
 * expected positions are worked out for a screen of 1024 by 768 and a speed of 15 units a frame.
 */
#include "fishing/weapon.h"

#include <gtest/gtest.h>

#include <cmath>

#include "fishing/cannon_kind.h"
#include "fishing/station_test_support.h"

namespace {

using test_support::StationTest;

// The weapon gets a parent of its own because hit animations are added to the weapon's parent:
// with nothing else under the holder, its child count shows whether an animation was made.
class WeaponTest : public StationTest {
protected:
    void SetUp() override {
        // The base set-up has to run first, since the holder is hung on its scene.
        StationTest::SetUp();
        holder = eng::Node::create();
        scene->addChild(holder);
        eng::RefPtr<Weapon> w = Weapon::create();
        holder->addChild(w, CannonLayer::kWeaponZ);
        // A plain pointer is enough here: once `w` goes out of scope, the holder's child list
        // keeps the weapon alive.
        weapon = w.get();
    }
    // A bullet of the player's at `pos` flying by `velocity`, as if it had been there.
    Bullet* placed(int kind, eng::Vec2 pos, eng::Vec2 velocity) {
        // The aim is only a means of getting a live bullet; position and velocity are replaced
        // below. The kind must be a known code, because shootTo returns null for others and the
        // result is used unchecked.
        Bullet* b = weapon->shootTo({512, 400}, static_cast<char>(kind));
        b->setPosition(pos);
        // The begin position is put one step behind, as after a normal frame, so a check that
        // looks at the bullet's last position sees a believable one.
        b->setBeginPos(pos - velocity);
        b->flyTo(velocity);
        // Set a second time because flyTo has already moved the bullet by one step; without this,
        // the test would start from pos + velocity.
        b->setPosition(pos);
        return b;
    }
    static void expectNear(eng::Vec2 a, eng::Vec2 b) {
        EXPECT_NEAR(a.x, b.x, 1e-3);
        EXPECT_NEAR(a.y, b.y, 1e-3);
    }

    eng::RefPtr<eng::Node> holder;
    Weapon* weapon = nullptr;
};

TEST(CannonKind, BulletTypeAndStartHeightOfEveryCode) {
    // Codes 2..8 share type 3 though 5..8 show another cannon and net.
    const int types[31] = {1, 2, 3, 3, 3, 3, 3, 3, 3, 33, 33, 33, 33, 33, 34, 34, 34, 34, 34, 34,
                           4, 4, 5, 5, 6, 7, 7, 8, 8, 9, 35};
    // Indexed by kind code like the types, but the height is looked up through the type, so codes
    // of one type share it: 22 and 23 are both type 5 and start at 26.
    const float heights[31] = {50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50,
                               33, 33, 26, 26, 35, 33, 33, 35, 35, 37, 50};
    for (int kind = 0; kind < 31; ++kind) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(cannon_kind::bulletType(kind), types[kind]);
        EXPECT_FLOAT_EQ(cannon_kind::bulletStartHeight(cannon_kind::bulletType(kind)), heights[kind]);
    }
    // Type 0 stands for an unknown code. The values tried are one below the first code, one past
    // the last, and the largest byte.
    for (int kind : {-1, 31, 255}) EXPECT_EQ(cannon_kind::bulletType(kind), 0) << kind;
}

TEST_F(WeaponTest, BulletsStartAtTheirSeatAndFlyAtFifteenUnitsAFrame) {
    // Both statics are set before the first shot because the start points come from them: they put
    // the player's seat at x 737.28, which is 0.72 of the width, instead of the centre.
    GameScene::cGameType = 1;
    GameScene::cSelfPos = 1;
    for (bool& b : GameScene::bRobotPos) b = true;
    struct Case {
        int seat, kind;
        eng::Vec2 start;
        eng::Vec2 target;
        float rotation;
    } cases[] = {
        {4, 3, {737.28f, 50}, {937.28f, 50}, 90},     // the match's right seat, aimed right
        {0, 24, {286.72f, 35}, {286.72f, 500}, 0},    // scope grade three starts lower
        {1, 29, {737.28f, 37}, {537.28f, 50}, -90},
        {2, 0, {286.72f, 768 - 50}, {286.72f, 100}, 0},  // top seats aim down from y 718
        {3, 30, {737.28f, 768 - 50}, {937.28f, 718}, 90},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seat);
        // Only the robot call takes a multiplier index; 7 is passed so that it can be recognised
        // on seat 1's bullet after the loop.
        Bullet* b = c.seat == 4 ? weapon->shootTo(c.target, static_cast<char>(c.kind))
                                : weapon->RobotshootTo(c.target, static_cast<char>(c.kind), static_cast<char>(c.seat), 7);
        ASSERT_TRUE(b);
        expectNear(b->getBeginPos(), c.start);
        const eng::Vec2 v = b->getVelocity();
        EXPECT_NEAR(v.length(), 15, 1e-4);
        expectNear(b->getPosition(), c.start + v);  // flyTo moves once at once
        EXPECT_NEAR(std::fabs(b->getRotation()), std::fabs(c.rotation), 1e-3);
        EXPECT_EQ(b->getSeat(), c.seat);
        // Kinds without a head picture, such as 24, are checked by their body, since getHead gives
        // null for them. The pictures must be flipped for the top seats alone.
        EXPECT_EQ(b->getHead() ? b->getHead()->isFlippedY() : b->getBody()->isFlippedY(), seats::isTop(c.seat));
        EXPECT_EQ(weapon->getBullets(c.seat).back().get(), b);
    }
    EXPECT_EQ(weapon->getBullets(0).front()->getEndPos(), eng::Vec2(286.72f, 500));  // scope keeps its target
    EXPECT_EQ(weapon->getBullets(1).front()->getLaserRadius(), 80);
    EXPECT_EQ(weapon->getBullets(1).front()->getMultiplierIndex(), 7);
}

TEST_F(WeaponTest, ThePlayersBulletCarriesTheSelectedMultiplier) {
    // Set before firing, because this form of shootTo makes the shot during the call and takes the
    // multiplier selected at that moment.
    CannonLayer::_type = 12;
    Bullet* b = weapon->shootTo({600, 600}, 12);
    EXPECT_EQ(b->getMultiplierIndex(), 12);
    EXPECT_EQ(b->getType(), 12);
}

TEST_F(WeaponTest, SuccessiveBulletsFlashInOppositePhases) {
    Bullet* a = weapon->shootTo({512, 700}, 0);
    Bullet* b = weapon->shootTo({512, 700}, 0);
    ASSERT_TRUE(a->hasHead());
    EXPECT_NE(a->getHead()->isVisible(), b->getHead()->isVisible());
    // The pictures change places on the 4th, 8th and 12th update, so the recorded list opens with
    // three shown frames rather than four and ends on the first frame of a new turn.
    std::vector<bool> headShown;
    for (int f = 0; f < 12; ++f) {
        weapon->updateWeapon(test_support::kFrame);
        headShown.push_back(a->getHead()->isVisible());
        EXPECT_NE(a->getHead()->isVisible(), a->getBody()->isVisible());
        EXPECT_NE(a->getHead()->isVisible(), b->getHead()->isVisible());
    }
    // Four frames each, head and body in turn.
    const std::vector<bool> expected = {true, true, true, false, false, false, false, true, true, true, true, false};
    EXPECT_EQ(headShown, expected);
    EXPECT_FALSE(weapon->shootTo({512, 700}, 24)->hasHead());
}

// Each start lies less than one step from its edge, so the first frame crosses it: from x 1020 a
// step of 9 reaches 1029, past 1024. The corner case goes to (1029, 772), past both edges, yet a
// frame handles one wall only, so the y turn waits for the second. All velocities have length 15
// (9 and 12), which lets a bounce be read as a change of sign.
TEST_F(WeaponTest, BouncesOffEachWallAndACorner) {
    // (start, velocity) -> velocity after the first frame (bounce) and wallState; a corner
    // bounces off the side wall now and off the top on the next frame.
    struct Case {
        const char* name;
        eng::Vec2 pos, v;
        eng::Vec2 afterFirst;
        unsigned char wallFirst;
        eng::Vec2 afterSecond;
        unsigned char wallSecond;
    } cases[] = {
        {"right", {1020, 400}, {9, 12}, {-9, 12}, 1, {-9, 12}, 1},
        {"top", {500, 760}, {9, 12}, {9, -12}, 2, {9, -12}, 2},
        {"left", {4, 400}, {-9, -12}, {9, -12}, 3, {9, -12}, 3},
        {"bottom", {500, 4}, {-9, -12}, {-9, 12}, 4, {-9, 12}, 4},
        {"corner", {1020, 760}, {9, 12}, {-9, 12}, 1, {-9, -12}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bullet* b = placed(5, c.pos, c.v);
        weapon->updateWeapon(test_support::kFrame);
        expectNear(b->getVelocity(), c.afterFirst);
        EXPECT_EQ(b->getWallState(), c.wallFirst);
        // In the four plain cases this second frame must change nothing: the bullet is flying
        // inwards and its wall state stays at the wall it last met.
        weapon->updateWeapon(test_support::kFrame);
        expectNear(b->getVelocity(), c.afterSecond);
        EXPECT_EQ(b->getWallState(), c.wallSecond);
        // The picture faces the way it flies.
        const eng::Vec2 d = b->getVelocity() / 15;
        EXPECT_NEAR(b->getRotation(), seats::angleTo(d, {0, 1}), 1e-3);
        // Empties the seat's list again, so that index 0 is the next case's bullet.
        weapon->end(0, 5, 4);
    }
}

TEST_F(WeaponTest, ATopSeatsBulletFacesTheWayItFliesAfterABounce) {
    // Its pictures are flipped, so its angles are measured from straight down, as at firing.
    GameScene::bRobotPos[3] = true;
    // Aimed to the right as well as down, so that the right wall has an x part to turn. The seat
    // was marked occupied above because updateWeapon passes over empty robot seats and the bounce
    // would never come.
    Bullet* b = weapon->RobotshootTo({1000, 300}, 4, 3, 4);
    ASSERT_TRUE(b);
    EXPECT_NEAR(b->getRotation(), seats::angleTo(b->getVelocity(), {0, -1}), 1e-3);
    // Four units short of the right edge, with the begin position one step behind, so the single
    // update below crosses it.
    b->setPosition(1020, 300);
    b->setBeginPos(eng::Vec2(1020, 300) - b->getVelocity());
    weapon->updateWeapon(test_support::kFrame);
    EXPECT_EQ(b->getWallState(), Bullet::kRight);
    EXPECT_LT(b->getVelocity().x, 0);
    EXPECT_NEAR(b->getRotation(), seats::angleTo(b->getVelocity(), {0, -1}), 1e-3);
}

TEST_F(WeaponTest, ABulletStillBeyondTheWallItLeftDoesNotBounceAgain) {
    Bullet* b = placed(1, {1030, 400}, {1, 0});  // so slow that it stays out for a while
    weapon->updateWeapon(test_support::kFrame);
    // The bullet was placed with speed 1, yet it leaves the wall at 15: a bounce keeps the
    // direction and gives the full bullet speed.
    EXPECT_EQ(b->getVelocity(), eng::Vec2(-15, 0));
    b->setPosition(1040, 400);
    // Sent outwards again while still beyond the edge. The wall state already names the right
    // wall, so the velocity must stay as it is; if the same wall could turn a bullet twice, one
    // that is slow to come back in would flip on every frame.
    b->flyTo({15, 0});
    b->setPosition(1040, 400);
    weapon->updateWeapon(test_support::kFrame);
    EXPECT_EQ(b->getVelocity(), eng::Vec2(15, 0));
    EXPECT_EQ(b->getWallState(), Bullet::kRight);
}

TEST_F(WeaponTest, ScopeBulletsArriveNearTheirTarget) {
    // Kind 20 starts at y 33 and firing moves it to 48, which is 45 from the target and too far.
    // The first update brings it to 63, at a distance of 30, so arrival is judged after the move.
    Bullet* near = weapon->shootTo({512, 33 + 60}, 20);  // within 40 once it has moved
    Bullet* far = weapon->shootTo({512, 600}, 22);
    EXPECT_FALSE(near->isArrived());
    weapon->updateWeapon(test_support::kFrame);
    EXPECT_TRUE(near->isArrived());
    EXPECT_FALSE(far->isArrived());
    // From y 41 to 600 at 15 a frame: within 40 units after the 35th move, not before.
    for (int f = 0; f < 33; ++f) weapon->updateWeapon(test_support::kFrame);
    // 34 updates have run by now: y is 41 + 34 * 15 = 551, still 49 short of the target. The next
    // one leaves 34, which is under 40.
    EXPECT_FALSE(far->isArrived());
    weapon->updateWeapon(test_support::kFrame);
    EXPECT_TRUE(far->isArrived());
    // Scope bullets never bounce: they have no wall state.
    EXPECT_EQ(far->getWallState(), 0);
}

TEST_F(WeaponTest, LasersArriveOneFrameAfterLeavingTheScreen) {
    // The first update starts from 760, inside the screen, and the second from 775, outside it;
    // only the second may mark the bullet arrived.
    Bullet* b = placed(26, {512, 760}, {0, 15});
    weapon->updateWeapon(test_support::kFrame);  // now at 775, but its last position was inside
    EXPECT_GT(b->getPositionY(), 768);
    EXPECT_FALSE(b->isArrived());
    weapon->updateWeapon(test_support::kFrame);
    EXPECT_TRUE(b->isArrived());
    EXPECT_EQ(b->getWallState(), 0);
}

TEST_F(WeaponTest, RobotSeatsMoveOnlyWhileOccupied) {
    // Firing does not ask whether the seat is occupied; only updateWeapon does. The bullet
    // therefore exists and waits in its list until the flag is set.
    Bullet* b = weapon->RobotshootTo({512, 400}, 3, 2, 3);
    const eng::Vec2 p = b->getPosition();
    weapon->updateWeapon(test_support::kFrame);
    EXPECT_EQ(b->getPosition(), p);
    GameScene::bRobotPos[2] = true;
    weapon->updateWeapon(test_support::kFrame);
    EXPECT_NE(b->getPosition(), p);
}

TEST_F(WeaponTest, EndRemovesOneBulletAndKeepsTheOrderOfTheOthers) {
    Bullet* a = weapon->shootTo({100, 700}, 3);
    Bullet* b = weapon->shootTo({500, 700}, 3);
    Bullet* c = weapon->shootTo({900, 700}, 3);
    // Holds the bullet beyond its removal, because end drops the list's reference and the checks
    // on `b` below would otherwise read a destroyed object. The other two stay owned by the list.
    eng::RefPtr<Bullet> keep(b);
    weapon->end(1, 3, 4);
    ASSERT_EQ(weapon->getBulletCount(4), 2);
    EXPECT_EQ(weapon->getBullets(4)[0].get(), a);
    EXPECT_EQ(weapon->getBullets(4)[1].get(), c);
    EXPECT_TRUE(keep->isEnded());
    EXPECT_FALSE(keep->getParent());
    EXPECT_EQ(keep->getChildrenCount(), 0);
}

TEST_F(WeaponTest, HitEffectsByKind) {
    struct Case {
        int kind;
        bool spark;  // the one-shot animation on the weapon's parent
        // A plain function pointer, which the lambdas convert to because they capture nothing.
        // Null means that no particle system is checked for that kind.
        eng::ParticleSystem* (*system)(Weapon*);
        bool ring;   // "net_4.png" shown
    } cases[] = {
        {0, true, nullptr, false},
        {13, true, nullptr, false},
        {19, true, nullptr, false},
        {20, false, [](Weapon* w) { return w->getScopeSparks(1); }, false},
        {23, false, [](Weapon* w) { return w->getScopeSparks(2); }, true},
        {24, false, [](Weapon* w) { return w->getOooo(); }, false},
        {27, false, nullptr, false},
        {30, false, nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        weapon->shootTo({700, 500}, static_cast<char>(c.kind));
        // Read before end is called, since the bullet may be gone afterwards.
        const eng::Vec2 p = weapon->getBullets(4).back()->getPosition();
        const int before = holder->getChildrenCount();
        weapon->end(weapon->getBulletCount(4) - 1, static_cast<char>(c.kind), 4);
        EXPECT_EQ(holder->getChildrenCount() - before, c.spark ? 1 : 0);
        if (c.spark) {
            eng::Node* spark = holder->getChildren().back().get();
            EXPECT_EQ(spark->getLocalZOrder(), Weapon::kHitAnimationZ);
            const eng::Vec2 off = spark->getPosition() - p;
            // Kinds from 2 up have their animation shifted 20 to the left and 20 up. Kind 0 allows
            // x from -10 to 10 and y from 47 to 67; kind 13 allows x from -30 to -10 and y from 67
            // to 87.
            const float extra = c.kind >= 2 ? 20 : 0;
            EXPECT_GE(off.x, -10 - extra);
            EXPECT_LE(off.x, 10 - extra);
            EXPECT_GE(off.y, 47 + extra);
            EXPECT_LE(off.y, 67 + extra);
            frames(60);  // the animation plays once and goes
            EXPECT_EQ(holder->getChildrenCount(), before);
        }
        if (c.system) {
            eng::ParticleSystem* s = c.system(weapon);
            EXPECT_TRUE(s->isVisible());
            EXPECT_TRUE(s->isEmitting());
            EXPECT_EQ(s->getPosition(), p);
            s->stopSystem();
        }
        EXPECT_EQ(weapon->getScopeNet()->isVisible(), c.ring);
        if (c.ring) {
            EXPECT_EQ(weapon->getScopeNet()->getPosition(), p);
        }
        // The ring shown for kind 23 would still be visible in the next case, which expects none.
        weapon->getScopeNet()->setVisible(false);
    }
}

TEST_F(WeaponTest, BadRequestsChangeNothingAndLogOncePerCause) {
    eng::LogCapture log;
    // One good shot first, so that there is a bullet the bad calls could wrongly remove; the count
    // of 1 at the end shows that it survived.
    weapon->shootTo({512, 400}, 3);
    // The second round repeats every cause, which is what proves that each is logged once and not
    // once per call.
    for (int round = 0; round < 2; ++round) {
        EXPECT_FALSE(weapon->shootTo({512, 400}, 31));
        EXPECT_FALSE(weapon->shootTo({512, 400}, static_cast<char>(255)));
        EXPECT_FALSE(weapon->RobotshootTo({512, 400}, 3, 7, 0));
        EXPECT_FALSE(weapon->RobotshootTo({512, 400}, 3, 4, 0));
        EXPECT_FALSE(weapon->shootTo({512, 50}, 3));  // on the start point: no direction
        EXPECT_FALSE(weapon->shootTo({NAN, 50}, 3));
        // Each coordinate fits a float, but its square overflows to infinity, so the length cannot
        // be used to scale the direction.
        EXPECT_FALSE(weapon->shootTo({3e38f, 3e38f}, 3));  // finite, but its length is not
        weapon->end(5, 3, 4);
        weapon->end(-1, 3, 4);
        weapon->end(0, 3, 7);
        EXPECT_FALSE(Bullet::create(3, 0, 7));
    }
    EXPECT_EQ(weapon->getBulletCount(4), 1);
    EXPECT_EQ(log.count("kind code 31"), 1u);
    // The code is reported as 255, not -1, even where char is signed, so it has to be read as an
    // unsigned byte.
    EXPECT_EQ(log.count("kind code 255"), 1u);
    EXPECT_EQ(log.count("seat 7"), 3u);  // a robot shot, an end, a bullet
    EXPECT_EQ(log.count("bullet: seat 7"), 1u);
    EXPECT_EQ(log.count("not a robot seat"), 2u);  // seats 7 and 4
    // Three requests per round end here (the start point, NaN and the overflowing length), and
    // they share one line.
    EXPECT_EQ(log.count("no direction"), 1u);
    EXPECT_EQ(log.count("bullet 5 of seat 4"), 1u);
    // Indices 5 and -1 count as one cause for the seat; 5 comes first, so its number is the one in
    // the line.
    EXPECT_EQ(log.count("which has"), 1u);  // one line for the seat's bad indices
    // Nothing was left at the origin.
    for (const auto& child : weapon->getChildren())
        if (dynamic_cast<Bullet*>(child.get())) {
            EXPECT_NE(child->getPosition(), eng::Vec2(0, 0));
        }
}

}  // namespace
