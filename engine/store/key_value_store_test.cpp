/*
 * Exercises the process-wide store against real files, closing and reopening it to stand for a
 * restart. The tests cover defaults, conversions, switching directories, and the ways a file can
 * be bad: damaged, not openable, read-only, or left by a killed process. Since one instance serves
 * all tests, the fixture closes it before and after each one, and a test that replaces the file or
 * forks closes it first. Expected results are checked both through the store and on the files in
 * the folder.
 */
#include "engine/store/key_value_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <thread>

#include "engine/base/clock.h"
#include "engine/resource/resource_test_support.h"
#include "engine/resource/scratch_fs_test_support.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

// The directories are a member, destroyed only after TearDown has run, so the store is closed
// before they go.
class KeyValueStoreTest : public ::testing::Test {
protected:
    void SetUp() override { KeyValueStore::instance().close(); }
    void TearDown() override { KeyValueStore::instance().close(); }
    KeyValueStore& kv() { return KeyValueStore::instance(); }
    std::string file() { return dirs.writable.file(KeyValueStore::kFileName); }
    // Matches the suffix anywhere in the name, so a journal moved aside with its store would be
    // counted as well.
    std::vector<std::string> damagedCopies() {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dirs.writable.path())) {
            std::string n = e.path().filename().string();
            if (n.find(".damaged-") != std::string::npos) out.push_back(n);
        }
        return out;
    }
    ScopedFileDirs dirs;
};

TEST_F(KeyValueStoreTest, KeysNeverWrittenReadAsDefaults) {
    EXPECT_EQ(kv().getInt("LoginDays"), 0);
    EXPECT_FALSE(kv().getBool("firstdingping"));
    EXPECT_EQ(kv().getFloat("f"), 0.0f);
    EXPECT_EQ(kv().getDouble("hallDistance"), 0.0);
    EXPECT_EQ(kv().getString("UserName"), "");
    // The same key is read with three types and defaults; contains() then shows that reading did
    // not create it.
    EXPECT_EQ(kv().getInt("x", 7), 7);
    EXPECT_TRUE(kv().getBool("x", true));
    EXPECT_EQ(kv().getString("x", "d"), "d");
    EXPECT_FALSE(kv().contains("x"));
    // Comes last because the path is empty until a first call opens the store.
    EXPECT_EQ(kv().path(), file());
}

TEST_F(KeyValueStoreTest, ValuesSurviveARestart) {
    // INT_MIN is written as a subtraction because 2147483648 does not fit an int, so it cannot
    // simply be negated as one.
    ASSERT_TRUE(kv().setInt("i", -2147483647 - 1));
    ASSERT_TRUE(kv().setInt("max", 2147483647));
    ASSERT_TRUE(kv().setBool("b", true));
    ASSERT_TRUE(kv().setFloat("f", 1.25f));
    ASSERT_TRUE(kv().setDouble("hallDistance", -636.0));
    // Two-byte UTF-8 and both kinds of quote: text that would suffer if it were pasted into SQL
    // rather than bound.
    ASSERT_TRUE(kv().setString("s", "na\xc3\xafve \"quoted\" 'single'"));
    ASSERT_TRUE(kv().setString("empty", ""));
    kv().flush();
    // Drops the connection, so the reads below have to come from a newly opened file.
    kv().close();

    EXPECT_EQ(kv().getInt("i"), -2147483647 - 1);
    EXPECT_EQ(kv().getInt("max"), 2147483647);
    EXPECT_TRUE(kv().getBool("b"));
    EXPECT_EQ(kv().getFloat("f"), 1.25f);
    EXPECT_EQ(kv().getDouble("hallDistance"), -636.0);
    EXPECT_EQ(kv().getString("s"), "na\xc3\xafve \"quoted\" 'single'");
    EXPECT_TRUE(kv().contains("empty"));
    EXPECT_EQ(kv().getString("empty", "default"), "");  // written empty is not absent
}

TEST_F(KeyValueStoreTest, OverwriteRemoveAndConversions) {
    kv().setInt("k", 5);
    kv().setInt("k", 6);
    EXPECT_EQ(kv().getInt("k"), 6);
    // The value was stored as an integer; the decimal text is made when it is read.
    EXPECT_EQ(kv().getString("k"), "6");
    EXPECT_TRUE(kv().getBool("k"));
    EXPECT_EQ(kv().getDouble("k"), 6.0);
    kv().setString("t", "42abc");
    EXPECT_EQ(kv().getInt("t"), 42);
    kv().setDouble("big", 1e12);
    EXPECT_EQ(kv().getInt("big"), 2147483647);  // clamped, not wrapped
    EXPECT_TRUE(kv().remove("k"));
    EXPECT_FALSE(kv().contains("k"));
    EXPECT_EQ(kv().getInt("k", -1), -1);
}

