/*
 * Runs the real window loop on SDL's dummy video driver with small applications that log what the
 * host tells them. Events go into SDL's queue either from afterFrame, where the loop's next turn
 * hears them, or from inside a blocking wait, where the host holds them back and passes on a part
 * once the wait is over. The Conductor is shared by the whole process, so it is reset around the
 * tests and between the cases of a table. The last tests leave the loop out and feed mouse and key
 * events straight to WindowInput.
 */
#include "engine/platform/window_host.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/event/event_dispatcher.h"
#include "engine/event/event_listener.h"
#include "engine/platform/blocking_wait.h"
#include "engine/platform/sdl_events_test_support.h"
#include "engine/platform/window_input.h"
#include "engine/render/renderer.h"
#include "engine/render/screenshot.h"
#include "engine/scene/application.h"
#include "engine/scene/conductor.h"
#include "engine/scene/scene.h"
#include "engine/ui/color_layer.h"

namespace eng {
namespace {

// Records what the host tells the game, and what reaches the scene.
class ProbeApp : public Application {
public:
    bool onStart() override {
        Conductor* d = &Conductor::instance();
        d->setDesignResolutionSize(1024, 768);
        RefPtr<Scene> s = Scene::create();
        band = ColorLayer::create({0, 200, 0, 255}, 300, 200);
        band->setPosition(100, 100);
        s->addChild(band);
        d->replaceScene(s);
        return true;
    }
    void onBackground() override { log.push_back("background"); }
    void onForeground() override { log.push_back("foreground"); }
    void onFocusLost() override { log.push_back("focus lost"); }
    void onFocusGained() override { log.push_back("focus gained"); }
    // Counted instead of logged: the number of calls depends on timing, while the tests compare
    // the log exactly.
    void whileUnfocused() override { ++unfocusedCalls; }
    RefPtr<ColorLayer> band;
    int unfocusedCalls = 0;
    std::vector<std::string> log;
};

class WindowHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        Conductor::instance().reset();
        // The driver is chosen when the video subsystem starts, so the hint has to be set before
        // runWindow.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    }
    void TearDown() override {
        // The app is a member of the fixture and would otherwise hold the band past the
        // Conductor's reset.
        app.band = nullptr;
        Conductor::instance().reset();
    }
    static void pushWindowEvent(Uint8 which) {
        SDL_Event e = windowEvent(which);
        SDL_PushEvent(&e);
    }
    ProbeApp app;
};

TEST_F(WindowHostTest, TheExactWindowShowsTheScreenshotsPicture) {
    WindowOptions o;
    o.exactPixels = true;
    o.maxFrames = 3;
    o.fixedStep = 1.0f / 60;
    Image shown, captured;
    // Both pictures are taken in the same callback of the last frame, so no step of the game can
    // come between them.
    o.afterFrame = [&](Renderer& r, uint64_t frame) {
        if (frame != 3) return;
        shown = r.readPixels();
        captured = captureFrame();
    };
    ASSERT_EQ(runWindow(o, app), kWindowOk);
    // The sizes are asserted before any pixel is read: had the callback not reached frame 3, both
    // images would still be as constructed.
    ASSERT_EQ(shown.width, 1024);
    ASSERT_EQ(shown.height, 768);
    ASSERT_EQ(captured.width, 1024);
    ASSERT_EQ(captured.height, 768);
    // The scene counts y from the bottom and the image from the top: row 768 - 150 = 618 is 150
    // units up, inside the green band placed at 100,100.
    EXPECT_EQ(shown.at(150, 768 - 150), (Rgba8{0, 200, 0, 255}));
    EXPECT_TRUE(shown.rgba == captured.rgba);
}

TEST_F(WindowHostTest, ClosingTheWindowEndsTheRun) {
    WindowOptions o;
    o.maxFrames = 600;
    o.fixedStep = 1.0f / 60;
    uint64_t last = 0;
    o.afterFrame = [&](Renderer&, uint64_t frame) {
        last = frame;
        // The next turn of the loop polls this event before it steps the game, so frame 6 never
        // starts and `last` stays 5. The limit of 600 frames only stops a run that missed the
        // event.
        if (frame == 5) pushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    };
    EXPECT_EQ(runWindow(o, app), kWindowOk);
    EXPECT_EQ(last, 5u);
    EXPECT_TRUE(Conductor::instance().isEndRequested());
}

TEST_F(WindowHostTest, FocusAndMinimiseAreToldOncePerChange) {
    struct Case {
        const char* name;
        std::vector<Uint8> events;
        std::vector<std::string> log;
    };
    // In the first case the minimise follows a lost focus and is told as "background" alone; the
    // restore then brings the game fully back, so the focus event after it changes nothing. In the
    // second case the repeated loss finds the window already unfocused and is ignored.
    const std::vector<Case> cases = {
        {"minimised and back",
         {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_FOCUS_GAINED},
         {"focus lost", "background", "foreground"}},
        {"unfocused and back",
         {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED},
         {"focus lost", "focus gained"}},
        {"minimised without losing the focus first", {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED},
         {"background", "foreground"}},
    };
    for (const Case& c : cases) {
        Conductor::instance().reset();
        ProbeApp probe;
        WindowOptions o;
        o.maxFrames = 10;
        o.fixedStep = 1.0f / 60;
        o.afterFrame = [&](Renderer&, uint64_t frame) {
            // All the events are drained in one polling pass, and each list ends with the window
            // back in place, so the loop never has to wait and runs on to frame 10.
            if (frame == 2)
                for (Uint8 e : c.events) pushWindowEvent(e);
        };
        EXPECT_EQ(runWindow(o, probe), kWindowOk) << c.name;
        EXPECT_EQ(probe.log, c.log) << c.name;
        probe.band = nullptr;
    }
}

TEST_F(WindowHostTest, AnUnfocusedWindowStopsTheLoopButKeepsTheGameAwake) {
    WindowOptions o;
    o.maxFrames = 5;
    o.fixedStep = 1.0f / 60;
    uint64_t last = 0;
    o.afterFrame = [&](Renderer&, uint64_t frame) {
        last = frame;
        if (frame == 2) pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    };
    // The focus has to come back from another thread: afterFrame is not called while the loop is
    // stopped, and an unfocused run does not count towards maxFrames.
    std::thread later([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(350));
        pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    });
    // EXPECT and not ASSERT, because returning before the join would destroy a running thread
    // object, which terminates the process.
    EXPECT_EQ(runWindow(o, app), kWindowOk);
    later.join();
    EXPECT_EQ(last, 5u);
    // The turn that hears the loss calls whileUnfocused at once, and so does each following wait
    // of at most 100 ms. The 350 ms also cover opening the window, hence a lower bound of 2 and no
    // exact count.
    EXPECT_GE(app.unfocusedCalls, 2) << "the host wakes the game while it waits unfocused";
    EXPECT_EQ(app.log, (std::vector<std::string>{"focus lost", "focus gained"}));
}

