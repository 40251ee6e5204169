// The real reefshot-server attacked over loopback, as a hostile client would: oversized and
// slow HTTP requests, floods of idle connections, password work nobody waits for, and
// passwords typed into name fields. Each case holds the server to its limits and checks
// that a good client is still served. Attackers are told apart by their loopback address
// (127.0.0.2 and up); every flood is bounded in count and time.

#include <httplib.h>
#include <sys/resource.h>

#include "server/protocol.h"
#include "server/test_client.h"

namespace server {
namespace {

using namespace std::chrono_literals;
using testing_support::kFastPasswordSettings;
using testing_support::ServerProcess;
using testing_support::RawClient;
using testing_support::TestClient;

std::string attacker(int n) {
    return "127.0.0." + std::to_string(2 + n);
}

class AttackTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        server.stop(SIGKILL);
        std::filesystem::remove_all(dir);
    }
    void start(const std::string& settings = "") {
        ASSERT_TRUE(server.start({}, std::string(kFastPasswordSettings) + settings)) << server.error();
    }
    int hall() const { return server.ports().hall; }
    int game() const { return server.ports().game; }
    int http() const { return server.ports().http; }

    // The address endpoint, as the game asks for it, within a few seconds.
    bool addressesServed() {
        httplib::Client c("127.0.0.1", http());
        c.set_connection_timeout(3, 0);
        c.set_read_timeout(3, 0);
        const auto res = c.Get("/selk2/GooglePay/LoginIpAndPort.php");
        return res && res->status == 200 && res->body.find("H127.0.0.1,") != std::string::npos;
    }

    // A new account from `from`: its name, or empty when none came.
    static std::string newAccount(TestClient& hall, int timeoutMs = 5000) {
        hall.send(hall::NewAccount, {1});
        const auto made = hall.receive(timeoutMs);
        if (!made || made->type != hall::AccountMade) return {};
        PayloadReader r(made->payload);
        return r.text(30);
    }

    // A new account, logged in on the same connection: true when the login was answered.
    static bool logIn(TestClient& hall) {
        hall.send(hall::NewAccount, {1});
        const auto made = hall.receive(5000);
        if (!made || made->type != hall::AccountMade) return false;
        PayloadReader r(made->payload);
        const std::string name = r.text(30), password = r.text(60);
        PayloadWriter w(90);
        w.text(name, 30).text(password, 60);
        hall.send(hall::Login, w.bytes());
        const auto reply = hall.receive(5000);
        return reply && reply->type == hall::LoginReply;
    }

    bool noLineHas(const std::string& text) const { return server.linesWith(text).empty(); }

