/*
 * Runs the analytics service on a real file and compares what ends up in it. The fixture puts a
 * hand-moved clock in place, so the expected timestamps are known, and captures the engine log,
 * where refusals and the verbose echo show up. Each test makes its own Analytics instead of using
 * instance(), so no open file passes from one test to the next.
 */
#include "engine/platform/analytics.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <fstream>
#include <sstream>

#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/resource/resource_test_support.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The expected lines hold this start time plus whatever a test advances.
        m_clock = std::make_shared<ManualClock>(1'700'000'000.0);
        m_prevClock = Clock::install(m_clock);
        // Messages that are logged once would be missing here if an earlier test had already
        // caused them.
        resetLogOnce();
        setLogToStderr(false);
    }
    void TearDown() override {
        setLogToStderr(true);
        Clock::install(m_prevClock);
    }
    std::string contents() const {
        std::ifstream in(m_file);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    std::string allLog() const {
        std::string all;
        for (const auto& l : m_log.lines()) all += l + "\n";
        return all;
    }

    TempDir m_dir;
    // Built from m_dir, so it must stay declared after it: members are initialised in declaration
    // order.
    fs::path m_file = m_dir.file("analytics.log");
    std::shared_ptr<ManualClock> m_clock;
    std::shared_ptr<Clock> m_prevClock;
    LogCapture m_log;
};

TEST_F(AnalyticsTest, RecordsTheLifecycleAndEventsWithoutTheAppToken) {
    Analytics a;
    ASSERT_TRUE(a.start(m_file, {.appToken = "SeCrEt123456", .environment = "production", .verbose = true}));
    m_clock->advance(5);
    EXPECT_TRUE(a.trackEvent("room01"));
    a.onPause();
    m_clock->advance(60);
    a.onResume();

    EXPECT_EQ(contents(),
              "1700000000 start environment=production\n"
              "1700000000 resume\n"
              "1700000005 event room01\n"
              "1700000005 pause\n"
              "1700000065 resume\n");
    EXPECT_EQ(allLog().find("SeCrEt123456"), std::string::npos);
    EXPECT_NE(allLog().find("room01"), std::string::npos) << "verbose echoes the lines";

    // A restart appends: earlier lines are kept.
    a.stop();
    // The clock still stands at 1700000000 + 5 + 60, hence 1700000065 in the new start line.
    ASSERT_TRUE(a.start(m_file, {.appToken = "SeCrEt123456", .environment = "sandbox"}));
    EXPECT_NE(contents().find("1700000065 start environment=sandbox\n"), std::string::npos);
    EXPECT_EQ(contents().find("SeCrEt123456"), std::string::npos);
}

TEST_F(AnalyticsTest, RefusesMalformedTokensAndRecordsNothingBeforeStart) {
    Analytics a;
    EXPECT_FALSE(a.trackEvent("room01")) << "not started";
    const std::vector<std::pair<std::string, std::string>> badStarts = {
        {"short1234", "production"},      // 9 characters
        {"abcdefghijklm", "production"},  // 13
        {"abc def ghij", "production"},   // a blank
        {"abcdefghijkl", "staging"},      // unknown environment
    };
    for (const auto& [token, env] : badStarts) {
        SCOPED_TRACE(token + " " + env);
        EXPECT_FALSE(a.start(m_file, {.appToken = token, .environment = env}));
        EXPECT_FALSE(a.isStarted());
    }
    // Token and environment are checked before the file is opened, so a refused start does not
    // even create it.
    EXPECT_FALSE(fs::exists(m_file));
    // The fourth start had a well-formed token and failed on the environment alone; the token must
    // not show in the log even then.
    EXPECT_EQ(allLog().find("abcdefghijkl"), std::string::npos);

    ASSERT_TRUE(a.start(m_file, {.appToken = "abcdefghijkl"}));
    // Five characters, seven, six with a blank, six with a line break, and none. A line break let
    // through would split a record in two.
    for (const char* bad : {"room1", "room001", "ro om1", "room\n1", ""})
        EXPECT_FALSE(a.trackEvent(bad)) << bad;
    EXPECT_EQ(contents().find("event"), std::string::npos);
    EXPECT_EQ(allLog().find('\n' + std::string("1")), std::string::npos);
}

TEST_F(AnalyticsTest, UnwritableFileLeavesTheServiceOff) {
    Analytics a;
    EXPECT_FALSE(a.start(m_file.parent_path() / "no_such_dir" / "a.log", {.appToken = "abcdefghijkl"}));
    EXPECT_FALSE(a.isStarted());
    EXPECT_FALSE(a.trackEvent("room01"));
}

// A disk that takes only part of a line: a file-size limit a few bytes past the end cuts the
// write short (as a full disk would), and the part must not stay for the next line to join.
TEST_F(AnalyticsTest, ALineTheDiskTakesOnlyPartOfIsCutOffWhole) {
    Analytics a;
    ASSERT_TRUE(a.start(m_file, {.appToken = "abcdefghijkl"}));
    const std::string whole = contents();
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    // By default SIGXFSZ ends the process; ignored, a write past the limit fails with an error the
    // service can handle.
    const sighandler_t oldHandler = signal(SIGXFSZ, SIG_IGN);
    for (const rlim_t room : {rlim_t{5}, rlim_t{0}}) {
        SCOPED_TRACE(room);
        rlimit tight = old;
        // Only the soft limit moves, so it can be raised again afterwards. With 5 bytes of room
        // the 24-byte line is cut after 17000; with 0 nothing of it fits.
        tight.rlim_cur = whole.size() + room;
        setrlimit(RLIMIT_FSIZE, &tight);
        a.trackEvent("room01");
        setrlimit(RLIMIT_FSIZE, &old);
        EXPECT_EQ(contents(), whole);
    }
    signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(m_log.count("analytics: a line cannot be written"), 1u);
    // The failed writes left the service started, and this line begins right where the last whole
    // one ended.
    ASSERT_TRUE(a.trackEvent("room02"));
    EXPECT_EQ(contents(), whole + "1700000000 event room02\n");
}

}  // namespace
}  // namespace eng
