#include "server/wal_checkpointer.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdint>
#include <ctime>
#include <cstdio>

namespace server {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRestartWaitMs = 100;  // how long a restart may wait for the write lock and readers
constexpr auto kStuckBeforeReport = std::chrono::seconds(10);
constexpr auto kReportEvery = std::chrono::seconds(30);
constexpr int kBusyStepUs = 100;
constexpr int kChasePasses = 8;
constexpr int kFewFrames = 16;
constexpr auto kWriterIdle = std::chrono::milliseconds(500);

// `arg` carries the number of tries allowed, not a pointer.
int briefBusyWait(void* arg, int tries) {
    if (tries >= static_cast<int>(reinterpret_cast<intptr_t>(arg))) return 0;
    struct timespec ts{0, kBusyStepUs * 1000};
    nanosleep(&ts, nullptr);
    return 1;
}

}  // namespace

void setBriefBusyWait(sqlite3* db, int timeoutMs) {
    const intptr_t tries = intptr_t(timeoutMs) * 1000 / kBusyStepUs;
    sqlite3_busy_handler(db, briefBusyWait, reinterpret_cast<void*>(tries));
}

WalCheckpointer::WalCheckpointer(const std::string& path, Limits limits, Report report)
    : m_limits(limits), m_report(std::move(report)) {
    if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        m_error = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        sqlite3_close(m_db);
        m_db = nullptr;
        return;
    }
    setBriefBusyWait(m_db, kRestartWaitMs);
    // A connection learns that the database is in WAL mode, and opens the log, only when it
    // first reads; until then a checkpoint on it has nothing to work on and does nothing.
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(m_db, "PRAGMA page_size", -1, &s, nullptr) != SQLITE_OK || sqlite3_step(s) != SQLITE_ROW) {
        m_error = sqlite3_errmsg(m_db);
        sqlite3_finalize(s);
        sqlite3_close(m_db);
        m_db = nullptr;
        return;
    }
    m_pageSize = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    sqlite3_exec(m_db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    m_dbFile = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    m_thread = std::thread([this] { run(); });
}

WalCheckpointer::~WalCheckpointer() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable()) m_thread.join();
    if (m_db) sqlite3_close(m_db);
    if (m_dbFile >= 0) ::close(m_dbFile);
}

void WalCheckpointer::wake() {
    {
        std::lock_guard lock(m_mutex);
        m_woken = true;
    }
    m_wake.notify_all();
}

void WalCheckpointer::run() {
    std::unique_lock lock(m_mutex);
    while (!m_stop) {
        m_wake.wait_for(lock, std::chrono::milliseconds(m_limits.periodMs), [this] { return m_stop || m_woken; });
        if (m_stop) break;
        m_woken = false;
        lock.unlock();
        round();
        ++m_rounds;
        lock.lock();
    }
}

void WalCheckpointer::round() {
    if (m_rewindDue) {
        // The writer has not committed since: nothing can have been added, so a checkpoint
        // of ours now copies everything and the next commit rewinds the log by itself.
        if (Clock::now() - m_dueSince < kWriterIdle) return;
        m_rewindDue = false;
    }
    int frames = 0;
    int copied = 0;
    // Passive: copies what no reader still needs and never blocks the writer.
    auto t0 = Clock::now();
    int rc = sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &frames, &copied);
    fprintf(stderr, "DBG passive %d frames %d copied %d %.2f ms\n", rc, frames, copied, std::chrono::duration<double, std::milli>(Clock::now()-t0).count());
    if (rc != SQLITE_OK && rc != SQLITE_BUSY) {
        complain(std::string("checkpoint failed: ") + sqlite3_errmsg(m_db));
        return;
    }
    if (int64_t(frames) * m_pageSize < m_limits.restartBytes) {
        m_stuckSince = {};
        return;
    }
    // Each pass leaves what was committed while it ran; a few quick passes leave little.
    for (int pass = 0; pass < kChasePasses && rc == SQLITE_OK && frames - copied > kFewFrames; ++pass)
        rc = sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &frames, &copied);
    fprintf(stderr, "DBG chased %d frames %d copied %d %.2f ms\n", rc, frames, copied, std::chrono::duration<double, std::milli>(Clock::now()-t0).count());
    // A pass that could not copy everything leaves its pages unflushed; flushing them here
    // keeps that flush off the writer's final copy.
    if (m_dbFile >= 0) fdatasync(m_dbFile);
    // The few frames committed while this copy ran are copied by the writer itself, right
    // after one of its commits: then nothing is left and its next commit starts the log over.
    m_dueSince = Clock::now();
    m_rewindDue = true;
    if (int64_t(frames) * m_pageSize < 2 * m_limits.restartBytes) return;
    // The writer's copies have not rewound the log: a reader holds it, or the writer has
    // gone quiet. Take the write lock and try once.
    t0 = Clock::now();
    rc = sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_RESTART, &frames, &copied);
    fprintf(stderr, "DBG restart %d frames %d copied %d %.2f ms\n", rc, frames, copied, std::chrono::duration<double, std::milli>(Clock::now()-t0).count());
    if (rc == SQLITE_OK) {
        m_stuckSince = {};
        return;
    }
    if (rc != SQLITE_BUSY) {
        complain(std::string("checkpoint failed: ") + sqlite3_errmsg(m_db));
        return;
    }
    // Busy is normal now and then (a long batch held the write lock); for long, a reader
    // that never ends is keeping the log from starting over.
    const auto now = Clock::now();
    if (m_stuckSince == Clock::time_point{}) m_stuckSince = now;
    if (now - m_stuckSince >= kStuckBeforeReport)
        complain("the write-ahead log cannot start over: another connection keeps reading it (" +
                 std::to_string(int64_t(frames) * m_pageSize / (1 << 20)) + " MB in the log)");
}

void WalCheckpointer::afterCommit(sqlite3* writer) {
    if (!m_rewindDue.exchange(false)) return;
    int frames = 0;
    int copied = 0;
    auto t0 = Clock::now();
    const int rc = sqlite3_wal_checkpoint_v2(writer, nullptr, SQLITE_CHECKPOINT_PASSIVE, &frames, &copied);
    fprintf(stderr, "DBG writer %d frames %d copied %d %.2f ms\n", rc, frames, copied, std::chrono::duration<double, std::milli>(Clock::now()-t0).count());
    if (rc != SQLITE_OK && rc != SQLITE_BUSY) complain(std::string("checkpoint failed: ") + sqlite3_errmsg(writer));
    wake();
}

void WalCheckpointer::complain(const std::string& what) {
    const auto now = Clock::now();
    if (m_lastComplaint != Clock::time_point{} && now - m_lastComplaint < kReportEvery) return;
    m_lastComplaint = now;
    if (m_report) m_report(what);
}

}  // namespace server