TEST_F(KeyValueStoreTest, KeysAreDataNotSql) {
    // Spliced into SQL, the quote in this key would end the literal after "x". Reading "x" as 0
    // shows the key was not cut there, and "other" shows the table is still in place.
    const std::string nasty = "x'); DROP TABLE kv; --";
    ASSERT_TRUE(kv().setInt(nasty, 3));
    ASSERT_TRUE(kv().setInt("other", 4));
    EXPECT_EQ(kv().getInt(nasty), 3);
    EXPECT_EQ(kv().getInt("other"), 4);
    EXPECT_EQ(kv().getInt("x"), 0);
}

TEST_F(KeyValueStoreTest, FollowsTheWritableDirectory) {
    kv().setInt("where", 1);
    TempDir other;
    FileUtils::instance().setWritableDir(other.path());
    // The first call after the switch closes the old file and opens a new, empty one, hence 0
    // rather than 1.
    EXPECT_EQ(kv().getInt("where"), 0);
    kv().setInt("where", 2);
    EXPECT_EQ(kv().path(), other.file(KeyValueStore::kFileName));
    FileUtils::instance().setWritableDir(dirs.writable.path());
    EXPECT_EQ(kv().getInt("where"), 1);
    KeyValueStore::instance().close();
}

TEST_F(KeyValueStoreTest, DamagedFileIsMovedAsideAndANewStoreStarted) {
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"not a database", std::string(4096, 'z')},
        {"header then garbage", std::string("SQLite format 3\0", 16) + std::string(8000, '\xee')},
    };
    // The first content lacks SQLite's header; the second has a correct 16-byte magic, its final
    // zero kept by the explicit length, with garbage after it. Both must be recognised as damage.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        kv().close();
        // Both cases use the same clock time. A copy left by the first would make the count 2 and
        // push the second copy's name on to "-1".
        for (const auto& name : damagedCopies()) fs::remove(dirs.writable.file(name));
        dirs.writable.write(KeyValueStore::kFileName, c.bytes);
        // A fixed time makes the suffix of the moved file predictable.
        auto clock = std::make_shared<ManualClock>(1'700'000'000.0);
        auto old = Clock::install(clock);
        LogCapture log;
        EXPECT_EQ(kv().getInt("a"), 0);
        EXPECT_TRUE(kv().setInt("a", 9));
        EXPECT_EQ(kv().getInt("a"), 9);
        // Put back before the first ASSERT, which would leave the test early with the manual clock
        // still installed.
        Clock::install(old);
        auto copies = damagedCopies();
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(copies[0], std::string(KeyValueStore::kFileName) + ".damaged-1700000000");
        EXPECT_EQ(FileUtils::instance().readText(dirs.writable.file(copies[0])).value_or(""), c.bytes);
        EXPECT_EQ(log.count("damaged"), 1u);
        kv().close();
        // Reopening runs the store's own integrity check over the new file.
        EXPECT_EQ(kv().getInt("a"), 9);  // the new store is sound
    }
}

TEST_F(KeyValueStoreTest, UnopenableStoreGivesDefaultsAndRefusesWrites) {
    // SQLite cannot open a folder as a database, which is not damage, so nothing is renamed; not
    // being a regular file, it is not tried for reading either.
    fs::create_directory(file());  // a folder where the file should be
    LogCapture log;
    EXPECT_FALSE(kv().setInt("a", 1));
    EXPECT_EQ(kv().getInt("a", 5), 5);
    EXPECT_FALSE(kv().contains("a"));
    kv().flush();
    // After the first failure the path is remembered, so the later calls return at once and one
    // line is logged in all.
    EXPECT_EQ(log.count("key-value store"), 1u);
    EXPECT_TRUE(fs::is_directory(file()));  // nothing moved: it is not a damaged store
}

