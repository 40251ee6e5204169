#include "engine/platform/window_host.h"

#include <SDL.h>

#include <algorithm>
#include <optional>
#include <string>

#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/event/event_dispatcher.h"
#include "engine/platform/blocking_wait.h"
#include "engine/platform/input_tape.h"
#include "engine/platform/session_tape.h"
#include "engine/platform/tape_clock.h"
#include "engine/platform/window_input.h"
#include "engine/render/window_renderer.h"
#include "engine/scene/application.h"
#include "engine/scene/conductor.h"
#include "engine/ui/text_input.h"

namespace eng {
namespace {

// A frame longer than this (a debugger stop, a dragged window) counts as this long.
constexpr double kLongestFrame = 0.25;

std::string g_title;
SDL_Window* g_window = nullptr;

class SdlVideo {
public:
    SdlVideo() : m_ok(SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0) {}
    ~SdlVideo() {
        if (m_ok) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
    bool ok() const { return m_ok; }

private:
    bool m_ok;
};

// Where the window stands for the game, each change told once: on screen with the focus,
// on screen without it (stopped and silent), or minimised (the background).
class WindowPresence {
public:
    explicit WindowPresence(InputDoor& door) : m_door(door) {}
    // A window event that moves the game between the three; others are ignored.
    void hear(Uint8 windowEvent) {
        switch (windowEvent) {
            case SDL_WINDOWEVENT_FOCUS_LOST: unfocus(); break;
            case SDL_WINDOWEVENT_MINIMIZED: away(); break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_FOCUS_GAINED: back(); break;
            default: break;
        }
    }
    static bool moves(Uint8 windowEvent) {
        return windowEvent == SDL_WINDOWEVENT_FOCUS_LOST || windowEvent == SDL_WINDOWEVENT_MINIMIZED ||
               windowEvent == SDL_WINDOWEVENT_RESTORED || windowEvent == SDL_WINDOWEVENT_FOCUS_GAINED;
    }
    bool isStopped() const { return m_state != State::Here; }
    bool isUnfocused() const { return m_state == State::Unfocused; }

private:
    enum class State { Here, Unfocused, Away };
    void unfocus() {
        if (m_state != State::Here) return;
        m_state = State::Unfocused;
        m_door.cancelTouches();
        m_door.presence(eng::Presence::FocusLost);
    }
    void away() {
        if (m_state == State::Away) return;
        if (m_state == State::Here) m_door.cancelTouches();
        m_state = State::Away;
        m_door.presence(eng::Presence::Background);
    }
    void back() {
        const State was = m_state;
        m_state = State::Here;
        if (was == State::Away) m_door.presence(eng::Presence::Foreground);
        if (was == State::Unfocused) m_door.presence(eng::Presence::FocusGained);
    }

    InputDoor& m_door;
    State m_state = State::Here;
};

// F11: the whole screen, or back to the window it was.
void toggleFullScreen(SDL_Window* window) {
    const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        log("window: full screen cannot be %s (%s)", full ? "left" : "entered", SDL_GetError());
}

// Window events that arrive while the game waits on a request. The window answers the
// desktop meanwhile (SDL does inside the event pump) and draws again when asked; the game
// hears, once the wait is over, only what outlives it. Input made meanwhile is dropped: a
// click on a window that could not react must not act later.
struct HeldBack {
    bool quit = false;
    std::optional<Uint8> presence;  // the last focus, minimise or restore event
    bool fingerLifted = false;  // the left button went up: the touch it held is over
    bool redraw = false;        // the window's picture was lost or resized

