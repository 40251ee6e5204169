#pragma once
// While the main thread waits on the outside world (a TCP connect, an HTTP request), no game
// code may run, yet a window that stops answering the desktop for that long is marked as not
// responding. So a waiter calls BlockingWait::whileBlocked() at least every `slice()` of its
// wait, and the host decides what that does: the window host pumps the window's events and
// draws the last frame again when asked (see window_host.h); headless runs install nothing,
// so the call does nothing and a waiter may sleep its whole wait at once. Main thread only.

#include <chrono>
#include <functional>

namespace eng {

class BlockingWait {
public:
    using Hook = std::function<void()>;

    // The longest a waiter sleeps between calls while a hook is installed.
    static constexpr std::chrono::milliseconds kInterval{15};

    // Installs `hook` for the life of this object and puts the previous one back after.
    class Scope {
    public:
        explicit Scope(Hook hook);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Hook m_previous;
    };

    static bool isInstalled();
    // Runs the hook, if any. A call from inside the hook (it waited on something itself)
    // does nothing; an exception from the hook is logged and stops there.
    static void whileBlocked();
    // How long a waiter may sleep before calling whileBlocked() again: kInterval while a hook
    // is installed, `unhooked` otherwise.
    static std::chrono::milliseconds slice(std::chrono::milliseconds unhooked);
};

}  // namespace eng
