// The operator's metrics listener of the real reefshot-server: its guard, its figures
// against the play that made them, a scrape during a storage error, and a real Prometheus
// scraping it.

#include <httplib.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <regex>
#include <thread>

#include "server/catch_rule.h"
#include "server/player_test_support.h"

namespace server {
namespace {

using namespace std::chrono_literals;
using testing_support::GamePlayer;
using testing_support::newAccount;
using testing_support::RawClient;
using testing_support::ServerProcess;

struct Answer {
    int status = 0;
    std::string head, body;
};

// One request on a connection of its own from loopback address `from`: the guard's
// back-off is per address, so cases that must not meet it come from addresses of their own.
Answer request(int port, const std::string& from, const std::string& method, const std::string& path,
               const std::string& token = {}, const std::string& body = {}) {
    RawClient c(port, from);
    std::string text = method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
    if (!token.empty()) text += "Authorization: Bearer " + token + "\r\n";
    text += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    Answer a;
    if (!c.connected || !c.send(text)) return a;
    const std::string got = c.readUntilClosed();
    const auto split = got.find("\r\n\r\n");
    if (got.rfind("HTTP/1.1 ", 0) != 0 || split == std::string::npos) return a;
    a.status = std::atoi(got.c_str() + 9);
    a.head = got.substr(0, split);
    a.body = got.substr(split + 4);
    return a;
}

// The value of the sample `line` (name with its labels) in an exposition; -1 when absent.
double sample(const std::string& text, const std::string& line) {
    const auto at = text.find("\n" + line + " ");
    return at == std::string::npos ? -1 : std::atof(text.c_str() + at + line.size() + 2);
}

std::string run(const std::string& command) {
    FILE* p = ::popen((command + " 2>&1").c_str(), "r");
    std::string out;
    char buf[512];
    while (p && std::fgets(buf, sizeof buf, p)) out += buf;
    if (p) ::pclose(p);
    return out;
}

bool installed(const char* program) {
    return std::system((std::string("command -v ") + program + " > /dev/null 2>&1").c_str()) == 0;
}

class MetricsTest : public ::testing::Test {
protected:
    static std::filesystem::path testDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        return std::filesystem::temp_directory_path() /
               ("reefshot_metrics_" + std::to_string(::getpid()) + "_" + info->name());
    }
    void SetUp() override {
        std::filesystem::remove_all(dir);
        ASSERT_TRUE(server.start()) << server.error();
        token = server.metricsToken();
    }
    void TearDown() override {
        server.stop(SIGKILL);
        std::filesystem::remove_all(dir);
    }
    int port() const { return server.ports().metrics; }
    std::string scrape(const std::string& from = "127.0.0.1") {
        const Answer a = request(port(), from, "GET", "/metrics", token);
        EXPECT_EQ(a.status, 200) << a.head;
        return "\n" + a.body;
    }
    // Scrapes until `line` reaches `value` (the snapshot comes once a second).
    std::string scrapeUntil(const std::string& line, double value) {
        std::string text;
        for (int i = 0; i < 40; ++i) {
            text = scrape();
            if (sample(text, line) >= value) break;
            std::this_thread::sleep_for(100ms);
        }
        return text;
    }

    std::filesystem::path dir = testDir();
    ServerProcess server{dir / "data"};
    std::string token;
};

TEST_F(MetricsTest, ItsListenerAndTokenAreItsOwn) {
    const auto lines = server.lines();
    const auto at = [&](const std::string& prefix) {
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i].rfind(prefix, 0) == 0) return int(i);
        return -1;
    };
    ASSERT_GE(at("listening metrics 127.0.0.1:"), 0);
    EXPECT_EQ(at("listening metrics"), at("listening admin") - 1) << "printed just before the admin line";
    EXPECT_NE(server.ports().metrics, server.ports().http);

    struct stat st{};
    ASSERT_EQ(::stat((dir / "data" / "metrics.token").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_GE(token.size(), 32u);
    EXPECT_NE(token, server.adminToken());

    // The players' port knows nothing of it.
    EXPECT_EQ(request(server.ports().http, "127.0.0.1", "GET", "/metrics", token).status, 404);
    // The page and its script carry no figures and need no token.
    const Answer page = request(port(), "127.0.0.1", "GET", "/dashboard");
    EXPECT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("<script src=\"/dashboard.js\">"), std::string::npos);
    EXPECT_EQ(page.body.find("http"), std::string::npos) << "nothing from elsewhere";
    EXPECT_NE(page.head.find("Content-Security-Policy: default-src 'none'"), std::string::npos);
    EXPECT_EQ(request(port(), "127.0.0.1", "GET", "/dashboard.js").status, 200);
}

