/*
 * Holds the one process-wide wait hook; nested scopes swap it in and out, so they must end in
 * reverse order.
 */
#include "engine/platform/blocking_wait.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "engine/base/log.h"

namespace eng {
namespace {

BlockingWait::Hook g_hook;
bool g_inHook = false;

}  // namespace

BlockingWait::Scope::Scope(Hook hook) : m_previous(std::exchange(g_hook, std::move(hook))) {}

BlockingWait::Scope::~Scope() { g_hook = std::move(m_previous); }

bool BlockingWait::isInstalled() { return static_cast<bool>(g_hook); }

// The flag stops a hook that itself waits from recursing. Exceptions are caught here, so the flag
// is cleared after a failure too and the next call runs the hook again.
void BlockingWait::whileBlocked() {
    if (!g_hook || g_inHook) return;
    g_inHook = true;
    try {
        g_hook();
    } catch (const std::exception& e) {
        logOnce("blocking-wait", "platform: the wait hook failed (%s)", e.what());
    } catch (...) {
        logOnce("blocking-wait", "platform: the wait hook failed");
    }
    g_inHook = false;
}

std::chrono::milliseconds BlockingWait::slice(std::chrono::milliseconds unhooked) {
    return g_hook ? std::min(kInterval, unhooked) : unhooked;
}

}  // namespace eng
