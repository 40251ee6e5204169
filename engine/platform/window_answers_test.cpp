// The window under a real X server of its own (Xvfb): while the game waits on a request, the
// window still answers the desktop's ping, which is how a desktop tells a window that works
// from one that is not responding.
#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "engine/platform/blocking_wait.h"
#include "engine/platform/window_host.h"
#include "engine/scene/application.h"
#include "engine/scene/conductor.h"
#include "engine/scene/scene.h"

// Last: Xlib's macros (None, Bool, Status) clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace eng {
namespace {

using Clock = std::chrono::steady_clock;

// Xvfb on a free display number, for the life of the object.
class PrivateXServer {
public:
    PrivateXServer() {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::dup2(fds[1], 3);  // Xvfb writes the display number it took there
            // -terminate: it also ends by itself when its last client goes, should we crash.
            const int quiet = ::open("/dev/null", O_WRONLY);
            ::dup2(quiet, 1);
            ::dup2(quiet, 2);
            ::execlp("Xvfb", "Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-terminate", "-screen", "0", "1024x768x24",
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char c;
        while (m_pid > 0 && ::poll(&p, 1, 10000) == 1 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(fds[0]);
        if (!number.empty()) m_display = ":" + number;
    }
    ~PrivateXServer() {
        if (m_pid <= 0) return;
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
    }
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    // ":N", or empty when the server did not start.
    const std::string& display() const { return m_display; }

private:
    pid_t m_pid = -1;
    std::string m_display;
};

// What a desktop does: asks every top-level window that takes pings for an answer, on its
// own connection, and waits for the answer to come back through the root window.
class Desktop {
public:
    explicit Desktop(const std::string& display) : m_dpy(XOpenDisplay(display.c_str())) {}
    ~Desktop() {
        if (m_dpy) XCloseDisplay(m_dpy);
    }
    bool ok() const { return m_dpy != nullptr; }

    // True when a window answered the ping within `timeout`.
    bool pingAnswered(std::chrono::milliseconds timeout) {
        const Window root = DefaultRootWindow(m_dpy);
        const Atom protocols = XInternAtom(m_dpy, "WM_PROTOCOLS", False);
        const Atom ping = XInternAtom(m_dpy, "_NET_WM_PING", False);
        XSelectInput(m_dpy, root, SubstructureNotifyMask);
        const long stamp = 4242;
        Window unused, *children = nullptr;
        unsigned count = 0;
        XQueryTree(m_dpy, root, &unused, &unused, &children, &count);
        int asked = 0;
        for (unsigned i = 0; i < count; ++i) {
            Atom* taken = nullptr;
            int n = 0;
            bool pingable = false;
            if (XGetWMProtocols(m_dpy, children[i], &taken, &n)) {
                for (int k = 0; k < n; ++k) pingable = pingable || taken[k] == ping;
                XFree(taken);
            }
            if (!pingable) continue;
            XEvent e{};
            e.xclient.type = ClientMessage;
            e.xclient.window = children[i];
            e.xclient.message_type = protocols;
            e.xclient.format = 32;
            e.xclient.data.l[0] = static_cast<long>(ping);
            e.xclient.data.l[1] = stamp;
            e.xclient.data.l[2] = static_cast<long>(children[i]);
            XSendEvent(m_dpy, children[i], False, NoEventMask, &e);
            ++asked;
        }
        if (children) XFree(children);
        XFlush(m_dpy);
        if (asked == 0) return false;

        const auto until = Clock::now() + timeout;
        while (Clock::now() < until) {
            while (XPending(m_dpy) > 0) {
                XEvent e;
                XNextEvent(m_dpy, &e);
                if (e.type == ClientMessage && e.xclient.message_type == protocols &&
                    static_cast<Atom>(e.xclient.data.l[0]) == ping && e.xclient.data.l[1] == stamp)
                    return true;
            }
            pollfd p{ConnectionNumber(m_dpy), POLLIN, 0};
            ::poll(&p, 1, 20);
        }
        return false;
    }

private:
    Display* m_dpy;
};

// On its second frame the game waits, as a request does, until the desktop's ping has been
// answered (at most 10 s); it notes whether the answer came and how often it was stepped
// meanwhile.
class PingedApp : public Application {
public:
    explicit PingedApp(std::string display) : m_display(std::move(display)) {}
    bool onStart() override {
        Conductor::instance().setDesignResolutionSize(1024, 768);
        RefPtr<Scene> scene = Scene::create();
        scene->schedule([this](float) { step(); }, 0, "frames");
        Conductor::instance().replaceScene(scene);
        return true;
    }
    void onBackground() override {}
    void onForeground() override {}

    std::atomic<bool> answered{false};
    bool desktopReached = false;
    int frames = 0;
    int framesDuringWait = -1;

private:
    void step() {
        if (++frames != 2) return;
        std::thread desktop([this] {
            Desktop d(m_display);
            desktopReached = d.ok();
            answered = d.ok() && d.pingAnswered(std::chrono::seconds(10));
        });
        const int before = frames;
        const auto until = Clock::now() + std::chrono::seconds(10);
        while (!answered && Clock::now() < until) {
            BlockingWait::whileBlocked();
            std::this_thread::sleep_for(BlockingWait::slice(std::chrono::milliseconds(100)));
        }
        desktop.join();
        framesDuringWait = frames - before;
    }
    std::string m_display;
};

TEST(WindowAnswersTest, AWindowWhoseGameWaitsStillAnswersTheDesktopsPing) {
    PrivateXServer x;
    ASSERT_FALSE(x.display().empty()) << "Xvfb did not start (scripts/setup installs it)";
    ::setenv("DISPLAY", x.display().c_str(), 1);
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    // Plain X drawing: the private server has no GPU, and its software GL is not the point.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    Conductor::instance().reset();
    PingedApp app(x.display());
    WindowOptions o;
    o.maxFrames = 4;
    o.fixedStep = 1.0f / 60;
    o.exactPixels = true;
    EXPECT_EQ(runWindow(o, app), kWindowOk);
    Conductor::instance().reset();
    EXPECT_TRUE(app.desktopReached);
    EXPECT_TRUE(app.answered) << "the ping went unanswered while the game waited";
    EXPECT_EQ(app.framesDuringWait, 0);
}

}  // namespace
}  // namespace eng