TEST_F(MetricsTest, EveryRequestNeedsItsToken) {
    const std::string admin = server.adminToken();
    struct Case {
        const char* method;
        const char* path;
        std::string token;
        int status;
    };
    const Case cases[] = {
        {"GET", "/metrics", "", 401},
        {"GET", "/metrics", "x" + token.substr(1), 401},
        {"GET", "/metrics", token + "x", 401},
        {"GET", "/metrics", admin, 401},  // the admin token stays out of scrape configs
        {"GET", "/dashboard.json", "", 401},
        {"GET", "/nothing", "", 401},
        {"POST", "/release", token, 401},  // the read-only token changes nothing
        {"GET", "/metrics", token, 200},
        {"GET", "/dashboard.json", token, 200},
        {"GET", "/nothing", token, 404},
        {"POST", "/release", admin, 400},  // no name
    };
    int from = 10;
    for (const Case& c : cases) {
        const Answer a = request(port(), "127.0.0." + std::to_string(from++), c.method, c.path, c.token);
        EXPECT_EQ(a.status, c.status) << c.method << " " << c.path << " with \"" << c.token << "\"";
        if (c.status == 401) {
            EXPECT_EQ(a.body.find("reefshot_"), std::string::npos) << "nothing shown";
        }
    }
}

TEST_F(MetricsTest, WrongTokensFromOneAddressAreSlowedDown) {
    EXPECT_EQ(request(port(), "127.0.0.30", "GET", "/metrics", "wrong").status, 401);
    // Now even the right token waits: nothing can be tried meanwhile.
    const Answer waiting = request(port(), "127.0.0.30", "GET", "/metrics", token);
    EXPECT_EQ(waiting.status, 429);
    EXPECT_NE(waiting.head.find("Retry-After: 1"), std::string::npos) << waiting.head;
    EXPECT_EQ(request(port(), "127.0.0.31", "GET", "/metrics", token).status, 200) << "another address is not";
    EXPECT_TRUE(server.waitForLines("metrics 127.0.0.30:")) << "a wrong token is logged";
    std::this_thread::sleep_for(250ms);
    EXPECT_EQ(request(port(), "127.0.0.30", "GET", "/metrics", token).status, 200);

    // A second wrong one in a row waits twice as long.
    EXPECT_EQ(request(port(), "127.0.0.32", "GET", "/metrics", "wrong").status, 401);
    std::this_thread::sleep_for(250ms);
    EXPECT_EQ(request(port(), "127.0.0.32", "GET", "/metrics", "wrong").status, 401);
    std::this_thread::sleep_for(250ms);
    EXPECT_EQ(request(port(), "127.0.0.32", "GET", "/metrics", token).status, 429);
    // A request without a token guesses nothing and starts no wait.
    EXPECT_EQ(request(port(), "127.0.0.33", "GET", "/favicon.ico").status, 401);
    EXPECT_EQ(request(port(), "127.0.0.33", "GET", "/metrics", token).status, 200);
}

