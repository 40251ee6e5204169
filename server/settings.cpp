/*
 * Supplies the server's tuning values and replaces them from KEY = VALUE text. defaults() builds a
 * starting set; load() reads a file and hands its text to parse(), which edits a copy, sends each
 * value through the handler filed under its key, runs the checks that span keys, and overwrites
 * the object only when no error was collected. The handlers hold references into that copy, so the
 * table must not outlive it. The functions at the end look up a room's figures by its type and
 * index; ordinary rooms count from 0 and match tiers from 1.
 */
#include "server/settings.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string_view>

#include "server/options.h"

namespace server {
namespace {

// Returns a view into the caller's text, valid only as long as that text is. The carriage return
// is in the set because getline leaves it on lines that end in CRLF.
std::string_view trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

// The number must fill the whole trimmed text: "12x" fails, and so do "+5" and a value beyond 64
// bits. A failed call may still have written to `out` ("12x" leaves 12 there), so callers must
// test the result first.
bool parseInt(std::string_view s, int64_t& out) {
    s = trim(s);
    if (s.empty()) return false;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc{} && end == s.data() + s.size();
}

// An empty item fails in parseInt, so "1,,2", "1," and an empty text are all refused. On failure
// `out` keeps the items read so far.
bool parseList(std::string_view s, std::vector<int64_t>& out) {
    out.clear();
    while (true) {
        const auto comma = s.find(',');
        int64_t v = 0;
        if (!parseInt(s.substr(0, comma), v)) return false;
        out.push_back(v);
        if (comma == std::string_view::npos) return true;
        s.remove_prefix(comma + 1);
    }
}

// "A-B" or "A, B". The search starts after the first character so that a leading minus
// sign is not taken for the separator.
bool parsePair(std::string_view s, char sep, int64_t& a, int64_t& b) {
    // Trimming must come before the search, or the minus in " -5-10" would be found at position 1.
    // Trimmed, "-5-10" splits at position 2 into -5 and 10, and "3--1" gives 3 and -1.
    s = trim(s);
    const auto at = s.empty() ? std::string_view::npos : s.find(sep, 1);
    if (at == std::string_view::npos) return false;
    return parseInt(s.substr(0, at), a) && parseInt(s.substr(at + 1), b);
}

using Handler = std::function<std::string(std::string_view)>;  // empty result: accepted

// The handler keeps a reference to `field`, which must outlive it. The cast is unchecked, so lo
// and hi must fit the field's type. A refused value leaves the field as it was.
Handler number(auto& field, int64_t lo, int64_t hi) {
    return [&field, lo, hi](std::string_view v) -> std::string {
        int64_t n = 0;
        if (!parseInt(v, n)) return "not a whole number";
        if (n < lo || n > hi) return "outside " + std::to_string(lo) + ".." + std::to_string(hi);
        field = static_cast<std::remove_reference_t<decltype(field)>>(n);
        return {};
    };
}

// LOW and HIGH are positions in the list of 20 multipliers, not bets, hence the top of 19. Both
// ends are included.
Handler range(IndexRange& field) {
    return [&field](std::string_view v) -> std::string {
        int64_t a = 0, b = 0;
        if (!parsePair(v, '-', a, b)) return "expected LOW-HIGH";
        if (a < 0 || b > 19 || a > b) return "expected 0 <= LOW <= HIGH <= 19";
        field = {int(a), int(b)};
        return {};
    };
}

// A comma-separated list of `count` whole numbers in lo..hi (any count when `count` is 0).
Handler numbers(std::vector<int>& field, std::size_t count, int64_t lo, int64_t hi) {
    return [&field, count, lo, hi](std::string_view v) -> std::string {
        std::vector<int64_t> list;
        // A count of 0 lifts the length check only: parseList still refuses an empty value, so an
        // accepted list has at least one item.
        if (!parseList(v, list) || (count != 0 && list.size() != count))
            return count ? "expected " + std::to_string(count) + " whole numbers" : "expected whole numbers";
        for (auto n : list)
            if (n < lo || n > hi) return "values must be " + std::to_string(lo) + ".." + std::to_string(hi);
        // Reached only when every item has passed, so a bad item cannot leave a half-written list.
        // The bounds also make the narrowing to int lossless.
        field.assign(list.begin(), list.end());
        return {};
    };
}

Handler onOff(bool& field) {
    return [&field](std::string_view v) -> std::string {
        v = trim(v);
        if (v == "on") field = true;
        else if (v == "off") field = false;
        else return "expected on or off";
        return {};
    };
}

// One amount for each of the seven rank columns that matchReward() chooses from, best rank first.
// The limit of 2000000000 stays below the largest signed 32-bit number, 2147483647.
Handler rankRow(RankRow& row) {
    return [&row](std::string_view v) -> std::string {
        std::vector<int64_t> list;
        if (!parseList(v, list) || list.size() != row.size()) return "expected 7 whole numbers";
        for (auto n : list)
            if (n < 0 || n > 2'000'000'000) return "amounts must be 0..2000000000";
        std::copy(list.begin(), list.end(), row.begin());
        return {};
    };
}

Handler reward(Reward& r, int64_t max) {
    return [&r, max](std::string_view v) -> std::string {
        int64_t a = 0, b = 0;
        if (!parsePair(v, ',', a, b)) return "expected COINS, DIAMONDS";
        if (a < 0 || b < 0 || a > max || b > max) return "amounts must be 0.." + std::to_string(max);
        r = {a, b};
        return {};
    };
}

// Builds the key table for one Settings object. The handlers write straight into `s`, so it must
// stay alive and in place while the table is used. A key that is not entered here is reported by
// parse() as unknown.
std::map<std::string, Handler> handlers(Settings& s) {
    std::map<std::string, Handler> h;
    for (int i = 0; i < 12; ++i) {
        h["water.room." + std::to_string(i)] = number(s.roomWater[i], 0, 100000);
        h["range.room." + std::to_string(i)] = range(s.roomRange[i]);
    }
    for (int t = 1; t <= 4; ++t) {
        const auto k = std::to_string(t);
        h["water.match." + k] = number(s.matchWater[t - 1], 0, 100000);
        h["range.match." + k] = range(s.matchRange[t - 1]);
        h["match.coins." + k] = rankRow(s.matchCoins[t - 1]);
        h["match.diamonds." + k] = rankRow(s.matchDiamonds[t - 1]);
        // The odds keys count from 0 while the match keys count from 1: odds.0 fills the same
        // slot, index 0, as water.match.1. `t` is captured by value because the loop variable is
        // gone when the handler runs.
        h["odds." + std::to_string(t - 1)] = [&s, t](std::string_view v) -> std::string {
            int64_t p = 0, sec = 0;
            if (!parsePair(v, ',', p, sec) || p < 0 || p > 100 || sec < 0 || sec > 298)
                return "expected PERCENT (0..100), SECOND (0..298)";
            s.oddsBonusPercent[t - 1] = int(p);
            s.oddsBonusSecond[t - 1] = int(sec);
            return {};
        };
    }
    h["water.relief"] = number(s.reliefWater, 0, 100000);
    h["range.relief"] = range(s.reliefRange);
    h["match.coins.relief"] = rankRow(s.reliefCoins);
    h["match.diamonds.relief"] = rankRow(s.reliefDiamonds);
    // The bet travels as a 16-bit field and the credit as a signed 16-bit one.
    h["multipliers"] = numbers(s.multipliers, 20, 1, 32767);
    // Both ends are parsed into locals first, so a refused pair never changes just one of the two
    // fields.
    h["target_rank"] = [&s](std::string_view v) -> std::string {
        int64_t a = 0, b = 0;
        if (!parsePair(v, '-', a, b) || a < 1 || a > b || b > 100000) return "expected LOW-HIGH, 1 <= LOW <= HIGH";
        s.targetRankMin = int(a);
        s.targetRankMax = int(b);
        return {};
    };
    h["login.days"] = number(s.loginDays, 1, 127);
    h["login.coins"] = number(s.loginCoins, 0, 32767);
    h["login.diamonds"] = number(s.loginDiamonds, 0, 32767);
    h["red_packet.min"] = number(s.redPacketMin, 0, 65535);
    h["red_packet.max"] = number(s.redPacketMax, 0, 65535);
    h["red_packet.period"] = number(s.redPacketPeriod, 0, 10'000'000);
    h["rating.coins"] = number(s.ratingCoins, 0, 32767);
    h["vip"] = reward(s.vipGift, 2'000'000'000);
    h["online.claims"] = number(s.onlineClaims, 1, 30);
    h["online.coins"] = number(s.onlineCoins, 0, 65535);
    h["online.diamonds"] = number(s.onlineDiamonds, 0, 65535);
    h["first_match.coins"] = number(s.firstMatchCoins, 0, 65535);
    h["match.min_seconds"] = number(s.matchMinSeconds, 0, 100000);
    for (int t = 1; t <= 4; ++t) {
        const std::string k = std::to_string(t);
        h["match.level." + k] = number(s.matchSignUp[t - 1].level, 0, 1000);
        h["match.min_coins." + k] = number(s.matchSignUp[t - 1].minCoins, 0, 2'000'000'000);
        h["match.max_coins." + k] = number(s.matchSignUp[t - 1].maxCoins, 0, 2'000'000'000);
    }
    // Only the level and the coin ceiling of the relief row have keys; its minCoins stays as
    // defaults() sets it.
    h["relief.level"] = number(s.reliefSignUp.level, 0, 1000);
    h["match.sign_up"] = onOff(s.matchSignUpCheck);
    h["match.length"] = number(s.matchLength, 0, 100000);
    h["relief.max_coins"] = number(s.reliefSignUp.maxCoins, 0, 2'000'000'000);
    for (int m = 1; m <= 3; ++m) h["mission." + std::to_string(m)] = reward(s.missions[m - 1], 32767);
    h["skill.prices"] = numbers(s.skillPrices, 5, 1, 32767);
    h["skill.free_uses"] = number(s.skillFreeUses, 0, 100);
    h["skill.window_seconds"] = number(s.skillWindowSeconds, 0, 3600);
    h["skill.shots_per_second"] = number(s.skillShotsPerSecond, 0, 60);
    // Multiplier prices travel negated in a signed 16-bit field.
    h["unlock.prices"] = numbers(s.unlockPrices, 20, 0, 32767);
    h["unlock.levels"] = numbers(s.unlockLevels, 20, 0, 1000);
    h["upgrade.prices"] = numbers(s.upgradePrices, 5, 1, 100'000'000);
    h["room.prices"] = numbers(s.roomPrices, 12, 0, 100'000'000);
    h["start.coins"] = number(s.startCoins, 0, 2'000'000'000);
    h["start.diamonds"] = number(s.startDiamonds, 0, 2'000'000'000);
    h["start.multipliers"] = number(s.startMultipliers, 0, 20);
    // Any number of rooms from 0 to 11 may be listed, but at least one. Repeated numbers are not
    // refused.
    h["start.rooms"] = numbers(s.startRooms, 0, 0, 11);
    h["hold.odds"] = number(s.holdOdds, 0, 1'000'000'000'000'000);
    h["boss.min_seconds"] = number(s.bossMinSeconds, 0, 100000);
    h["match.rank_check"] = onOff(s.matchRankCheck);
    h["idle_timeout"] = number(s.idleTimeout, 1, 86400);
    h["max_frame"] = number(s.maxFrame, 128, 1 << 20);
    h["max_output"] = number(s.maxOutput, 4096, 64 << 20);
    h["max_refusals"] = number(s.maxRefusals, 1, 1'000'000);
    h["accounts_per_connection"] = number(s.accountsPerConnection, 1, 1000);
    h["sync"] = [&s](std::string_view v) -> std::string {
        v = trim(v);
        if (v == "full") s.syncFull = true;
        else if (v == "normal") s.syncFull = false;
        else return "expected normal or full";
        return {};
    };
    // The message does not repeat the value: a connection string can hold a password, which would
    // then show up in the error text.
    h["store"] = [&s](std::string_view v) -> std::string {
        const std::string location(trim(v));
        if (!isStoreUrl(location)) return "expected a postgresql:// connection string";
        s.store = location;
        return {};
    };
    h["password.ops"] = number(s.passwordOps, 1, 100);
    // The key is in KiB and the field in bytes: 65536 becomes 67108864, which is 64 MiB. The value
    // is widened before the multiplication because the upper limit, 4 GiB, does not fit 32 bits.
    h["password.memory_kib"] = [&s](std::string_view v) -> std::string {
        int64_t n = 0;
        if (!parseInt(v, n) || n < 8 || n > (4 << 20)) return "expected 8..4194304";
        s.passwordMemory = static_cast<std::size_t>(n) * 1024;
        return {};
    };
    h["hash_threads"] = number(s.hashThreads, 1, 64);
    h["password.queue"] = number(s.passwordQueue, 1, 100000);
    h["password.per_address"] = number(s.passwordPerAddress, 1, 1000);
    h["connections_per_address"] = number(s.connectionsPerAddress, 1, 1'000'000);
    h["unauthenticated_connections"] = number(s.unauthenticatedConnections, 1, 1'000'000);
    h["logged_in_per_address"] = number(s.loggedInPerAddress, 1, 1'000'000);
    h["http.connections"] = number(s.httpConnections, 1, 1'000'000);
    h["http.threads"] = number(s.httpThreads, 1, 256);
    h["http.request_timeout"] = number(s.httpRequestTimeout, 1, 3600);
    h["metrics.bind"] = [&s](std::string_view v) -> std::string {
        const std::string address(trim(v));
        if (!isDottedIpv4(address)) return "expected a dotted IPv4 address";
        s.metricsBind = address;
        return {};
    };
    h["cluster.lease_seconds"] = number(s.clusterLeaseSeconds, 1, 3600);
    // Builds the whole list in a local and stores it only after the last item passes, so one bad
    // item leaves the earlier addresses in force. A trailing comma makes an empty item, which is
    // refused.
    h["cluster.addresses"] = [&s](std::string_view v) -> std::string {
        std::vector<ClusterAddress> list;
        while (true) {
            const auto comma = v.find(',');
            const std::string_view item = trim(v.substr(0, comma));
            const auto first = item.find(':');
            // Without a first colon `second` becomes npos too, so the single test below covers
            // either colon missing. Searching from npos + 1 would wrap round to position 0.
            const auto second = first == std::string_view::npos ? first : item.find(':', first + 1);
            int64_t hall = 0, game = 0;
            // With A for the address, "A:70:80" has colons at 1 and 4, so the hall port is the 4 -
            // 1 - 1 = 2 characters "70". A third colon ends up in the game port's text and makes
            // parseInt fail.
            if (second == std::string_view::npos || !isDottedIpv4(std::string(item.substr(0, first))) ||
                !parseInt(item.substr(first + 1, second - first - 1), hall) || !parseInt(item.substr(second + 1), game) ||
                hall < 1 || hall > 65535 || game < 1 || game > 65535)
                return "expected ADDRESS:HALL_PORT:GAME_PORT, ... (dotted IPv4 addresses, ports 1..65535)";
            list.push_back({std::string(item.substr(0, first)), int(hall), int(game)});
            if (comma == std::string_view::npos) break;
            v.remove_prefix(comma + 1);
        }
        s.clusterAddresses = std::move(list);
        return {};
    };
    return h;
}

// Checks that span several keys.
std::string crossCheck(const Settings& s) {
    // Each failed check adds its own line, and an empty result means that all passed.
    std::string e;
    if (s.redPacketMin > s.redPacketMax) e += "red_packet.min is above red_packet.max\n";
    // The limit is on the total over all days: 300 coins for 100 days make 30000 and pass, 110
    // days make 33000 and fail. The limits on the single keys keep the product at 127 x 32767 =
    // 4161409 or less, far from overflow.
    if (s.loginCoins * s.loginDays > 32767 || s.loginDiamonds * s.loginDays > 32767)
        e += "login.days x login.coins/diamonds must fit 32767\n";
    if (s.onlineCoins * s.onlineClaims > 65535 || s.onlineDiamonds * s.onlineClaims > 65535)
        e += "online.claims x online.coins/diamonds must fit 65535\n";
    return e;
}

}  // namespace

// Ordinary rooms 0..11 become 1..12, the relief room 89, and match tiers 1..4 become 90..93. The
// result is 0 for an unknown type, a code that roomFromCode() refuses.
int roomCode(const RoomKind& room) {
    switch (room.type) {
    case RoomKind::Ordinary: return room.index + 1;
    case RoomKind::Match: return room.index + 89;
    case RoomKind::Relief: return 89;
    }
    return 0;
}

// The inverse of roomCode(): 91 gives match tier 91 - 89 = 2. Any other code returns false and
// leaves `out` alone. The index it yields fits the tables that waterFor() and rangeFor() read
// without a bounds check.
bool roomFromCode(int code, RoomKind& out) {
    if (code >= 1 && code <= 12) {
        out = {RoomKind::Ordinary, code - 1};
        return true;
    }
    if (code >= 90 && code <= 93) {
        out = {RoomKind::Match, code - 89};
        return true;
    }
    if (code == 89) {
        out = {RoomKind::Relief, 0};
        return true;
    }
    return false;
}

// A field that is given no value here, such as loginDays or startRooms, keeps what its declaration
// gives it. These values do not pass through the handlers, so a changed default must be held to
// the key's limits by hand.
Settings Settings::defaults() {
    Settings s;
    // Water rises with the room: the expected return per coin bet is 1 - water / 100000.
    s.roomWater = {2000, 2500, 3000, 3000, 3500, 3500, 4000, 4000, 4500, 4500, 5000, 5000};
    // By the formula above, 3000 returns 0.97 of each coin bet on average, and the relief room's
    // 1000 returns 0.99.
    s.matchWater = {3000, 3000, 3000, 3000};
    s.reliefWater = 1000;
    // The ranges below are positions in this list, so inserting or reordering entries changes the
    // bets of every room. Range 0-3 allows 1, 2, 5 and 10; range 13-19 allows 150 to 1000.
    s.multipliers = {1, 2, 5, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 150, 200, 300, 400, 500, 800, 1000};
    s.roomRange = {IndexRange{0, 3}, {0, 5}, {2, 7}, {3, 9}, {4, 10}, {5, 11},
                   {6, 12}, {7, 13}, {8, 14}, {9, 15}, {11, 17}, {13, 19}};
    // Each match range holds the index the game starts its player on in that tier (2 to 6,
    // 8, 12 and 12) and the game's own range for the tier.
    s.matchRange = {IndexRange{1, 7}, {3, 9}, {6, 12}, {9, 15}};
    // Positions 1 and 2, which are bets of 2 and 5.
    s.reliefRange = {1, 2};
    s.targetRankMin = 5;
    s.targetRankMax = 50;
    s.loginCoins = 100;
    s.loginDiamonds = 10;
    s.redPacketMin = 100;
    s.redPacketMax = 2000;
    s.redPacketPeriod = 7200;
    s.ratingCoins = 1000;
    s.vipGift = {5000, 50};
    s.onlineCoins = 100;
    s.onlineDiamonds = 10;
    s.firstMatchCoins = 2000;
    // The match hall's sign-up table (bs_room_%d_dengji, bs_room_%d_jinbi, bs_room_%d_jinbi1)
    // and its relief-match rule: level 5 or more, at most 3000 coins.
    s.matchSignUp = {SignUp{6, 1000, 50000, false}, SignUp{12, 20000, 500000, false}, SignUp{18, 100000, 0, false},
                     SignUp{24, 300000, 0, true}};
    s.reliefSignUp = SignUp{5, 0, 3000, false};
    s.matchSignUpCheck = true;
    // A match plays 4:59; a minute more covers a reconnection at its end.
    s.matchLength = 299 + 60;
    s.matchCoins = {RankRow{30000, 20000, 10000, 8000, 5000, 3000, 1000},
                    RankRow{200000, 150000, 100000, 80000, 25000, 15000, 10000},
                    RankRow{300000, 200000, 100000, 80000, 50000, 30000, 30000},
                    RankRow{600000, 400000, 200000, 160000, 100000, 60000, 60000}};
    s.matchDiamonds = {RankRow{500, 300, 200, 100, 50, 30, 10}, RankRow{1500, 2000, 1000, 800, 250, 150, 100},
                       RankRow{3000, 2000, 1000, 800, 500, 300, 300},
                       RankRow{6000, 4000, 2000, 1600, 1000, 600, 600}};
    // Only the first three ranks win anything. matchReward() still returns true for the lower
    // ones, with zero amounts.
    s.reliefCoins = {500, 300, 100, 0, 0, 0, 0};
    s.reliefDiamonds = {0, 0, 0, 0, 0, 0, 0};
    // Nine seconds less than the 299 a match plays.
    s.matchMinSeconds = 290;
    s.missions = {Reward{0, 30}, Reward{500, 0}, Reward{800, 0}};
    s.skillPrices = {50, 50, 50, 50, 50};
    // Four first uses (freeze, speed-up, scope, laser) and the two guides' demonstrations.
    s.skillFreeUses = 6;
    // The longest cannon skill (the top-grade scope, 20 s of configured time, 21.7 s played)
    // with room for a slow frame loop; the station fires at most 7.5 shots a second on hold.
    s.skillWindowSeconds = 30;
    s.skillShotsPerSecond = 8;
    // The first-start profile of the game's save files.
    s.startCoins = 200;
    s.startDiamonds = 0;
    s.unlockPrices = {0, 5, 5, 5, 5, 5, 5, 10, 20, 30, 40, 50, 60, 80, 100, 120, 150, 180, 220, 260};
    s.unlockLevels = {1, 2, 3, 4, 5, 6, 7, 8, 10, 12, 14, 16, 18, 20, 23, 26, 29, 32, 36, 40};
    s.upgradePrices = {100, 150, 200, 300, 400};
    s.roomPrices = {0, 20, 50, 80, 120, 160, 200, 260, 320, 400, 500, 600};
    // Ten million to one: an honest player is held with a chance below one in ten million
    // a day (README.md, "Fair play").
    s.holdOdds = 10'000'000;
    // The game's boss spawner waits 60 s or more after a scene starts and after each boss
    // has gone; 5 s are left for reports that travel slowly.
    s.bossMinSeconds = 55;
    s.matchRankCheck = true;
    s.oddsBonusPercent = {20, 25, 30, 35};
    s.oddsBonusSecond = {150, 150, 150, 150};
    s.idleTimeout = 180;
    s.maxFrame = 4096;
    s.maxOutput = 256 * 1024;
    s.maxRefusals = 20;
    s.accountsPerConnection = 4;
    s.syncFull = false;
    s.passwordOps = 2;                  // libsodium's "interactive" argon2id cost
    // In bytes, unlike the password.memory_kib key, where the same amount is written 65536.
    s.passwordMemory = 64u * 1024 * 1024;
    s.hashThreads = 2;
    s.passwordQueue = 64;
    s.passwordPerAddress = 4;
    s.connectionsPerAddress = 64;
    s.unauthenticatedConnections = 1024;
    s.loggedInPerAddress = 16;
    s.httpConnections = 256;
    s.httpThreads = 8;
    s.httpRequestTimeout = 10;
    // The loopback address: only this machine can connect until metrics.bind names another one.
    s.metricsBind = "127.0.0.1";
    // A killed process's players reconnect elsewhere within a few seconds: its leases must
    // be free by then, and a beat a second keeps the database's work small.
    s.clusterLeaseSeconds = 2;
    return s;
}

// Applies `text` on top of the current values, so a key that is left out keeps what it had. Errors
// from all lines are gathered and reported together with their line numbers. On failure the object
// is unchanged; on success `error` is not touched.
bool Settings::parse(const std::string& text, std::string& error) {
    Settings next = *this;
    // The table refers to `next`, not to *this, and that is what keeps the current values intact
    // until the end.
    const auto table = handlers(next);
    std::istringstream in(text);
    std::string line;
    int number = 0;
    std::string errors;
    while (std::getline(in, line)) {
        ++number;
        const std::string_view l = trim(line);
        // A # starts a comment only at the beginning of a line. After a number it becomes part of
        // the value, which is then refused.
        if (l.empty() || l.front() == '#') continue;
        // Only the first = separates key from value, so a connection string may contain more of
        // them.
        const auto eq = l.find('=');
        const std::string where = "line " + std::to_string(number) + ": ";
        if (eq == std::string_view::npos) {
            errors += where + "expected KEY = VALUE\n";
            continue;
        }
        const std::string key(trim(l.substr(0, eq)));
        const auto it = table.find(key);
        if (it == table.end()) {
            errors += where + "unknown key \"" + key + "\"\n";
            continue;
        }
        // The value goes in untrimmed because the handlers trim it themselves. A repeated key is
        // no error: the last accepted line wins.
        if (auto why = it->second(l.substr(eq + 1)); !why.empty()) errors += where + key + ": " + why + "\n";
    }
    // Must follow the loop so that the order of keys in the text does not matter. It also runs
    // after a bad line, using that key's previous value: a misspelt red_packet.max leaves 2000,
    // and a red_packet.min of 3000 is then reported as well.
    errors += crossCheck(next);
    if (!errors.empty()) {
        error = errors;
        return false;
    }
    *this = next;
    return true;
}

// Fails when the file cannot be opened, so a missing file does not quietly mean the defaults.
// Errors from parse() get the path put in front.
bool Settings::load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read settings file " + path + "\n";
        return false;
    }
    std::ostringstream text;
    // An empty file sets the fail bit on `text`, but its string is simply empty; parse() then
    // changes nothing and only runs the cross checks.
    text << in.rdbuf();
    if (!parse(text.str(), error)) {
        error = path + ":\n" + error;
        return false;
    }
    return true;
}

int Settings::waterFor(const RoomKind& room) const {
    switch (room.type) {
    case RoomKind::Ordinary: return roomWater[room.index];
    case RoomKind::Match: return matchWater[room.index - 1];
    case RoomKind::Relief: return reliefWater;
    }
    return 0;
}

// Has the same index rule as waterFor(). By default match tier 1 reads slot 0, positions 1 to 7,
// which are bets of 2 to 50.
IndexRange Settings::rangeFor(const RoomKind& room) const {
    switch (room.type) {
    case RoomKind::Ordinary: return roomRange[room.index];
    case RoomKind::Match: return matchRange[room.index - 1];
    case RoomKind::Relief: return reliefRange;
    }
    return {};
}

// The bet must equal a multiplier inside the room's range: by default room 0 accepts 10 but not
// 20. The size test keeps the loop inside the list even if it is shorter than the range.
bool Settings::multiplierAllowed(const RoomKind& room, int bet) const {
    const IndexRange r = rangeFor(room);
    for (int i = r.low; i <= r.high && i < int(multipliers.size()); ++i)
        if (multipliers[i] == bet) return true;
    return false;
}

// Unlike the lookups above, a match index outside 1..4 is clamped: 0 reads tier 1 and 9 reads tier
// 4. An ordinary room gets a default-built SignUp.
SignUp Settings::signUpFor(const RoomKind& room) const {
    switch (room.type) {
    case RoomKind::Match: return matchSignUp[size_t(std::clamp(room.index, 1, 4) - 1)];
    case RoomKind::Relief: return reliefSignUp;
    case RoomKind::Ordinary: break;
    }
    return {};
}

// Returns false, with `out` untouched, for an ordinary room or a rank outside 1..200. The match
// index is not checked here and must be 1..4.
bool Settings::matchReward(const RoomKind& room, int rank, Reward& out) const {
    if (room.type == RoomKind::Ordinary || rank < 1 || rank > 200) return false;
    // Ranks 1 to 3 have a column each, then come 4-10, 11-50, 51-100 and 101-200. Rank 7 in tier 1
    // takes column 3, by default 8000 coins and 100 diamonds.
    const int column = rank <= 3 ? rank - 1 : rank <= 10 ? 3 : rank <= 50 ? 4 : rank <= 100 ? 5 : 6;
    const RankRow& coins = room.type == RoomKind::Relief ? reliefCoins : matchCoins[room.index - 1];
    const RankRow& diamonds = room.type == RoomKind::Relief ? reliefDiamonds : matchDiamonds[room.index - 1];
    out = {coins[column], diamonds[column]};
    return true;
}

}  // namespace server
