/*
 * Checks the wait hook by itself and then through the two hosts. The first tests install hooks
 * with scopes and count what whileBlocked() runs; the hook is shared by the whole process, so each
 * scope ends inside its test. The host tests let a small application note, at launch and on its
 * frames, whether a hook is present: none under the headless runner, one under the window host.
 */
#include "engine/platform/blocking_wait.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/platform/headless_runner.h"
#include "engine/platform/window_host.h"
#include "engine/resource/resource_test_support.h"
#include "engine/scene/application.h"
#include "engine/scene/conductor.h"
#include "engine/scene/scene.h"

namespace eng {
namespace {

using std::chrono::milliseconds;

TEST(BlockingWaitTest, AScopeInstallsItsHookAndPutsThePreviousOneBack) {
    std::vector<std::string> calls;
    EXPECT_FALSE(BlockingWait::isInstalled());
    BlockingWait::whileBlocked();
    EXPECT_EQ(BlockingWait::slice(milliseconds(700)), milliseconds(700));
    {
        BlockingWait::Scope outer([&] { calls.push_back("outer"); });
        EXPECT_TRUE(BlockingWait::isInstalled());
        EXPECT_EQ(BlockingWait::slice(milliseconds(700)), BlockingWait::kInterval);
        // A wait shorter than kInterval is not stretched: the result is the smaller of 3 and 15.
        EXPECT_EQ(BlockingWait::slice(milliseconds(3)), milliseconds(3));
        BlockingWait::whileBlocked();
        {
            BlockingWait::Scope inner([&] { calls.push_back("inner"); });
            BlockingWait::whileBlocked();
        }
        BlockingWait::whileBlocked();
    }
    EXPECT_FALSE(BlockingWait::isInstalled());
    BlockingWait::whileBlocked();
    EXPECT_EQ(calls, (std::vector<std::string>{"outer", "inner", "outer"}));
}

TEST(BlockingWaitTest, AWaitInsideTheHookDoesNotEnterItAgain) {
    int calls = 0;
    BlockingWait::Scope scope([&] {
        ++calls;
        BlockingWait::whileBlocked();  // e.g. the hook's drawing waited on something itself
    });
    BlockingWait::whileBlocked();
    BlockingWait::whileBlocked();
    // Two calls from outside, one run each: the inner call is ignored, and the block on it ends
    // with the run.
    EXPECT_EQ(calls, 2);
}

TEST(BlockingWaitTest, AFailingHookIsLoggedOnceAndTheWaitGoesOn) {
    LogCapture log;
    setLogToStderr(false);
    resetLogOnce();
    int calls = 0;
    {
        BlockingWait::Scope scope([&] {
            ++calls;
            throw std::runtime_error("no window");
        });
        BlockingWait::whileBlocked();
        BlockingWait::whileBlocked();
    }
    setLogToStderr(true);
    // The second call ran the hook again, so a throw does not leave it marked as running; only the
    // logging is limited to once.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(log.count("no window"), 1u);
}

// Records whether a wait hook is installed while it launches and runs its frames.
class WaitProbeApp : public Application {
public:
    bool onStart() override {
        seen.push_back(BlockingWait::isInstalled());
        Conductor::instance().setDesignResolutionSize(1024, 768);
        RefPtr<Scene> scene = Scene::create();
        scene->schedule([this](float) { seen.push_back(BlockingWait::isInstalled()); }, 0, "probe");
        Conductor::instance().replaceScene(scene);
        return true;
    }
    void onBackground() override {}
    void onForeground() override {}
    std::vector<bool> seen;
};

class BlockingWaitHostTest : public ::testing::Test {
protected:
    void SetUp() override { Conductor::instance().reset(); }
    // Has to come before app is destroyed: the scene's scheduled callback holds a pointer to it.
    void TearDown() override { Conductor::instance().reset(); }
    WaitProbeApp app;
};

TEST_F(BlockingWaitHostTest, AHeadlessRunLeavesWaitsEmpty) {
    HeadlessRunner runner(app);
    ASSERT_EQ(runner.runScript("wait 3\n"), kHeadlessOk);
    // One reading at launch and two from the frames: a scene set during launch gets no update in
    // the first of the 3.
    EXPECT_EQ(app.seen, (std::vector<bool>{false, false, false}));
}

TEST_F(BlockingWaitHostTest, TheWindowAnswersWaitsWhileItRunsAndNotAfter) {
    // SDL's dummy driver needs no display, so the window host can run on a machine without one.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    WindowOptions o;
    o.maxFrames = 3;
    o.fixedStep = 1.0f / 60;
    ASSERT_EQ(runWindow(o, app), kWindowOk);
    EXPECT_EQ(app.seen, (std::vector<bool>{true, true, true}));
    EXPECT_FALSE(BlockingWait::isInstalled());
}

}  // namespace
}  // namespace eng
