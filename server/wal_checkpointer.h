#pragma once
// Moves the SQLite write-ahead log into the database file, mostly from a thread of its own
// so that the event loop does little of the copying and flushing, and keeps the log from
// growing without bound.
//
// The log starts over (its next commit is written at its start again) only when a commit
// finds every frame copied. Under a steady stream of commits a copy made beside them never
// gets there, as new frames arrive while it runs; so once the log holds `restartBytes`,
// a round copies what it can without blocking anyone (a passive checkpoint) and flushes
// what it copied, and then the writer itself, right after one of its commits, copies the
// few frames committed meanwhile: nothing can come in between, and its next commit starts
// the log over. The writer's part costs it about two disk flushes, about once a second
// under full load.
//
// Without load a round runs now and then all the same. A log that cannot start over for
// long (another connection reads an old state of it) is reported, and a restart
// checkpoint is tried once in a while.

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
// Grows the database file in large steps, on every connection that writes to it, so that a
// checkpoint seldom changes its size: a flush then needs to write no file metadata.
void growInSteps(sqlite3* db);

class WalCheckpointer {
public:
    struct Limits {
        int periodMs = 100;  // how often the thread looks
        int64_t restartBytes = 40 << 20;
        int stuckReportMs = 10000;  // a log that cannot start over this long is reported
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

    // Called by the one writer after each commit, on its own connection, with the frames
    // now in the log: starts a round when the log has grown past `restartBytes`, and when
    // a round has copied what it could, copies the last few frames itself.
    void afterCommit(sqlite3* writer, int frames);

    // Looks now instead of at the end of the period.
    void wake();
    // Times the thread has looked so far.
    uint64_t rounds() const { return m_rounds.load(); }

private:
    void run();
    void round();
    bool restart(int frames);
    void complain(const std::string& what);

    sqlite3* m_db = nullptr;
    int m_dbFile = -1;  // the database file, for flushing what a pass copied
    std::string m_walPath;
    Limits m_limits;
    Report m_report;
    std::string m_error;
    int64_t m_pageSize = 4096;
    std::chrono::steady_clock::time_point m_stuckSince{};
    std::chrono::steady_clock::time_point m_dueSince{};
    std::chrono::steady_clock::time_point m_lastCycle{};
    std::chrono::steady_clock::time_point m_lastRestart{};
    std::atomic<bool> m_cycle{false};     // a round is wanted or under way
    std::atomic<bool> m_finalDue{false};  // the round is done: the writer's part is due
    std::chrono::steady_clock::time_point m_lastComplaint{};

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    bool m_woken = false;
    std::atomic<uint64_t> m_rounds{0};
    std::thread m_thread;
};

}  // namespace server
