// The Prometheus text exposition format of the operator's figures.

#include <charconv>
#include <cmath>
#include <cstdio>

#include "server/metrics_snapshot.h"
#include "server/room_hour.h"

namespace server {
namespace {

// Builds the operator's figures as one text in the Prometheus exposition format, from a snapshot
// alone. A small writer appends to a single string: a family's header lines come first, then its
// samples, each a name with at most one label, a space, the value and a line end. The function
// below it walks the snapshot family by family: room counters, returns, refusals, holds, rewards,
// connections, storage and the latency histogram. The writer does not check that order, so callers
// must open a family before its samples and finish it before the next. The text is moved out once,
// at the end.
class Exposition {
public:
    // Starts a family: its help text and type.
    void family(const char* name, const char* type, const char* help) {
        // The help text goes in unescaped, so it must stay on one line and hold no backslash.
        m_out += "# HELP ";
        m_out += name;
        m_out += ' ';
        m_out += help;
        m_out += "\n# TYPE ";
        m_out += name;
        m_out += ' ';
        m_out += type;
        m_out += '\n';
    }
    // One sample per label value, in the order of `names`.
    template <std::size_t N>
    void labelled(const char* name, const char* label, const char* const (&names)[N],
                  const std::array<int64_t, N>& values) {
        // N is deduced from both arrays, so lists of different lengths do not compile. Their order
        // is not checked: names[i] must be the label of values[i].
        for (std::size_t i = 0; i < N; ++i) sample(name, values[i], label, names[i]);
    }
    // A family of one sample without labels.
    void single(const char* name, const char* type, const char* help, int64_t v) {
        family(name, type, help);
        sample(name, v);
    }
    // Whole numbers have an overload of their own because a double would round counts above 2^53.
    // A plain int fits both overloads equally well and does not compile, so callers pass int64_t
    // or double.
    void sample(const std::string& name, int64_t v, const char* label = nullptr, const std::string& value = {}) {
        head(name, label, value);
        char buf[24];
        // to_chars writes no terminating zero, so the text ends at the returned pointer. The
        // longest int64_t takes 20 characters, within the 24 here.
        const auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
        m_out.append(buf, end);
        m_out += '\n';
    }
    void sample(const std::string& name, double v, const char* label = nullptr, const std::string& value = {}) {
        head(name, label, value);
        m_out += number(v);
        m_out += '\n';
    }
    // Gives the shortest digits that read back as the same double. Infinities and NaN are handled
    // first because to_chars would spell them "inf" and "nan", not the way the format writes them.
    static std::string number(double v) {
        if (std::isinf(v)) return v > 0 ? "+Inf" : "-Inf";
        if (std::isnan(v)) return "NaN";
        char buf[32];
        const auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
        return std::string(buf, end);
    }
    // A bucket bound as people write it (0.0001, not 1e-04).
    static std::string bound(double v) {
        // The result becomes the text of the "le" label, and a label's text is part of a series'
        // identity: another spelling of the same bound would start a new series. The buffer suits
        // bounds of ordinary size, as fixed notation grows with the exponent.
        char buf[32];
        const auto end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed).ptr;
        return std::string(buf, end);
    }
    std::string take() { return std::move(m_out); }

private:
    // Writes all of a sample line before its value, including the parting space. Without a label
    // the braces are left out.
    void head(const std::string& name, const char* label, const std::string& value) {
        m_out += name;
        if (label) {
            m_out += '{';
            m_out += label;
            m_out += "=\"";
            for (char c : value) {
                // Quotes and backslashes get a backslash before them, so a"b becomes a\"b. A raw
                // line end would cut the sample in two, so it is replaced by a backslash and an n,
                // and the character itself is skipped.
                if (c == '\\' || c == '"') m_out += '\\';
                if (c == '\n') {
                    m_out += "\\n";
                    continue;
                }
                m_out += c;
            }
            m_out += "\"}";
        }
        m_out += ' ';
    }

