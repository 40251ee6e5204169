#pragma once
// Moves the SQLite write-ahead log into the database file from a thread of its own, so
// that the commits on the event loop never wait for a checkpoint's disk flushes, and keeps
// the log from growing without bound.
//
// Every round copies what it can without blocking anyone (a passive checkpoint). Under a
// steady stream of commits that alone never lets the log start over, because new frames
// arrive while the copy runs; so once the log holds more than `restartBytes`, the round
// also takes the write lock for the short time it needs to copy the rest and rewind the
// log to its start (a restart checkpoint). A writer meanwhile waits on its busy handler.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

struct sqlite3;

namespace server {

// Busy handling in steps of a fraction of a millisecond (SQLite's own handler sleeps whole
// milliseconds and then longer), giving up after `timeoutMs`.
void setBriefBusyWait(sqlite3* db, int timeoutMs);

class WalCheckpointer {
public:
    struct Limits {
        int periodMs = 100;
        int64_t restartBytes = 4 << 20;
    };
    // Told of every checkpoint that fails, and of a log that cannot be rewound for a while
    // (a reader holds it). Called on the checkpointer's thread.
    using Report = std::function<void(const std::string&)>;

    // Opens its own connection to `path` and starts its thread.
    WalCheckpointer(const std::string& path, Limits limits, Report report);
    ~WalCheckpointer();
    WalCheckpointer(const WalCheckpointer&) = delete;
    WalCheckpointer& operator=(const WalCheckpointer&) = delete;

    // False when the database could not be opened; `error()` says why.
    bool ok() const { return m_db != nullptr; }
    const std::string& error() const { return m_error; }

    // Called by the one writer after each commit, on its own connection: when the log is
    // due to start over, copies the last frames (only the writer knows that no commit
    // can come in between), so that its next commit rewinds the log.
    void afterCommit(sqlite3* writer);

    // Starts a round now instead of at the end of the period.
    void wake();
    // Rounds completed so far.
    uint64_t rounds() const { return m_rounds.load(); }

private:
    void run();
    void round();
    void complain(const std::string& what);

    sqlite3* m_db = nullptr;
    int m_dbFile = -1;  // the database file, for flushing what a pass copied
    Limits m_limits;
    Report m_report;
    std::string m_error;
    int64_t m_pageSize = 4096;
    std::chrono::steady_clock::time_point m_stuckSince{};
    std::chrono::steady_clock::time_point m_dueSince{};
    std::atomic<bool> m_rewindDue{false};
    std::chrono::steady_clock::time_point m_lastComplaint{};

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    bool m_woken = false;
    std::atomic<uint64_t> m_rounds{0};
    std::thread m_thread;
};

}  // namespace server
