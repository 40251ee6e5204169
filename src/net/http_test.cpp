// HTTP requests against a local server on loopback.

#include <httplib.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "engine/base/log.h"
#include "engine/platform/blocking_wait.h"
#include "engine/resource/resource_test_support.h"
#include "net/connectivity.h"
#include "net/http_client.h"
#include "net/odds_file.h"
#include "net/room_package.h"
#include "net/server_addresses.h"

namespace net {
namespace {

namespace fs = std::filesystem;

// Runs the client's HTTP code against a real httplib server on a free loopback port, with every
// test getting its own server, settings and temporary directory. A test registers handlers for the
// paths it needs, calls the client function synchronously on its own thread, then checks the
// returned values, the files left in the directory and at times the log. Handlers run on the
// server's threads, so counters and flags used on both sides are atomic. A path without a handler
// answers 404, which several tests use as their failure case. The settings must point at the bound
// port before a request is made.
class HttpTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::setLogToStderr(false);
        // Binding comes before the thread starts, so the port is already known when the settings
        // are built from it.
        port = server.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port, 0);
        // listen_after_bind() blocks until stop(), hence a thread of its own; the test's thread
        // stays free to act as the client.
        thread = std::thread([this] { server.listen_after_bind(); });
        // stop() is ignored until the accept loop runs.
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        settings.serverHost = "127.0.0.1:" + std::to_string(port);
        settings.connectivityCheckUrl = "http://127.0.0.1:" + std::to_string(port) + "/check";
        settings.httpRequestTimeoutS = 5;
    }
    void TearDown() override {
        // stop() has to come before join(): it is what makes listen_after_bind() return, and a
        // join without it would wait forever.
        server.stop();
        thread.join();
        eng::setLogToStderr(true);
    }

    // Binary mode keeps package bytes exact. A file that can't be opened reads as an empty string,
    // so a comparison with expected content fails instead of throwing.
    static std::string readFile(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void writeFile(const fs::path& p, const std::string& content) {
        std::ofstream(p, std::ios::binary) << content;
    }
    // Every file left in the writable directory.
    std::vector<std::string> files() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
        // directory_iterator gives no particular order; sorting lets tests compare the result with
        // a fixed list.
        std::sort(out.begin(), out.end());
        return out;
    }

    httplib::Server server;
    std::thread thread;
    int port = 0;
    NetSettings settings;
    eng::TempDir temp;
    // Initialised from `temp`, so it must stay declared after it.
    fs::path dir{temp.path()};
    // Raised on the server's threads and read by the test's thread.
    std::atomic<int> hits{0};
};

TEST_F(HttpTest, TheAddressAnswerSetsTheFourValues) {
    server.Get("/selk2/GooglePay/LoginIpAndPort.php", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("1.2.3.4,8001H5.6.7.8,8100G", "text/plain");
    });
    ServerAddresses a;
    ASSERT_TRUE(requestServerAddresses(settings, a));
    EXPECT_EQ(a.hallIp, "1.2.3.4");
    EXPECT_EQ(a.hallPort, 8001);
    EXPECT_EQ(a.gameIp, "5.6.7.8");
    EXPECT_EQ(a.gamePort, 8100);
}

TEST_F(HttpTest, AnAddressAnswerWithoutHStillCompletesButLeavesThePorts) {
    server.Get("/selk2/GooglePay/LoginIpAndPort.php", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("1.2.3.4,8001", "text/plain");
    });
    // Recognisable ports, so that an overwrite with zero or with the 8001 in the answer would
    // show.
    ServerAddresses a{"", 1111, "", 2222};
    ASSERT_TRUE(requestServerAddresses(settings, a));  // the start-up screen goes on
    EXPECT_EQ(a.hallPort, 1111);
    EXPECT_EQ(a.gamePort, 2222);
}

TEST_F(HttpTest, TheAddressRequestFollowsRedirects) {
    // HttpRequest leaves redirects off by default, so this test passes only while the address
    // request turns them on.
    server.Get("/selk2/GooglePay/LoginIpAndPort.php", [](const httplib::Request&, httplib::Response& res) {
        res.set_redirect("/elsewhere");
    });
    server.Get("/elsewhere", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("1.2.3.4,8001H5.6.7.8,8100G", "text/plain");
    });
    ServerAddresses a;
    ASSERT_TRUE(requestServerAddresses(settings, a));
    EXPECT_EQ(a.gamePort, 8100);
}

