// The Prometheus exposition of a snapshot: what each family says, and Debian's promtool
// finding nothing to fault in it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "server/metrics_snapshot.h"

namespace server {
namespace {

// Builds one hand-filled snapshot and checks what prometheusText() and dashboardJson() make of it
// against figures worked out by hand. The counters feed the lifetime totals in the text, while the
// per-minute rows feed the returns over the last hour, so the two sets of numbers have to agree
// where a test compares them. Each caller gets its own copy and may alter it, but a number changed
// here shifts expectations in several tests. The quantile test stands apart and fills its own
// histogram.
MetricsSnapshot sample() {
    MetricsSnapshot s;
    // A fixed time keeps the results independent of the clock. It lies 20 seconds into minute
    // 28333333, from which the minute rows below count back.
    s.at = 1'700'000'000;
    for (int slot = 0; slot < kRoomSlots; ++slot) s.water[std::size_t(slot)] = 3000;
    s.water[5] = 3500;
    // The order is bets, bet coins, credits, credited coins, refunds, refunded coins. The coin
    // figures match the sum of this room's two rows inside the hour: 400 bet, 380 credited, 20
    // refunded.
    s.counters.rooms[5] = {10, 400, 3, 380, 1, 20};
    s.counters.rooms[13] = {2, 60, 0, 0};  // match tier 2
    s.counters.reportsAccepted = 9;
    // Counted twice so that the expected 2 proves refusals add up per reason, apart from the
    // single one for the boss.
    s.counters.refused(Refusal::Table);
    s.counters.refused(Refusal::Table);
    s.counters.refused(Refusal::Boss);
    s.counters.refused(BetRefusal::Locked);
    s.counters.refused(LoginRefusal::SignUp);
    s.counters.refused(LoginRefusal::SignUp);
    s.counters.held(HoldTest::Spread);
    s.counters.evicted(Eviction::AddressCap);
    s.logLinesDropped = 12;
    s.counters.rewards["login_reward"] = {1, 100, 10};
    // One value falls at or under 0.0001, two more under 0.0005, one more under 0.005, and 2.0
    // lies beyond the 1 second bound. The running counts are therefore 1, 3, 4, 4, and 5 at +Inf.
    for (double seconds : {0.00005, 0.0004, 0.0004, 0.003, 2.0}) s.counters.reportToCredit.observe(seconds);
    s.hallConnections = 1;
    s.gameConnections = 2;
    // This is 8388608, seven digits, so a number printed with the usual six significant digits
    // would fail the exact match.
    s.databaseBytes = 8 << 20;
    s.storageErrors = 1;
    s.heldCount = 1;
    s.held = {{"rsabc", "catch reports 1e+07 times likelier"}};
    // Room 5 (code 6): 400 bet, 20 of it refunded a minute later, 380 credited; a minute
    // beyond the hour. Room 1 (code 2): only the refund of bets made before the hour.
    s.minutes = {{6, s.at / 60 - 1, {10, 400, 3, 380}},
                 {6, s.at / 60, {.refunds = 1, .refundCoins = 20}},
                 {6, s.at / 60 - 61, {5, 100, 1, 900}},
                 {2, s.at / 60, {.refunds = 1, .refundCoins = 50}}};
    return s;
}

// The newlines on both sides force a whole-line match: a line ending in "} 1" is not found inside
// one ending in "} 10". The very first line of the text can't match, as no newline precedes it.
bool has(const std::string& text, const std::string& line) {
    return text.find("\n" + line + "\n") != std::string::npos;
}

// Rows expected to be 0, such as the relief room or the "coins" reason, are listed on purpose: a
// label without events must still be written.
TEST(MetricsTextTest, FamiliesCarryTheSnapshotsFigures) {
    const std::string text = prometheusText(sample());
    const char* lines[] = {
        "# TYPE reefshot_bets_total counter",
        "reefshot_bets_total{room=\"room.5\"} 10",
        "reefshot_bet_coins_total{room=\"room.5\"} 400",
        "reefshot_credit_coins_total{room=\"room.5\"} 380",
        "reefshot_refunds_total{room=\"room.5\"} 1",
        "reefshot_refund_coins_total{room=\"room.5\"} 20",
        // Credited per coin at play over the hour: 380 / (400 - 20).
        "reefshot_return_ratio{room=\"room.5\"} 1",
        "reefshot_bets_total{room=\"match.2\"} 2",
        "reefshot_bets_total{room=\"relief\"} 0",
        "reefshot_configured_return_ratio{room=\"room.5\"} 0.965",
        "reefshot_catch_reports_accepted_total 9",
        "reefshot_catch_reports_refused_total{reason=\"table\"} 2",
        "reefshot_catch_reports_refused_total{reason=\"boss\"} 1",
        "reefshot_bets_refused_total{reason=\"locked\"} 1",
        "reefshot_bets_refused_total{reason=\"coins\"} 0",
        "reefshot_logins_refused_total{reason=\"sign_up\"} 2",
        "reefshot_logins_refused_total{reason=\"wrong_password\"} 0",
        "reefshot_holds_total{test=\"spread\"} 1",
        "reefshot_holds_total{test=\"class\"} 0",
        "reefshot_evictions_total{reason=\"address_cap\"} 1",
        "reefshot_log_lines_dropped_total 12",
        "reefshot_reward_coins_total{kind=\"login_reward\"} 100",
        "reefshot_connections{kind=\"game\"} 2",
        "reefshot_database_bytes 8388608",
        "reefshot_storage_errors_total 1",
        "reefshot_held_accounts 1",
        "# TYPE reefshot_report_to_credit_seconds histogram",
        // Buckets count everything up to their bound.
        "reefshot_report_to_credit_seconds_bucket{le=\"0.0001\"} 1",
        "reefshot_report_to_credit_seconds_bucket{le=\"0.0005\"} 3",
        "reefshot_report_to_credit_seconds_bucket{le=\"0.005\"} 4",
        "reefshot_report_to_credit_seconds_bucket{le=\"1\"} 4",
        "reefshot_report_to_credit_seconds_bucket{le=\"+Inf\"} 5",
        "reefshot_report_to_credit_seconds_count 5",
    };
    // A missing line prints the whole exposition, so the difference can be read from the test log.
    for (const char* line : lines) EXPECT_TRUE(has(text, line)) << line << "\n" << text;
    // Nothing at play, no return: a room without play, and one whose refunds outweigh its bets.
    for (const char* room : {"room.0", "room.1"})
        EXPECT_EQ(text.find(std::string("reefshot_return_ratio{room=\"") + room + "\"}"), std::string::npos) << room;
}

TEST(MetricsTextTest, PromtoolFindsNothingToFault) {
    // The shell's own lookup decides whether the tool exists; without it the test is skipped and
    // does not fail.
    if (std::system("command -v promtool > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "promtool is not installed (Debian package prometheus; scripts/setup installs it)";
    // The process id keeps test runs going on at the same time from overwriting each other's file.
    const auto file = std::filesystem::temp_directory_path() / ("reefshot_metrics_" + std::to_string(::getpid()));
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before promtool reads it.
    std::ofstream(file) << prometheusText(sample());
    // Standard error is joined to the pipe so that complaints written there end up in the text
    // compared below.
    const std::string command = "promtool check metrics < " + file.string() + " 2>&1";
    FILE* p = ::popen(command.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string said;
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) said += buf;
    // The output has been read to its end by now, so the child can't be stuck on a full pipe.
    // pclose() waits for it, and after that the file is no longer needed.
    const int status = ::pclose(p);
    std::filesystem::remove(file);
    EXPECT_EQ(status, 0) << said;
    EXPECT_EQ(said, "") << "promtool's lint found something";
}

TEST(MetricsTextTest, LatencyQuantilesComeFromTheBuckets) {
    LatencyHistogram h;
    // An empty histogram answers 0 and does not divide by its count of nothing.
    EXPECT_EQ(h.quantile(0.99), 0);
    // With 99 fast values and one slow one, the 0.99 quantile is still the 99th value, in the fast
    // bucket, and just 1.0 reaches the slow one.
    for (int i = 0; i < 99; ++i) h.observe(0.0003);  // bucket 0.00025..0.0005
    h.observe(0.02);                                  // bucket 0.01..0.025
    EXPECT_GT(h.quantile(0.5), 0.00025);
    EXPECT_LE(h.quantile(0.5), 0.0005);
    EXPECT_LE(h.quantile(0.99), 0.0005);
    EXPECT_GT(h.quantile(1.0), 0.01);
    h.observe(30);  // beyond every bound: said to be the last bound
    EXPECT_EQ(h.quantile(1.0), LatencyHistogram::kBounds.back());
}

TEST(MetricsTextTest, DashboardFiguresCoverTheLastHourOnly) {
    const auto f = nlohmann::json::parse(dashboardJson(sample()));
    const auto& rooms = f["rooms"];
    // The tests below index into this array, so a wrong size has to stop the test here.
    ASSERT_EQ(rooms.size(), std::size_t(kRoomSlots));
    const auto& room5 = rooms[5];
    EXPECT_EQ(room5["room"], "room.5");
    EXPECT_EQ(room5["code"], 6);
    // The dashboard gives returns in percent, where the Prometheus text gives the same setting as
    // 0.965.
    EXPECT_DOUBLE_EQ(room5["configuredReturn"].get<double>(), 96.5);
    // The minute 61 minutes back is outside the hour; the refund is no coin at play.
    EXPECT_EQ(room5["betCoins"], 400);
    EXPECT_EQ(room5["refundCoins"], 20);
    EXPECT_EQ(room5["stakedCoins"], 380);
    EXPECT_DOUBLE_EQ(room5["return"].get<double>(), 100.0);
    // Index 59 is the running minute and 58 the one before. Up to 58 the return is 380 / 400, or
    // 95 percent; the refund then lowers the stake to 380 and the return becomes 100.
    EXPECT_DOUBLE_EQ(room5["runningReturn"][58].get<double>(), 95.0) << "before the refund";
    EXPECT_DOUBLE_EQ(room5["runningReturn"][59].get<double>(), 100.0);
    EXPECT_TRUE(room5["minuteReturn"][59].is_null()) << "a minute of refunds only";
    EXPECT_TRUE(rooms[0]["return"].is_null());
    EXPECT_TRUE(rooms[1]["return"].is_null()) << "more refunded than bet in the hour";
    ASSERT_EQ(f["perMinute"].size(), 60u);
    EXPECT_EQ(f["perMinute"][58]["betCoins"], 400);
    // The sum over rooms: 20 from room 5 and 50 from room 1.
    EXPECT_EQ(f["perMinute"][59]["refundCoins"], 70);
    EXPECT_EQ(f["held"][0]["name"], "rsabc");
    EXPECT_EQ(f["holds"]["spread"], 1);
    EXPECT_EQ(f["refused"]["logins"]["sign_up"], 2);
    EXPECT_EQ(f["refused"]["bets"]["locked"], 1);
    EXPECT_EQ(f["evictions"]["address_cap"], 1);
    EXPECT_EQ(f["logLinesDropped"], 12);
    EXPECT_EQ(f["storageErrors"], 1);
}

// The bytes 0xff and 0xfe never occur in valid UTF-8, and nlohmann's dump() throws on such text by
// default. The readable part, quotes included, must still survive the round trip.
TEST(MetricsTextTest, StoredBytesThatAreNotTextDoNotBreakTheFigures) {
    MetricsSnapshot s = sample();
    s.held = {{"rsabc", std::string("bad \xff\xfe bytes \"quoted\"")}};
    const auto f = nlohmann::json::parse(dashboardJson(s));
    EXPECT_NE(f["held"][0]["reason"].get<std::string>().find("\"quoted\""), std::string::npos);
}

}  // namespace
}  // namespace server
