#include "server/sqlite_backup.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace server {
namespace {

// The part of the copy written and flushed at a time (see below).
constexpr int kStepBytes = 4 << 20;

// Closes a connection however the copy ends.
struct Connection {
    sqlite3* db = nullptr;
    ~Connection() { sqlite3_close_v2(db); }
};

std::string why(sqlite3* db) {
    std::string s = sqlite3_errmsg(db);
    if (const int e = sqlite3_system_errno(db); e != 0) s += std::string(" (") + std::strerror(e) + ")";
    return s;
}

// One text answer of a statement, or empty text.
std::string answer(sqlite3* db, const char* sql, std::string& error) {
    sqlite3_stmt* s = nullptr;
    std::string text;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) {
        error = why(db);
        return text;
    }
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW && sqlite3_column_text(s, 0))
        text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    else if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        error = why(db);
    sqlite3_finalize(s);
    return text;
}

}  // namespace

bool copySqliteStore(const std::string& source, const std::string& target, std::string& error) {
    Connection from;
    // Read-only: the backup never changes the server's database, and a missing file is not
    // made.
    if (sqlite3_open_v2(source.c_str(), &from.db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        error = "cannot open " + source + ": " + why(from.db);
        return false;
    }
    sqlite3_busy_timeout(from.db, 10000);
    std::string problem;
    const std::string tables =
        answer(from.db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN ('accounts', 'ledger')",
               problem);
    if (!problem.empty()) {
        error = "cannot read " + source + ": " + problem;
        return false;
    }
    if (tables != "2") {
        error = source + " is not a reefshot database (it has no accounts and ledger)";
        return false;
    }

    // One read transaction of the source for the whole copy: every step reads the same
    // snapshot, and the server's commits meanwhile neither tear the copy nor start it over
    // (they would between steps that each open a transaction of their own).
    if (sqlite3_exec(from.db, "BEGIN; SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr) != SQLITE_OK) {
        error = "cannot read " + source + ": " + why(from.db);
        return false;
    }
    const int pageSize = std::stoi("0" + answer(from.db, "PRAGMA page_size", problem));

    Connection to;
    if (sqlite3_open_v2(target.c_str(), &to.db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        error = "cannot open " + target + ": " + why(to.db);
        return false;
    }
    // SQLite does not flush the copy; it is flushed a few MB at a time below, and until it is
    // renamed it is nobody's.
    sqlite3_exec(to.db, "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;", nullptr, nullptr, nullptr);
    const int flushFd = ::open(target.c_str(), O_RDONLY | O_CLOEXEC);
    sqlite3_backup* copy = sqlite3_backup_init(to.db, "main", from.db, "main");
    if (!copy || flushFd < 0) {
        error = "cannot start the copy: " + why(to.db);
        if (flushFd >= 0) ::close(flushFd);
        sqlite3_backup_finish(copy);
        return false;
    }
    // The copy goes to disk in steps of kStepBytes, each flushed before the next: written
    // whole and flushed once, it would fill the disk's queue, and every flush of the running
    // server (its commits and checkpoints) would wait behind the whole copy.
    const int pagesPerStep = std::max(1, kStepBytes / std::max(pageSize, 512));
    int rc = SQLITE_OK;
    int waits = 0;
    // A write the disk refuses late (a full disk) is seen here, by the descriptor that was
    // open when it failed.
    int flushErrno = 0;
    do {
        rc = sqlite3_backup_step(copy, pagesPerStep);
        if ((rc == SQLITE_OK || rc == SQLITE_DONE) && ::fdatasync(flushFd) != 0) {
            flushErrno = errno;
        } else if ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && ++waits < 600) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            rc = SQLITE_OK;
        }
    } while (rc == SQLITE_OK && flushErrno == 0);
    sqlite3_backup_finish(copy);
    ::close(flushFd);
    sqlite3_exec(from.db, "COMMIT", nullptr, nullptr, nullptr);
    if (flushErrno != 0) {
        error = "cannot write " + target + ": " + std::strerror(flushErrno);
        return false;
    }
    if (rc != SQLITE_DONE) {
        error = "cannot copy " + source + ": " +
                (rc == SQLITE_BUSY || rc == SQLITE_LOCKED ? "the database stayed locked for 30 s" : why(to.db));
        return false;
    }
    const std::string check = answer(to.db, "PRAGMA quick_check", problem);
    if (check != "ok") {
        error = "the copy does not read back: " + (problem.empty() ? check : problem);
        return false;
    }
    return true;
}

}  // namespace server
