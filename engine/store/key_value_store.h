#pragma once
// KeyValueStore: the typed key-value store (int, bool, float, double, text) that keeps the
// game's persistent state between runs.
//
// It is a SQLite file, "keyvalue.sqlite3" in the writable directory, opened on first use
// (and again when the writable directory changes). Every set is its own committed
// transaction (WAL, synchronous=FULL), so a process killed at any moment leaves each key
// holding a value it was actually given; flush() folds the journal into the main file.
// A file that SQLite finds damaged is renamed aside with a ".damaged-<time>" suffix and a
// new store is started, with a log line.
//
// A key never written reads as the default given (0, false, 0.0 or empty text unless the
// caller says otherwise). Values are converted as SQLite converts them: an int read as
// text gives its decimal form, a text read as an int its leading number. A store that
// cannot be opened for writing (a read-only or full disk) is opened for reading: reads give
// its values and writes return false until the writable directory is set again. If the
// store cannot be opened at all, reads give defaults and writes return false.
// Process-wide; main thread only. Values are never written to the log.

#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

class KeyValueStore {
public:
    static KeyValueStore& instance();
    static constexpr const char* kFileName = "keyvalue.sqlite3";

    int getInt(std::string_view key, int def = 0);
    bool getBool(std::string_view key, bool def = false);
    float getFloat(std::string_view key, float def = 0.0f);
    double getDouble(std::string_view key, double def = 0.0);
    std::string getString(std::string_view key, std::string_view def = {});

    bool setInt(std::string_view key, int value);
    bool setBool(std::string_view key, bool value);
    bool setFloat(std::string_view key, float value);
    bool setDouble(std::string_view key, double value);
    bool setString(std::string_view key, std::string_view value);

    bool contains(std::string_view key);
    bool remove(std::string_view key);
    // Everything set so far is already durable; this also moves it from the journal into
    // the main file. Call once after writing a group of keys.
    void flush();

    // Closes the file; the next call opens it again (tests use it to model a restart).
    void close();
    // The file in use (empty before first use).
    const std::string& path() const { return m_path; }

private:
    KeyValueStore() = default;
    ~KeyValueStore();

    // Opens the store in the current writable directory when that is not the one open.
    bool ensureOpen();
    bool openAt(const std::string& path);
    enum class Access { ReadWrite, Read };
    bool tryOpen(const std::string& path, int* failCode, Access access);
    void moveAside(const std::string& path);
    // Checks a result; on damage moves the file aside and starts over. True when `rc` is
    // a success code.
    bool check(int rc, const char* what);

    // Binds the key, runs the step; the row (if any) is read by `onRow`.
    template <class F>
    bool select(std::string_view key, F&& onRow);
    template <class Bind>
    bool write(std::string_view key, Bind&& bindValue);

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_get = nullptr;
    sqlite3_stmt* m_set = nullptr;
    sqlite3_stmt* m_del = nullptr;
    std::string m_path;  // the file open, or that failed to open (retried on a new directory)
};

}  // namespace eng
