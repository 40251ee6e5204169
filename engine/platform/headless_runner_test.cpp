/*
 * Plays short scripts against a small application and compares what it saw. TraceApp writes its
 * launch, touches, key releases and background changes into one list of strings, many with a frame
 * number or clock time, so a single comparison checks both the events and their order. The fixture
 * collects the engine log for what shows up only there. The Conductor is shared by the whole
 * process, so the fixture resets it around each test, and some tests also reset it between runs.
 */
#include "engine/platform/headless_runner.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/event/event_dispatcher.h"
#include "engine/scene/application.h"
#include "engine/scene/conductor.h"
#include "engine/scene/scene.h"

namespace eng {
namespace {

// A tiny game: one scene that reports touches, keys and its frames to a trace.
class TraceApp : public Application {
public:
    std::vector<std::string> trace;
    bool launches = true;
    // -1 matches no frame count, so by default the game does not end itself.
    int endAtFrame = -1;
    bool drawRandom = false;

    bool onStart() override {
        trace.push_back("launch");
        // Returns before a scene exists; the trace still shows that onStart was called.
        if (!launches) return false;
        Conductor* d = &Conductor::instance();
        d->setDesignResolutionSize(1024, 768);
        RefPtr<Scene> scene = Scene::create();
        auto touches = TouchListener::create();
        touches->onTouchBegan = [this](const Touch& t) {
            note("down", t.getLocation());
            return true;
        };
        touches->onTouchMoved = [this](const Touch& t) { note("move", t.getLocation()); };
        touches->onTouchEnded = [this](const Touch& t) { note("up", t.getLocation()); };
        scene->addListener(touches);
        auto keys = KeyListener::create();
        // Only releases are noted, so one key command gives one entry.
        keys->onKeyReleased = [this](KeyCode k) { trace.push_back("key " + std::string(keyCodeName(k))); };
        scene->addListener(keys);
        scene->schedule([this](float) {
            // The frame in progress is not counted yet: during the fifth frame f is 4.
            uint64_t f = Conductor::instance().getTotalFrames();
            if (drawRandom)
                trace.push_back("frame " + std::to_string(f) + " rand " +
                                std::to_string(Random::instance().next31()));
            if (static_cast<int>(f) == endAtFrame) Conductor::instance().end();
        }, 0, "frame");
        d->replaceScene(scene);
        return true;
    }
    void onBackground() override {
        trace.push_back("background at " + clockText());
        // Stops the frames but not the runner's clock, which is why time spent in the background
        // shows up in the trace.
        Conductor::instance().pauseLoop();
    }
    void onForeground() override {
        trace.push_back("foreground at " + clockText());
        Conductor::instance().resumeLoop();
    }

private:
    // The frame is the Conductor's own count, which stands still while the loop is paused, unlike
    // framesRun(). Coordinates are cut to whole numbers.
    void note(const char* what, Vec2 p) {
        trace.push_back(std::string(what) + " " + std::to_string(static_cast<int>(p.x)) + "," +
                        std::to_string(static_cast<int>(p.y)) + " frame " +
                        std::to_string(Conductor::instance().getTotalFrames()));
    }
    static std::string clockText() {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.3f", Clock::instance().monotonicSeconds());
        return buf;
    }
};

class HeadlessRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Conductor::instance().reset();
        // The lambda holds this, so TearDown has to take it out before the fixture is gone.
        previousSink = setLogSink([this](const std::string& line) { logged.push_back(line); });
        setLogToStderr(false);
    }
    void TearDown() override {
        setLogSink(previousSink);
        setLogToStderr(true);
        // app is still alive here; the scene's callbacks point at it.
        Conductor::instance().reset();
    }
    // Compares whole lines: part of a logged line does not count as a match.
    bool loggedLine(const std::string& line) const {
        return std::find(logged.begin(), logged.end(), line) != logged.end();
    }
    TraceApp app;
    std::vector<std::string> logged;
    LogSink previousSink;
};

TEST_F(HeadlessRunnerTest, ABadLineFailsTheRunBeforeAnythingRuns) {
    HeadlessRunner runner(app);
    // Two good lines come first, so a runner that executed lines as it read them would leave a
    // trace.
    int status = runner.runScript("wait 10\ntap 1 2\ntap 1\n", "demo.txt");
    EXPECT_EQ(status, kHeadlessBadScript);
    EXPECT_TRUE(app.trace.empty());  // not even launched
    EXPECT_EQ(runner.framesRun(), 0u);
    EXPECT_NE(runner.lastError().find("demo.txt line 3: tap takes 2 arguments, got 1"), std::string::npos)
        << runner.lastError();
    EXPECT_NE(runner.lastError().find("(tap 1)"), std::string::npos);
    EXPECT_TRUE(loggedLine("headless: " + runner.lastError()));

    EXPECT_EQ(runner.runFile("/nonexistent/script.txt"), kHeadlessBadScript);
    EXPECT_NE(runner.lastError().find("/nonexistent/script.txt"), std::string::npos);
}