// Room code 6 is room 5: water 3500, bets 30 .. 90.
TEST_F(MetricsTest, TheFiguresAreThoseOfThePlay) {
    const auto c = newAccount(server.ports().hall);
    GamePlayer p(server.ports().game, c, 6);
    ASSERT_TRUE(p.loggedIn);
    int caughtCount = 0;
    for (int i = 0; i < 20; ++i) {
        p.bet(30);
        p.report(i, 2, 30);
        caughtCount += caught(p.table[std::size_t(i)], p.water, 2);
    }
    p.report(20, 2, 30);  // no bet behind it
    p.bet(31);            // no multiplier of the room
    testing_support::TestClient wrong(server.ports().game);
    wrong.send(game::Login, testing_support::gameLogin({c.name, c.password + "x"}, 6));
    EXPECT_TRUE(server.waitForLines("wrong password for account " + c.name));
    for (int i = 0; i < caughtCount; ++i) ASSERT_TRUE(p.game.receive()) << "credit " << i;

    const std::string text = scrapeUntil("reefshot_bets_total{room=\"room.5\"}", 20);
    EXPECT_EQ(sample(text, "reefshot_bets_total{room=\"room.5\"}"), 20);
    EXPECT_EQ(sample(text, "reefshot_bet_coins_total{room=\"room.5\"}"), 600);
    EXPECT_EQ(sample(text, "reefshot_credits_total{room=\"room.5\"}"), caughtCount);
    EXPECT_EQ(sample(text, "reefshot_credit_coins_total{room=\"room.5\"}"), caughtCount * 60);
    EXPECT_EQ(sample(text, "reefshot_bets_total{room=\"room.4\"}"), 0);
    EXPECT_EQ(sample(text, "reefshot_catch_reports_accepted_total"), 20);
    EXPECT_EQ(sample(text, "reefshot_catch_reports_refused_total{reason=\"bet\"}"), 1);
    EXPECT_EQ(sample(text, "reefshot_bets_refused_total{reason=\"multiplier\"}"), 1);
    EXPECT_EQ(sample(text, "reefshot_logins_refused_total{reason=\"wrong_password\"}"), 1);
    EXPECT_EQ(sample(text, "reefshot_log_lines_dropped_total"), 0);
    EXPECT_EQ(sample(text, "reefshot_logins_total{protocol=\"game\"}"), 1);
    EXPECT_EQ(sample(text, "reefshot_report_to_credit_seconds_count"), caughtCount);
    EXPECT_EQ(sample(text, "reefshot_connections{kind=\"game\"}"), 2) << "the player's and the refused login's";
    EXPECT_EQ(sample(text, "reefshot_reward_coins_total{kind=\"start\"}"), -1) << "the start balance is no reward";
    EXPECT_GT(sample(text, "reefshot_database_bytes"), 0);
    EXPECT_EQ(sample(text, "reefshot_storage_errors_total"), 0);

    const auto f = nlohmann::json::parse(request(port(), "127.0.0.1", "GET", "/dashboard.json", token).body);
    const auto& room = f["rooms"][5];
    EXPECT_EQ(room["room"], "room.5");
    EXPECT_EQ(room["betCoins"], 600);
    EXPECT_EQ(room["creditCoins"], caughtCount * 60);
    EXPECT_DOUBLE_EQ(room["configuredReturn"].get<double>(), 96.5);
    EXPECT_EQ(f["perMinute"].back()["betCoins"].get<int>() + f["perMinute"][58]["betCoins"].get<int>(), 600);

    // Three bets without reports, and a login into another room: their stake is given back
    // and counted where it was bet. The return leaves it out.
    for (int i = 0; i < 3; ++i) p.bet(30);
    scrapeUntil("reefshot_bet_coins_total{room=\"room.5\"}", 690);  // taken before the next login
    GamePlayer again(server.ports().game, c, 5);
    ASSERT_TRUE(again.loggedIn);
    const std::string refunded = scrapeUntil("reefshot_refund_coins_total{room=\"room.5\"}", 90);
    EXPECT_EQ(sample(refunded, "reefshot_refunds_total{room=\"room.5\"}"), 1);
    EXPECT_EQ(sample(refunded, "reefshot_refund_coins_total{room=\"room.5\"}"), 90);
    EXPECT_EQ(sample(refunded, "reefshot_refund_coins_total{room=\"room.4\"}"), 0);
    EXPECT_EQ(sample(refunded, "reefshot_bet_coins_total{room=\"room.5\"}"), 690);
    EXPECT_DOUBLE_EQ(sample(refunded, "reefshot_return_ratio{room=\"room.5\"}"), caughtCount * 60 / 600.0);
    const auto g = nlohmann::json::parse(request(port(), "127.0.0.1", "GET", "/dashboard.json", token).body);
    EXPECT_EQ(g["rooms"][5]["refundCoins"], 90);
    EXPECT_EQ(g["rooms"][5]["stakedCoins"], 600);
    EXPECT_EQ(g["rooms"][4]["refundCoins"], 0);

    if (!installed("promtool")) GTEST_SKIP() << "promtool is not installed (Debian package prometheus)";
    std::ofstream(dir / "scrape.txt") << refunded.substr(1);
    EXPECT_EQ(run("promtool check metrics < " + (dir / "scrape.txt").string()), "");
}