// A node that counts the frames that step it and the times it is drawn; on the frame
// `blockAt` it waits the way a request does, running `whileBlocked` in between.
class BusyNode : public Node {
public:
    static RefPtr<BusyNode> create() {
        RefPtr<BusyNode> n(new BusyNode());
        return n->init() ? n : nullptr;
    }
    void onEnter() override {
        Node::onEnter();
        // Without this the node is drawn but not updated, and the wait in update() would never
        // come.
        scheduleUpdate();
    }
    void update(float) override {
        ++updates;
        if (updates != blockAt) return;
        // Taken after this step was counted, so the differences below hold only what happens
        // inside the wait.
        const int updatesBefore = updates, drawsBefore = draws;
        if (duringWait) duringWait();
        // The first call already empties the event queue and draws if asked; the host clears its
        // redraw flag then, so the other two calls must not draw again.
        for (int i = 0; i < 3; ++i) BlockingWait::whileBlocked();
        updatesDuringWait = updates - updatesBefore;
        drawsDuringWait = draws - drawsBefore;
    }
    void draw(RenderContext&, const AffineTransform&) override { ++draws; }

    // Updates count from 1, so -1 means the node never waits.
    int blockAt = -1;
    std::function<void()> duringWait;
    int updates = 0, draws = 0;
    // They stay -1 until a wait has run, so a test that expects 0 also fails when the wait did not
    // happen.
    int updatesDuringWait = -1, drawsDuringWait = -1;
};

