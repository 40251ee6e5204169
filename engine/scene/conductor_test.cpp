/*
 * Drives the conductor frame by frame and checks the visible area, the order of a scene switch,
 * pausing, the quit flag and drawing. Scenes that record their own life cycle in a list let the
 * whole order of a switch be compared at once. The conductor is process-wide, so a scene that
 * writes to a test's local list has to be gone before that list is.
 */
#include "engine/scene/conductor.h"

#include <gtest/gtest.h>

#include "engine/scene/core_test_support.h"
#include "engine/scene/layer.h"

namespace eng {
namespace {

using test_support::CoreTest;
using test_support::DrawProbe;

using ConductorTest = CoreTest;

// The expected values belong to a 1024 x 768 design. For 800 x 600 the scale is 800 / 1024 =
// 0.78125 and the height 600 / 0.78125 = 768.
struct SizeCase {
    float frameW, frameH;
    float visibleH;
    float scale;
};

TEST_F(ConductorTest, FixedWidthShowsTheWholeDesignWidthAtAnyWindowSize) {
    const SizeCase cases[] = {
        {1024, 768, 768, 1},       {2048, 1536, 768, 2},    {1280, 720, 576, 1.25f},
        {1920, 1080, 576, 1.875f}, {800, 600, 768, 0.78125f}, {960, 640, 682.6667f, 0.9375f},
        {768, 1024, 1365.3334f, 0.75f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frameW << "x" << c.frameH);
        conductor().setFrameSize(c.frameW, c.frameH);
        conductor().setDesignResolutionSize(1024, 768);
        EXPECT_FLOAT_EQ(conductor().getVisibleSize().width, 1024);
        // Heights such as 640 / 0.9375 = 682.666... have no exact float, hence the tolerance.
        EXPECT_NEAR(conductor().getVisibleSize().height, c.visibleH, 1e-3);
        EXPECT_FLOAT_EQ(conductor().getFrameScale(), c.scale);
    }
}

TEST_F(ConductorTest, ScenesAndLayersFillTheVisibleSizeAndFramePointsMapToDesignUnits) {
    conductor().setFrameSize(1280, 720);
    conductor().setDesignResolutionSize(1024, 768);
    // Neither node is in a running scene, so the size must be picked up at creation. It is 576
    // high, not the design's 768.
    EXPECT_EQ(Scene::create()->getContentSize(), Size(1024, 576));
    EXPECT_EQ(Layer::create()->getContentSize(), Size(1024, 576));

    // Top left pixel is the top left of the visible area; y turns upwards.
    EXPECT_EQ(conductor().convertFrameToDesign({0, 0}), Vec2(0, 576));
    EXPECT_EQ(conductor().convertFrameToDesign({1280, 720}), Vec2(1024, 0));
    EXPECT_EQ(conductor().convertFrameToDesign({640, 360}), Vec2(512, 288));

    // A resize reaches the running scene.
    Scene* s = runScene();
    conductor().setFrameSize(1024, 768);
    // No frame runs in between: setFrameSize itself resizes the running scene.
    EXPECT_EQ(s->getContentSize(), Size(1024, 768));
}

// Appends a line to the caller's list at each stage of its life, after the base class has done its
// part. The list is borrowed and must outlive the scene, because even the destructor writes to it.
class LoggingScene : public Scene {
public:
    static RefPtr<LoggingScene> create(std::string name, std::vector<std::string>* log) {
        RefPtr<LoggingScene> s(new LoggingScene());
        // m_log is still null while init runs, so nothing that logs may be called from there.
        s->init();
        s->m_name = std::move(name);
        s->m_log = log;
        return s;
    }
    void onEnter() override {
        Scene::onEnter();
        m_log->push_back(m_name + " enter");
    }
    void onExit() override {
        Scene::onExit();
        m_log->push_back(m_name + " exit");
    }
    void cleanup() override {
        Scene::cleanup();
        m_log->push_back(m_name + " cleanup");
    }
    ~LoggingScene() override { m_log->push_back(m_name + " freed"); }

private:
    std::string m_name;
    std::vector<std::string>* m_log = nullptr;
};

TEST_F(ConductorTest, ASceneSwitchHappensAtTheEndOfTheNextFrame) {
    std::vector<std::string> log;
    conductor().replaceScene(LoggingScene::create("first", &log));
    // replaceScene only files the request; the scene is entered by the frame that follows.
    EXPECT_EQ(conductor().getRunningScene(), nullptr);
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"first enter"}));

    // The old scene still runs through the frame in which the switch was asked for.
    Scene* first = conductor().getRunningScene();
    bool firstRanTheFrame = false;
    // With a delay of 0 this is due in the next frame's update, which comes before the switch.
    first->scheduleOnce([&](float) { firstRanTheFrame = true; }, 0, "last");
    conductor().replaceScene(LoggingScene::create("second", &log));
    EXPECT_EQ(conductor().getRunningScene(), first);
    frames(1);
    EXPECT_TRUE(firstRanTheFrame);
    // The first scene is freed last because switchScene holds it until the new one has been
    // entered.
    EXPECT_EQ(log, (std::vector<std::string>{"first enter", "first exit", "first cleanup",
                                             "second enter", "first freed"}));
    conductor().reset();  // the second scene logs into `log` on its way out
}

TEST_F(ConductorTest, WhileTheLoopIsPausedFramesDoNothing) {
    Scene* s = runScene();
    int ticks = 0;
    s->schedule([&](float) { ++ticks; }, 0, "tick");
    frames(1);
    uint64_t before = conductor().getTotalFrames();

    conductor().pauseLoop();
    frames(10);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(conductor().getTotalFrames(), before);

    conductor().resumeLoop();
    frames(2);
    // An interval of 0 fires once a frame, so two more frames give 1 + 2 = 3. The ten paused
    // frames are not made up for.
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(conductor().getTotalFrames(), before + 2);
}

TEST_F(ConductorTest, EndIsAFlagForTheHost) {
    EXPECT_FALSE(conductor().isEndRequested());
    conductor().end();
    // end() only raises the flag. Quitting is left to the host, and reset takes the request back.
    EXPECT_TRUE(conductor().isEndRequested());
    conductor().reset();
    EXPECT_FALSE(conductor().isEndRequested());
}

TEST_F(ConductorTest, DrawSceneVisitsTheRunningScene) {
    std::vector<std::string> drawn;
    Scene* s = runScene();
    s->addChild(DrawProbe::create("fish", &drawn));
    RenderContext ctx;
    // Drawing is called on its own, without mainLoop, and a single entry shows that the child was
    // visited once.
    conductor().drawScene(ctx);
    EXPECT_EQ(drawn, (std::vector<std::string>{"fish"}));
}

}  // namespace
}  // namespace eng