    std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("reefshot_attack_" + std::to_string(::getpid()) + "_" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    ServerProcess server{dir / "data"};
};

TEST_F(AttackTest, HttpBodiesAndHeadsBeyondTheLimitsAreCutOff) {
    start();
    struct Case {
        const char* name;
        std::string head;
        std::string stream;  // sent over and over until the server answers
        const char* status;
    };
    const std::string chunk = "10000\r\n" + std::string(0x10000, 'a') + "\r\n";
    std::string headers;
    for (int i = 0; headers.size() < 0x10000; ++i) headers += "X-Flood-" + std::to_string(i) + ": y\r\n";
    const Case cases[] = {
        {"chunked post of 256 MB", "POST /anything HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n", chunk,
         "HTTP/1.1 413"},
        {"chunked body on a file route", "GET /selk2/MMpay/scene5.zip HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n",
         chunk, "HTTP/1.1 413"},
        {"announced body of 256 MB", "POST / HTTP/1.1\r\nContent-Length: 268435456\r\n\r\n", std::string(0x10000, 'a'),
         "HTTP/1.1 413"},
        {"a million headers", "GET /selk2/GooglePay/LoginIpAndPort.php HTTP/1.1\r\n", headers, "HTTP/1.1 431"},
    };
    constexpr std::size_t kGiveUpAfter = 64 << 20;
    for (const Case& c : cases) {
        RawClient raw(http(), attacker(0));
        ASSERT_TRUE(raw.connected) << c.name;
        ASSERT_TRUE(raw.send(c.head)) << c.name;
        std::size_t sent = 0;
        while (sent < kGiveUpAfter && !raw.answered() && raw.send(c.stream)) sent += c.stream.size();
        const std::string reply = raw.readUntilClosed();
        EXPECT_EQ(reply.substr(0, 12), c.status) << c.name << ": " << reply.substr(0, 80);
        EXPECT_TRUE(raw.closed) << c.name;
        // Answered after the limit, not after the whole flood; what was sent after it was
        // read and dropped.
        EXPECT_LT(sent, std::size_t(4 << 20)) << c.name;
    }
    EXPECT_TRUE(server.waitForLines(" answered 413: ", 3));
    EXPECT_TRUE(server.waitForLines(" answered 431: request head longer than"));
    EXPECT_TRUE(addressesServed());
}

TEST_F(AttackTest, SlowHttpClientsHoldNoThreadAndAreTimedOut) {
    start("http.request_timeout = 2\n");
    std::vector<std::unique_ptr<RawClient>> slow;
    for (int i = 0; i < 64; ++i) {
        slow.push_back(std::make_unique<RawClient>(http(), attacker(i)));
        ASSERT_TRUE(slow.back()->connected);
        // Half never finish their head, half never finish their body.
        ASSERT_TRUE(slow.back()->send(i % 2 ? "GET /selk2/GooglePay/LoginIpAndPort.php HTTP/1.1\r\nHost: 127"
                                            : "POST / HTTP/1.1\r\nContent-Length: 100\r\n\r\n0123456789"));
    }
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(addressesServed()) << "request " << i;
    // Their time runs out.
    for (auto& s : slow) EXPECT_EQ(s->readUntilClosed(5000).substr(0, 12), "HTTP/1.1 408");
    EXPECT_TRUE(server.waitForLines(" answered 408: no whole request within 2.0 s", 64));
}

TEST_F(AttackTest, ClientsThatReadPackagesSlowlyDoNotHoldUpTheSmallAnswers) {
    std::filesystem::create_directories(dir / "data" / "packages");
    std::ofstream(dir / "data" / "packages" / "scene5.zip", std::ios::binary) << std::string(16 << 20, 'z');
    start("http.threads = 2\n");
    std::vector<std::unique_ptr<RawClient>> readers;
    for (int i = 0; i < 4; ++i) {
        readers.push_back(std::make_unique<RawClient>(http(), attacker(i), 4096));
        ASSERT_TRUE(readers.back()->send("GET /selk2/MMpay/scene5.zip HTTP/1.1\r\n\r\n"));
    }
    std::this_thread::sleep_for(300ms);  // both package threads are stuck on readers that never read
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(addressesServed()) << "request " << i;
    httplib::Client c("127.0.0.1", http());
    c.set_read_timeout(3, 0);
    const auto odds = c.Get("/selk2/GooglePay/gailv1_5.1.php");
    ASSERT_TRUE(odds);
    EXPECT_EQ(odds->status, 200);
    const auto check = c.Post("/", "R = 10", "text/plain");
    ASSERT_TRUE(check);
    EXPECT_EQ(check->status, 200);
}

TEST_F(AttackTest, HttpConnectionsArePerAddressAndTheQuietestMakesRoom) {
    start("http.connections = 3\nconnections_per_address = 2\n");
    std::vector<std::unique_ptr<RawClient>> idle;
    for (int i = 0; i < 3; ++i) {
        idle.push_back(std::make_unique<RawClient>(http(), attacker(i)));
        std::this_thread::sleep_for(100ms);  // let each in before the next, in order
    }
    RawClient newcomer(http(), attacker(3));
    EXPECT_EQ(idle[0]->readUntilClosed(2000), "") << "the quietest makes room";
    EXPECT_TRUE(idle[0]->closed);
    EXPECT_FALSE(idle[1]->answered(200));
    RawClient second(http(), attacker(3));
    RawClient third(http(), attacker(3));
    third.readUntilClosed(2000);
    EXPECT_TRUE(third.closed) << "a third connection of one address";
    EXPECT_TRUE(server.waitForLines("refused: more than 2 connections from " + attacker(3)));
    EXPECT_TRUE(addressesServed());
}

TEST_F(AttackTest, IdleConnectionsCannotKeepAPlayerOut) {
    rlimit lim{};
    getrlimit(RLIMIT_NOFILE, &lim);
    lim.rlim_cur = lim.rlim_max;
    setrlimit(RLIMIT_NOFILE, &lim);
    constexpr int kCap = 50;
    constexpr int kFlood = 1500;
    ASSERT_GT(lim.rlim_cur, rlim_t(kFlood + 200));
    start("unauthenticated_connections = " + std::to_string(kCap) + "\nconnections_per_address = 30\n");

    // A player logs in first: logged in, it is never made to room.
    TestClient player(hall(), "127.0.0.1");
    ASSERT_TRUE(logIn(player));

    // The quietest goes first: one that spoke is spared.
    std::vector<std::unique_ptr<TestClient>> flood;
    for (int i = 0; i < kCap; ++i) {
        flood.push_back(std::make_unique<TestClient>(game(), attacker(i % 60).c_str()));
        if (i < 2) std::this_thread::sleep_for(100ms);  // the first two in, in order
    }
    flood[0]->send(game::KeepAlive, {0});
    std::this_thread::sleep_for(100ms);
    flood.push_back(std::make_unique<TestClient>(game(), attacker(0).c_str()));
    EXPECT_TRUE(flood[1]->closedByPeer(3000));
    EXPECT_FALSE(flood[0]->closedByPeer(100));

    // A flood many times the limit: one makes room for each.
    for (int i = kCap + 1; i < kFlood; ++i)
        flood.push_back(std::make_unique<TestClient>(game(), attacker(i % 60).c_str()));
    EXPECT_TRUE(server.waitForLines("connections without a login, to make room", kFlood - kCap, 10s));

    // One address gets its share and no more.
    std::vector<std::unique_ptr<TestClient>> greedy;
    for (int i = 0; i < 31; ++i) greedy.push_back(std::make_unique<TestClient>(game(), attacker(70).c_str()));
    EXPECT_TRUE(greedy.back()->closedByPeer(3000));
    EXPECT_TRUE(server.waitForLines("refused: more than 30 connections from " + attacker(70)));

    // The player is still served, and a newcomer gets in and gets an account.
    player.send(hall::NewAccount, {1});
    EXPECT_TRUE(player.receive(3000));
    TestClient newcomer(hall(), "127.0.0.1");
    EXPECT_FALSE(newAccount(newcomer).empty());
}

TEST_F(AttackTest, PasswordWorkIsRationedAndDroppedWhenThePeerHasGone) {
    // A real hash cost, one thread: the queue matters.
    start("password.memory_kib = 32768\nhash_threads = 1\npassword.per_address = 2\n");
    {
        std::vector<std::unique_ptr<TestClient>> leavers;
        for (int i = 0; i < 10; ++i) {
            leavers.push_back(std::make_unique<TestClient>(hall(), attacker(i).c_str()));
            leavers.back()->send(hall::NewAccount, {1});
        }
    }  // all hang up at once
    EXPECT_TRUE(server.waitForLines("closed: peer closed while its request was in progress", 10));

    // One address may not queue more than its share, on any number of connections.
    std::vector<std::unique_ptr<TestClient>> greedy;
    for (int i = 0; i < 5; ++i) {
        greedy.push_back(std::make_unique<TestClient>(hall(), attacker(20).c_str()));
        greedy.back()->send(hall::NewAccount, {1});
    }
    EXPECT_TRUE(server.waitForLines("closed: new account: password work refused: 2 hashes of " + attacker(20), 3));

    TestClient good(hall(), attacker(21).c_str());
    EXPECT_FALSE(newAccount(good).empty());
}

// Logged-in connections count under caps of their own: one account logged in on many hall
// connections from many addresses cannot take the descriptors a new player needs, under a
// low descriptor limit, and one address keeps at most its share of players.
TEST_F(AttackTest, LoggedInFloodsCannotUseUpTheDescriptors) {
    rlimit lim{};
    getrlimit(RLIMIT_NOFILE, &lim);
    lim.rlim_cur = lim.rlim_max;
    setrlimit(RLIMIT_NOFILE, &lim);
    constexpr int kAddresses = 20, kPerAddress = 24, kLimit = 400;
    ASSERT_GT(lim.rlim_cur, rlim_t(kAddresses * kPerAddress + 200));
    start("logged_in_per_address = 20\nunauthenticated_connections = 64\nhttp.connections = 16\n");
    const rlimit low{kLimit, kLimit};
    ASSERT_EQ(prlimit(server.pid(), RLIMIT_NOFILE, &low, nullptr), 0);

    TestClient maker(hall(), attacker(0).c_str());
    maker.send(hall::NewAccount, {1});
    const auto made = maker.receive(5000);
    ASSERT_TRUE(made && made->type == hall::AccountMade);
    PayloadReader r(made->payload);
    const std::string name = r.text(30), password = r.text(60);
    PayloadWriter login(90);
    login.text(name, 30).text(password, 60);

    // One address keeps at most its share of logged-in connections.
    std::vector<std::unique_ptr<TestClient>> flood;
    for (int i = 0; i < 25; ++i) {
        flood.push_back(std::make_unique<TestClient>(hall(), attacker(kAddresses).c_str()));
        flood.back()->send(hall::Login, login.bytes());
    }
    EXPECT_TRUE(server.waitForLines("of 20 logged-in connections from " + attacker(kAddresses) + ", to make room", 5));

    // Many addresses: the quietest logged-in connections make room for new logins.
    for (int i = 0; i < kAddresses * kPerAddress; ++i) {
        flood.push_back(std::make_unique<TestClient>(hall(), attacker(i % kAddresses).c_str()));
        flood.back()->send(hall::Login, login.bytes());
        if (i % 50 == 49) std::this_thread::sleep_for(50ms);  // let the logins land
    }
    EXPECT_TRUE(server.waitForLines("to keep descriptors for new logins", 1, 10s));

    // A good player connects, gets an account and logs in.
    TestClient good(hall(), "127.0.0.1");
    EXPECT_TRUE(logIn(good));
    EXPECT_TRUE(noLineHas("accept error"));
}

// A reader of the server's output that stops reading holds up nothing: log lines go
// through a bounded queue written off the event loop, those that do not fit are dropped
// and counted, and a good player is served while nobody reads.
TEST_F(AttackTest, AStalledLogReaderDoesNotHoldUpThePlayers) {
    start();
    server.pauseReading(true);
    // Attackers fill the output: connections that come and go, two lines each, far more
    // than the pipe and the queue hold.
    for (int i = 0; i < 12000; ++i) TestClient(hall(), attacker(i % 50).c_str());
    TestClient good(hall(), "127.0.0.1");
    EXPECT_FALSE(newAccount(good, 3000).empty()) << "served while nobody reads the log";
    server.pauseReading(false);
    EXPECT_TRUE(server.waitForLines(" log lines dropped", 1, 10s));

    // The operator sees the count in the metrics (the snapshot comes once a second).
    httplib::Client metrics("127.0.0.1", server.ports().metrics);
    const httplib::Headers auth{{"Authorization", "Bearer " + server.metricsToken()}};
    double dropped = 0;
    for (int i = 0; i < 30 && dropped < 1; ++i) {
        if (i) std::this_thread::sleep_for(100ms);
        if (const auto r = metrics.Get("/metrics", auth)) {
            const auto at = r->body.find("\nreefshot_log_lines_dropped_total ");
            if (at != std::string::npos) dropped = std::atof(r->body.c_str() + at + 34);
        }
    }
    EXPECT_GE(dropped, 1);
}

// Requests beyond the password queue are never left unanswered: their connections are
// closed at once, and a good player who connects again, as the game does, gets its account
// once the queue has room.
TEST_F(AttackTest, RequestsBeyondThePasswordQueueAreClosedAtOnce) {
    start("password.memory_kib = 32768\nhash_threads = 1\npassword.queue = 8\npassword.per_address = 2\n");
    std::vector<std::unique_ptr<TestClient>> flood;
    for (int i = 0; i < 40; ++i) {
        flood.push_back(std::make_unique<TestClient>(hall(), attacker(i / 2).c_str()));
        flood.back()->send(hall::NewAccount, {1});
    }
    EXPECT_TRUE(server.waitForLines("closed: new account: password work refused", 25, 10s));

    // The good player: each try is answered with an account or closed, never left waiting.
    std::string name;
    int tries = 0;
    for (; name.empty() && tries < 50; ++tries) {
        TestClient good(hall(), "127.0.0.1");
        good.send(hall::NewAccount, {1});
        const auto reply = good.receive(3000);
        if (reply && reply->type == hall::AccountMade) {
            PayloadReader r(reply->payload);
            name = r.text(30);
        } else {
            ASSERT_TRUE(good.closedByPeer(100)) << "try " << tries << " neither answered nor closed";
            std::this_thread::sleep_for(100ms);
        }
    }
    EXPECT_FALSE(name.empty()) << "after " << tries << " tries";
}

TEST_F(AttackTest, ANameThatIsAPasswordNeverReachesTheLog) {
    start();
    const std::string typed = "Tr0ub4dor-and-3";
    TestClient hallClient(hall());
    PayloadWriter h(90);
    h.text(typed, 30).text("whatever", 60);
    hallClient.send(hall::Login, h.bytes());
    TestClient gameClient(game());
    PayloadWriter g(91);
    g.u8(1).text(typed, 30).text("whatever", 60);
    gameClient.send(game::Login, g.bytes());
    PayloadWriter p(72);
    p.text(typed, 20).text("Nemo", 30);
    hallClient.send(hall::Profile, p.bytes());

    EXPECT_TRUE(server.waitForLines("refused: login to unknown account (name tag ", 2));
    EXPECT_TRUE(server.waitForLines("refused: profile for an account (name tag "));
    EXPECT_TRUE(noLineHas(typed.substr(0, 8)));
}

TEST_F(AttackTest, TheDataDirectoryIsTheOwnersOnly) {
    start();
    namespace fs = std::filesystem;
    TestClient hallClient(hall());
    ASSERT_FALSE(newAccount(hallClient).empty());  // the log files exist once written
    EXPECT_EQ(fs::status(dir / "data").permissions() & fs::perms::all, fs::perms::owner_all);
    for (const char* name : {"reefshot.db", "reefshot.db-wal", "reefshot.db-shm", "admin.token"})
        EXPECT_EQ(fs::status(dir / "data" / name).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write)
            << name;
}

}  // namespace
}  // namespace server
