// The dashboard in a real browser: headless Chromium opens the page of a real server while
// the load tool plays on it, and the figures the page shows are checked against the
// server's books in SQLite; a held account listed on the page is released through it.

#include <sqlite3.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <thread>

#include "server/catch_rule.h"
#include "server/browser_test_support.h"
#include "server/player_test_support.h"

namespace server {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testing_support::DevToolsPipe;
using testing_support::GamePlayer;
using testing_support::newAccount;
using testing_support::ServerProcess;

// Room 11 (code 12): water 5000, bets 150 .. 1000. The load tool plays room code 6.
constexpr int kCheatRoom = 12;
constexpr int kLoadRoom = 6;
constexpr int kLoadSeconds = 12;
// Bets of 150 in the cheat's room that no report follows, given back at the next login.
constexpr int kUnreportedBets = 20;

// The largest fish value (no boss) that this threshold still catches; 0 when none.
int largestCatch(int threshold, int water) {
    for (int v : {120, 80, 75, 48, 40, 35, 30, 27, 20, 18, 10, 9, 8, 7, 6, 5, 4, 3, 2})
        if (caught(threshold, water, v)) return v;
    return 0;
}

// The figures the page shows, read through its DOM.
constexpr const char* kReadPage = R"js((() => ({
  at: Number(document.body.dataset.at || 0),
  rooms: [...document.querySelectorAll(".room[data-return]")].map(e => ({
    room: e.dataset.room, value: Number(e.dataset.return), shown: e.querySelector(".rtp").textContent})),
  held: [...document.querySelectorAll("#held tbody tr[data-name]")].map(r => ({
    name: r.dataset.name, reason: r.querySelector(".reason").textContent})),
  heldCount: Number(document.getElementById("held-count").textContent),
  holds: ["class", "spread"].map(t => Number(document.getElementById("holds-by-test").dataset[t])),
  logDropped: document.querySelector('[data-figure="log-dropped"] .value').textContent,
  loginsRefused: document.querySelector('[data-figure="logins-refused"] .value').textContent,
  status: document.getElementById("status").textContent
}))())js";

class Books {
public:
    explicit Books(const std::filesystem::path& db) {
        sqlite3_open_v2(db.c_str(), &m_db, SQLITE_OPEN_READONLY, nullptr);
    }
    ~Books() { sqlite3_close(m_db); }
    Books(const Books&) = delete;
    Books& operator=(const Books&) = delete;

    int64_t number(const std::string& sql) {
        sqlite3_stmt* s = nullptr;
        int64_t v = -1;
        if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
            v = sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
        return v;
    }
    // The return to player of a room over the hour that ends with the minute of `at`, in
    // percent of the coins at play (bets less refunds), from the per-minute table; and the
    // coins at play behind it.
    double hourReturn(int roomCode, int64_t at, int64_t& stakedCoins) {
        const std::string window = " FROM room_minutes WHERE room = " + std::to_string(roomCode) +
                                   " AND minute BETWEEN " + std::to_string(at / 60 - 59) + " AND " +
                                   std::to_string(at / 60);
        stakedCoins = number("SELECT COALESCE(SUM(bet_coins) - SUM(refund_coins), 0)" + window);
        const int64_t credits = number("SELECT COALESCE(SUM(credit_coins), 0)" + window);
        return stakedCoins > 0 ? 100.0 * double(credits) / double(stakedCoins) : -1;
    }

private:
    sqlite3* m_db = nullptr;
};

int roomCodeOf(const std::string& name) {
    if (name.rfind("room.", 0) == 0) return std::atoi(name.c_str() + 5) + 1;
    if (name.rfind("match.", 0) == 0) return std::atoi(name.c_str() + 6) + 89;
    return 89;
}

class DashboardBrowserTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (testing_support::chromiumBinary().empty())
            GTEST_SKIP() << "chromium is not installed (Debian package chromium; scripts/setup installs it)";
        const char* build = std::getenv("REEFSHOT_BUILD");
        loadTool = std::string(build ? build : ".") + "/bench/server_load";
        if (::access(loadTool.c_str(), X_OK) != 0)
            GTEST_SKIP() << "the load tool " << loadTool << " is not built (benchmarks are left out of sanitizer builds)";
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        // The load tool's accounts must start with its coins and what it plays unlocked, and
        // outlast its run.
        ASSERT_TRUE(server.start({}, std::string(testing_support::kFastPasswordSettings) +
                                         testing_support::kEverythingUnlocked +
                                         "idle_timeout = 600\nstart.coins = 1000000000\n"))
            << server.error();
    }
    void TearDown() override {
        if (loadPid > 0) {
            ::kill(loadPid, SIGKILL);
            ::waitpid(loadPid, nullptr, 0);
        }
        server.stop(SIGKILL);
        std::filesystem::remove_all(dir);
    }

    // A client that reports the richest fish each threshold catches, until it is held.
    std::string heldCheater() {
        const auto c = newAccount(server.ports().hall);
        GamePlayer p(server.ports().game, c, kCheatRoom);
        EXPECT_TRUE(p.loggedIn);
        for (int i = 0; i < kTableUsed && server.linesWith("held " + c.name).empty(); ++i) {
            p.bet(150);
            p.report(i, largestCatch(p.table[std::size_t(i)], p.water), 150);
            if (i % 10 == 9) server.waitForLines("held " + c.name, 1, 20ms);
        }
        EXPECT_TRUE(server.waitForLines("held " + c.name)) << "the cheat was not held";
        return c.name;
    }

    // A player whose bets in the cheat's room get no report, and who logs in again in the
    // load's room: the stake goes back to it, counted in the room it was bet in.
    void refundedPlayer(Books& books) {
        const auto c = newAccount(server.ports().hall);
        GamePlayer p(server.ports().game, c, kCheatRoom);
        ASSERT_TRUE(p.loggedIn);
        for (int i = 0; i < kUnreportedBets; ++i) p.bet(150);
        const std::string stake = "SELECT stake FROM accounts WHERE name = '" + c.name + "'";
        for (int i = 0; i < 100 && books.number(stake) != kUnreportedBets * 150; ++i) std::this_thread::sleep_for(20ms);
        ASSERT_EQ(books.number(stake), kUnreportedBets * 150) << "the bets are not stored";
        GamePlayer again(server.ports().game, c, kLoadRoom);
        ASSERT_TRUE(again.loggedIn);
        EXPECT_EQ(books.number(stake), 0);
    }

    void startLoad() {
        const std::string attach = std::to_string(server.ports().hall) + "," + std::to_string(server.ports().game);
        loadPid = testing_support::spawnProcess(loadTool,
                                                {"--attach", attach, "--clients", "40", "--seconds",
                                                 std::to_string(kLoadSeconds), "--rate", "6", "--threads", "1"},
                                                (dir / "load.txt").string());
        ASSERT_GT(loadPid, 0);
    }
    std::string loadOutput() {
        std::ifstream in(dir / "load.txt");
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }

    // Reads the page until its figures are of `after` or later.
    json readPage(DevToolsPipe& browser, int64_t after, int rooms = 1) {
        json page;
        for (int i = 0; i < 100; ++i) {
            page = browser.evaluate(kReadPage);
            if (page.is_object() && page["at"].get<int64_t>() >= after && int(page["rooms"].size()) >= rooms) break;
            std::this_thread::sleep_for(100ms);
        }
        return page;
    }

    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("reefshot_dashboard_" + std::to_string(::getpid()));
    ServerProcess server{dir / "data"};
    std::string loadTool;
    pid_t loadPid = -1;
};

