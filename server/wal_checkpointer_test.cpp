/*
 * Drives a WalCheckpointer against a real database, with the test as the one writer, and judges it
 * by the log's frame count and the file sizes. Each commit hands its frame count from SQLite's
 * hook to the checkpointer, whose thread is woken once the log is large enough. The thread copies,
 * a later commit finishes the copy, and the commit after that writes at the start of the log. Some
 * tests pause their commits while the thread looks; others commit beside it.
 */
#include "server/wal_checkpointer.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <mutex>
#include <vector>

namespace server {
namespace {

using namespace std::chrono_literals;

// Small, so that tests reach it quickly: 64 frames at 4096 bytes a page.
constexpr int64_t kRestartBytes = 256 * 1024;

// A database in WAL mode with one writer, as the store keeps it, and a log the test can
// watch: the frames in it after each commit and the size of its file.
class WalCheckpointerTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        ASSERT_EQ(sqlite3_open((dir / "w.db").c_str(), &writer), SQLITE_OK);
        exec("PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;"
             "CREATE TABLE t(id INTEGER PRIMARY KEY, v BLOB);");
        // Setting a hook replaces SQLite's automatic checkpoint, so no commit copies the log
        // unasked. It runs within COMMIT, so `frames` is current by the time that returns.
        sqlite3_wal_hook(
            writer,
            [](void* me, sqlite3*, const char*, int frames) {
                static_cast<WalCheckpointerTest*>(me)->frames = frames;
                return SQLITE_OK;
            },
            this);
        setBriefBusyWait(writer, 5000);  // as the store does
        exec("BEGIN");
        // Ids 0 to 199 are the rows that commit() rewrites later at the same size; TRUNCATE then
        // leaves an empty log file.
        for (int i = 0; i < 200; ++i) exec(("INSERT INTO t VALUES(" + std::to_string(i) + ", zeroblob(1000))").c_str());
        exec("COMMIT; PRAGMA wal_checkpoint(TRUNCATE);");
    }
    void TearDown() override {
        // Joins the thread and closes its connection before the writer and the files go.
        checkpointer.reset();
        sqlite3_close(writer);
        std::filesystem::remove_all(dir);
    }

    void start(WalCheckpointer::Limits limits = {10, kRestartBytes, 10000}) {
        // The report may come from the checkpointer's thread, hence the lock.
        checkpointer = std::make_unique<WalCheckpointer>((dir / "w.db").string(), limits, [this](const std::string& w) {
            std::lock_guard lock(mutex);
            reports.push_back(w);
        });
        ASSERT_TRUE(checkpointer->ok()) << checkpointer->error();
    }

    void exec(const char* sql) { ASSERT_EQ(sqlite3_exec(writer, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; }

    // One commit that rewrites a few rows and adds one, as a turn of the server's loop does.
    void commit() {
        // Takes the write lock at once, so any wait for it happens here and not midway.
        exec("BEGIN IMMEDIATE");
        exec("INSERT INTO t(v) VALUES(randomblob(200))");
        for (int k = 0; k < 4; ++k)
            exec(("UPDATE t SET v = randomblob(1000) WHERE id = " + std::to_string(next++ % 200)).c_str());
        exec("COMMIT");
        // Has to follow COMMIT: the checkpointer may copy the last frames on this connection,
        // which an open transaction would prevent.
        if (checkpointer) checkpointer->afterCommit(writer, frames);
        // The log file keeps its size when it is written from the start again, so its growth shows
        // the peak.
        walPeak = std::max<int64_t>(walPeak, fileSize("w.db-wal"));
    }

    int64_t fileSize(const char* name) const {
        std::error_code ec;
        const auto n = std::filesystem::file_size(dir / name, ec);
        return ec ? 0 : int64_t(n);
    }

    // Waits for the thread to look twice, with no commit meanwhile.
    void letItLook() {
        const uint64_t seen = checkpointer->rounds();
        checkpointer->wake();
        // A look under way at the start may have begun before the last commit; the second one has
        // not. Gives up after about a second.
        for (int i = 0; i < 500 && checkpointer->rounds() < seen + 2; ++i) std::this_thread::sleep_for(2ms);
        ASSERT_GE(checkpointer->rounds(), seen + 2);
    }

    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("wal_test_" + std::to_string(::getpid()));
    sqlite3* writer = nullptr;
    std::unique_ptr<WalCheckpointer> checkpointer;
    int frames = 0;
    int next = 0;
    int64_t walPeak = 0;
    std::mutex mutex;
    std::vector<std::string> reports;
};

TEST_F(WalCheckpointerTest, TheLogStartsOverOnceItHasGrownAndItsPagesReachTheDatabase) {
    start();
    const int64_t dbBefore = fileSize("w.db");
    for (int cycle = 0; cycle < 5; ++cycle) {
        int commits = 0;
        // The last commit of this loop reaches 64 frames and asks for a round; the cap ends the
        // loop if the log does not grow.
        while (int64_t(frames) * 4096 < kRestartBytes && commits < 10000) {
            commit();
            ++commits;
        }
        ASSERT_GE(int64_t(frames) * 4096, kRestartBytes);
        letItLook();
        commit();  // the writer's part
        commit();  // written at the start of the log again
        EXPECT_LE(frames, 10) << "cycle " << cycle;
    }
    EXPECT_LE(walPeak, 2 * kRestartBytes);
    EXPECT_GT(fileSize("w.db"), dbBefore);
    EXPECT_TRUE(reports.empty());
}

TEST_F(WalCheckpointerTest, TheLogStartsOverUnderAStreamOfCommits) {
    start();
    // The thread copies beside the commits; nothing waits for it.
    int restarts = 0;
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    for (int i = 0; i < 200000 && restarts < 3 && std::chrono::steady_clock::now() < deadline; ++i) {
        const int before = frames;
        commit();
        // Fewer frames than after the previous commit means that the log was written from its
        // start.
        restarts += frames < before;
    }
    EXPECT_EQ(restarts, 3);
}

TEST_F(WalCheckpointerTest, AReaderThatHoldsTheLogIsReportedAndTheLogStartsOverWhenItEnds) {
    // With 0 ms allowed, the first restart that finds the log busy is reported. It is tried only
    // from twice the limit on, here 512 KiB or 128 frames.
    start({10, kRestartBytes, 0});
    sqlite3* reader = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "w.db").c_str(), &reader), SQLITE_OK);
    // BEGIN alone takes no snapshot; the SELECT does, and the open transaction keeps it.
    ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM t;", nullptr, nullptr, nullptr), SQLITE_OK);

    const auto reported = [this] {
        std::lock_guard lock(mutex);
        return !reports.empty();
    };
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!reported() && std::chrono::steady_clock::now() < deadline) {
        commit();
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_TRUE(reported());
    EXPECT_NE(reports.front().find("another connection keeps reading it"), std::string::npos) << reports.front();

    ASSERT_EQ(sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(reader);
    const int held = frames;
    // Each try lets the thread copy, then commits once for the writer's part and once to land at
    // the start.
    for (int i = 0; i < 3 && frames >= held; ++i) {
        letItLook();
        commit();
        commit();
    }
    EXPECT_LT(frames, held);
}

TEST_F(WalCheckpointerTest, ADatabaseThatCannotBeOpenedIsSaidSo) {
    // The parent directory does not exist, so the constructor returns before it starts a thread,
    // and the destructor has none to join.
    WalCheckpointer c((dir / "missing" / "x.db").string(), {}, {});
    EXPECT_FALSE(c.ok());
    EXPECT_FALSE(c.error().empty());
}

}  // namespace
}  // namespace server
