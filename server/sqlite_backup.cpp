#include "server/sqlite_backup.h"

#include <sqlite3.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace server {
namespace {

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

    Connection to;
    if (sqlite3_open_v2(target.c_str(), &to.db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        error = "cannot open " + target + ": " + why(to.db);
        return false;
    }
    // The copy is flushed once when it is whole; until it is renamed it is nobody's.
    sqlite3_exec(to.db, "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;", nullptr, nullptr, nullptr);
    sqlite3_backup* copy = sqlite3_backup_init(to.db, "main", from.db, "main");
    if (!copy) {
        error = "cannot start the copy: " + why(to.db);
        return false;
    }
    // Every page in one step, so in one read transaction of the source: a copy made in
    // several steps starts over whenever the server commits, which a busy server does all
    // the time. In WAL mode the server's commits go on meanwhile.
    int rc = SQLITE_OK;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    do {
        rc = sqlite3_backup_step(copy, -1);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && std::chrono::steady_clock::now() < giveUp);
    sqlite3_backup_finish(copy);
    if (rc != SQLITE_DONE) {
        error = "cannot copy " + source + ": " + (rc == SQLITE_BUSY || rc == SQLITE_LOCKED ? "the database stayed locked for 30 s" : why(to.db));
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