TEST_F(DashboardBrowserTest, ThePageShowsTheBooksAndReleasesAHeldAccount) {
    const std::string cheater = heldCheater();
    Books books(dir / "data" / "reefshot.db");
    refundedPlayer(books);
    const std::string url = "http://127.0.0.1:" + std::to_string(server.ports().metrics) +
                            "/dashboard#token=" + server.metricsToken();
    startLoad();
    std::this_thread::sleep_for(3s);

    DevToolsPipe browser(dir / "profile");
    ASSERT_TRUE(browser.ok());
    ASSERT_TRUE(browser.open(url)) << browser.error();

    // Under the load: the page follows the play and lists the held account with its reason.
    json live = readPage(browser, 1, 2);
    ASSERT_TRUE(live.is_object()) << browser.error();
    ASSERT_GE(live["rooms"].size(), 2u) << live.dump();
    for (const auto& r : live["rooms"]) {
        int64_t stored = 0;
        books.hourReturn(roomCodeOf(r["room"]), live["at"], stored);
        EXPECT_GT(stored, 0) << r.dump();
        char shown[32];
        std::snprintf(shown, sizeof shown, "%.2f %%", r["value"].get<double>());
        EXPECT_EQ(r["shown"], shown);
    }
    ASSERT_EQ(live["held"].size(), 1u) << live.dump();
    EXPECT_EQ(live["held"][0]["name"], cheater);
    EXPECT_NE(live["held"][0]["reason"].get<std::string>().find("times likelier"), std::string::npos);
    EXPECT_EQ(live["heldCount"], books.number("SELECT COUNT(*) FROM accounts WHERE held = 1"));
    EXPECT_EQ(live["holds"][0].get<int>() + live["holds"][1].get<int>(), 1) << "the hold, by the test that made it";
    EXPECT_EQ(live["logDropped"], "0");
    EXPECT_EQ(live["loginsRefused"], "0");

    // Once the load has played out, the page's return of every room is the books' own.
    testing_support::waitProcess(loadPid, std::chrono::seconds(kLoadSeconds + 60));
    loadPid = -1;
    EXPECT_NE(loadOutput().find("lost credits         0"), std::string::npos) << loadOutput();
    const int64_t ended = std::time(nullptr);
    const json settled = readPage(browser, ended + 1, 2);
    ASSERT_TRUE(settled.is_object());
    EXPECT_GE(settled["at"].get<int64_t>(), ended + 1) << "the page does not refresh";
    bool sawLoad = false;
    for (const auto& r : settled["rooms"]) {
        const int code = roomCodeOf(r["room"]);
        sawLoad |= code == kLoadRoom;
        int64_t stored = 0;
        const double books_ = books.hourReturn(code, settled["at"], stored);
        EXPECT_NEAR(r["value"].get<double>(), books_, 0.1) << r["room"] << " over " << stored << " coins bet";
        // The per-minute table agrees with the ledger's catch and refund rows and the
        // accounts' bets.
        const std::string room = std::to_string(code);
        EXPECT_EQ(books.number("SELECT SUM(coins) FROM ledger WHERE kind = 'catch' AND room = " + room),
                  books.number("SELECT SUM(credit_coins) FROM room_minutes WHERE room = " + room));
        EXPECT_EQ(books.number("SELECT COALESCE(SUM(coins), 0) FROM ledger WHERE kind = 'refund' AND room = " + room),
                  books.number("SELECT SUM(refund_coins) FROM room_minutes WHERE room = " + room));
    }
    EXPECT_TRUE(sawLoad) << settled.dump();
    EXPECT_EQ(books.number("SELECT SUM(wagered) FROM accounts"), books.number("SELECT SUM(bet_coins) FROM room_minutes"));
    EXPECT_EQ(books.number("SELECT SUM(refunded) FROM accounts"), books.number("SELECT SUM(refund_coins) FROM room_minutes"));
    // The refund is the cheat room's, and the return shown is not credited / wagered.
    const std::string cheatRoom = std::to_string(kCheatRoom);
    EXPECT_EQ(books.number("SELECT SUM(coins) FROM ledger WHERE kind = 'refund' AND room = " + cheatRoom),
              kUnreportedBets * 150);
    const int64_t wagered = books.number("SELECT SUM(bet_coins) FROM room_minutes WHERE room = " + cheatRoom);
    const int64_t credited = books.number("SELECT SUM(credit_coins) FROM room_minutes WHERE room = " + cheatRoom);
    for (const auto& r : settled["rooms"]) {
        if (roomCodeOf(r["room"]) != kCheatRoom) continue;
        EXPECT_GT(std::abs(r["value"].get<double>() - 100.0 * double(credited) / double(wagered)), 0.1)
            << "the refund makes a difference the page shows";
    }

    // A picture of the page as an operator sees it, with the held account.
    const char* build = std::getenv("REEFSHOT_BUILD");
    const auto shots = std::filesystem::path(build ? build : dir.string()) / "screenshots";
    std::filesystem::create_directories(shots);
    const auto png = shots / "dashboard.png";
    std::filesystem::remove(png);
    auto args = testing_support::headlessFlags(dir / "profile-shot");
    for (const char* a : {"--window-size=1280,1400", "--virtual-time-budget=5000"}) args.push_back(a);
    args.push_back("--screenshot=" + png.string());
    args.push_back(url);
    EXPECT_EQ(testing_support::waitProcess(testing_support::spawnProcess(testing_support::chromiumBinary(), args)), 0);
    EXPECT_GT(std::filesystem::exists(png) ? std::filesystem::file_size(png) : 0, 10000u) << png;

    // Release through the page, with the admin token typed into it.
    const json clicked = browser.evaluate(
        "document.getElementById('admin-token').value = " + json(server.adminToken()).dump() +
        "; document.querySelector('#held tr[data-name=\"" + cheater + "\"] button.release').click(); true");
    ASSERT_EQ(clicked, true) << browser.error();
    std::string result;
    for (int i = 0; i < 50 && result.find("ok released") == std::string::npos; ++i) {
        std::this_thread::sleep_for(100ms);
        result = browser.evaluate("document.getElementById('release-result').textContent").get<std::string>();
    }
    EXPECT_EQ(result, cheater + ": ok released");
    EXPECT_EQ(books.number("SELECT held FROM accounts WHERE name = '" + cheater + "'"), 0);
    EXPECT_TRUE(server.waitForLines("release " + cheater + " -> ok released"));
    const json after = readPage(browser, std::time(nullptr) + 1);
    EXPECT_EQ(after["held"].size(), 0u) << after.dump();
    EXPECT_EQ(after["heldCount"], 0);
}

}  // namespace
}  // namespace server