    std::string m_out;
};

}  // namespace

// Works on a local writer and a const snapshot, so listener threads can run it side by side
// without a lock.
std::string prometheusText(const MetricsSnapshot& s) {
    Exposition e;
    const Counters& c = s.counters;
    struct RoomFamily {
        const char* name;
        const char* help;
        int64_t RoomCounts::*field;
    };
    // Each row pairs a series with the counter it reads, so a further room counter needs only a
    // row here.
    static constexpr RoomFamily kRoomFamilies[] = {
        {"reefshot_bets_total", "Bets taken, by room or match tier.", &RoomCounts::bets},
        {"reefshot_bet_coins_total", "Coins of the bets taken, by room or match tier.", &RoomCounts::betCoins},
        {"reefshot_credits_total", "Catches credited, by room or match tier.", &RoomCounts::credits},
        {"reefshot_credit_coins_total", "Coins of the catches credited, by room or match tier.", &RoomCounts::creditCoins},
        {"reefshot_refunds_total", "Stakes given back at a login (bets no report came for), by the room of their bets.",
         &RoomCounts::refunds},
        {"reefshot_refund_coins_total", "Coins of the stakes given back at a login, by the room of their bets.",
         &RoomCounts::refundCoins},
    };
    // Families are the outer loop because a family's samples must stand together under one header.
    // Every room slot gets a sample, also at 0.
    for (const RoomFamily& f : kRoomFamilies) {
        e.family(f.name, "counter", f.help);
        for (int slot = 0; slot < kRoomSlots; ++slot)
            e.sample(f.name, c.rooms[std::size_t(slot)].*f.field, "room", roomName(slotRoom(slot)));
    }
    // The same return as the dashboard's: what was credited per coin at play, bets given back
    // being no play. A room with nothing at play has no sample.
    const LastHour hour = lastHour(s);
    // A gauge, since the hour moves on and the ratio can fall.
    e.family("reefshot_return_ratio", "gauge",
             "Coins credited per coin at play (bets less refunds) over the last hour, by room or match tier.");
    // returnPercent yields percent and the series is a ratio: 690 coins bet, 90 given back and 300
    // credited make 300/600, 50 percent, written as 0.5.
    for (int slot = 0; slot < kRoomSlots; ++slot)
        if (const auto percent = returnPercent(hour.rooms[std::size_t(slot)].total.counts))
            e.sample("reefshot_return_ratio", *percent / 100.0, "room", roomName(slotRoom(slot)));
    e.family("reefshot_configured_return_ratio", "gauge",
             "Return per coin bet that the room's water gives (1 - water/100000).");
    // Water 3500 gives 1 - 0.035 = 0.965. The divisor is a double, as an integer division would
    // drop the fraction.
    for (int slot = 0; slot < kRoomSlots; ++slot)
        e.sample("reefshot_configured_return_ratio", 1.0 - s.water[std::size_t(slot)] / 100000.0, "room",
                 roomName(slotRoom(slot)));

    e.single("reefshot_catch_reports_accepted_total", "counter",
             "Catch reports that matched a dealt table and were backed by a bet.", c.reportsAccepted);
    e.family("reefshot_catch_reports_refused_total", "counter", "Catch reports refused, by reason.");
    e.labelled("reefshot_catch_reports_refused_total", "reason", kRefusalNames, c.reportsRefused);
    e.family("reefshot_bets_refused_total", "counter", "Bets refused, by reason.");
    e.labelled("reefshot_bets_refused_total", "reason", kBetRefusalNames, c.betsRefused);
    e.family("reefshot_logins_refused_total", "counter",
             "Logins and new accounts turned away (hall and game), by reason.");
    e.labelled("reefshot_logins_refused_total", "reason", kLoginRefusalNames, c.loginsRefused);

    e.family("reefshot_holds_total", "counter",
             "Accounts held for their catch evidence, by the test whose odds were the higher.");
    e.labelled("reefshot_holds_total", "test", kHoldTestNames, c.holds);
    e.single("reefshot_releases_total", "counter", "Held accounts released by an operator.", c.releases);
    e.single("reefshot_held_accounts", "gauge", "Accounts held now.", s.heldCount);

    e.family("reefshot_logins_total", "counter", "Logins with a checked password, by protocol.");
    e.sample("reefshot_logins_total", c.hallLogins, "protocol", "hall");
    e.sample("reefshot_logins_total", c.gameLogins, "protocol", "game");

    struct RewardFamily {
        const char* name;
        const char* help;
        int64_t RewardCounts::*field;
    };
    static constexpr RewardFamily kRewardFamilies[] = {
        {"reefshot_rewards_total", "Rewards paid, by ledger kind.", &RewardCounts::paid},
        {"reefshot_reward_coins_total", "Coins paid as rewards, by ledger kind.", &RewardCounts::coins},
        {"reefshot_reward_diamonds_total", "Diamonds paid as rewards, by ledger kind.", &RewardCounts::diamonds},
    };
    for (const RewardFamily& f : kRewardFamilies) {
        e.family(f.name, "counter", f.help);
        // Only kinds present in the map get a sample; with no rewards the family is just its
        // header.
        for (const auto& [kind, r] : c.rewards) e.sample(f.name, r.*f.field, "kind", kind);
    }

    // Unauthenticated connections are already counted under hall or game, so a sum over all kinds
    // counts them twice.
    e.family("reefshot_connections", "gauge", "Open connections, by kind (unauthenticated: hall and game without a login).");
    e.sample("reefshot_connections", s.hallConnections, "kind", "hall");
    e.sample("reefshot_connections", s.gameConnections, "kind", "game");
    e.sample("reefshot_connections", s.httpConnections, "kind", "http");
    e.sample("reefshot_connections", s.unauthenticatedConnections, "kind", "unauthenticated");
    e.single("reefshot_password_queue_depth", "gauge", "Password hashes waiting for a thread.", s.passwordQueue);
    e.single("reefshot_database_bytes", "gauge", "Size of the database file.", s.databaseBytes);
    e.single("reefshot_wal_bytes", "gauge", "Size of the database's write-ahead log.", s.walBytes);
    e.single("reefshot_storage_errors_total", "counter",
             "Failed database statements, transactions, commits and checkpoints.", s.storageErrors);
    e.family("reefshot_evictions_total", "counter", "Connections closed to make room for others, by reason.");
    e.labelled("reefshot_evictions_total", "reason", kEvictionNames, c.evictions);
    e.single("reefshot_log_lines_dropped_total", "counter",
             "Ordinary log lines dropped because the reader of the output was slow.", s.logLinesDropped);

    const LatencyHistogram& h = c.reportToCredit;
    e.family("reefshot_report_to_credit_seconds", "histogram",
             "Time from a catch report's arrival to the commit that sends its credit.");
    // The histogram keeps each bucket's own count, while the format wants every bucket to include
    // those below it: 2, 3, 1 is written as 2, 5, 6.
    int64_t cumulative = 0;
    for (std::size_t i = 0; i < LatencyHistogram::kBounds.size(); ++i) {
        cumulative += h.buckets[i];
        e.sample("reefshot_report_to_credit_seconds_bucket", cumulative, "le",
                 Exposition::bound(LatencyHistogram::kBounds[i]));
    }
    // Taken from the total, so times above the last bound are included and the bucket equals the
    // _count sample, as the format requires.
    e.sample("reefshot_report_to_credit_seconds_bucket", h.count, "le", "+Inf");
    e.sample("reefshot_report_to_credit_seconds_sum", h.sum);
    e.sample("reefshot_report_to_credit_seconds_count", h.count);

    // Scrapes between two snapshots repeat this time; it is 0 before the first one is published.
    e.single("reefshot_snapshot_timestamp_seconds", "gauge", "When the event loop took these figures.", s.at);
    return e.take();
}

}  // namespace server
