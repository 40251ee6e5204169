#pragma once
// A stand-in for the server's event loop in tests and benchmarks of parts that post their
// results to it (the cluster's thread): posted work queues here and runs on the thread that
// waits for it.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace server {

class PostedWork {
public:
    std::function<void(std::function<void()>)> post() {
        return [this](std::function<void()> f) {
            std::lock_guard lock(m_mutex);
            m_work.push_back(std::move(f));
            m_ready.notify_all();
        };
    }
    // Runs posted work until `done` holds; false when `limit` passed first.
    bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(3)) {
        const auto until = std::chrono::steady_clock::now() + limit;
        std::unique_lock lock(m_mutex);
        while (!done()) {
            if (!m_ready.wait_until(lock, until, [&] { return !m_work.empty(); })) return false;
            auto f = std::move(m_work.front());
            m_work.pop_front();
            lock.unlock();
            f();
            lock.lock();
        }
        return true;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<std::function<void()>> m_work;
};

}  // namespace server
