#include "server/wal_checkpointer.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdint>
#include <ctime>

namespace server {
namespace {

using Clock = std::chrono::steady_clock;

// A restart holds the write lock while it waits for readers: it gives up soon, and is tried
// only now and then.
constexpr int kRestartWaitMs = 10;
constexpr auto kRestartEvery = std::chrono::seconds(1);
constexpr auto kReportEvery = std::chrono::seconds(30);
constexpr int kBusyStepUs = 100;
constexpr int kChasePasses = 8;
constexpr int kFewFrames = 16;
constexpr auto kWriterIdle = std::chrono::milliseconds(500);
constexpr auto kUpkeepEvery = std::chrono::seconds(30);
constexpr int kGrowthStep = 8 << 20;

// `arg` carries the milliseconds allowed, not a pointer. The wait is measured on the clock,
// not in tries: on a loaded machine each short sleep overruns, and counting them stretched a
// 5 s wait of the event loop to 10 s and more. SQLite numbers the tries of each wait from 0,
// and a connection waits on one thread at a time.
int briefBusyWait(void* arg, int tries) {
    thread_local Clock::time_point started;
    const Clock::time_point now = Clock::now();
    if (tries == 0) started = now;
    if (now - started >= std::chrono::milliseconds(reinterpret_cast<intptr_t>(arg))) return 0;
    struct timespec ts{0, kBusyStepUs * 1000};
    nanosleep(&ts, nullptr);
    return 1;
}

}  // namespace

void setBriefBusyWait(sqlite3* db, int timeoutMs) {
    sqlite3_busy_handler(db, briefBusyWait, reinterpret_cast<void*>(intptr_t(timeoutMs)));
}

void growInSteps(sqlite3* db) {
    int bytes = kGrowthStep;
    sqlite3_file_control(db, "main", SQLITE_FCNTL_CHUNK_SIZE, &bytes);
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
    growInSteps(m_db);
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
    m_walPath = path + "-wal";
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

void WalCheckpointer::afterCommit(sqlite3* writer, int frames) {
    if (m_finalDue.exchange(false)) {
        // Only the writer knows that no commit comes in between: what it copies now is all
        // there is, and its next commit starts the log over.
        int copied = 0;
        const int rc = sqlite3_wal_checkpoint_v2(writer, nullptr, SQLITE_CHECKPOINT_PASSIVE, &frames, &copied);
        if (rc != SQLITE_OK && rc != SQLITE_BUSY) complain(std::string("checkpoint failed: ") + sqlite3_errmsg(writer));
        m_cycle = false;
        return;
    }
    if (!m_cycle && int64_t(frames) * m_pageSize >= m_limits.restartBytes) {
        m_cycle = true;
        wake();
    }
}

void WalCheckpointer::round() {
    const auto now = Clock::now();
    if (m_finalDue) {
        if (now - m_dueSince < kWriterIdle) return;
        // The writer has gone quiet before its part: with nobody writing, a pass of ours
        // copies everything, and the log starts over at the next commit all the same.
        m_finalDue = false;
        int frames = 0;
        int copied = 0;
        if (const int rc = sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &frames, &copied);
            rc != SQLITE_OK && rc != SQLITE_BUSY)
            complain(std::string("checkpoint failed: ") + sqlite3_errmsg(m_db));
        m_cycle = false;
        return;
    }
    if (!m_cycle) {
        // Without load the log grows slowly; it is still copied now and then, so that the
        // database file alone is never far behind.
        if (now - m_lastCycle < kUpkeepEvery) return;
        m_cycle = true;
    }
    m_lastCycle = now;
    int frames = 0;
    int copied = 0;
    // Passive: copies what no reader still needs and never blocks the writer.
    int rc = sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &frames, &copied);
    // Each pass leaves what was committed while it ran; a quick second pass leaves little.
    for (int pass = 0, before = 0; pass < kChasePasses && rc == SQLITE_OK && copied - before > kFewFrames; ++pass) {
        before = copied;
        rc = sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &frames, &copied);
    }
    if (rc != SQLITE_OK && rc != SQLITE_BUSY) {
        complain(std::string("checkpoint failed: ") + sqlite3_errmsg(m_db));
        m_cycle = false;
        return;
    }
    // The pages copied and the frames committed since the pass began are flushed here, so
    // that the writer's own part has next to nothing to flush.
    if (m_dbFile >= 0) fdatasync(m_dbFile);
    if (const int wal = ::open(m_walPath.c_str(), O_RDONLY | O_CLOEXEC); wal >= 0) {
        fdatasync(wal);
        ::close(wal);
    }
    if (int64_t(frames) * m_pageSize < 2 * m_limits.restartBytes) {
        m_stuckSince = {};
    } else if (restart(frames)) {
        return;
    }
    m_dueSince = Clock::now();
    m_finalDue = true;
}

// The log has not started over for a long while: another connection keeps reading an old
// state of it. Now and then the write lock is taken for a moment to try; true when the log
// started over.
bool WalCheckpointer::restart(int frames) {
    const auto now = Clock::now();
    if (m_stuckSince == Clock::time_point{}) m_stuckSince = now;
    if (now - m_lastRestart < kRestartEvery) return false;
    m_lastRestart = now;
    int copied = 0;
    const int rc = sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_RESTART, &frames, &copied);
    if (rc == SQLITE_OK) {
        m_stuckSince = {};
        m_cycle = false;
        return true;
    }
    if (rc != SQLITE_BUSY)
        complain(std::string("checkpoint failed: ") + sqlite3_errmsg(m_db));
    else if (now - m_stuckSince >= std::chrono::milliseconds(m_limits.stuckReportMs))
        complain("the write-ahead log cannot start over: another connection keeps reading it (" +
                 std::to_string(int64_t(frames) * m_pageSize / (1 << 20)) + " MB in the log)");
    return false;
}

void WalCheckpointer::complain(const std::string& what) {
    const auto now = Clock::now();
    if (m_lastComplaint != Clock::time_point{} && now - m_lastComplaint < kReportEvery) return;
    m_lastComplaint = now;
    if (m_report) m_report(what);
}

}  // namespace server