TEST_F(HeadlessRunnerTest, TheScriptDrivesTouchesKeysAndTheAppLifecycle) {
    HeadlessRunner runner(app);
    // Frames: 2, then 1 inside tap, 1 before the move, 60 in the background and 1 after, 65 in
    // all. The clock reads 4/60 = 0.067 at background and 64/60 = 1.067 at foreground. The
    // Conductor counts only the 4 + 1 frames outside the pause.
    int status = runner.runScript(
        "wait 2\n"
        "tap 100 200\n"
        "down 10 20\n"
        "wait 1\n"
        "move 30 40\n"
        "up 30 40\n"
        "key back\n"
        "log checkpoint\n"
        "background\n"
        "wait 60\n"
        "foreground\n"
        "wait 1\n");
    EXPECT_EQ(status, kHeadlessOk) << runner.lastError();
    EXPECT_EQ(app.trace, (std::vector<std::string>{
                             "launch",
                             "down 100,200 frame 2",
                             "up 100,200 frame 3",  // one frame later
                             "down 10,20 frame 3",
                             "move 30,40 frame 4",
                             "up 30,40 frame 4",
                             "key back",
                             "background at 0.067",
                             "foreground at 1.067",  // the clock ran on in the background
                         }));
    EXPECT_TRUE(loggedLine("checkpoint"));
    EXPECT_EQ(runner.framesRun(), 65u);
    EXPECT_EQ(Conductor::instance().getTotalFrames(), 5u);  // no frames while paused
    // The process clock is back to what it was.
    EXPECT_EQ(dynamic_cast<ManualClock*>(&Clock::instance()), nullptr);
}

TEST_F(HeadlessRunnerTest, TheSameSeedAndScriptGiveTheSameRun) {
    auto run = [&](uint32_t seed) {
        // Drops the state of the run before, so that each run counts its frames from 0 and the
        // traces can be compared.
        Conductor::instance().reset();
        TraceApp a;
        a.drawRandom = true;
        HeadlessRunner runner(a);
        runner.setSeed(seed);
        // 5 frames, 1 inside tap and 3 more make 9; the first adds no entry, as the scene set
        // during launch gets no update in it.
        EXPECT_EQ(runner.runScript("wait 5\ntap 1 1\nwait 3\n"), kHeadlessOk);
        return a.trace;
    };
    std::vector<std::string> first = run(7);
    EXPECT_EQ(first.size(), 1u + 8u + 2u);  // launch, 8 frames after the first, two touches
    EXPECT_EQ(run(7), first);
    EXPECT_NE(run(8), first);
}

TEST_F(HeadlessRunnerTest, TheRunEndsAtQuitOrWhenTheGameEndsIt) {
    {
        HeadlessRunner runner(app);
        // The lines after quit are skipped, so the count stays at 3 and the status is still good.
        EXPECT_EQ(runner.runScript("wait 3\nquit\nlog after quit\nwait 3\n"), kHeadlessOk);
        EXPECT_EQ(runner.framesRun(), 3u);
        EXPECT_FALSE(loggedLine("after quit"));
    }
    Conductor::instance().reset();
    TraceApp ending;
    ending.endAtFrame = 4;
    HeadlessRunner runner(ending);
    EXPECT_EQ(runner.runScript("wait 100\nlog after end\n"), kHeadlessOk);
    EXPECT_EQ(runner.framesRun(), 5u);  // frame 5 is the one whose update sees 4 frames done
    EXPECT_FALSE(loggedLine("after end"));
}