// The store belongs to the event loop, which waits for the database while another program
// holds its write lock; the scrape answers all the same, from the last snapshot, and the
// failure is counted once it has happened.
TEST_F(MetricsTest, AScrapeAnswersDuringAStorageErrorAndCountsIt) {
    const auto c = newAccount(server.ports().hall);
    GamePlayer p(server.ports().game, c, 6);
    ASSERT_TRUE(p.loggedIn);
    EXPECT_EQ(sample(scrapeUntil("reefshot_logins_total{protocol=\"game\"}", 1), "reefshot_storage_errors_total"), 0);

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "data" / "reefshot.db").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    p.bet(30);  // waits for the lock, then fails
    std::this_thread::sleep_for(300ms);
    const std::string during = scrape();
    // The bet's failure is logged only when the store gives up waiting for the lock held
    // here (seconds later): a scrape that waited for the store would come back after it.
    EXPECT_TRUE(server.linesWith("error: cannot take a bet").empty()) << "the scrape does not wait for the store";
    EXPECT_GE(sample(during, "reefshot_bets_total{room=\"room.5\"}"), 0);
    EXPECT_TRUE(server.waitForLines("error: cannot take a bet", 1, 10s));
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    const std::string after = scrapeUntil("reefshot_storage_errors_total", 1);
    EXPECT_GE(sample(after, "reefshot_storage_errors_total"), 1);
    EXPECT_EQ(sample(after, "reefshot_bets_total{room=\"room.5\"}"), 0) << "the failed bet is not counted";
}

// A free port on loopback for another program (closed again before it binds it).
int freePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    const bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
                    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0;
    ::close(fd);
    return ok ? ntohs(a.sin_port) : 0;
}

TEST_F(MetricsTest, ARealPrometheusScrapesIt) {
    if (!installed("prometheus")) GTEST_SKIP() << "prometheus is not installed (Debian package prometheus)";
    const int webPort = freePort();
    ASSERT_GT(webPort, 0);
    const auto tokenFile = dir / "metrics.token.copy";
    std::ofstream(tokenFile) << token;
    std::ofstream(dir / "prometheus.yml") << "global:\n  scrape_interval: 1s\n  scrape_timeout: 1s\n"
                                             "scrape_configs:\n  - job_name: reefshot\n    authorization:\n"
                                             "      credentials_file: " << tokenFile.string()
                                          << "\n    static_configs:\n      - targets: ['127.0.0.1:" << port() << "']\n";
    const auto logFile = dir / "prometheus.log";
    const std::string command = "prometheus --config.file=" + (dir / "prometheus.yml").string() +
                                " --storage.tsdb.path=" + (dir / "tsdb").string() +
                                " --web.listen-address=127.0.0.1:" + std::to_string(webPort) + " > " +
                                logFile.string() + " 2>&1 & echo $!";
    const pid_t pid = std::atoi(run(command).c_str());
    ASSERT_GT(pid, 0);
    httplib::Client api("127.0.0.1", webPort);
    std::string up;
    bool started = false;
    for (int i = 0; i < 150 && up.find("\"value\":[") == std::string::npos; ++i) {
        std::this_thread::sleep_for(100ms);
        if (auto r = api.Get("/api/v1/query?query=up%7Bjob%3D%22reefshot%22%7D%3D%3D1")) {
            started = true;
            up = r->body;
        }
    }
    std::string bets;
    if (auto r = api.Get("/api/v1/query?query=reefshot_bets_total%7Broom%3D%22room.5%22%7D")) bets = r->body;
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
    std::ifstream in(logFile);
    const std::string log((std::istreambuf_iterator<char>(in)), {});
    if (!started) GTEST_SKIP() << "prometheus could not start here:\n" << log;
    EXPECT_NE(up.find("\"value\":["), std::string::npos) << "the target is not up:\n" << up << "\n" << log;
    EXPECT_NE(bets.find("\"room\":\"room.5\""), std::string::npos) << bets;
}

}  // namespace
}  // namespace server
