/*
 * Maps typed gets and sets onto three prepared statements over one SQLite table. Each public call
 * first goes through ensureOpen(), which compares the wanted path with m_path and reopens when
 * they differ. Gets run through select() and sets through write(); both hand their result code to
 * check(), which on damage closes the file, moves it aside and opens a new one. openAt() decides
 * between read-write, a fresh store, read-only and failure. m_path is set even when opening fails,
 * so a failed path is not tried again on each call.
 */
#include "engine/store/key_value_store.h"

#include <sqlite3.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <filesystem>

#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/resource/file_utils.h"

namespace eng {
namespace fs = std::filesystem;

namespace {

// Extended codes keep the primary code in the low byte: SQLITE_CORRUPT_VTAB is 267, and 267 & 0xff
// is 11, SQLITE_CORRUPT.
bool isDamage(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// An empty view may carry a null pointer, which SQLite would bind as NULL, not as "".
void bindText(sqlite3_stmt* st, int index, std::string_view text) {
    // The length is passed because a view need not end in a zero byte, and SQLITE_TRANSIENT makes
    // SQLite copy the text before the view can go away.
    sqlite3_bind_text(st, index, text.data() ? text.data() : "", static_cast<int>(text.size()),
                      SQLITE_TRANSIENT);
}

int exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// `path` as the path of a "file:" URI: the characters a URI gives a meaning percent-encoded.
std::string uriPath(const std::string& path) {
    std::string out;
    // Unsigned, so that a byte of 0x80 or more prints as two hex digits and fits `hex` with its
    // terminator. "a b#1" becomes "a%20b%231".
    for (unsigned char c : path) {
        if (c == '%' || c == '?' || c == '#' || c <= ' ' || c >= 0x7f) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace

KeyValueStore& KeyValueStore::instance() {
    static KeyValueStore s;
    return s;
}

KeyValueStore::~KeyValueStore() { close(); }

void KeyValueStore::close() {
    // Statements go before the connection: sqlite3_close_v2 keeps a connection alive while any of
    // its statements is unfinalized. Finalizing null does nothing, so closing twice is harmless.
    for (sqlite3_stmt** st : {&m_get, &m_set, &m_del}) {
        sqlite3_finalize(*st);
        *st = nullptr;
    }
    if (m_db) sqlite3_close_v2(m_db);
    m_db = nullptr;
    // An empty m_path matches no wanted path, which is what makes the next call open the file
    // again.
    m_path.clear();
}

bool KeyValueStore::ensureOpen() {
    std::string want = FileUtils::instance().writablePath(kFileName);
    // The same path with a null m_db means that opening it already failed; the answer stays false
    // until close() or a new directory.
    if (want == m_path) return m_db != nullptr;
    close();
    return openAt(want);
}

bool KeyValueStore::tryOpen(const std::string& path, int* failCode, Access access) {
    *failCode = SQLITE_OK;
    // Reading a WAL store takes its shared-memory file, which a read-only folder may lack
    // and cannot get. With no journal beside the store either, the main file holds every
    // value and nothing else writes it: it is read as it stands.
    std::error_code ec;
    const bool asItStands = access == Access::Read && !fs::exists(path + "-wal", ec);
    const std::string name = asItStands ? "file:" + uriPath(path) + "?immutable=1" : path;
    const int flags = access == Access::Read ? SQLITE_OPEN_READONLY | SQLITE_OPEN_URI
                                             : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    int rc = sqlite3_open_v2(name.c_str(), &m_db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    // SQLite may hand back a connection even when opening fails, so each failure path closes it.
    // This also leaves no open handle on the file when openAt() goes on to rename it or try
    // another mode.
    auto fail = [&](int code) {
        *failCode = code;
        for (sqlite3_stmt** st : {&m_get, &m_set, &m_del}) {
            sqlite3_finalize(*st);
            *st = nullptr;
        }
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        return false;
    };
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_extended_result_codes(m_db, 1);
    // Another connection's lock is waited for up to 2000 ms before the call fails as busy.
    sqlite3_busy_timeout(m_db, 2000);
    // These run in order and all may write, so a read-only open skips them. The value column has
    // no declared type: a value keeps the type it was bound with and is converted only when read.
    const char* setup[] = {
        "PRAGMA journal_mode=WAL",
        "PRAGMA synchronous=FULL",
        "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID",
    };
    for (const char* sql : setup) {
        if (access == Access::Read) break;
        if ((rc = exec(m_db, sql)) != SQLITE_OK) return fail(rc);
    }
    // A file can open and still be damaged inside; look before trusting it.
    sqlite3_stmt* qc = nullptr;
    rc = sqlite3_prepare_v2(m_db, "PRAGMA quick_check", -1, &qc, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    rc = sqlite3_step(qc);
    // A sound file gives the single row "ok"; other text describes a problem. The text belongs to
    // the statement, so it is compared before the finalize.
    bool ok = rc == SQLITE_ROW &&
              std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(qc, 0))) == "ok";
    sqlite3_finalize(qc);
    // A row with other text, or no row, is a successful step, so it is turned into SQLITE_CORRUPT
    // for openAt() to recognise as damage. A real error code passes through.
    if (!ok) return fail(rc == SQLITE_ROW || rc == SQLITE_DONE ? SQLITE_CORRUPT : rc);

    struct {
        sqlite3_stmt** st;
        const char* sql;
    } statements[] = {
        {&m_get, "SELECT value FROM kv WHERE key = ?1"},
        {&m_set, "INSERT OR REPLACE INTO kv (key, value) VALUES (?1, ?2)"},
        {&m_del, "DELETE FROM kv WHERE key = ?1"},
    };
    // Preparing needs the kv table, so this follows the setup. On a read-only connection the
    // writing statements still prepare and fail only when stepped.
    for (auto& s : statements) {
        if ((rc = sqlite3_prepare_v2(m_db, s.sql, -1, s.st, nullptr)) != SQLITE_OK) return fail(rc);
    }
    return true;
}

bool KeyValueStore::openAt(const std::string& path) {
    // Set before the attempts, so that ensureOpen() remembers a path that failed.
    m_path = path;
    std::error_code ec;
    // Looked up before the first attempt, since afterwards a journal left by an earlier session
    // could not be told from one just made. An earlier one may hold committed values and must
    // stay.
    const bool hadJournal = fs::exists(path + "-wal", ec) || fs::exists(path + "-shm", ec);
    int code = SQLITE_OK;
    if (tryOpen(path, &code, Access::ReadWrite)) return true;
    // An attempt that failed for want of space may leave a new, empty journal and its
    // shared-memory file: they hold nothing, and would only stop the store being read as it
    // stands and take room the disk does not have.
    if (!hadJournal && fs::file_size(path + "-wal", ec) == 0 && !ec) {
        std::error_code ignored;
        fs::remove(path + "-wal", ignored);
        fs::remove(path + "-shm", ignored);
    }
    if (isDamage(code)) {
        moveAside(path);
        if (tryOpen(path, &code, Access::ReadWrite)) return true;
    }
    // A store that is there but cannot be written (a read-only or full disk) still holds
    // the player's account, profile and progress: read them, and let every write fail.
    int readCode = SQLITE_OK;
    // `code` is now that of the last read-write attempt. The regular-file test keeps out a missing
    // file and a folder; a file still reported as damaged is not read either.
    if (!isDamage(code) && fs::is_regular_file(path, ec) && tryOpen(path, &readCode, Access::Read)) {
        logOnce("kv-read-only:" + path, "key-value store opened read-only, changes are not kept: %s (%s)",
                path.c_str(), sqlite3_errstr(code));
        return true;
    }
    logOnce("kv-open:" + path, "key-value store cannot be opened: %s (%s)", path.c_str(),
            sqlite3_errstr(code));
    return false;
}

// Needs the connection closed first: tryOpen() does so on failure, and check() calls close().
void KeyValueStore::moveAside(const std::string& path) {
    std::string aside = path + ".damaged-" + std::to_string(Clock::instance().nowSeconds());
    std::error_code ec;
    // A rename can replace an existing file, so a taken name gets a number: a second copy in the
    // same second ends in "-1", the next in "-2".
    for (int n = 1; fs::exists(aside, ec); ++n) {
        aside = path + ".damaged-" + std::to_string(Clock::instance().nowSeconds()) + "-" +
                std::to_string(n);
    }
    fs::rename(path, aside, ec);
    // The journal belongs to the damaged file; keep it beside it.
    std::error_code ignored;
    if (fs::exists(path + "-wal", ignored)) fs::rename(path + "-wal", aside + "-wal", ignored);
    // The shared-memory file is only an index that SQLite rebuilds from the journal, so it is not
    // kept.
    fs::remove(path + "-shm", ignored);
    log("key-value store was damaged; moved aside to %s and started anew", aside.c_str());
}

bool KeyValueStore::check(int rc, const char* what) {
    int primary = rc & 0xff;
    if (primary == SQLITE_OK || primary == SQLITE_ROW || primary == SQLITE_DONE) return true;
    if (isDamage(rc)) {
        // Copied because close() clears m_path.
        std::string path = m_path;
        close();
        moveAside(path);
        openAt(path);
        // False even when the new store opened: the failed operation is not repeated, but the next
        // call works on the new store.
        return false;
    }
    // sqlite3_errstr gives a fixed text for the code, so no key or value can slip into the log.
    logOnce(std::string("kv-") + what + ":" + m_path, "key-value store %s failed: %s", what,
            sqlite3_errstr(rc));
    return false;
}

template <class F>
bool KeyValueStore::select(std::string_view key, F&& onRow) {
    if (!ensureOpen()) return false;
    sqlite3_stmt* st = m_get;
    bindText(st, 1, key);
    int rc = sqlite3_step(st);
    bool found = false;
    // NULL counts as absent. SQLite binds a NaN double as NULL, so a stored NaN reads back as the
    // default.
    if (rc == SQLITE_ROW && sqlite3_column_type(st, 0) != SQLITE_NULL) {
        onRow(st);
        found = true;
    }
    // The reset comes after onRow, whose column pointers it invalidates, and before check(), which
    // may finalize the statement that `st` points to.
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    check(rc, "read");
    return found;
}

template <class Bind>
bool KeyValueStore::write(std::string_view key, Bind&& bindValue) {
    if (!ensureOpen()) return false;
    sqlite3_stmt* st = m_set;
    bindText(st, 1, key);
    bindValue(st);
    int rc = sqlite3_step(st);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return check(rc, "write");
}

int KeyValueStore::getInt(std::string_view key, int def) {
    int out = def;
    select(key, [&](sqlite3_stmt* st) {
        sqlite3_int64 v = sqlite3_column_int64(st, 0);
        // Read as 64 bits and clamped, where a 32-bit read would keep only the low bits: a stored
        // 1e12 gives INT_MAX.
        out = v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
    });
    return out;
}

bool KeyValueStore::getBool(std::string_view key, bool def) {
    bool out = def;
    // Converted to an integer first, so 0.5 reads as false, as does text without a leading number.
    select(key, [&](sqlite3_stmt* st) { out = sqlite3_column_int64(st, 0) != 0; });
    return out;
}

float KeyValueStore::getFloat(std::string_view key, float def) {
    return static_cast<float>(getDouble(key, def));
}

double KeyValueStore::getDouble(std::string_view key, double def) {
    double out = def;
    select(key, [&](sqlite3_stmt* st) { out = sqlite3_column_double(st, 0); });
    return out;
}

std::string KeyValueStore::getString(std::string_view key, std::string_view def) {
    std::string out(def);
    select(key, [&](sqlite3_stmt* st) {
        // Text is asked for before its size, because that call may convert the value and the size
        // must be that of the converted form. Taking the size keeps zero bytes inside the text.
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        out.assign(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(st, 0)));
    });
    return out;
}

bool KeyValueStore::setInt(std::string_view key, int value) {
    return write(key, [&](sqlite3_stmt* st) { sqlite3_bind_int64(st, 2, value); });
}

bool KeyValueStore::setBool(std::string_view key, bool value) {
    return write(key, [&](sqlite3_stmt* st) { sqlite3_bind_int64(st, 2, value ? 1 : 0); });
}

bool KeyValueStore::setFloat(std::string_view key, float value) {
    // Widening to double is exact, so getFloat() narrows back to the same float.
    return setDouble(key, static_cast<double>(value));
}

bool KeyValueStore::setDouble(std::string_view key, double value) {
    return write(key, [&](sqlite3_stmt* st) { sqlite3_bind_double(st, 2, value); });
}

bool KeyValueStore::setString(std::string_view key, std::string_view value) {
    return write(key, [&](sqlite3_stmt* st) {
        bindText(st, 2, value);
    });
}

bool KeyValueStore::contains(std::string_view key) {
    return select(key, [](sqlite3_stmt*) {});
}

// True means the delete ran, not that the key existed: deleting an absent key also ends in
// SQLITE_DONE.
bool KeyValueStore::remove(std::string_view key) {
    if (!ensureOpen()) return false;
    bindText(m_del, 1, key);
    int rc = sqlite3_step(m_del);
    sqlite3_reset(m_del);
    sqlite3_clear_bindings(m_del);
    return check(rc, "remove");
}

void KeyValueStore::flush() {
    if (!ensureOpen()) return;
    // PASSIVE copies what it can without waiting for other connections; whatever stays in the
    // journal is still part of the store.
    check(exec(m_db, "PRAGMA wal_checkpoint(PASSIVE)"), "flush");
}

}  // namespace eng
