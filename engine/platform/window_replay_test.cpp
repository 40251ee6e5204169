// A session played in a window, with real frame times, the real clock and input made at
// the window, recorded and then replayed headless: the game sees the same frames, the same
// clock readings and the same input at the same frames.

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "engine/base/clock.h"
#include "engine/base/random.h"
#include "engine/event/event_dispatcher.h"
#include "engine/event/event_listener.h"
#include "engine/platform/headless_runner.h"
#include "engine/platform/sdl_events_test_support.h"
#include "engine/platform/session_tape.h"
#include "engine/platform/window_host.h"
#include "engine/resource/resource_test_support.h"
#include "engine/scene/application.h"
#include "engine/scene/conductor.h"
#include "engine/scene/scene.h"

namespace eng {
namespace {

// Writes down everything the game hears, each line with the frame and a clock reading.
class Diary : public Node {
public:
    // Points to DiaryApp::lines, so the text outlives the node. It must be set before the first
    // note(), which does not check for null.
    std::vector<std::string>* lines = nullptr;
    // Finished updates: the first frame line carries 0, and an event heard after it carries 1.
    int frames = 0;
    void note(const std::string& what) {
        char at[96];
        // %a writes a floating-point value exactly, so clock readings that differ only in the last
        // bit still give different lines. The random draw moves the shared generator on, so one
        // note too many or too few also changes the numbers on the lines after it.
        std::snprintf(at, sizeof at, "%d %a %u ", frames, Clock::instance().monotonicSeconds(),
                      Random::instance().next31());
        lines->push_back(at + what);
    }
    void update(float dt) override {
        char d[48];
        std::snprintf(d, sizeof d, "frame %a", static_cast<double>(dt));
        note(d);
        ++frames;
    }
};

// Sends touches, key presses and application callbacks into one Diary, so their order among the
// frames is compared as well as their content.
class DiaryApp : public Application {
public:
    bool onStart() override {
        Conductor& c = Conductor::instance();
        c.setDesignResolutionSize(1024, 768);
        RefPtr<Scene> s = Scene::create();
        diary = RefPtr<Diary>(new Diary());
        diary->init();
        diary->lines = &lines;
        s->addChild(diary);
        auto touch = TouchListener::create();
        // Widening float to double loses nothing and %a prints it exactly, so a replayed position
        // has to match to the last bit.
        auto where = [](const char* what, const Touch& t) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%s %a %a", what, static_cast<double>(t.getLocation().x),
                          static_cast<double>(t.getLocation().y));
            return std::string(buf);
        };
        touch->onTouchBegan = [this, where](const Touch& t) {
            diary->note(where("down", t));
            return true;
        };
        touch->onTouchMoved = [this, where](const Touch& t) { diary->note(where("move", t)); };
        touch->onTouchEnded = [this, where](const Touch& t) { diary->note(where("up", t)); };
        touch->onTouchCancelled = [this](const Touch&) { diary->note("cancelled"); };
        auto keys = KeyListener::create();
        // Only the press is noted; a key release leaves no line.
        keys->onKeyPressed = [this](KeyCode k) { diary->note("press " + std::string(keyCodeName(k))); };
        diary->addListener(touch);
        diary->addListener(keys);
        diary->scheduleUpdate();
        c.replaceScene(s);
        return true;
    }
    void onBackground() override { diary->note("background"); }
    void onForeground() override { diary->note("foreground"); }
    void onFocusLost() override { diary->note("focus lost"); }
    void onFocusGained() override { diary->note("focus gained"); }
    void whileUnfocused() override { diary->note("unfocused"); }

    RefPtr<Diary> diary;
    std::vector<std::string> lines;
};

