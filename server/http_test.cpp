// The HTTP endpoints of the real reefshot-server, with cpp-httplib's client.

#include <httplib.h>

#include "server/test_client.h"

namespace server {
namespace {

using testing_support::RawClient;
using testing_support::ServerProcess;

// Each test gets its own server process and its own data directory, both discarded afterwards, so
// a test may damage files or leave requests behind without affecting the next one.
class HttpTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The directory name depends only on the process id, so tests run one after another in one
        // process reuse it; leftovers must go first.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "data" / "packages");
        package.assign(200 * 1024, '\0');
        // Multiplying by 7 and keeping the low byte runs through all 256 byte values before
        // repeating (i = 37 gives 259, stored as 3). Zero bytes and bytes above 127 therefore
        // occur, and a transfer that treats the package as text would show.
        for (std::size_t i = 0; i < package.size(); ++i) package[i] = static_cast<char>(i * 7);
        // The unnamed stream closes at the end of this statement, so the package is complete on
        // disk before the server starts.
        std::ofstream(dir / "data" / "packages" / "scene5.zip", std::ios::binary) << package;
        ASSERT_TRUE(server.start()) << server.error();
        // The port is known only once the server has started, so the client cannot be built
        // earlier.
        client = std::make_unique<httplib::Client>("127.0.0.1", server.ports().http);
    }
    void TearDown() override {
        // The process must be gone before its directory is removed.
        server.stop(SIGKILL);
        std::filesystem::remove_all(dir);
    }

    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("reefshot_http_" + std::to_string(::getpid()));
    std::string package;
    // Initialised from `dir`, so it must stay declared after it.
    ServerProcess server{dir / "data"};
    std::unique_ptr<httplib::Client> client;
};

TEST_F(HttpTest, AddressReplyNamesTheListeningPorts) {
    const auto res = client->Get("/selk2/GooglePay/LoginIpAndPort.php");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->body, "127.0.0.1," + std::to_string(server.ports().hall) + "H127.0.0.1," +
                             std::to_string(server.ports().game) + "G");
}

TEST_F(HttpTest, RoomPackagesAreServedWholeAndMissingOnesAre404) {
    const auto res = client->Get("/selk2/MMpay/scene5.zip");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->body, package);

    // SetUp writes scene5.zip alone, so the other scene names have no file behind them; the
    // remaining paths try to leave the package directory, add a suffix, or name no endpoint.
    for (const char* path : {"/selk2/MMpay/scene6.zip", "/selk2/MMpay/scene3.zip", "/selk2/MMpay/scene13.zip",
                             "/selk2/MMpay/../data/reefshot.db", "/selk2/MMpay/scene5.zip.bak", "/"}) {
        const auto missing = client->Get(path);
        ASSERT_TRUE(missing) << path;
        EXPECT_EQ(missing->status, 404) << path;
    }
    EXPECT_TRUE(server.waitForLines("room package " + (dir / "data" / "packages" / "scene6.zip").string() + " is missing"));
}

TEST_F(HttpTest, OddsFilesHave69Numbers) {
    for (int tier = 0; tier < 4; ++tier) {
        const auto res = client->Get("/selk2/GooglePay/gailv" + std::to_string(tier) + "_5.1.php");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        // Every number ends with its own '%', so counting the signs counts the numbers: two lists
        // of 33 and three single values.
        EXPECT_EQ(std::count(res->body.begin(), res->body.end(), '%'), 69) << res->body;
    }
    // An operator's broken file is not handed to clients.
    std::ofstream(dir / "data" / "odds" / "gailv2_5.1.txt", std::ios::trunc) << "1%2%";
    // The file was replaced while the server was running, so a 500 here needs a check made after
    // start-up. "1%2%" holds two finished numbers, which is the count the log line reports.
    const auto broken = client->Get("/selk2/GooglePay/gailv2_5.1.php");
    ASSERT_TRUE(broken);
    EXPECT_EQ(broken->status, 500);
    EXPECT_TRUE(server.waitForLines("is unusable: only 2 of 69 numbers"));
    EXPECT_EQ(client->Get("/selk2/GooglePay/gailv4_5.1.php")->status, 404);
}

TEST_F(HttpTest, ConnectivityCheckAnswersAnyPost) {
    for (const char* path : {"/", "/anything/at/all"}) {
        const auto res = client->Post(path, "R = 10", "application/x-www-form-urlencoded");
        ASSERT_TRUE(res) << path;
        EXPECT_EQ(res->status, 200) << path;
    }
}

TEST_F(HttpTest, EachConnectionServesOneWholeRequest) {
    struct Case {
        const char* name;
        std::vector<std::string> pieces;  // sent one after the other
        const char* first;                // the start of what comes back
    };
    // The pieces split a request inside its path and inside a header name, hold back a body until
    // after the head, use chunked coding, and put two requests into one write.
    const Case cases[] = {
        {"a head in pieces", {"GET /selk2/GooglePay/Login", "IpAndPort.php HTTP/1.1\r\nHo", "st: x\r\n\r\n"}, "HTTP/1.1 200"},
        {"a client that asks to go on first",
         {"POST / HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: 2000\r\n\r\n", std::string(2000, 'R')},
         "HTTP/1.1 100 Continue\r\n\r\n"},
        {"a chunked check", {"POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n6\r\nR = 10\r\n0\r\n\r\n"}, "HTTP/1.1 200"},
        {"a second request in the same bytes",
         {"GET /selk2/GooglePay/LoginIpAndPort.php HTTP/1.1\r\n\r\nGET /selk2/MMpay/scene5.zip HTTP/1.1\r\n\r\n"},
         "HTTP/1.1 200"},
    };
    for (const Case& c : cases) {
        RawClient raw(server.ports().http, "127.0.0.1");
        for (const std::string& piece : c.pieces) {
            ASSERT_TRUE(raw.send(piece)) << c.name;
            // The pause makes it likely that the server sees the pieces as separate arrivals
            // instead of one joined read.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        const std::string reply = raw.readUntilClosed();
        // Searching backwards from position 0 can match only there, so this tests the prefix.
        EXPECT_EQ(reply.rfind(c.first, 0), 0u) << c.name << ": " << reply.substr(0, 60);
        EXPECT_NE(reply.find("Connection: close"), std::string::npos) << c.name;
        // One answer, then the connection is closed.
        EXPECT_EQ(reply.find("HTTP/1.1 200", reply.find("HTTP/1.1 200") + 1), std::string::npos) << c.name;
        EXPECT_TRUE(raw.closed) << c.name;
    }
}

}  // namespace
}  // namespace server
