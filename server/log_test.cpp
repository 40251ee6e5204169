#include "server/log.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace server {
namespace {

// A log whose reader is stalled: the pipe is not read until the lines have been made.
class StalledReader : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
        out = ::fdopen(fds[1], "w");
        ASSERT_NE(out, nullptr);
    }
    void TearDown() override {
        if (fds[0] >= 0) ::close(fds[0]);
    }
    // Everything written, once the log is gone.
    std::string readAll() {
        std::string text;
        char buf[65536];
        ssize_t n;
        while ((n = ::read(fds[0], buf, sizeof buf)) > 0) text.append(buf, size_t(n));
        return text;
    }
    static std::size_t count(const std::string& text, const std::string& what) {
        std::size_t n = 0;
        for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }
    int fds[2] = {-1, -1};
    std::FILE* out = nullptr;
};

// Far more lines than the pipe and the bound hold, made while nobody reads: the caller never
// waits for the reader, ordinary lines beyond the bound are dropped and counted, and the
// lines that must not be lost are all there, in order.
TEST_F(StalledReader, TheCallerNeverWaitsAndOnlyOrdinaryLinesAreDropped) {
    std::atomic<bool> done{false};
    std::string text;
    std::thread reader;
    std::size_t counted = 0;
    {
        Log log(out, 64 * 1024);
        log.raw("listening hall 127.0.0.1:7001");
        std::thread caller([&] {
            for (int i = 0; i < 20000; ++i) {
                log.line("game 127.0.0.2:%d connected", i);
                if (i % 5000 == 0) log.keep("held rs%d: evidence", i);
            }
            log.keep("admin 127.0.0.1:1 give x 1 0 -> ok");
            done = true;
        });
        // The caller finishes although nothing is read (a pipe holds 64 KB; the lines are 1 MB).
        for (int i = 0; i < 500 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_TRUE(done) << "the caller waited for the reader";
        reader = std::thread([&] { text = readAll(); });
        caller.join();
        log.line("game 127.0.0.2:1 closed: peer closed");
        counted = log.droppedLines();
    }  // the log writes what is waiting
    std::fclose(out);
    reader.join();

    EXPECT_EQ(text.rfind("listening hall 127.0.0.1:7001\n", 0), 0u);
    EXPECT_EQ(count(text, " held rs"), 4u);
    EXPECT_EQ(count(text, " give x 1 0 -> ok"), 1u);
    EXPECT_GE(count(text, " log lines dropped\n"), 1u);
    // Every line made is either written or counted as dropped.
    std::size_t dropped = 0;
    for (auto at = text.find(" log lines dropped"); at != std::string::npos; at = text.find(" log lines dropped", at + 1))
        dropped += std::stoul(text.substr(text.rfind(' ', at - 1) + 1));
    EXPECT_EQ(count(text, " connected\n") + count(text, " closed: peer closed\n") + dropped, 20001u);
    EXPECT_EQ(counted, dropped) << "the count the metrics show";
}

// With a reader that keeps up nothing is dropped.
TEST_F(StalledReader, AReaderThatKeepsUpGetsEveryLine) {
    std::string text;
    std::thread reader([&] { text = readAll(); });
    {
        Log log(out, 64 * 1024);
        for (int i = 0; i < 2000; ++i) {
            log.line("line %d", i);
            if (i % 100 == 0) log.flush();
        }
    }
    std::fclose(out);
    reader.join();
    EXPECT_EQ(count(text, " line "), 2000u);
    EXPECT_EQ(count(text, "dropped"), 0u);
}

}  // namespace
}  // namespace server