// Plays DiaryApp in a window while the tape records, plays it again headless from that tape, and
// leaves the tests to compare the two diaries. SessionTape and Conductor are shared by the whole
// process, so both are reset before and after each test to keep one session out of the next.
class WindowReplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        SessionTape::instance().reset();
        SessionTape::setGameVersion("9.9.9");
        Conductor::instance().reset();
        // SDL's dummy driver needs no display. The hint is read when video starts, so it has to be
        // set before runWindow().
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    }
    void TearDown() override {
        SessionTape::instance().reset();
        Conductor::instance().reset();
    }

    // A window session of 40 frames at the real pace, with a press, a drag, a key, a lost
    // focus that lasts a quarter of a second while the button is held, and a minimise.
    std::vector<std::string> playInWindow(const std::string& tapePath) {
        std::string error;
        // Recording starts before runWindow(), so that the tape covers the session from its first
        // frame. The seed here must equal o.seed below: replay() seeds its runner from the tape,
        // and with another number the random values in the diaries would differ.
        EXPECT_TRUE(SessionTape::instance().startRecording(tapePath, 4242, 1.0f / 60, dir.path(), nullptr, error))
            << error;
        DiaryApp app;
        WindowOptions o;
        o.maxFrames = 40;
        o.seed = 4242;
        std::thread later;
        // Input is put on SDL's own queue, so the loop receives it the way it receives real input.
        // The hook runs after the numbered frame, so the game can hear the event in a later turn
        // at the earliest.
        o.afterFrame = [&](Renderer&, uint64_t frame) {
            SDL_Event e;
            switch (frame) {
                case 3: e = mouseEvent(SDL_MOUSEBUTTONDOWN, 100, 668); break;
                case 5: e = mouseEvent(SDL_MOUSEMOTION, 300, 468); break;
                case 7: e = mouseEvent(SDL_MOUSEBUTTONUP, 301, 467); break;
                case 9:
                    e = SDL_Event{};
                    e.type = SDL_KEYDOWN;
                    e.key.keysym.sym = SDLK_ESCAPE;
                    break;
                // No case releases this press. The button is still held when focus goes after
                // frame 14, which is what yields the "cancelled" line.
                case 12: e = mouseEvent(SDL_MOUSEBUTTONDOWN, 512, 384); break;
                case 14:
                    e = windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
                    // Focus returns by real time, about 250 ms later, and not at a chosen frame
                    // number. SDL_PushEvent may be called from another thread and copies the
                    // event, and the lambda captures nothing, so no local of this function is
                    // shared.
                    later = std::thread([] {
                        std::this_thread::sleep_for(std::chrono::milliseconds(250));
                        SDL_Event back = windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
                        SDL_PushEvent(&back);
                    });
                    break;
                case 25: {
                    // Minimised and restored in one turn: a stopped loop runs no frame to push
                    // the restore from.
                    SDL_Event away = windowEvent(SDL_WINDOWEVENT_MINIMIZED);
                    SDL_PushEvent(&away);
                    e = windowEvent(SDL_WINDOWEVENT_RESTORED);
                    break;
                }
                // Returns instead of breaking, because e was not filled in for this frame and must
                // not be pushed.
                default: return;
            }
            SDL_PushEvent(&e);
        };
        EXPECT_EQ(runWindow(o, app), kWindowOk);
        // Destroying a thread that is still joinable ends the process. If frame 14 was never
        // reached, no thread was started and there is nothing to join.
        if (later.joinable()) later.join();
        EXPECT_TRUE(SessionTape::instance().finish(error)) << error;
        // The node is released and the Conductor reset while app still exists, since the listeners
        // made in onStart() point to it.
        app.diary = nullptr;
        Conductor::instance().reset();
        return app.lines;
    }

    // Loads the tape before anything else, because the runner's seed is read from it. The default
    // script plays the tape to its end; a shorter script stops on the way.
    std::vector<std::string> replay(const std::string& tapePath, const std::string& script = "replay-to-end\n") {
        std::string error;
        EXPECT_TRUE(SessionTape::instance().loadReplay(tapePath, error)) << error;
        DiaryApp app;
        HeadlessRunner runner(app);
        runner.setSeed(SessionTape::instance().seed());
        EXPECT_EQ(runner.runScript(script), kHeadlessOk) << runner.lastError();
        EXPECT_TRUE(SessionTape::instance().finish(error)) << error;
        app.diary = nullptr;
        return app.lines;
    }

    TempDir dir;
};

TEST_F(WindowReplayTest, AWindowSessionReplaysHeadlessFrameForFrame) {
    const std::string tape = dir.file("window.replay");
    const std::vector<std::string> played = playInWindow(tape);
    const std::vector<std::string> replayed = replay(tape);

    // The session was what it set out to be: input at the window, a stopped stretch.
    auto has = [&](const std::string& what) {
        for (const std::string& l : played)
            if (l.find(what) != std::string::npos) return true;
        return false;
    };
    // Two diaries that both lacked an event would still be equal, so the recorded one is checked
    // for each kind first. "press back" comes from the Escape key pushed after frame 9, which
    // keyCodeForSdl() maps to KeyCode::Back.
    for (const char* what : {"down", "move", "up", "press back", "cancelled", "focus lost", "unfocused",
                             "focus gained", "background", "foreground"})
        EXPECT_TRUE(has(what)) << what;
    // Compares whole lines in order, so a difference in frame number, clock reading, random value
    // or event fails the test.
    EXPECT_EQ(replayed, played);
}

TEST_F(WindowReplayTest, AReplayThatStopsEarlyHasSeenTheSameSoFar) {
    const std::string tape = dir.file("window.replay");
    const std::vector<std::string> played = playInWindow(tape);
    const std::vector<std::string> replayed = replay(tape, "wait 10\n");
    // An empty replay would pass the prefix check below without having shown anything.
    ASSERT_FALSE(replayed.empty());
    // Shows that the replay did stop early, and also keeps std::equal inside played, as it reads
    // as many lines there as replayed has.
    ASSERT_LT(replayed.size(), played.size());
    EXPECT_TRUE(std::equal(replayed.begin(), replayed.end(), played.begin()));
}

}  // namespace
}  // namespace eng