// A scene of one busy node that waits on frame `blockAt`; touches and keys anywhere are
// written to the log.
class WaitingApp : public ProbeApp {
public:
    bool onStart() override {
        Conductor* d = &Conductor::instance();
        d->setDesignResolutionSize(1024, 768);
        RefPtr<Scene> s = Scene::create();
        busy = BusyNode::create();
        // The node gets its copy of these settings at launch; a test has to fill in the app before
        // it calls runWindow.
        busy->blockAt = blockAt;
        busy->duringWait = duringWait;
        s->addChild(busy);
        auto touch = TouchListener::create();
        touch->onTouchBegan = [this](const Touch&) {
            log.push_back("touch began");
            return true;
        };
        touch->onTouchEnded = [this](const Touch&) { log.push_back("touch ended"); };
        touch->onTouchCancelled = [this](const Touch&) { log.push_back("touch cancelled"); };
        s->addListener(touch);
        auto keys = KeyListener::create();
        keys->onKeyPressed = [this](KeyCode k) { log.push_back("key " + std::string(keyCodeName(k))); };
        s->addListener(keys);
        d->replaceScene(s);
        return true;
    }
    int blockAt = 3;
    std::function<void()> duringWait;
    RefPtr<BusyNode> busy;
};

class WindowWaitTest : public WindowHostTest {
protected:
    void TearDown() override {
        // The base class knows only its own app, so this node is let go here, before the base
        // resets the Conductor.
        waiting.busy = nullptr;
        WindowHostTest::TearDown();
    }
    static void pushButton(Uint32 type) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = 200;
        e.button.y = 200;
        SDL_PushEvent(&e);
    }
    static void pushKey(SDL_Keycode k) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = k;
        SDL_PushEvent(&e);
    }
    WaitingApp waiting;
};

TEST_F(WindowWaitTest, DuringAWaitTheWindowDrawsWhenAskedButTheGameNeitherStepsNorHearsInput) {
    WindowOptions o;
    o.maxFrames = 5;
    o.fixedStep = 1.0f / 60;
    // A finger goes down before the wait (frame 2 hears it) and comes up during the wait on
    // frame 4 (the node's third update), with a click, a key and the window's request to be
    // drawn again.
    o.afterFrame = [](Renderer&, uint64_t frame) {
        if (frame == 1) pushButton(SDL_MOUSEBUTTONDOWN);
    };
    // The host keeps a lifted button as a flag, so the two releases make one cancellation, and the
    // press between them leaves no trace. The exposed event asks for the one draw expected below.
    waiting.duringWait = [] {
        pushButton(SDL_MOUSEBUTTONUP);
        pushButton(SDL_MOUSEBUTTONDOWN);
        pushButton(SDL_MOUSEBUTTONUP);
        pushKey(SDLK_ESCAPE);
        WindowHostTest::pushWindowEvent(SDL_WINDOWEVENT_EXPOSED);
    };
    // Asserted, because `busy` is created in onStart and would be null below if the window had not
    // opened.
    ASSERT_EQ(runWindow(o, waiting), kWindowOk);
    EXPECT_EQ(waiting.busy->updatesDuringWait, 0);
    EXPECT_EQ(waiting.busy->drawsDuringWait, 1);
    // The first frame enters the scene; every later one steps it, the wait's frame once.
    EXPECT_EQ(waiting.busy->updates, 4) << "the frames after the wait run as usual";
    // The touch held across the wait ends as cancelled; the click and the key never arrive.
    EXPECT_EQ(waiting.log, (std::vector<std::string>{"touch began", "touch cancelled"}));
}

TEST_F(WindowWaitTest, WhatOutlivesAWaitReachesTheGameAfterIt) {
    struct Case {
        const char* name;
        std::vector<Uint8> events;
        std::vector<std::string> log;
        bool ends;
    };
    // The host keeps only the last presence event of a wait. For "minimised" that is the minimise,
    // so the lost focus before it is not told; for "left and back" it is the restore, which finds
    // the game still present and says nothing. A close is kept separately and does not suppress
    // the presence event. The two cases that end up away need that close: a stopped loop runs no
    // frames and would never reach maxFrames.
    const std::vector<Case> cases = {
        {"closed", {SDL_WINDOWEVENT_CLOSE}, {}, true},
        {"left", {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_CLOSE}, {"focus lost"}, true},
        {"minimised", {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_CLOSE}, {"background"}, true},
        {"left and back", {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED}, {}, false},
    };
    for (const Case& c : cases) {
        // A closed case leaves the end requested, and a run that began that way would leave its
        // loop before the first frame.
        Conductor::instance().reset();
        WaitingApp app;
        app.duringWait = [&c] {
            for (Uint8 e : c.events) WindowHostTest::pushWindowEvent(e);
        };
        uint64_t last = 0;
        WindowOptions o;
        o.maxFrames = 6;
        o.fixedStep = 1.0f / 60;
        o.afterFrame = [&](Renderer&, uint64_t frame) { last = frame; };
        EXPECT_EQ(runWindow(o, app), kWindowOk) << c.name;
        EXPECT_EQ(app.log, c.log) << c.name;
        // The node's third update falls in frame 4, which is still drawn and reported. The close
        // takes effect at the top of the next turn, so `last` is 4; without one, all 6 frames run.
        EXPECT_EQ(last, c.ends ? 4u : 6u) << c.name << ": the frame of the wait is the last one";
        app.busy = nullptr;
    }
}

class WindowInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        Conductor::instance().reset();
        RefPtr<Scene> s = Scene::create();
        Conductor::instance().replaceScene(s);
        // A replaced scene is entered by the main loop, so one step is needed before
        // getRunningScene() can give the scene to attach the listeners to.
        Conductor::instance().mainLoop(1.0f / 60);
        auto node = Node::create();
        Conductor::instance().getRunningScene()->addChild(node);
        auto touch = TouchListener::create();
        touch->onTouchBegan = [this](const Touch& t) {
            seen.push_back("down " + where(t));
            return true;
        };
        touch->onTouchMoved = [this](const Touch& t) { seen.push_back("move " + where(t)); };
        touch->onTouchEnded = [this](const Touch& t) { seen.push_back("up " + where(t)); };
        auto keys = KeyListener::create();
        keys->onKeyPressed = [this](KeyCode k) { seen.push_back("press " + std::string(keyCodeName(k))); };
        keys->onKeyReleased = [this](KeyCode k) { seen.push_back("release " + std::string(keyCodeName(k))); };
        node->addListener(touch);
        node->addListener(keys);
    }
    void TearDown() override { Conductor::instance().reset(); }
    // Cuts the coordinates to whole units, so a fraction within a pixel does not show in the
    // expected strings.
    static std::string where(const Touch& t) {
        return std::to_string(static_cast<int>(t.getLocation().x)) + "," +
               std::to_string(static_cast<int>(t.getLocation().y));
    }
    static SDL_Event key(Uint32 type, SDL_Keycode k, bool repeat = false) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = k;
        e.key.repeat = repeat;
        return e;
    }
    std::vector<std::string> seen;
    ProbeApp app;
    // There is no receiver for typed text; these tests send mouse and key events only.
    InputDoor door{app, nullptr};
};

TEST_F(WindowInputTest, TheLeftButtonIsOneFingerInDesignUnits) {
    WindowInput input(nullptr, door);
    // A 1024 x 968 frame showing 1024 x 768: 100-pixel bars above and below.
    const ViewMapping view(Size(1024, 768), 1024, 968);
    for (const SDL_Event& e : {mouseEvent(SDL_MOUSEMOTION, 5, 5),  // no finger down: nothing
                               mouseEvent(SDL_MOUSEBUTTONDOWN, 10, 867), mouseEvent(SDL_MOUSEMOTION, 20, 667),
                               mouseEvent(SDL_MOUSEBUTTONDOWN, 30, 30, SDL_BUTTON_RIGHT),
                               mouseEvent(SDL_MOUSEBUTTONUP, 30, 100), mouseEvent(SDL_MOUSEMOTION, 40, 40)}) {
        input.handle(e, view);
    }
    // Less the 100-pixel bar, row 867 is picture row 767, the lowest, so y is 0. Row 667 gives 767
    // - 567 = 200, and row 100, the top of the picture, gives 767. The right button and the
    // motions without a finger down add nothing.
    EXPECT_EQ(seen, (std::vector<std::string>{"down 10,0", "move 20,200", "up 30,767"}));
}

TEST_F(WindowInputTest, KeysMapAndABackKeyHeldDownIsOne) {
    WindowInput input(nullptr, door);
    const ViewMapping view(Size(1024, 768), 1024, 768);
    for (const SDL_Event& e : {key(SDL_KEYDOWN, SDLK_ESCAPE), key(SDL_KEYDOWN, SDLK_ESCAPE, true),
                               key(SDL_KEYUP, SDLK_ESCAPE), key(SDL_KEYDOWN, SDLK_BACKSPACE, true),
                               key(SDL_KEYDOWN, SDLK_KP_ENTER), key(SDL_KEYDOWN, SDLK_F7)}) {
        input.handle(e, view);
    }
    // The repeat flag silences only the back key here: backspace arrives although it is marked as
    // a repeat, so holding it keeps deleting. The keypad's Enter counts as enter, and F7 maps to
    // no key.
    EXPECT_EQ(seen, (std::vector<std::string>{"press back", "release back", "press backspace", "press enter"}));
}

}  // namespace
}  // namespace eng
