/*
 * Checks which addresses openUrl lets through and what it passes on, then tries the real spawner
 * by itself. The fixture puts a recording spawner in the slot, so no desktop program is started by
 * its tests. The last test uses no fixture and does start a process.
 */
#include "engine/platform/open_url.h"

#include <gtest/gtest.h>

#include "engine/base/log.h"

namespace eng {
namespace {

// Puts a recording spawner in place for the life of the test.
class OpenUrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The lambda captures this fixture, so TearDown must put the earlier spawner back before
        // the fixture is gone.
        m_prev = setUrlSpawner([this](const std::vector<std::string>& argv) {
            m_calls.push_back(argv);
            return m_spawnSucceeds;
        });
        setLogToStderr(false);
    }
    void TearDown() override {
        setUrlSpawner(m_prev);
        setLogToStderr(true);
    }

    std::vector<std::vector<std::string>> m_calls;
    // Read when the spawner is called, so a test can change it after SetUp.
    bool m_spawnSucceeds = true;
    Spawner m_prev;
};

TEST_F(OpenUrlTest, OnlyHttpAndHttpsUrlsReachTheOpener) {
    struct Case {
        const char* url;
        bool opens;
    };
    // The refused addresses include other schemes, a plain path, an option-like word, addresses
    // without a host, and ones with a blank or a line break.
    const Case cases[] = {
        {"http://127.0.0.1:8080/store/more", true},
        {"https://example.org/app?id=7#top", true},
        {"HTTPS://Example.org", true},
        {"http://user@host.example/", true},
        {"http://[::1]:8080/", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.org/", false},
        {"mailto:someone@example.org", false},
        {"/usr/bin/xterm", false},
        {"--help", false},
        {"http:/example.org", false},
        {"http://", false},
        {"http:///path", false},
        {"http://:8080/", false},
        {"https://example.org/a b", false},
        {"https://example.org/\n--version", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // Calls left from the previous address would spoil the count of exactly one.
        m_calls.clear();
        EXPECT_EQ(isOpenableUrl(c.url), c.opens);
        EXPECT_EQ(openUrl(c.url), c.opens);
        if (c.opens) {
            ASSERT_EQ(m_calls.size(), 1u);
            EXPECT_EQ(m_calls[0], (std::vector<std::string>{"xdg-open", c.url}))
                << "the URL is one argument of its own, never a shell line";
        } else {
            EXPECT_TRUE(m_calls.empty());
        }
    }
    // 19 characters of address plus 9000 make 9019, over the limit of 8192.
    EXPECT_FALSE(isOpenableUrl("http://example.org/" + std::string(9000, 'a')));
}

TEST_F(OpenUrlTest, AFailedSpawnIsReported) {
    m_spawnSucceeds = false;
    EXPECT_FALSE(openUrl("https://example.org/"));
    EXPECT_EQ(m_calls.size(), 1u);
}

TEST(SpawnDetached, StartsAProgramAndReportsOneThatDoesNotExist) {
    setLogToStderr(false);
    // true is looked up on PATH. A result of true means that the program started, not how it
    // ended.
    EXPECT_TRUE(spawnDetached({"true"}));
    EXPECT_FALSE(spawnDetached({"reefshot-no-such-program-here"}));
    // An empty vector has no program name and is turned down before anything is spawned.
    EXPECT_FALSE(spawnDetached({}));
    setLogToStderr(true);
}

}  // namespace
}  // namespace eng