// A server that redirects back to itself once made a client ask it without end.
TEST_F(HttpTest, RedirectsAreFewAndOnlyToTheWeb) {
    const struct {
        const char* what;
        const char* to;
        // Upper bound on requests reaching the handler. The loop may take the first request plus
        // kMaxRedirects more, 1 + 5 = 6; a redirect to another scheme must stop after the first.
        int allowedHits;
    } cases[] = {
        {"a loop back to the address page", "/selk2/GooglePay/LoginIpAndPort.php", 1 + static_cast<int>(kMaxRedirects)},
        {"a file on this machine", "file:///etc/passwd", 1},
        {"another scheme", "ftp://127.0.0.1/x", 1},
    };
    std::string to;  // read by the server's thread only while a request is served
    server.Get("/selk2/GooglePay/LoginIpAndPort.php", [this, &to](const httplib::Request&, httplib::Response& res) {
        ++hits;
        res.set_redirect(to);
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        hits = 0;
        to = c.to;
        ServerAddresses a;
        EXPECT_FALSE(requestServerAddresses(settings, a));
        // The server's count shows what the return value can't: whether the client stopped early
        // or kept asking before it failed.
        EXPECT_LE(hits, c.allowedHits);
        // Without at least one hit, a request that never reached the redirect would pass as a
        // refusal.
        EXPECT_GE(hits, 1);
    }
}

TEST_F(HttpTest, AnEndlessAddressAnswerIsCutOff) {
    server.Get("/selk2/GooglePay/LoginIpAndPort.php", [](const httplib::Request&, httplib::Response& res) {
        // Announces 512 MiB and feeds it in 4096-byte pieces of digits, with no comma or H that
        // would end an address.
        res.set_content_provider(512u << 20, "text/plain", [](size_t, size_t, httplib::DataSink& sink) {
            static const std::string digits(4096, '7');
            return sink.write(digits.data(), digits.size());
        });
    });
    ServerAddresses a;
    const auto begun = std::chrono::steady_clock::now();
    EXPECT_FALSE(requestServerAddresses(settings, a));
    // The bound lies below the 5 s request time-out set in SetUp, so waiting for that time-out is
    // not enough to pass; the answer has to be cut for its size.
    EXPECT_LT(std::chrono::steady_clock::now() - begun, std::chrono::seconds(4));
    EXPECT_FALSE(unusableAddresses(a).empty());
}

TEST_F(HttpTest, AFailedAddressRequestReportsFailure) {
    ServerAddresses a;
    EXPECT_FALSE(requestServerAddresses(settings, a));  // 404: no such endpoint here
    NetSettings nowhere = settings;
    nowhere.serverHost = "127.0.0.1:1";
    EXPECT_FALSE(requestServerAddresses(nowhere, a));
}

TEST_F(HttpTest, AFailedDownloadLeavesNoHalfPackageAndTheNextOneReplacesTheOld) {
    // Owned by the handler: the server's thread may still be inside its last send when the
    // client already has every byte and the test ends.
    struct Served {
        const std::string package = std::string(4000, 'Z');
        // Switched by the test's thread between two downloads while the server's thread reads it.
        std::atomic<bool> breakOff{true};
    };
    auto served = std::make_shared<Served>();
    const std::string& package = served->package;
    // The shared_ptr is captured by value, here and again in the provider, so each closure keeps
    // the package alive by itself.
    server.Get("/selk2/MMpay/scene5.zip", [served](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(served->package.size(), "application/zip",
                                 [served](size_t offset, size_t, httplib::DataSink& sink) {
                                     const std::string& p = served->package;
                                     // The full 4000 bytes are announced. While breakOff is set,
                                     // the first call at offset 0 sends 2000 bytes and the next,
                                     // at offset 2000, returns false, which drops the connection
                                     // halfway. Otherwise one call sends all 4000.
                                     if (served->breakOff && offset >= p.size() / 2) return false;
                                     const size_t n = served->breakOff ? p.size() / 2 : p.size();
                                     sink.write(p.data() + offset, n - offset);
                                     return true;
                                 });
    });
    const fs::path target = dir / "scene5.zip";
    // Longer than the new package on purpose: writing 4000 bytes over it without truncating would
    // leave 5000 old ones at the end.
    writeFile(target, std::string(9000, 'o'));  // an older, longer package

    EXPECT_FALSE(downloadRoomPackage(settings, 5, dir.string()));
    EXPECT_EQ(readFile(target), std::string(9000, 'o'));
    // The listing also catches a partial or temporary file left beside the target.
    EXPECT_EQ(files(), std::vector<std::string>{"scene5.zip"});

    served->breakOff = false;
    ASSERT_TRUE(downloadRoomPackage(settings, 5, dir.string()));
    EXPECT_EQ(readFile(target), package);  // replaced from its start, nothing of the old left
    EXPECT_EQ(files(), std::vector<std::string>{"scene5.zip"});
}

TEST_F(HttpTest, AMissingPackageIsAFailureAndWritesNothing) {
    EXPECT_FALSE(downloadRoomPackage(settings, 7, dir.string()));  // 404
    EXPECT_TRUE(files().empty());
}

TEST_F(HttpTest, RoomsWithoutAPackageFailWithoutTraffic) {
    // Runs before routing, so it counts requests for any path, including those without a handler.
    // Unhandled lets the request continue as usual.
    server.set_pre_routing_handler([&](const httplib::Request&, httplib::Response&) {
        ++hits;
        return httplib::Server::HandlerResponse::Unhandled;
    });
    for (int room : {3, 13, 0, -1}) EXPECT_FALSE(downloadRoomPackage(settings, room, dir.string())) << room;
    OddsFile odds;
    EXPECT_EQ(requestOddsFile(settings, 4, odds), OddsRequest::Failed);
    EXPECT_EQ(hits, 0);
    EXPECT_TRUE(files().empty());
}

TEST_F(HttpTest, AStalledDownloadIsCutOff) {
    server.Get("/selk2/MMpay/scene4.zip", [](const httplib::Request&, httplib::Response& res) {
        // One byte every 50 ms is about 20 bytes a second; the announced 100000 bytes would take
        // over 80 minutes.
        res.set_content_provider(100000, "application/zip",
                                 [](size_t, size_t, httplib::DataSink& sink) {
                                     // A trickle far below the limit, until the client hangs up.
                                     std::this_thread::sleep_for(std::chrono::milliseconds(50));
                                     // Returns false once the client has hung up, which ends the
                                     // provider; otherwise the server's thread would stay busy and
                                     // hold up TearDown.
                                     return sink.write("x", 1);
                                 });
    });
    // Shortens the wait that the low-speed rule allows, so the test ends soon after a second of
    // trickling.
    settings.downloadLowSpeedTimeS = 1;
    EXPECT_FALSE(downloadRoomPackage(settings, 4, dir.string()));
    EXPECT_TRUE(files().empty());
}

// A package that moves fast enough for the low-speed rule but never ends, and one far past
// the size cap: both are given up in bounded time and leave nothing behind.
TEST_F(HttpTest, ADownloadPastItsTimeOrSizeIsGivenUp) {
    server.Get("/selk2/MMpay/scene4.zip", [](const httplib::Request&, httplib::Response& res) {
        // The shift is done in size_t because 4 << 30 doesn't fit in an int.
        res.set_content_provider(size_t{4} << 30, "application/zip", [](size_t, size_t, httplib::DataSink& sink) {
            static const std::string chunk(4096, 'z');
            std::this_thread::sleep_for(std::chrono::milliseconds(20));  // about 200 KiB/s
            return sink.write(chunk.data(), chunk.size());
        });
    });
    const struct {
        const char* what;
        long timeoutS;
        // The "too large" case caps the package at 65536 bytes, sixteen chunks or about 0.3 s of
        // sending. Its 30 s time-out lies far beyond the 5 s allowed below, so only the size can
        // end it in time.
        long long maxBytes;
    } cases[] = {{"endless", 1, 0}, {"too large", 30, 64 * 1024}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        settings.downloadTimeoutS = c.timeoutS;
        settings.downloadMaxBytes = c.maxBytes;
        const auto begun = std::chrono::steady_clock::now();
        EXPECT_FALSE(downloadRoomPackage(settings, 4, dir.string()));
        EXPECT_LT(std::chrono::steady_clock::now() - begun, std::chrono::seconds(5));
        EXPECT_TRUE(files().empty());
    }
}

TEST_F(HttpTest, WhileTheServerThinksTheRequestKeepsCallingTheWaitHook) {
    // The server answers once the client's hook has run often during its silence, or after
    // 3 s: a request that slept through the silence (libcurl alone wakes about once a second)
    // comes back with too few calls.
    constexpr int kCallsWanted = 60;
    // Limits the count to the server's silence; hook calls while connecting or receiving the
    // answer prove nothing here.
    std::atomic<bool> thinking{false};
    std::atomic<int> callsWhileThinking{0};
    server.Get("/slow", [&](const httplib::Request&, httplib::Response& res) {
        thinking = true;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        // Sixty calls within 3 s need one about every 50 ms. The handler stops waiting as soon as
        // they are reached, so a passing run is short, and the 3 s stay below the 5 s request
        // time-out.
        while (callsWhileThinking < kCallsWanted && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        thinking = false;
        res.set_content("done", "text/plain");
    });
    // Installed for the rest of the test; performHttp calls it from the client's thread through
    // libcurl's progress callback and whileBlocked().
    eng::BlockingWait::Scope hook([&] {
        if (thinking) ++callsWhileThinking;
    });
    std::string body, error;
    const bool ok = performHttp(smallRequest(settings, serverUrl(settings, "/slow")),
                                [&](const char* data, size_t size) {
                                    body.append(data, size);
                                    return true;
                                },
                                &error);
    ASSERT_TRUE(ok) << error;
    EXPECT_EQ(body, "done");
    EXPECT_GE(callsWhileThinking, kCallsWanted);
}

TEST_F(HttpTest, AWaitHookDoesNotChangeWhatARequestReturns) {
    server.Get("/missing", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
    int calls = 0;
    eng::BlockingWait::Scope hook([&] { ++calls; });
    std::string error;
    EXPECT_FALSE(performHttp(smallRequest(settings, serverUrl(settings, "/missing")),
                             [](const char*, size_t) { return true; }, &error));
    // failOnHttpError is on by default, so libcurl fails the transfer and its error text carries
    // the status.
    EXPECT_NE(error.find("404"), std::string::npos) << error;
    // A refused connection fails at once, hook or not.
    settings.serverHost = "127.0.0.1:1";
    EXPECT_FALSE(performHttp(smallRequest(settings, serverUrl(settings, "/x")),
                             [](const char*, size_t) { return true; }, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_GT(calls, 0);
}

// Builds `count` numbers, each closed by "%": "0.5%1.5%2.5%" for 3. The fraction repeats every ten
// entries, and index 68, the last of a full 69, is "30".
std::string oddsText(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += (i == 68 ? "30" : std::to_string(i % 10) + ".5") + "%";
    return text;
}

TEST_F(HttpTest, TheOddsFileOfATier) {
    std::string body = oddsText(69);
    // `body` is captured by reference and read when a request arrives, so assigning it later
    // changes the next answer without a new handler.
    server.Get("/selk2/GooglePay/gailv2_5.1.php", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(body, "text/plain");
    });
    OddsFile odds;
    ASSERT_EQ(requestOddsFile(settings, 2, odds), OddsRequest::Loaded);
    EXPECT_EQ(odds.shijian, 30);
    // Index 67 holds 7.5, since 67 % 10 = 7; the 30 checked above stands at index 68.
    EXPECT_FLOAT_EQ(odds.jiaGailv, 7.5f);

    body = oddsText(50);
    OddsFile kept = odds;
    // Differs from the 30 of a complete file, so a partial update or a reset would both show.
    kept.shijian = 99;
    EXPECT_EQ(requestOddsFile(settings, 2, kept), OddsRequest::Incomplete);
    EXPECT_EQ(kept.shijian, 99);

    EXPECT_EQ(requestOddsFile(settings, 1, kept), OddsRequest::Failed);  // 404
    EXPECT_EQ(kept.shijian, 99);
}

// A bad file changes nothing the match plays with, and says why in the log.
TEST_F(HttpTest, ABadOddsFileKeepsTheOddsItHadWithALogLine) {
    const std::string good = oddsText(69);
    // Copies the good text with one number exchanged, cutting at each "%". replaced(4, "100.5")
    // begins "0.5%1.5%2.5%3.5%100.5%5.5%". `good` has exactly 69 signs, so find() succeeds on
    // every round.
    auto replaced = [&](int index, const std::string& number) {
        std::string text;
        size_t at = 0;
        for (int i = 0; i < 69; ++i) {
            const size_t end = good.find('%', at);
            text += (i == index ? number : good.substr(at, end - at)) + "%";
            at = end + 1;
        }
        return text;
    };
    const struct {
        const char* what;
        std::string body;
        OddsRequest result;
        // A fragment the log line must contain. Positions are counted within their list: index 40
        // is reported as kind 7 of the second list, which therefore starts at index 33.
        const char* says;
    } cases[] = {
        {"empty", "", OddsRequest::Incomplete, "fewer than 69"},
        {"truncated", good.substr(0, good.size() / 2), OddsRequest::Incomplete, "fewer than 69"},
        {"a kind above 100 %", replaced(4, "100.5"), OddsRequest::Refused, "kind 4 of the first list"},
        {"a kind below 0 %", replaced(40, "-3"), OddsRequest::Refused, "kind 7 of the second list"},
        {"the bonus roll above 100 %", replaced(67, "250"), OddsRequest::Refused, "the bonus roll is 250"},
        {"a kind that is not a number", replaced(2, "nan"), OddsRequest::Refused, "kind 2 of the first list"},
        {"more kinds than the table", good + "1.5%2.5%", OddsRequest::Refused, "2 numbers beyond the 69"},
    };
    std::string body;
    server.Get("/selk2/GooglePay/gailv3_5.1.php", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(body, "text/plain");
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        body = c.body;
        OddsFile kept;
        // Neither value occurs in the good file at these places (7.5 and 30), so taking over even
        // part of a refused file would be noticed.
        kept.jiaGailv = 20;
        kept.shijian = 150;
        // Created anew for each case, so the line count below covers this request alone.
        eng::LogCapture log;
        EXPECT_EQ(requestOddsFile(settings, 3, kept), c.result);
        EXPECT_FLOAT_EQ(kept.jiaGailv, 20);
        EXPECT_EQ(kept.shijian, 150);
        // Fatal on purpose: the next check reads lines()[0], which must exist.
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find(c.says), std::string::npos) << log.lines()[0];
    }
    // The limits themselves are percentages.
    body = replaced(1, "100");
    OddsFile edges;
    EXPECT_EQ(requestOddsFile(settings, 3, edges), OddsRequest::Loaded);
    // Exactly 100 is accepted, while 100.5 in the cases above is refused: the upper limit is
    // inclusive.
    EXPECT_FLOAT_EQ(edges.jian[1], 100.0f);
}

TEST_F(HttpTest, TheConnectivityCheckPostsAndAcceptsAnyReply) {
    std::string body;
    server.Post("/check", [&](const httplib::Request& req, httplib::Response& res) {
        body = req.body;
        // A 500 would fail a request with the default failOnHttpError; the check has to count it
        // as connected, because any reply proves the network works.
        res.status = 500;
    });
    EXPECT_TRUE(checkConnectivity(settings));
    EXPECT_EQ(body, "R = 10");
    // Nothing is expected to listen on port 1, so the connection is refused and no reply comes,
    // which is what the check reports as offline.
    settings.connectivityCheckUrl = "http://127.0.0.1:1/";
    EXPECT_FALSE(checkConnectivity(settings));
}

}  // namespace
}  // namespace net