TEST_F(HeadlessRunnerTest, ExtraCommandsAreCheckedAndRunLikeTheBuiltIns) {
    std::vector<std::string> shots;
    ScriptCommand shot;
    shot.minArgs = shot.maxArgs = 1;
    shot.usage = "screenshot FILE";
    shot.check = [](const std::vector<std::string>& a) -> std::string {
        // More than 4 characters, so a bare .png without a name is refused.
        return a[0].size() > 4 && a[0].ends_with(".png") ? "" : "the file must end in .png";
    };
    shot.run = [&](HeadlessRunner& r, const ScriptLine& line, std::string& error) {
        if (line.args[0] == "fail.png") {
            error = "could not write fail.png";
            return false;
        }
        shots.push_back(line.args[0] + " after " + std::to_string(r.framesRun()));
        return true;
    };

    HeadlessRunner runner(app);
    EXPECT_TRUE(runner.registerCommand("screenshot", shot));
    EXPECT_FALSE(runner.registerCommand("screenshot", shot));
    EXPECT_FALSE(runner.registerCommand("wait", shot));

    // The quotes make one argument of a name with a blank.
    EXPECT_EQ(runner.runScript("wait 2\nscreenshot \"hall one.png\"\n"), kHeadlessOk);
    EXPECT_EQ(shots, std::vector<std::string>{"hall one.png after 2"});

    // Refused by check while parsing, so the status is kHeadlessBadScript; the next script passes
    // the check and fails in the handler, which gives kHeadlessFailed.
    EXPECT_EQ(runner.runScript("screenshot hall.jpg\n"), kHeadlessBadScript);
    EXPECT_NE(runner.lastError().find("line 1: the file must end in .png"), std::string::npos);

    EXPECT_EQ(runner.runScript("wait 1\nscreenshot fail.png\nwait 5\n", "s.txt"), kHeadlessFailed);
    EXPECT_EQ(runner.lastError(), "s.txt line 2: could not write fail.png (screenshot fail.png)");
    // The count starts anew for each run, and the wait 5 after the failed line is not reached.
    EXPECT_EQ(runner.framesRun(), 1u);
}

TEST_F(HeadlessRunnerTest, TextGoesToTheSinkOrIsDroppedWithALogLine) {
    HeadlessRunner runner(app);
    // Dropped text is not a failure: the handler logs it and the run goes on.
    EXPECT_EQ(runner.runScript("text \"no box yet\"\n"), kHeadlessOk);
    EXPECT_TRUE(loggedLine("headless: line 1: no text input takes the text; dropped"));

    std::vector<std::string> typed;
    runner.setTextSink([&](const std::string& t) {
        typed.push_back(t);
        return true;
    });
    Conductor::instance().reset();
    // Once C++ has read its escapes, the script holds a backslash and a quote inside a quoted
    // argument, which stand for a plain quote.
    EXPECT_EQ(runner.runScript("text \"Captain \\\"Nemo\\\"\"\n"), kHeadlessOk);
    EXPECT_EQ(typed, std::vector<std::string>{"Captain \"Nemo\""});
}

TEST_F(HeadlessRunnerTest, ALaunchThatFailsFailsTheRun) {
    app.launches = false;
    HeadlessRunner runner(app);
    // The script itself is good, so the status is kHeadlessFailed and not kHeadlessBadScript.
    EXPECT_EQ(runner.runScript("wait 1\n"), kHeadlessFailed);
    EXPECT_EQ(runner.framesRun(), 0u);
}

TEST_F(HeadlessRunnerTest, RunHeadlessReadsTheScriptFileAndTakesTheOptions) {
    std::string path = ::testing::TempDir() + "headless_runner_test_script.txt";
    {
        // The block closes the stream, which flushes the file before the runner reads it.
        std::ofstream out(path);
        out << "wait 2\nping 3\n";
    }
    int pings = 0;
    HeadlessOptions options;
    options.scriptPath = path;
    options.seed = 11;
    options.frameSize = {2048, 1536};
    ScriptCommand ping;
    ping.minArgs = ping.maxArgs = 1;
    // The handler dereferences parseNumber's result, so it needs this check.
    ping.check = checkNumbers;
    ping.run = [&](HeadlessRunner&, const ScriptLine& line, std::string&) {
        pings += static_cast<int>(*parseNumber(line.args[0]));
        return true;
    };
    options.commands.emplace("ping", ping);
    int frames = 0;
    options.afterFrame = [&](HeadlessRunner&) { ++frames; };
    EXPECT_EQ(runHeadless(options, app), kHeadlessOk);
    EXPECT_EQ(pings, 3);
    // Both come from wait 2; ping runs no frame of its own.
    EXPECT_EQ(frames, 2);
    EXPECT_EQ(Conductor::instance().getFrameSize(), Size(2048, 1536));
    // Both sizes are 4:3, so the whole design area fits the window at a scale of 2.
    EXPECT_EQ(Conductor::instance().getVisibleSize(), Size(1024, 768));
    std::remove(path.c_str());
}

}  // namespace
}  // namespace eng