// A store on a filesystem that became read-only keeps what it holds readable, whether the
// last session closed it or left it with its journal (killed), and nothing in the folder changes.
TEST_F(KeyValueStoreTest, AStoreOnAReadOnlyFilesystemIsReadAndRefusesWrites) {
    for (const bool closed : {true, false}) {
        SCOPED_TRACE(closed ? "closed" : "left with its journal");
        kv().close();
        TempDir base;
        ScratchFs scratch(base.path(), 1 << 20);
        if (!scratch.skipReason().empty()) GTEST_SKIP() << scratch.skipReason();
        ASSERT_TRUE(kv().setString("UserName", "diver"));
        ASSERT_TRUE(kv().setInt("player_touxiang", 4));
        ASSERT_TRUE(kv().setInt("player_touxiang", 5));  // the newest value may sit in the journal only
        // Closing the last connection folds the journal into the main file and removes it. Left
        // open, the store still has all three files to copy, as a killed process would leave them.
        if (closed) kv().close();
        for (const char* tail : {"", "-wal", "-shm"}) {
            std::error_code ec;
            fs::copy_file(file() + tail, base.path() + KeyValueStore::kFileName + tail, ec);
            // A closed store must have only the main file: for "-wal" both halves of the condition
            // are false. An open one must have every file, so a copy error shows up here.
            EXPECT_EQ(fs::exists(base.path() + KeyValueStore::kFileName + tail), !closed || !*tail) << tail;
        }
        kv().close();
        ASSERT_TRUE(scratch.setReadOnly(true));
        // Taken before the store opens the copy, so that anything opening, reading or a refused
        // write changes is caught by the comparison.
        std::map<std::string, std::string> before;
        for (const auto& e : fs::directory_iterator(base.path()))
            before[e.path().string()] = FileUtils::instance().readText(e.path().string()).value_or("?");

        FileUtils::instance().setWritableDir(base.path());
        LogCapture log;
        EXPECT_EQ(kv().getString("UserName"), "diver");
        EXPECT_EQ(kv().getInt("player_touxiang"), 5);
        EXPECT_FALSE(kv().setInt("player_touxiang", 6));
        EXPECT_FALSE(kv().remove("UserName"));
        kv().flush();
        EXPECT_EQ(kv().getInt("player_touxiang"), 5);
        // Either the store was opened for reading, or SQLite opened it so by itself (its
        // journal was there to read) and refused the writes.
        EXPECT_TRUE(log.anyContains("opened read-only") || log.anyContains("readonly database")) << closed;
        kv().close();
        std::map<std::string, std::string> after;
        for (const auto& e : fs::directory_iterator(base.path()))
            after[e.path().string()] = FileUtils::instance().readText(e.path().string()).value_or("?");
        // Compares names as well as contents, so a journal file newly made in the folder fails
        // too.
        EXPECT_EQ(after, before);
        FileUtils::instance().setWritableDir(dirs.writable.path());
        // Made writable again only after the store has closed the file and moved back to its usual
        // directory.
        ASSERT_TRUE(scratch.setReadOnly(false));
    }
}

// Every key is written only with values it "may" hold: k<j> gets numbers n with n % 10 == j,
// s<j> gets "v<n>" likewise. A child writes in a loop until it is killed; afterwards the
// file must pass SQLite's integrity check and each key must hold one of its values.
TEST_F(KeyValueStoreTest, SurvivesAProcessKilledWhileWriting) {
    // The rounds continue on the same file, so later ones also start from what a kill left behind.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        kv().close();  // no connection may cross fork()
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(pipeFds[0]);
            KeyValueStore& store = KeyValueStore::instance();
            auto start = std::chrono::steady_clock::now();
            // Each round starts at a multiple of 100000, so the last digit of n still selects the
            // key and values from different rounds differ.
            for (int n = round * 100000;; ++n) {
                int j = n % 10;
                store.setInt("k" + std::to_string(j), n);
                store.setString("s" + std::to_string(j), "v" + std::to_string(n));
                // One pass in ten checkpoints, so a kill may also land while the journal is being
                // folded in.
                if (n % 10 == 5) store.flush();
                // By now 31 passes are done and each of the ten keys has been written at least
                // three times, which is why the parent may demand that all exist.
                if (n == round * 100000 + 30) {
                    char c = 1;
                    if (::write(pipeFds[1], &c, 1) != 1) ::_exit(3);
                }
                // Ends a child whose parent never kills it. _exit skips destructors and the rest
                // of the test run, which belong to the parent.
                if (std::chrono::steady_clock::now() - start > std::chrono::seconds(20)) ::_exit(2);
            }
        }
        ::close(pipeFds[1]);
        char c = 0;
        // Waits for the child's byte. The parent has closed its own write end, so a child that
        // dies early gives 0 here instead of blocking forever.
        ASSERT_EQ(::read(pipeFds[0], &c, 1), 1);
        ::close(pipeFds[0]);
        // 5, 12 and 19 ms, so the kills fall at different points of the loop.
        std::this_thread::sleep_for(std::chrono::milliseconds(5 + 7 * round));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        // An exit by code 2 or 3 would mean the child was not killed while writing, and the round
        // would prove nothing.
        ASSERT_TRUE(WIFSIGNALED(status)) << "child ended by itself with " << WEXITSTATUS(status);

        // A plain connection looks first, because the store itself would move a damaged file aside
        // and hide the failure. It is closed before the store opens the file.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file().c_str(), &db), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "ok");
        sqlite3_finalize(st);
        sqlite3_close(db);

        // The two keys of a pair are separate transactions, so they need not agree. A kill between
        // them can leave k7 at 47 and s7 at "v37"; only the last digit is certain.
        for (int j = 0; j < 10; ++j) {
            std::string key = std::to_string(j);
            ASSERT_TRUE(kv().contains("k" + key));
            int n = kv().getInt("k" + key);
            EXPECT_EQ(n % 10, j);
            EXPECT_GE(n, 0);
            std::string s = kv().getString("s" + key);
            // Stops the test before s[0] and the number parsing run on text that is too short.
            ASSERT_GE(s.size(), 2u);
            EXPECT_EQ(s[0], 'v');
            EXPECT_EQ(std::stoi(s.substr(1)) % 10, j) << s;
        }
        EXPECT_TRUE(damagedCopies().empty());
    }
}

}  // namespace
}  // namespace eng
