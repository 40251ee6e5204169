#pragma once
// Moves the SQLite write-ahead log into the database file from a thread of its own, so
// that the commits on the event loop never wait for a checkpoint's disk flushes.

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

struct sqlite3;

namespace server {

class WalCheckpointer {
public:
    // Opens its own connection to `path`; checkpoints every `periodMs` until destroyed.
    WalCheckpointer(const std::string& path, int periodMs);
    ~WalCheckpointer();
    WalCheckpointer(const WalCheckpointer&) = delete;
    WalCheckpointer& operator=(const WalCheckpointer&) = delete;

    bool ok() const { return m_db != nullptr; }

private:
    void run();

    sqlite3* m_db = nullptr;
    int m_periodMs;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::thread m_thread;
};

}  // namespace server
