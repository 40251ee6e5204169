/*
 * Runs emitters inside a test scene, advancing it frame by frame and checking counts, states and
 * rendered pixels. The expected numbers assume 60 frames a second, so 30 frames are half a second.
 * The fixture seeds the shared generator and registers a small white texture by name, which lets
 * configurations work without picture files. Later tests cover reading emitter files and the
 * fallbacks for bad values.
 */
#include "engine/ui/particle_system.h"

#include <gtest/gtest.h>

#include "engine/base/random.h"
#include "engine/render/render_test_support.h"
#include "engine/resource/missing_names.h"
#include "engine/resource/plist.h"
#include "engine/resource/resource_test_support.h"
#include "engine/resource/texture_cache.h"
#include "engine/ui/ui_test_support.h"

namespace eng {
namespace {

using namespace test_support;

class ParticleTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // A fixed seed gives each test the same random sequence, whatever ran before it.
        Random::instance().seed(7);
        TextureCache::instance().addTexture("test_dot.png", solidTexture(4, 4, kWhite));
    }
    void TearDown() override {
        // The texture cache is shared by the whole process, so the entry is taken out again before
        // the base fixture shuts down.
        TextureCache::instance().removeTextureForKey("test_dot.png");
        UiTest::TearDown();
    }
    static ParticleConfig config(int max, float rate, float life) {
        ParticleConfig c;
        c.texture = "test_dot.png";
        c.maxParticles = max;
        c.rate = rate;
        c.life = life;
        return c;
    }
    // Adding to a scene matters: entering it is what schedules the updates that frames() drives.
    RefPtr<ParticleSystem> add(const ParticleConfig& c, Node* parent = nullptr) {
        auto p = ParticleSystem::createWithConfig(c);
        (parent ? parent : scene)->addChild(p);
        return p;
    }
};

TEST_F(ParticleTest, CapacityBoundsTheCount) {
    // About 16 particles are due per frame, so the limit is reached within a few frames, and a
    // life of 10 seconds lets none die.
    auto p = add(config(50, 1000, 10));
    frames(60);
    EXPECT_EQ(p->getParticleCount(), 50);
    EXPECT_EQ(p->getTotalParticles(), 50);
}

TEST_F(ParticleTest, RateSetsTheFlow) {
    auto p = add(config(1000, 30, 100));
    frames(60);
    // One second at 30 a second is 30 particles, or 29 when rounding leaves the last interval just
    // short, as emission needs more than a full interval saved.
    EXPECT_GE(p->getParticleCount(), 29);
    EXPECT_LE(p->getParticleCount(), 30);
    frames(60);
    EXPECT_GE(p->getParticleCount(), 59);
    EXPECT_LE(p->getParticleCount(), 60);
}

TEST_F(ParticleTest, ABatchSharesItsCapacity) {
    auto batch = ParticleBatchNode::create(30);
    scene->addChild(batch);
    // Alone, each could hold 50. In the first frame one emitter takes 16 and the other only the 14
    // places left. The test checks the sum, since the split depends on which updates first.
    auto a = add(config(50, 1000, 10), batch);
    auto b = add(config(50, 1000, 10), batch);
    for (int i = 0; i < 30; ++i) {
        frames(1);
        ASSERT_LE(batch->getParticleCount(), 30) << "frame " << i;
    }
    EXPECT_EQ(batch->getParticleCount(), 30);
    EXPECT_EQ(a->getParticleCount() + b->getParticleCount(), 30);
}

TEST_F(ParticleTest, DurationEndsTheEmissionAndParticlesDieOut) {
    // Emission ends at 0.5 s and the last particle is gone by about 0.75 s, so the checks fall at
    // 0.33, 0.67 and 1 second.
    ParticleConfig c = config(100, 100, 0.25f);
    c.duration = 0.5f;
    auto p = add(c);
    frames(20);
    EXPECT_TRUE(p->isEmitting());
    EXPECT_GT(p->getParticleCount(), 0);
    frames(20);  // 0.67 s: emission over
    EXPECT_FALSE(p->isEmitting());
    frames(20);  // and every particle outlived
    EXPECT_EQ(p->getParticleCount(), 0);
    EXPECT_FALSE(p->isActive());
}

TEST_F(ParticleTest, StopResetAndRestart) {
    auto p = add(config(100, 60, 0.5f));
    frames(15);
    const int before = p->getParticleCount();
    EXPECT_GT(before, 5);
    p->stopSystem();
    frames(1);
    EXPECT_LE(p->getParticleCount(), before);
    // Together with the frame before, this is 0.68 s, longer than the 0.5 s life of any particle
    // out at the stop.
    frames(40);
    EXPECT_EQ(p->getParticleCount(), 0);
    p->resetSystem();
    EXPECT_TRUE(p->isEmitting());
    frames(15);
    EXPECT_GT(p->getParticleCount(), 5);
    // No frame runs between the reset and the check, so the particles must go at once and not at
    // the next update.
    p->resetSystem();  // reset also drops the particles out
    EXPECT_EQ(p->getParticleCount(), 0);
}

TEST_F(ParticleTest, AutoRemoveLeavesWhenDone) {
    ParticleConfig c = config(10, 100, 0.1f);
    c.duration = 0.1f;
    auto p = add(c);
    p->setAutoRemoveOnFinish(true);
    // Emission and the last life need about 0.2 s, well within these 30 frames. The local
    // reference p keeps the object alive for the question about its parent.
    frames(30);
    EXPECT_EQ(p->getParent(), nullptr);
}