    void take(const SDL_Event& e) {
        if (e.type == SDL_QUIT) quit = true;
        if (e.type == SDL_MOUSEBUTTONUP && e.button.button == SDL_BUTTON_LEFT) fingerLifted = true;
        if (e.type != SDL_WINDOWEVENT) return;
        switch (e.window.event) {
            case SDL_WINDOWEVENT_CLOSE: quit = true; break;
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_FOCUS_LOST:
            case SDL_WINDOWEVENT_FOCUS_GAINED: presence = e.window.event; break;
            case SDL_WINDOWEVENT_RESTORED:
                presence = e.window.event;
                redraw = true;
                break;
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_SIZE_CHANGED: redraw = true; break;
            default: break;
        }
    }
};

}  // namespace

void setWindowTitle(const std::string& title) {
    g_title = title;
    if (g_window) SDL_SetWindowTitle(g_window, title.c_str());
}

int runWindow(const WindowOptions& options, Application& app) {
    SdlVideo video;
    if (!video.ok()) {
        log("window: no video (%s)", SDL_GetError());
        return kWindowFailed;
    }
    if (g_title.empty()) g_title = options.title;
    SDL_Window* window = SDL_CreateWindow(g_title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          std::max(options.width, 1), std::max(options.height, 1),
                                          SDL_WINDOW_RESIZABLE);
    if (!window) {
        log("window: cannot open a window (%s)", SDL_GetError());
        return kWindowFailed;
    }
    g_window = window;
    const WindowDrawing way = options.exactPixels ? WindowDrawing::Exact : WindowDrawing::Accelerated;
    std::unique_ptr<WindowRenderer> renderer = WindowRenderer::create(window, way);
    if (!renderer) {
        g_window = nullptr;
        SDL_DestroyWindow(window);
        return kWindowFailed;
    }

    Conductor* conductor = &Conductor::instance();
    conductor->setFrameSize(static_cast<float>(renderer->pixelWidth()), static_cast<float>(renderer->pixelHeight()));
    if (options.seed) Random::instance().seed(*options.seed);
    // A recorded session: every clock reading, frame time and input on the tape, so that it
    // replays headless (input_tape.h).
    SessionTape& tape = SessionTape::instance();
    std::optional<ClockSwap> tapedClock;
    if (tape.recording()) {
        tapedClock.emplace(std::make_shared<TapeClock>(std::make_shared<SystemClock>()));
        tapeFrameSize(conductor->getFrameSize());
    }
    tape.setFrame(0);
    SDL_StartTextInput();

    InputDoor door(app, [](const std::string& text) { return TextInput::insertText(text); });
    WindowPresence presence(door);
    WindowInput input(window, door);
    // The running scene as it stands, into a new frame that is not shown yet.
    auto drawFrame = [&] {
        if (renderer->isStale()) {
            // The window was resized: a frame of the new size (the old one stays on failure).
            if (auto fresh = WindowRenderer::create(window, way)) renderer = std::move(fresh);
        }
        conductor->drawScene(renderer->beginFrame(conductor->getVisibleSize()));
        renderer->finishFrame();
    };
    HeldBack held;
    std::optional<BlockingWait::Scope> answering;
    answering.emplace([&] {
        SDL_Event e;
        while (SDL_PollEvent(&e) == 1) held.take(e);
        if (held.redraw) {
            held.redraw = false;
            drawFrame();
            renderer->show();
        }
    });
    // What happened during a wait, told to the game once it runs again.
    auto release = [&] {
        if (held.quit) conductor->end();
        if (held.presence) presence.hear(*held.presence);
        if (held.fingerLifted) input.cancelFinger();
        held = HeldBack();
    };

    int status = kWindowOk;
    if (!app.onStart()) {
        log("window: the application did not finish launching");
        status = kWindowFailed;
    }

    const Uint64 ticksPerSecond = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    Uint64 due = last;  // when the next frame is to start
    uint64_t frame = 0;
    while (status == kWindowOk && !conductor->isEndRequested()) {
        release();
        if (conductor->isEndRequested()) break;
        SDL_Event e;
        // Stopped, nothing moves: wait for events instead of spinning.
        const bool got = presence.isStopped() ? SDL_WaitEventTimeout(&e, 100) == 1 : SDL_PollEvent(&e) == 1;
        if (got) {
            do {
                if (e.type == SDL_QUIT) conductor->end();
                if (e.type == SDL_WINDOWEVENT) {
                    if (e.window.event == SDL_WINDOWEVENT_CLOSE) conductor->end();
                    if (WindowPresence::moves(e.window.event)) presence.hear(e.window.event);
                }
                if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && e.key.repeat == 0) {
                    toggleFullScreen(window);
                    continue;
                }
                input.handle(e, ViewMapping(conductor->getVisibleSize(), renderer->pixelWidth(), renderer->pixelHeight()));
            } while (SDL_PollEvent(&e) == 1);
        }
        if (conductor->isEndRequested()) break;
        if (presence.isStopped()) {
            if (presence.isUnfocused()) door.presence(Presence::Unfocused);
            last = due = SDL_GetPerformanceCounter();
            continue;
        }

        const Uint64 now = SDL_GetPerformanceCounter();
        const double passed = static_cast<double>(now - last) / static_cast<double>(ticksPerSecond);
        const Uint64 interval = static_cast<Uint64>(conductor->getFrameInterval() * static_cast<double>(ticksPerSecond));
        if (options.fixedStep <= 0) {
            if (now < due) {
                const double early = static_cast<double>(due - now) / static_cast<double>(ticksPerSecond);
                SDL_Delay(static_cast<Uint32>(std::max(0.0, early * 1000.0 - 1.0)));
                continue;
            }
            // Frames keep to a grid of the interval, so that a frame started late is made up
            // by the next one's shorter wait; more than a whole frame behind, the grid starts
            // again from now.
            due = now - due > interval ? now + interval : due + interval;
        }
        last = now;
        const float dt = options.fixedStep > 0 ? options.fixedStep : static_cast<float>(std::min(passed, kLongestFrame));
        tapeFrameTime(frame, dt);
        conductor->mainLoop(dt);
        ++frame;
        tape.setFrame(frame);

        drawFrame();
        if (options.afterFrame) options.afterFrame(*renderer, frame);
        renderer->show();
        if (options.maxFrames > 0 && frame >= options.maxFrames) break;
    }

    answering.reset();
    SDL_StopTextInput();
    renderer.reset();
    g_window = nullptr;
    SDL_DestroyWindow(window);
    return status;
}

}  // namespace eng