TEST_F(ParticleTest, ParticlesMoveWithSpeedAndGravityInTheParentsSpace) {
    auto renderer = SoftwareRenderer::create(128, 128);
    // Capacity 1 with a high rate puts exactly one particle out in the first frame, and its long
    // life keeps it for the whole test.
    ParticleConfig c = config(1, 1000, 10);
    c.speed = 60;
    c.angle = 0;              // to the right
    c.gravity = {0, -120};   // and falling
    c.startSize = 4;
    // Without this the default end colour would fade the particle while it is being probed.
    c.endColor = c.startColor;
    auto holder = Node::create();
    holder->setPosition(10, 0);
    scene->addChild(holder);
    auto p = add(c, holder);
    p->setPosition(20, 100);
    frames(1);   // emitted
    frames(30);  // 0.5 s: x + 30, y - 0.5 * 120 * 0.25 = -15
    p->setPosition(80, 10);  // moving the emitter leaves the particle where it is
    Image img = renderNode(*renderer, *scene);
    // The birth frame moves the particle too, so 31 steps bring it to about x + 31, y - 16.5. The
    // 4-unit square still covers the probe at + 30, - 15.
    EXPECT_TRUE(near(atDesign(img, 10 + 20 + 30, 85), kWhite, 8));
    EXPECT_TRUE(near(atDesign(img, 10 + 20, 100), kBlack));
    holder->setPositionX(40);  // moving the parent carries it
    img = renderNode(*renderer, *scene);
    EXPECT_TRUE(near(atDesign(img, 40 + 20 + 30, 85), kWhite, 8));
}

TEST_F(ParticleTest, AFileIsReadAndAMissingOneIsInert) {
    ScopedFileDirs dirs;
    // Names recorded by earlier tests would otherwise satisfy the checks below.
    MissingNames::clear();
    ASSERT_TRUE(writePlist(dirs.resources.file("fx.plist"),
                           Value::dict({{"texture", "test_dot.png"}, {"maxParticles", 12}, {"life", 2.0},
                                        {"duration", 1.5}, {"additive", true}})));
    auto p = ParticleSystem::create("fx.plist");
    ASSERT_TRUE(p->isValid());
    EXPECT_EQ(p->getTotalParticles(), 12);
    EXPECT_FLOAT_EQ(p->getConfig().rate, 6);  // maxParticles / life
    EXPECT_TRUE(p->getConfig().additive);
    scene->addChild(p);
    frames(120);
    // The particles live 2 s and the first comes out after about 0.17 s, so after 120 frames none
    // has died and the capacity of 12 is not reached.
    EXPECT_EQ(p->getParticleCount(), 9);  // 1.5 s at 6 a second

    auto missing = ParticleSystem::create("nope.plist");
    ASSERT_TRUE(missing);
    EXPECT_FALSE(missing->isValid());
    scene->addChild(missing);
    frames(10);
    EXPECT_EQ(missing->getParticleCount(), 0);
    // A reset normally restarts emission; an invalid system has to stay silent.
    missing->resetSystem();
    EXPECT_FALSE(missing->isEmitting());
    EXPECT_TRUE(MissingNames::contains("file", "nope.plist"));

    // The file is readable but names no texture, so it is recorded under "particle" and not under
    // "file".
    ASSERT_TRUE(writePlist(dirs.resources.file("notex.plist"), Value::dict({{"rate", 5}})));
    EXPECT_FALSE(ParticleSystem::create("notex.plist")->isValid());
    EXPECT_TRUE(MissingNames::contains("particle", "notex.plist"));
}

TEST(ParticleConfigTest, BadValuesTakeTheirDefaults) {
    // Covers the different treatments: the text speed and the two-entry colour are replaced, the
    // count and the four-entry colour are clamped, and negative end size and duration collapse to
    // -1.
    Value root = Value::dict({{"texture", "x.png"},
                              {"maxParticles", -5},
                              {"life", -1.0},
                              {"speed", "fast"},
                              {"startColor", Value(Value::Array{Value(1.0), Value(0.5)})},
                              {"endColor", Value(Value::Array{Value(2.0), Value(-1.0), Value(0.5), Value(0.25)})},
                              {"endSize", -7.0},
                              {"duration", -3.0}});
    auto c = ParticleConfig::fromValue(root);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->maxParticles, 0);
    EXPECT_FLOAT_EQ(c->life, 1);
    EXPECT_FLOAT_EQ(c->speed, 100);
    EXPECT_EQ(c->startColor, (RgbaF{1, 1, 1, 1}));
    EXPECT_EQ(c->endColor, (RgbaF{1, 0, 0.5f, 0.25f}));  // clamped into 0..1
    EXPECT_FLOAT_EQ(c->endSize, -1);
    EXPECT_FLOAT_EQ(c->duration, -1);
    // The default rate is capacity over life, here 0 / 1.
    EXPECT_FLOAT_EQ(c->rate, 0);  // no capacity: nothing to emit

    // The missing texture is the one fault that yields no configuration, and the message has to
    // name the key.
    std::string why;
    EXPECT_FALSE(ParticleConfig::fromValue(Value::dict({{"rate", 1}}), &why));
    EXPECT_NE(why.find("texture"), std::string::npos);
}

}  // namespace
}  // namespace eng
